# The room service's benchmarks: its own cost without a network, and
# spidertown-roomd under the bot load with a bare ENet relay as the floor.
add_executable(net_bare_relay ${CMAKE_CURRENT_LIST_DIR}/net_bare_relay.cpp)
target_link_libraries(net_bare_relay PRIVATE st_roomservice)

add_executable(bench_net_core ${CMAKE_CURRENT_LIST_DIR}/net_core_bench.cpp)
target_link_libraries(bench_net_core PRIVATE st_roomservice benchmark::benchmark)

add_executable(bench_net_load ${CMAKE_CURRENT_LIST_DIR}/net_load_bench.cpp)
target_link_libraries(bench_net_load PRIVATE st_loadbot benchmark::benchmark)
target_compile_definitions(bench_net_load PRIVATE ROOMD_PATH="$<TARGET_FILE:spidertown-roomd>"
                                                  BARE_RELAY_PATH="$<TARGET_FILE:net_bare_relay>")
add_dependencies(bench_net_load spidertown-roomd net_bare_relay)

# The cost table: ours beside the bare relay from 10 to 1,000 rooms, idle,
# 10,000 players over services sharing Redis, and the directory's cost.
add_executable(bench_net_cost ${CMAKE_CURRENT_LIST_DIR}/net_cost_bench.cpp)
target_link_libraries(bench_net_cost PRIVATE st_loadbot st_net benchmark::benchmark)
target_compile_definitions(bench_net_cost PRIVATE ROOMD_PATH="$<TARGET_FILE:spidertown-roomd>"
                                                  BARE_RELAY_PATH="$<TARGET_FILE:net_bare_relay>"
                                                  REDIS_SERVER_PATH="/usr/bin/redis-server")
add_dependencies(bench_net_cost spidertown-roomd net_bare_relay)
