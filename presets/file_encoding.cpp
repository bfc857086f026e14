#include "file_encoding.h"

namespace presets {

namespace {

constexpr std::string_view kLeMark = "\xFF\xFE";
constexpr std::string_view kBeMark = "\xFE\xFF";

// Without the platform's code page: only the characters that every ANSI code page shares.
bool asciiFromWide(const std::u16string& wide, std::string& ansi) {
  bool exact = true;
  ansi.clear();
  ansi.reserve(wide.size());
  for (char16_t c : wide) {
    const bool fits = c < 0x80;
    exact = exact && fits;
    ansi += fits ? static_cast<char>(c) : '?';
  }
  return exact;
}

bool wideFromAscii(const std::string& ansi, std::u16string& wide) {
  wide.clear();
  wide.reserve(ansi.size());
  for (char c : ansi) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    wide += static_cast<char16_t>(c);
  }
  return true;
}

}  // namespace

bool PresetEnvironment::ansiFromWide(const std::u16string& wide, std::string& ansi) {
  return asciiFromWide(wide, ansi);
}

bool PresetEnvironment::wideFromAnsi(const std::string& ansi, std::u16string& wide) {
  return wideFromAscii(ansi, wide);
}

FileEncoding detectEncoding(std::string_view bytes) {
  if (bytes.substr(0, 2) == kLeMark) return FileEncoding::Utf16Le;
  if (bytes.substr(0, 2) == kBeMark) return FileEncoding::Utf16Be;
  return FileEncoding::Ansi;
}

bool decodeFile(std::string_view bytes, PresetEnvironment* environment, FileEncoding& encoding,
                std::string& text) {
  encoding = detectEncoding(bytes);
  if (encoding == FileEncoding::Ansi) {
    text.assign(bytes);
    return true;
  }
  const bool little = encoding == FileEncoding::Utf16Le;
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    wide += static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
  }
  const bool exact =
      environment ? environment->ansiFromWide(wide, text) : asciiFromWide(wide, text);
  return exact && bytes.size() % 2 == 0;
}

bool encodeFile(const std::string& text, FileEncoding encoding, PresetEnvironment* environment,
                std::string& bytes) {
  if (encoding == FileEncoding::Ansi) {
    bytes = text;
    return true;
  }
  std::u16string wide;
  if (!(environment ? environment->wideFromAnsi(text, wide) : wideFromAscii(text, wide))) {
    return false;
  }
  const bool little = encoding == FileEncoding::Utf16Le;
  bytes.assign(little ? kLeMark : kBeMark);
  bytes.reserve(2 + wide.size() * 2);
  for (char16_t c : wide) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return true;
}

}  // namespace presets
