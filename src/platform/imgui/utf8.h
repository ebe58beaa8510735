#pragma once
// The few UTF-8 operations text handling needs. Bad bytes decode as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace st::utf8 {

// Decodes one code point at `pos` and advances `pos` past it.
char32_t next(std::string_view s, std::size_t& pos);
std::u32string decode(std::string_view s);
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view s);
// Number of code points.
std::size_t length(std::string_view s);
// The first `n` code points.
std::string prefix(std::string_view s, std::size_t n);
// Drops the last code point.
std::string dropLast(std::string_view s);

}  // namespace st::utf8
