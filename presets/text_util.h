// Small text helpers shared by the preset file and the library: ASCII case folding (the file's
// names and the library's comparisons ignore case the same way whatever the ANSI code page),
// bounded copies into fixed buffers, and white-space trimming.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace presets {

inline constexpr char foldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b);
// True when `needle` occurs anywhere in `text`, ignoring case.
bool containsNoCase(std::string_view text, std::string_view needle);

inline constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
std::string_view trimBlanks(std::string_view text);

// Copies at most size-1 characters of `src` (up to its first NUL) into `dst` and terminates it.
void copyText(char* dst, size_t size, std::string_view src);

}  // namespace presets
