// Fakes of the platform services, with files kept in memory.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "class_id.h"
#include "preset_library.h"
#include "preset_services.h"
#include "text_util.h"

namespace presets::testing {

// One recorded call of show(). Text and caption are copied into strings, so a test can still
// compare them after the caller's buffers are gone, while the owner is kept as a bare pointer for
// comparison.
struct ShownMessage {
  void* owner;
  std::string text;
  std::string caption;
  MessageIcon icon;
  MessageButtons buttons;
};

class FakeMessages : public PresetMessages {
 public:
  // Records the call before choosing an answer, so a message is counted whatever comes back. A
  // plain Ok message uses up no scripted answer: an error shown between two questions does not
  // shift the answers meant for those questions. Once the script is empty, defaultAnswer is
  // returned.
  Answer show(void* owner, const char* text, const char* caption, MessageIcon icon,
              MessageButtons buttons) override {
    shown.push_back({owner, text, caption, icon, buttons});
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    if (answers.empty()) return defaultAnswer;
    Answer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::vector<ShownMessage> shown;
  std::vector<Answer> answers;
  Answer defaultAnswer = Answer::Yes;
};

class FakeEnvironment : public PresetEnvironment {
 public:
  // Looks up a null valueName as the empty string. The value must be shorter than the buffer to
  // leave room for the terminator: 10 characters need a size of at least 11, otherwise the result
  // is false and the buffer stays untouched.
  bool readRegistryString(const char* keyPath, const char* valueName, char* buffer,
                          size_t size) override {
    auto it = values.find({keyPath, valueName ? valueName : ""});
    if (it == values.end() || it->second.size() >= size) return false;
    copyText(buffer, size, it->second);
    return true;
  }
  // Fails while module is empty, which is the state a new fixture starts in.
  bool moduleFileName(void*, char* buffer, size_t size) override {
    if (module.empty() || module.size() >= size) return false;
    copyText(buffer, size, module);
    return true;
  }
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::string module;
};

class FakeCapture : public ParameterCapture {
 public:
  // An empty next plays an editor that does not answer: the call still records the owner and
  // overwrites data, but returns false.
  bool capture(void* owner, std::string& data) override {
    owners.push_back(owner);
    data = next;
    return !next.empty();
  }
  std::string next = "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100";
  std::vector<void*> owners;
};

class MemoryFiles : public FileStore {
 public:
  // The unreadable set is checked first, so a path that also has contents reports Failed and not
  // Ok. In both failing cases bytes keeps its old value.
  ReadStatus read(const std::string& path, std::string& bytes) override {
    if (unreadable.count(path)) return ReadStatus::Failed;
    auto it = files.find(path);
    if (it == files.end()) return ReadStatus::Missing;
    bytes = it->second;
    return ReadStatus::Ok;
  }
  // Counts attempts, including those that failWrites turns down. A refused write leaves the
  // earlier contents in place.
  bool replace(const std::string& path, const std::string& bytes) override {
    ++writes;
    if (failWrites) return false;
    files[path] = bytes;
    return true;
  }
  std::map<std::string, std::string> files;
  std::set<std::string> unreadable;
  bool failWrites = false;
  int writes = 0;
};

inline constexpr const char* kLibraryPath = "C:\\Plugins\\kvWahwahVST.ini";
// Two different made-up handles that are only compared, so a test can tell which window a message
// was given.
inline void* const kOwner = reinterpret_cast<void*>(0x1234);
inline void* const kManager = reinterpret_cast<void*>(0x5678);

// A library wired to fakes whose registry points at C:\Plugins.
struct Fixture {
  FakeMessages messages;
  FakeEnvironment environment;
  FakeCapture capture;
  MemoryFiles files;
  // This folder and the preset file name together make kLibraryPath, the place where load() puts
  // its content.
  Fixture() { environment.values[{kClassIdKey, "PluginPath"}] = "C:\\Plugins"; }
  // Hands out pointers to the fixture's own members, so the fixture has to outlive a library made
  // from it.
  PresetServices services() { return {&environment, &messages, &capture, &files}; }
  std::unique_ptr<PresetLibrary> make() {
    return std::make_unique<PresetLibrary>(nullptr, kOwner, kPluginName, services());
  }
  std::unique_ptr<PresetLibrary> load(const std::string& content) {
    files.files[kLibraryPath] = content;
    auto lib = make();
    lib->LoadPresetFile(kClassIdKey, kPresetFileName);
    return lib;
  }
};

struct P {
  const char* name;
  const char* bank;
  const char* data = "1,2,3";
  int version = 3;
};

// A preset file of our own with the given presets, in CR LF lines.
inline std::string presetFile(const std::vector<P>& presets, const char* clsid = kClassIdKey) {
  std::string s = "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=" + std::string(clsid) +
                  "\r\nDefaultPreset=1\r\n";
  // Sections are numbered from 1 without gaps, because loading stops at the first missing number.
  int n = 1;
  for (const P& p : presets) {
    s += "[Preset" + std::to_string(n++) + "]\r\nVersion=" + std::to_string(p.version) +
         "\r\nName=" + p.name + "\r\nBank=" + p.bank + "\r\nData=" + p.data + "\r\n";
  }
  return s;
}

// "bank/name" of every record in library order.
inline std::vector<std::string> names(const PresetLibrary& lib) {
  std::vector<std::string> out;
  for (const auto& r : lib.presets) out.push_back(std::string(r->bankName) + "/" + r->presetName);
  return out;
}

inline std::vector<int> ids(const PresetLibrary& lib) {
  std::vector<int> out;
  for (const auto& r : lib.presets) out.push_back(r->presetId);
  return out;
}

}  // namespace presets::testing
