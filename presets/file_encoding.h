// Preset files saved as "Unicode" by a text editor: UTF-16 with a byte-order mark, little or big
// endian. They are read as the platform's profile functions read them, through the ANSI code page,
// and written back in the encoding they had, so that one file never mixes two encodings.
#pragma once

#include <string>
#include <string_view>

#include "preset_services.h"

namespace presets {

enum class FileEncoding { Ansi, Utf16Le, Utf16Be };

FileEncoding detectEncoding(std::string_view bytes);

// The file's text in the ANSI code page. False when some character has no ANSI form, or the
// UTF-16 is broken: the text then still reads (with '?' for those characters), but rewriting it
// would change what it holds.
bool decodeFile(std::string_view bytes, PresetEnvironment* environment, FileEncoding& encoding,
                std::string& text);
// `text` in `encoding`, with its byte-order mark; false when it cannot be converted.
bool encodeFile(const std::string& text, FileEncoding encoding, PresetEnvironment* environment,
                std::string& bytes);

}  // namespace presets
