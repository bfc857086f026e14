/*
 * Works on string views without allocating; the result of trimBlanks points into its argument's
 * text and must not outlive it.
 */
#include "text_util.h"

#include <cstring>

namespace presets {

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  // An empty needle matches at position 0, even in an empty text.
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (equalsNoCase(text.substr(i, needle.size()), needle)) return true;
  }
  return false;
}

std::string_view trimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void copyText(char* dst, size_t size, std::string_view src) {
  if (size == 0) return;
  size_t n = 0;
  while (n < src.size() && n + 1 < size && src[n] != '\0') ++n;
  // An empty view may carry a null data pointer, which memcpy must not be given. With size 4,
  // "abcdef" copies as "abc" and the terminator.
  if (n > 0) std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

}  // namespace presets
