/*
 * Builds the label number style from the system locale, falling back to English style.
 */
#include "platform/engine/number_locale.h"

#include <locale>
#include <stdexcept>

namespace st {

NumberLocale NumberLocale::fromSystem() {
    NumberLocale out;
    try {
        std::locale sys("");
        const auto& np = std::use_facet<std::numpunct<char>>(sys);
        std::string grouping = np.grouping();
        if (!grouping.empty() && grouping[0] > 0 && np.thousands_sep() != '\0') {
            out.groupSeparator = std::string(1, np.thousands_sep());
            // Only the group nearest the decimal point sets the size. The decimal separator
            // changes together with the grouping, so a locale without groups keeps both English
            // separators.
            out.groupSize = grouping[0];
            out.decimalSeparator = std::string(1, np.decimal_point());
        }
    } catch (const std::exception&) {
        // An unknown system locale name: keep the English style.
    }
    return out;
}

}  // namespace st
