// wahwah-installed-presets [save]: loads the preset library as the plug-in does in this process's
// registry view and prints where the preset file was found and what it holds, one preset per
// line as "bank/name". With "save" it then writes the library back to its file, as the preset
// manager does. The installer test runs it in the prefix it installed into. Exit status 1 when
// the library showed a message (a refused file) or the save failed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "class_id.h"
#include "preset_library.h"
#include "win32_preset_services.h"

namespace {

// Messages go to the console: a message box would wait for a user who is not there.
class ConsoleMessages : public presets::PresetMessages {
 public:
  presets::Answer show(void*, const char* text, const char* caption, presets::MessageIcon,
                       presets::MessageButtons) override {
    std::printf("message: %s: %s\n", caption, text);
    ++shown;
    return presets::Answer::No;
  }
  int shown = 0;
};

}  // namespace

int main(int argc, char** argv) {
  presets::Win32PresetEnvironment environment;
  presets::Win32ParameterCapture capture;
  presets::Win32FileStore files;
  ConsoleMessages messages;
  presets::PresetServices services{&environment, &messages, &capture, &files};
  presets::PresetLibrary library(GetModuleHandleA(nullptr), nullptr, presets::kPluginName,
                                 services);
  library.LoadPresetFile(presets::kClassIdKey, presets::kPresetFileName);
  std::printf("path: %s\n", library.presetFilePath);
  std::printf("presets: %u\n", static_cast<unsigned>(library.presets.size()));
  for (const auto& record : library.presets)
    std::printf("preset: %s/%s\n", record->bankName, record->presetName);
  bool ok = messages.shown == 0;
  if (ok && argc > 1 && std::strcmp(argv[1], "save") == 0)
    ok = library.SavePresetFile(presets::kClassIdKey, library.presetFilePath);
  std::printf("%s\n", ok ? "ok" : "failed");
  return ok ? 0 : 1;
}
