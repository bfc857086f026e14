// A small VST 2 host for tests and tools: loads a plug-in DLL the way hosts do, creates
// instances through its entry point, answers and records the plug-in's calls to the host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vst2.h"

namespace testhost {

// One call the plug-in made to the host callback.
struct HostCall {
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
};

class PluginLibrary {
 public:
  PluginLibrary() = default;
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Loads the DLL and finds "VSTPluginMain", or "main" when that is missing. False on failure,
  // with error() saying why.
  bool load(const std::string& path);
  void unload();
  bool loaded() const { return module != nullptr; }
  HMODULE handle() const { return module; }
  const std::string& error() const { return lastError; }

  using EntryProc = AEffect*(VST_CALL*)(audioMasterCallback);
  EntryProc entry() const { return entryPoint; }
  EntryProc exported(const char* name) const;

 private:
  HMODULE module = nullptr;
  EntryProc entryPoint = nullptr;
  std::string lastError;
};

// One instance of the plug-in with the host's side of it.
class HostedEffect {
 public:
  // Calls the entry point; effect() is null if the plug-in refused (or versionAnswer was 0).
  explicit HostedEffect(const PluginLibrary& library, intptr_t versionAnswer = 2400);
  ~HostedEffect();  // effClose if still open
  HostedEffect(const HostedEffect&) = delete;
  HostedEffect& operator=(const HostedEffect&) = delete;

  AEffect* effect() const { return fx; }
  intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  intptr_t close();  // effClose; the record is gone afterwards

  std::string paramName(int index);
  std::string paramLabel(int index);
  std::string paramDisplay(int index);
  std::string programName();

  // The usual start-up of real hosts: sample rate and block size, open, mains on.
  void startUp(float sampleRate = 44100.0f, int32_t blockSize = 512);

  // Replacing (or accumulating) processing of stereo planar buffers.
  void processReplacing(std::vector<float>& left, std::vector<float>& right,
                        std::vector<float>& outLeft, std::vector<float>& outRight);

  // Calls may arrive from any thread; these take a snapshot.
  std::vector<HostCall> calls() const;
  void clearCalls();
  int countCalls(int32_t opcode) const;

  // The version answer for audioMasterVersion (also after creation).
  intptr_t versionAnswer;

 private:
  static intptr_t VST_CALL callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt);
  intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  AEffect* fx = nullptr;
  mutable std::mutex recordMutex;
  std::vector<HostCall> recorded;
};

// The folder of the running program, with a trailing backslash.
std::string programFolder();

// The plug-in DLL beside the running program (where the build puts both).
std::string pluginBesideProgram();

}  // namespace testhost
