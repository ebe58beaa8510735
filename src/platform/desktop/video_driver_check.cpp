/*
 * Decides whether a video driver will do: one that shows a picture passes, an invisible one only
 * if the request names it. Names are compared without regard to case, and blanks around list
 * entries are ignored.
 */
#include "platform/desktop/video_driver_check.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace st {

static std::string lowered(std::string s) {
    // Taking unsigned char matters, as tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

static std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool isInvisibleVideoDriver(const std::string& driver) {
    std::string d = lowered(driver);
    return d == "offscreen" || d == "dummy";
}

// With "dummy" picked, a request of "x11, Dummy" accepts it, while "x11" or null refuses it.
bool acceptVideoDriver(const std::string& picked, const char* requested) {
    if (!isInvisibleVideoDriver(picked)) return true;
    if (!requested) return false;
    std::stringstream list(requested);
    std::string name;
    while (std::getline(list, name, ','))
        if (lowered(trimmed(name)) == lowered(picked)) return true;
    return false;
}

}  // namespace st
