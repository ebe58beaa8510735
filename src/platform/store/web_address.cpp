/*
 * Translates a store address by swapping a known prefix for its web counterpart and encoding what
 * follows; other addresses pass through unencoded.
 */
#include "platform/store/web_address.h"

#include <cstdio>
#include <string_view>

namespace st {

namespace {

bool allowedInAddress(unsigned char c) {
    // A percent sign is allowed, so parts already encoded, such as %20, are not encoded twice.
    if (c <= 0x20 || c >= 0x7f) return false;
    switch (c) {
        case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': return false;
        default: return true;
    }
}

std::string encodeQuery(std::string_view query) {
    std::string out;
    for (unsigned char c : query) {
        if (allowedInAddress(c)) {
            out += static_cast<char>(c);
        } else {
            // Three characters and the terminator fill the buffer: a space becomes %20, and the
            // two UTF-8 bytes of é become %C3%A9.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string webAddressFor(const std::string& address) {
    struct Form {
        std::string_view prefix;
        std::string_view web;
    };
    static constexpr Form forms[] = {
        {"market://details?", "https://play.google.com/store/apps/details?"},
        {"market://search?", "https://play.google.com/store/search?"},
        {"amzn://apps/android?p=", "https://www.amazon.com/gp/mas/dl/android?p="},
        {"amzn://apps/android?s=", "https://www.amazon.com/s?i=mobile-apps&k="},
    };
    const std::string_view a = address;
    // With a search for q=a b, the prefix is dropped and q=a%20b is appended to the web form.
    for (const Form& f : forms)
        if (startsWith(a, f.prefix))
            return std::string(f.web) + encodeQuery(a.substr(f.prefix.size()));
    return address;
}

}  // namespace st
