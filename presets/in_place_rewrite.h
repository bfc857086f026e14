// Rewriting a file where it is, for a folder in which no new file may be made (the installer
// grants users the preset file, not the plug-in folder). Portable, so that a full volume and a
// failing disk can be played by a fake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace presets {

class InPlaceFile {
 public:
  virtual ~InPlaceFile() = default;
  virtual bool readAll(std::string& bytes) = 0;
  // Sets the file's length; growing it claims the space on the volume.
  virtual bool resize(uint64_t size) = 0;
  virtual bool writeAt(uint64_t offset, std::string_view bytes) = 0;
  virtual bool flush() = 0;
};

// The file first grows to the new length, so that a full volume refuses the save before a byte
// of the old content changes; a write that fails all the same puts the old bytes back.
bool rewriteInPlace(InPlaceFile& file, const std::string& bytes);

}  // namespace presets
