# The room service's load benchmark: spidertown-roomd against the bot load,
# with a bare ENet relay on the same load as the floor.
add_executable(net_bare_relay ${CMAKE_CURRENT_LIST_DIR}/net_bare_relay.cpp)
target_link_libraries(net_bare_relay PRIVATE st_roomservice)
