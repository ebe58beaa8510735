#pragma once
// Number and text formats the game's labels use.
//
//   formatComposite("{0:00}:{1:00}", {5, 7})  -> "05:07"
//   formatComposite(":{1:00}", {2, 59})       -> ":59"
//   formatGeneral(19.5f)                       -> "19.5" (shortest form, "-60" for negatives)
//   formatGrouped(1234567)                     -> "1,234,567" (English style unless a locale is given)
//   toUpper("tarantula")                       -> "TARANTULA"
//
// Composite patterns hold items {index} or {index:format}; "{{" and "}}" are
// literal braces. Formats: "" or "G" general; "0", "00", "000"... the value
// rounded to a whole number and padded with leading zeros to that many
// digits; "D" / "Dn" the same for whole numbers; "N" / "Nn" digit groups with
// n decimals (2 when n is left out); "F" / "Fn" fixed n decimals. Rounding
// takes halves away from zero. A bad pattern throws std::invalid_argument.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/number_locale.h"

namespace st {

// The locale is the engine's (EngineSettings::numberLocale) where the player's
// own style matters; left out, English style.
std::string formatComposite(std::string_view pattern, std::initializer_list<double> args,
                            const NumberLocale& locale = {});
std::string formatNumber(double value, std::string_view format, const NumberLocale& locale = {});

// Shortest text that reads back as the same value, without trailing zeros;
// very large or small magnitudes use an exponent ("1E+15", "1E-05").
std::string formatGeneral(double value);
std::string formatGeneral(float value);
std::string formatGeneral(int value);

// Whole number with digit groups and no decimals.
std::string formatGrouped(double value, const NumberLocale& locale = {});

// Upper case for Latin (with its accented letters), Greek and Cyrillic text.
std::string toUpper(std::string_view utf8);

}  // namespace st
