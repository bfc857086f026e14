// What the preset library needs from the platform and the editor, asked through small
// interfaces so that the library itself runs anywhere: the Win32 binding answers with the
// registry, message boxes, PRESET_CAPTURE and atomic file replacement, the editor applies the
// chosen presets; the tests answer with fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data_string.h"

namespace presets {

enum class MessageIcon { Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

class PresetMessages {
 public:
  virtual ~PresetMessages() = default;
  // A modal message box owned by `owner` (may be null).
  virtual Answer show(void* owner, const char* text, const char* caption, MessageIcon icon,
                      MessageButtons buttons) = 0;
};

class PresetEnvironment {
 public:
  virtual ~PresetEnvironment() = default;
  // A string value under HKEY_LOCAL_MACHINE\<keyPath>; `valueName` null for the default value.
  // False when the key or value is missing, not a string, or does not fit `size` (terminated).
  virtual bool readRegistryString(const char* keyPath, const char* valueName, char* buffer,
                                  size_t size) = 0;
  // The full file name of the plug-in's own module; false when it does not fit.
  virtual bool moduleFileName(void* module, char* buffer, size_t size) = 0;
  // The system's ANSI code page to and from UTF-16, for preset files saved as Unicode; false
  // when a character has no counterpart ('?' stands in for it). The defaults know only ASCII.
  virtual bool ansiFromWide(const std::u16string& wide, std::string& ansi);
  virtual bool wideFromAnsi(const std::string& ansi, std::u16string& wide);
};

class ParameterCapture {
 public:
  virtual ~ParameterCapture() = default;
  // Fills `dataString` (handed over empty) with the current parameters of the editor of
  // `ownerWindow`; false when no data string came back.
  virtual bool capture(void* ownerWindow, std::string& dataString) = 0;
};

// The editor whose parameters the presets hold: it captures them on PRESET_CAPTURE and applies
// the ones of a chosen preset here.
class PresetEditor {
 public:
  virtual ~PresetEditor() = default;
  // A preset's integers, in parameter order, as one change of the user's: each an automated
  // parameter change brought into its range, and one Undo returns to the settings before.
  virtual void applyParameters(const int32_t (&values)[kDataFields]) = 0;
};

enum class ReadStatus { Ok, Missing, Failed };

class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual ReadStatus read(const std::string& path, std::string& bytes) = 0;
  // Replaces the file's whole content in one step: afterwards the file holds either its old or
  // its new bytes, never a mixture, whatever happens during the call.
  virtual bool replace(const std::string& path, const std::string& bytes) = 0;
};

struct PresetServices {
  PresetEnvironment* environment = nullptr;
  PresetMessages* messages = nullptr;
  ParameterCapture* capture = nullptr;
  FileStore* files = nullptr;
};

}  // namespace presets
