// The message by which the library asks the editor window for the current parameters.
// WPARAM: the address of a char* that receives a newly made data string of the 14 current
// parameter integers (left as it was when the editor cannot answer). The receiver owns the text
// and frees it with LocalFree, so that it may live in any module of the process. LPARAM: 0.
// Sent synchronously.
#pragma once

namespace presets {

inline constexpr unsigned PRESET_CAPTURE = 0x0400 + 9876;

}  // namespace presets
