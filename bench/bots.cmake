# Rooms of playing bots (spidertown-bot --play) against spidertown-roomd.
if(TARGET spidertown-bot AND TARGET spidertown-roomd)
  find_package(nlohmann_json REQUIRED)
  add_executable(bench_bots ${CMAKE_CURRENT_LIST_DIR}/bots_bench.cpp)
  target_link_libraries(bench_bots PRIVATE st_loadbot nlohmann_json::nlohmann_json benchmark::benchmark)
  target_compile_definitions(bench_bots PRIVATE ROOMD_PATH="$<TARGET_FILE:spidertown-roomd>"
                                                BOT_PATH="$<TARGET_FILE:spidertown-bot>")
  add_dependencies(bench_bots spidertown-roomd spidertown-bot)
endif()
