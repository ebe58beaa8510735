if(TARGET st_content)
  add_executable(bench_world ${CMAKE_CURRENT_LIST_DIR}/world_bench.cpp)
  target_link_libraries(bench_world PRIVATE st_world st_content st_core st_keys benchmark::benchmark)
endif()
