/*
 * Builds number text from two digit sources: fixedDigits for a set number of decimals and general
 * for the shortest round-trip form. Both work without a locale; grouping, separators, padding and
 * sign are put on afterwards. formatNumber picks the route from the format string, and
 * formatComposite calls it for each item of a pattern. Upper-casing is separate and works on one
 * code point at a time.
 */
#include "platform/ui/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/imgui/utf8.h"

namespace st {
namespace {

// Decimal digits of |value| rounded to `decimals` places, halves away from zero.
std::string fixedDigits(double value, int decimals) {
    // The largest finite double has 309 digits before the point, so this holds any finite result.
    char buf[512];
    // A decimal half stored a hair below the midpoint in binary (2.675 is
    // 2.67499... as a double) still rounds up.
    double scaled = std::fabs(value) * std::pow(10.0, decimals);
    double whole = std::floor(scaled);
    double rounded = whole + (scaled - whole >= 0.5 - 1e-9 ? 1 : 0);
    std::snprintf(buf, sizeof buf, "%.0f", rounded);
    std::string digits = buf;
    if (decimals <= 0) return digits;
    // Pads so that at least one digit stays before the point: 0.05 with 2 decimals gives "5", then
    // "005", then "0.05".
    if (static_cast<int>(digits.size()) <= decimals)
        digits = std::string(static_cast<std::size_t>(decimals) - digits.size() + 1, '0') + digits;
    std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    std::string out = digits.substr(0, point);
    out += '.';
    out.append(digits, point);
    return out;
}

// Looks at the rounded digits, not the value: -0.3 rounded to a whole number is "0" and gets no
// minus.
bool isZero(const std::string& digits) {
    return digits.find_first_not_of("0.") == std::string::npos;
}

// Puts a separator wherever the number of digits still to come is a multiple of the group size.
// For 7 digits in groups of 3 that is before the second and the fifth. A size of zero or less
// turns grouping off.
std::string group(const std::string& integerPart, const NumberLocale& loc) {
    if (loc.groupSize <= 0) return integerPart;
    std::string out;
    int n = static_cast<int>(integerPart.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % loc.groupSize == 0) out += loc.groupSeparator;
        out += integerPart[i];
    }
    return out;
}

std::string withSign(double value, std::string body) {
    if (value < 0 && !isZero(body)) {
        std::string out("-");
        out += body;
        return out;
    }
    return body;
}

// Splits at the point first, so that only the whole part is grouped and the decimals are joined on
// with the locale's separator.
std::string grouped(double value, int decimals, const NumberLocale& loc) {
    std::string digits = fixedDigits(value, decimals);
    std::string intPart = digits, frac;
    if (auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        frac = digits.substr(dot + 1);
    }
    std::string body = group(intPart, loc);
    if (!frac.empty()) body += loc.decimalSeparator + frac;
    return withSign(value, body);
}

// Shortest round-trip digits and exponent, in the general layout.
template <class T>
std::string general(T value, int scientificFrom) {
    // NaN and infinity must leave before the parsing below, which relies on finding an exponent in
    // the text.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (value == 0) return "0";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same T, which
    // is why this is a template: 0.1f gives "0.1", while the same value widened to double would
    // need many more digits.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci is like "-1.95e+01"
    bool negative = sci[0] == '-';
    if (negative) sci = sci.substr(1);
    auto e = sci.find('e');
    int exponent = std::stoi(sci.substr(e + 1));
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    std::string out;
    // The exponent is that of the first digit, so 1E-04 is still written out as "0.0001" and 1E-05
    // is not.
    if (exponent >= scientificFrom || exponent < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += ex;
    } else if (exponent < 0) {
        // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digits.
        out = "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        // Count of digits before the point. 19.5 has digits "195" and exponent 1, so the point
        // goes after two; 1200 has digits "12" and exponent 3, so two zeros are added.
        int whole = exponent + 1;
        if (static_cast<int>(digits.size()) <= whole) {
            out =
                digits + std::string(static_cast<std::size_t>(whole - static_cast<int>(digits.size())), '0');
        } else {
            out = digits.substr(0, whole);
            out += '.';
            out.append(digits, static_cast<std::size_t>(whole));
        }
    }
    if (!negative) return out;
    std::string signed_("-");
    signed_ += out;
    return signed_;
}

// Reads the number after the format letter: "N3" gives 3, and a lone letter gives the fallback.
// Anything but digits there throws.
int precisionOf(std::string_view f, int fallback) {
    if (f.size() <= 1) return fallback;
    int n = 0;
    for (char c : f.substr(1)) {
        if (c < '0' || c > '9') throw std::invalid_argument("bad number format: " + std::string(f));
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// The second argument is the exponent at which scientific layout starts: 1e14 is written in full,
// 1e15 as "1E+15".
std::string formatGeneral(double value) {
    return general(value, 15);
}
// Floats switch earlier: 1234567 is written in full, while ten million becomes "1E+07".
std::string formatGeneral(float value) {
    return general(value, 7);
}
std::string formatGeneral(int value) {
    return std::to_string(value);
}

std::string formatGrouped(double value, const NumberLocale& locale) {
    return grouped(value, 0, locale);
}

std::string formatNumber(double value, std::string_view f, const NumberLocale& loc) {
    if (f.empty() || f == "G" || f == "g") return formatGeneral(value);
    // An all-zero pattern is tested before the letter formats, since its first character is no
    // format letter. The empty pattern, which would match too, has already returned.
    if (f.find_first_not_of('0') == std::string_view::npos) {
        std::string digits = fixedDigits(value, 0);
        // The sign is not counted in the width: -5 with "00" gives "-05".
        if (digits.size() < f.size()) digits = std::string(f.size() - digits.size(), '0') + digits;
        return withSign(value, digits);
    }
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
    switch (kind) {
        case 'D': {
            int width = precisionOf(f, 0);
            std::string digits = fixedDigits(value, 0);
            if (static_cast<int>(digits.size()) < width)
                digits = std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
            return withSign(value, digits);
        }
        case 'N':
            // The fallback of 2 decimals applies to a bare "N", as it does to "F" below.
            return grouped(value, precisionOf(f, 2), loc);
        case 'F': {
            std::string digits = fixedDigits(value, precisionOf(f, 2));
            if (auto dot = digits.find('.'); dot != std::string::npos)
                digits.replace(dot, 1, loc.decimalSeparator);
            return withSign(value, digits);
        }
        default:
            throw std::invalid_argument("unknown number format: " + std::string(f));
    }
}

std::string formatComposite(std::string_view pattern, std::initializer_list<double> args,
                            const NumberLocale& locale) {
    std::vector<double> values(args);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested before single ones; otherwise "{{" would be taken for the
        // start of an item.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            auto close = pattern.find('}', i);
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed item in format");
            std::string_view item = pattern.substr(i + 1, close - i - 1);
            std::string_view numberPattern;
            if (auto colon = item.find(':'); colon != std::string_view::npos) {
                numberPattern = item.substr(colon + 1);
                item = item.substr(0, colon);
            }
            std::size_t index = 0;
            auto [end, err] = std::from_chars(item.data(), item.data() + item.size(), index);
            // The index must fill the whole item before the colon, so "{}" and "{0 }" throw, as
            // does an index beyond the arguments. Arguments that no item uses are allowed.
            if (err != std::errc() || end != item.data() + item.size() || index >= values.size())
                throw std::invalid_argument("bad item index in format: " + std::string(pattern));
            out += formatNumber(values[index], numberPattern, locale);
            // Leaves i on the closing brace; the loop's increment then steps past it.
            i = close;
        } else if (c == '}') {
            throw std::invalid_argument("unmatched } in format");
        } else {
            out += c;
        }
    }
    return out;
}

// Maps one code point to one code point, and returns those it has no rule for unchanged. A letter
// whose capital form is two letters, such as the German sharp s, therefore stays as it is.
static char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    // 0xF7 is the division sign, which sits among the lower-case letters.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;  // Latin-1 letters
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: mostly lower = upper + 1
        // In these two runs the capital is the odd code, so 0x13A becomes 0x139; elsewhere in the
        // block the capital is even, so 0x101 becomes 0x100.
        bool pairsFromOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Dotless i and, below, long s have plain ASCII capitals, so they must be caught before
        // the parity rules, which would turn them into a neighbouring letter.
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if (pairsFromOdd) return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x138 || c == 0x149) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
    // Final sigma shares its capital with the ordinary sigma; subtracting 32 would give an
    // unassigned code.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3AC && c <= 0x3AF) {
        // The accented capitals are not at a constant distance from their small letters, hence a
        // table.
        static const char32_t map[] = {0x386, 0x388, 0x389, 0x38A};
        return map[c - 0x3AC];
    }
    if (c >= 0x430 && c <= 0x44F) return c - 32;  // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    // Small letters are the odd codes here; 0x482 to 0x489 are a sign and combining marks, which
    // have no case.
    if (c >= 0x460 && c < 0x4C0 && c % 2 == 1 && !(c >= 0x482 && c <= 0x489)) return c - 1;
    return c;
}

std::string toUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // utf8::next moves i past the character it reads, so the loop has no increment of its own.
    for (std::size_t i = 0; i < text.size();) utf8::append(out, upper(utf8::next(text, i)));
    return out;
}

}  // namespace st
