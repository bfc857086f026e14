// The message by which the library asks the editor window for the current parameters.
// WPARAM: a std::string* that the library has emptied; the editor stores a new data string
// of the 14 current parameter integers there. LPARAM: 0. Sent synchronously.
#pragma once

namespace presets {

inline constexpr unsigned PRESET_CAPTURE = 0x0400 + 9876;

}  // namespace presets
