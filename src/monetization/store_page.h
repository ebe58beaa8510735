#pragma once
// The store page of a game, by its store identifier (a package name).
#include <string>

namespace st {

inline std::string storePageAddress(const std::string& storeId) { return "market://details?id=" + storeId; }

}  // namespace st
