# The desktop renderer's costs; needs the desktop platform and a GL context
# (a display, or SDL's memory-only driver with Mesa, which it picks itself).
if(TARGET st_desktop)
  add_executable(bench_desktop ${CMAKE_CURRENT_LIST_DIR}/desktop_bench.cpp)
  target_link_libraries(bench_desktop PRIVATE st_desktop benchmark::benchmark)
endif()
