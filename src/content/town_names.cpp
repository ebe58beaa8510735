/*
 * Gives the display name for map indexes 0 to 5, and an empty string for anything outside that
 * range.
 */
#include "content/town_names.h"

namespace st {

const char* townName(int mapIndex) {
    static constexpr const char* kNames[6] = {"ELMBROOK VILLAGE", "BELLGATE CITY", "GULLPORT HARBOUR",
                                              "HEDGEROW GARDENS", "WILLOW PARK",     "RUSTBURY WORKS"};
    return mapIndex >= 0 && mapIndex < 6 ? kNames[mapIndex] : "";
}

}  // namespace st
