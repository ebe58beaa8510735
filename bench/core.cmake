if(TARGET st_content)
  add_executable(bench_core ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
  target_link_libraries(bench_core PRIVATE st_content st_keys st_ui st_imgui benchmark::benchmark)
endif()
