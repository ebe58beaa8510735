if(TARGET st_mp_player AND TARGET st_content)
  add_executable(bench_player ${CMAKE_CURRENT_LIST_DIR}/player_bench.cpp)
  target_link_libraries(bench_player PRIVATE st_mp_player st_content st_core st_room st_net st_keys st_imgui
                                             benchmark::benchmark)
endif()
