#pragma once
// How numbers are written in labels: digit groups and the decimal point. Each
// engine holds its own (EngineSettings::numberLocale), English style unless
// the app sets another, so nothing about it is shared across the process.
#include <string>

namespace st {

struct NumberLocale {
    std::string groupSeparator = ",";
    int groupSize = 3;
    std::string decimalSeparator = ".";

    // The process's system locale; English style when it has no grouping.
    static NumberLocale fromSystem();
};

}  // namespace st
