// Texts the editor reads and writes: typed values, value box texts, meter levels, the peak
// display, the captured data string and the help file's path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/control_messages.h"
#include "editor_tables.h"

// A typed value with `decimals` places behind the point, as an integer of that many tenths
// (extra places are cut off). Anything that is no number reads 0; digits beyond the 32-bit
// range saturate.
int parseDecimal(const char* text, int decimals);

// 74 -> "7.4", -5 -> "-0.5"; -9999 and below -> "-Inf.". `size` counts the terminating zero.
void formatTenths(int value, char* text, size_t size);

// A parameter integer in its box's form; an empty text for a mode outside 0..2.
void formatValue(ValueForm form, int value, char* text, size_t size);

// A linear amplitude in tenths of a dB, truncated toward zero; METER_NOLEVEL for silence.
int levelToTenths(float amplitude);

// Width in pixels of a text in the peak display's font.
class TextMeasure {
 public:
  virtual int textWidth(const char* text) = 0;

 protected:
  ~TextMeasure() = default;
};

// The two peaks in dB with enough blanks between them to push them to the display's edges.
void formatPeakText(TextMeasure& measure, int left, int right, char* text, size_t size);

// The 14 integers as a preset data string.
void formatDataString(const int32_t (&values)[kNumParams], char* text, size_t size);

// Reading the registry, under the local machine's root: a string value of a key (the default
// value when `valueName` is null). False when the key or value cannot be read.
class RegistryReader {
 public:
  virtual bool readString(const char* keyPath, const char* valueName, char* out, size_t size) = 0;

 protected:
  ~RegistryReader() = default;
};

inline constexpr const char* kHelpFileName = "PalverokvWahwah.chm";
inline constexpr size_t kPathRoom = 260;

// The help file beside the plug-in, found through its class identifier's registry entries
// ("PluginPath", then the library registered under "InProcserver32"), else beside the running
// library `libraryPath` (its full file name; null when unknown): a plug-in copied into a folder
// by hand finds its help as it finds its presets. A candidate that would not fit is skipped,
// never cut; the path is empty when none is left.
void helpFilePath(RegistryReader& registry, const char* classIdKey, const char* libraryPath,
                  char* path, size_t size);

struct SetupMenuItem {
  const char* text;  // null: a separator
  int command;
};

// The setup menu for the setup in use (0 A, 1 B); the radio mark goes to position `inUse`.
struct SetupMenu {
  SetupMenuItem items[5];
};
SetupMenu setupMenuFor(int inUse);
