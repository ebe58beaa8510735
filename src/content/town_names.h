#pragma once
// What the menu's level buttons call the six towns, by map index (0 is "Hra").
namespace st {

const char* townName(int mapIndex);

}  // namespace st
