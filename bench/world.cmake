if(TARGET st_physics)
  add_executable(bench_world ${CMAKE_CURRENT_LIST_DIR}/world_bench.cpp)
  target_link_libraries(bench_world PRIVATE st_world benchmark::benchmark)
endif()
