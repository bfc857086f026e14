#include "editor_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data_string.h"
#include "text_util.h"

namespace {

// The magnitude of INT32_MIN, one more than INT32_MAX, so that "-2147483648" can still be read
// exactly.
constexpr int64_t kMagnitudeCap = int64_t{1} << 31;

// `acc` never exceeds the cap, so ten times it plus a digit fits easily in 64 bits. Once reached,
// the cap holds through further digits.
int64_t saturatingPush(int64_t acc, int digit) {
  const int64_t next = acc * 10 + digit;
  return next > kMagnitudeCap ? kMagnitudeCap : next;
}

using presets::isBlank;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Reads a number scaled by 10 to the power `decimals`, without rounding. With one decimal, "1.25"
// gives 12, "3" gives 30 and "-.5" gives -5. Null or text without a leading number gives 0, and
// whatever follows the number is ignored.
int parseDecimal(const char* text, int decimals) {
  if (!text) return 0;
  const char* p = text;
  while (isBlank(*p)) ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  int64_t value = 0;
  while (isDigit(*p)) value = saturatingPush(value, *p++ - '0');
  if (*p == '.') {
    ++p;
    for (int i = 0; i < decimals; ++i) {
      if (isDigit(*p)) {
        value = saturatingPush(value, *p++ - '0');
      } else {
        // `p` stays on the non-digit, so all remaining decimals are filled with zeros too.
        value = saturatingPush(value, 0);
      }
    }
  } else {
    for (int i = 0; i < decimals; ++i) value = saturatingPush(value, 0);
  }
  if (negative) value = -value;
  // Only the upper end needs this: the cap already keeps negative values at INT32_MIN or above.
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int>(value);
}

void formatTenths(int value, char* text, size_t size) {
  if (!text || size == 0) return;
  if (value <= -9999) {
    std::snprintf(text, size, "-Inf.");
    return;
  }
  // Unsigned magnitude: no overflow for the most negative integers.
  const unsigned magnitude =
      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  // The sign is written separately because the whole part can be 0: -5 becomes "-0.5".
  std::snprintf(text, size, "%s%u.%u", value < 0 ? "-" : "", magnitude / 10u, magnitude % 10u);
}

void formatValue(ValueForm form, int value, char* text, size_t size) {
  if (!text || size == 0) return;
  switch (form) {
    case ValueForm::ModeName:
      // A mode outside 0..2 gives an empty text instead of reading past the names.
      std::snprintf(text, size, "%s", value >= 0 && value <= 2 ? kModeNames[value] : "");
      break;
    case ValueForm::Integer:
      std::snprintf(text, size, "%d", value);
      break;
    case ValueForm::Tenths:
      formatTenths(value, text, size);
      break;
  }
}

int levelToTenths(float amplitude) {
  // Silence, and anything that is no amplitude at all, shows no level.
  if (!(amplitude > 0.0f)) return METER_NOLEVEL;
  // Tenths of a decibel relative to amplitude 1: 0.5 gives about -60.2, which the cast cuts to
  // -60, or -6.0 dB.
  double tenths = 200.0 * std::log10(static_cast<double>(amplitude));
  if (tenths > 1e6) tenths = 1e6;  // infinity
  if (tenths < METER_NOLEVEL) return METER_NOLEVEL;
  return static_cast<int>(tenths);
}

void formatPeakText(TextMeasure& measure, int left, int right, char* text, size_t size) {
  if (!text || size == 0) return;
  char leftText[24];
  char rightText[24];
  char* parts[2] = {leftText, rightText};
  const int levels[2] = {left, right};
  for (int i = 0; i < 2; ++i) {
    if (levels[i] < -999)
      std::snprintf(parts[i], sizeof leftText, "-Inf");
    else
      std::snprintf(parts[i], sizeof leftText, "%.1f", levels[i] * 0.1);
  }
  // Shares out what the two texts leave of 47: widths of 16 and 19 leave 12, which makes 4 blanks.
  // Wide texts still get one, so the numbers never touch.
  int blanks = (47 - measure.textWidth(leftText) - measure.textWidth(rightText)) / 3;
  if (blanks < 1) blanks = 1;
  // Fill what fits; the display is far narrower than the buffer anyway.
  const int room = static_cast<int>(size) - 1 - static_cast<int>(std::strlen(leftText)) -
                   static_cast<int>(std::strlen(rightText));
  if (blanks > room) blanks = room < 1 ? 1 : room;
  // An empty string padded to width `blanks` prints exactly that many spaces.
  std::snprintf(text, size, "%s%*s%s", leftText, blanks, "", rightText);
}

void formatDataString(const int32_t (&values)[kNumParams], char* text, size_t size) {
  if (!text || size == 0) return;
  std::snprintf(text, size, "%s", presets::formatDataString(values).c_str());
}

namespace {

// `folder` and the help file's name with one backslash between them; false when it would not fit.
bool helpInFolder(const char* folder, char* path, size_t size) {
  const size_t length = std::strlen(folder);
  const bool endsWithSlash = length > 0 && folder[length - 1] == '\\';
  const int written =
      std::snprintf(path, size, endsWithSlash ? "%s%s" : "%s\\%s", folder, kHelpFileName);
  return written >= 0 && static_cast<size_t>(written) < size;
}

// The file part of a library's full name replaced by the help file's name; false without a
// backslash or when it would not fit.
bool helpBesideLibrary(const char* library, char* path, size_t size) {
  const char* slash = std::strrchr(library, '\\');
  if (!slash) return false;
  const int folderLength = static_cast<int>(slash - library) + 1;
  const int written = std::snprintf(path, size, "%.*s%s", folderLength, library, kHelpFileName);
  return written >= 0 && static_cast<size_t>(written) < size;
}

bool copyWhole(const char* text, char* path, size_t size) {
  if (std::strlen(text) >= size) return false;
  std::snprintf(path, size, "%s", text);
  return true;
}

}  // namespace

void helpFilePath(RegistryReader& registry, const char* classIdKey, const char* libraryPath,
                  char* path, size_t size) {
  if (!path || size == 0) return;
  path[0] = 0;
  char value[kPathRoom] = {0};
  if (classIdKey) {
    if (registry.readString(classIdKey, "PluginPath", value, sizeof value)) {
      value[sizeof value - 1] = 0;
      if (helpInFolder(value, path, size)) return;
    }
    char subkey[kPathRoom];
    const int keyLength = std::snprintf(subkey, sizeof subkey, "%s\\InProcserver32", classIdKey);
    if (keyLength >= 0 && static_cast<size_t>(keyLength) < sizeof subkey &&
        registry.readString(subkey, nullptr, value, sizeof value)) {
      value[sizeof value - 1] = 0;
      // A registered name without a folder is taken as it stands.
      const bool found = std::strchr(value, '\\') ? helpBesideLibrary(value, path, size)
                                                  : copyWhole(value, path, size);
      if (found) return;
    }
  }
  if (libraryPath && helpBesideLibrary(libraryPath, path, size)) return;
  path[0] = 0;
}

// The labels name the setup not in use, while the copy commands stay the same, since
// applySetupMenuCommand works with "other" rather than A or B. Any value but 1 counts as A.
SetupMenu setupMenuFor(int inUse) {
  const bool b = inUse == 1;
  return SetupMenu{{{"Setup A", kCmdSetupA},
                    {"Setup B", kCmdSetupB},
                    {nullptr, 0},
                    {b ? "Copy to A" : "Copy to B", kCmdCopyToOther},
                    {b ? "Copy from A" : "Copy from B", kCmdCopyFromOther}}};
}
