#pragma once
// What the counter writer stores in each round, shared by the writer and the test that kills it.
#include <string>

namespace st::test {

inline constexpr int kCounterSlots = 20;

inline std::string counterSlotKey(int slot) {
    std::string key = "s";
    key += std::to_string(slot);
    return key;
}

// Long enough that one round spans several database pages.
inline std::string counterSlotText(int round, int slot) {
    return "round " + std::to_string(round) + " slot " + std::to_string(slot) + " " + std::string(200, 'x');
}

}  // namespace st::test
