#include "content/town_names.h"

namespace st {

const char* townName(int mapIndex) {
    static constexpr const char* kNames[6] = {"OLD VILLAGE", "CITY CENTRE", "HARBOUR",
                                              "GARDEN SUBURB", "PARK TOWN",  "IRON QUARTER"};
    return mapIndex >= 0 && mapIndex < 6 ? kNames[mapIndex] : "";
}

}  // namespace st
