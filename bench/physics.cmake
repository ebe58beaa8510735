if(TARGET st_kits)
  add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp)
  target_link_libraries(bench_physics PRIVATE st_kits st_physics benchmark::benchmark)
endif()
