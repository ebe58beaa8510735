# A level frame of every town in the desktop window, and start-up to the first frame.
if(TARGET st_desktop AND TARGET st_content)
  add_executable(bench_towns ${CMAKE_CURRENT_LIST_DIR}/towns_bench.cpp)
  target_link_libraries(bench_towns PRIVATE st_content st_desktop st_keys benchmark::benchmark)
endif()
