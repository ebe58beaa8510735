add_executable(bench_gui ${CMAKE_CURRENT_LIST_DIR}/gui_bench.cpp)
target_link_libraries(bench_gui PRIVATE st_ui st_imgui benchmark::benchmark)
