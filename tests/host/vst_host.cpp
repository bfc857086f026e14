/*
 * Loads a VST 2 plug-in, creates effects from it and plays the host's side of the callback. Calls
 * into the effect go through its dispatcher; calls back arrive in one static function, which finds
 * the owning HostedEffect through a registry keyed by AEffect pointer and records the call there.
 * One mutex guards the registry and another each object's record, as callbacks may come from other
 * threads. The library must stay loaded until its effects are closed, since their code lives in
 * it.
 */
#include "vst_host.h"

#include <map>
#include <mutex>

namespace testhost {

namespace {
// The callback learns which instance it serves from the AEffect pointer; while the entry point
// runs the plug-in has no record yet, so the instance being created answers.
std::mutex gRegistryMutex;
std::map<AEffect*, HostedEffect*> gRegistry;
// Per thread, so effects created on two threads at once do not receive each other's early
// callbacks.
thread_local HostedEffect* tCreating = nullptr;
}  // namespace

PluginLibrary::~PluginLibrary() { unload(); }

bool PluginLibrary::load(const std::string& path) {
  // Releases an earlier module first, so one object can load several libraries in turn.
  unload();
  module = LoadLibraryA(path.c_str());
  if (!module) {
    lastError = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  entryPoint = exported("VSTPluginMain");
  if (!entryPoint) entryPoint = exported("main");
  if (!entryPoint) {
    lastError = path + " exports neither VSTPluginMain nor main";
    unload();
    return false;
  }
  return true;
}

void PluginLibrary::unload() {
  if (module) FreeLibrary(module);
  module = nullptr;
  entryPoint = nullptr;
}

PluginLibrary::EntryProc PluginLibrary::exported(const char* name) const {
  if (!module) return nullptr;
  return reinterpret_cast<EntryProc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HostedEffect::HostedEffect(const PluginLibrary& library, intptr_t version)
    : versionAnswer(version) {
  if (!library.entry()) return;
  // The entry point usually asks for the host version before it returns, when fx is not yet known.
  // If it returns null, the object stays unregistered and dispatch() answers 0.
  tCreating = this;
  fx = library.entry()(callback);
  tCreating = nullptr;
  if (fx) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    gRegistry[fx] = this;
  }
}

HostedEffect::~HostedEffect() { close(); }

intptr_t HostedEffect::close() {
  if (!fx) return 0;
  AEffect* e = fx;
  // Called before the lock is taken: the effect may call back while closing, and callback() locks
  // the same non-recursive mutex. The registry entry is still there then, so those calls are
  // recorded too.
  intptr_t result = e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  gRegistry.erase(e);
  fx = nullptr;
  return result;
}

intptr_t HostedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
  if (!fx) return 0;
  // Routed through close() so that the registry entry goes as well and a second close finds fx
  // null.
  if (opcode == effClose) return close();
  return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

namespace {
std::string textOpcode(HostedEffect& host, int32_t opcode, int index) {
  // Generous room, filled with a marker so a missing terminator shows.
  char text[256];
  memset(text, 0, sizeof text);
  host.dispatch(opcode, index, 0, text);
  text[sizeof text - 1] = 0;
  return text;
}
}  // namespace

std::string HostedEffect::paramName(int index) { return textOpcode(*this, effGetParamName, index); }
std::string HostedEffect::paramLabel(int index) {
  return textOpcode(*this, effGetParamLabel, index);
}
std::string HostedEffect::paramDisplay(int index) {
  return textOpcode(*this, effGetParamDisplay, index);
}
std::string HostedEffect::programName() { return textOpcode(*this, effGetProgramName, 0); }

// The effect is switched on last, once it knows the sample rate and block size.
void HostedEffect::startUp(float sampleRate, int32_t blockSize) {
  dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
  dispatch(effSetBlockSize, 0, blockSize);
  dispatch(effOpen);
  dispatch(effMainsChanged, 0, 1);
}

// The frame count comes from left alone, so right must be at least as long, and neither may exceed
// the block size given to startUp().
void HostedEffect::processReplacing(std::vector<float>& left, std::vector<float>& right,
                                    std::vector<float>& outLeft, std::vector<float>& outRight) {
  if (!fx) return;
  outLeft.resize(left.size());
  outRight.resize(right.size());
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  fx->processReplacing(fx, in, out, static_cast<int32_t>(left.size()));
}

// Returns a copy made under the lock, so the caller can go through it while further callbacks
// arrive.
std::vector<HostCall> HostedEffect::calls() const {
  std::lock_guard<std::mutex> lock(recordMutex);
  return recorded;
}

void HostedEffect::clearCalls() {
  std::lock_guard<std::mutex> lock(recordMutex);
  recorded.clear();
}

int HostedEffect::countCalls(int32_t opcode) const {
  std::lock_guard<std::mutex> lock(recordMutex);
  int n = 0;
  for (const HostCall& c : recorded) n += c.opcode == opcode;
  return n;
}

intptr_t VST_CALL HostedEffect::callback(AEffect* effect, int32_t opcode, int32_t index,
                                         intptr_t value, void* ptr, float opt) {
  HostedEffect* host = nullptr;
  {
    // The lock covers the lookup only; answer() runs without it.
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    auto it = gRegistry.find(effect);
    if (it != gRegistry.end()) host = it->second;
  }
  if (!host) host = tCreating;
  // With no instance to ask, the version reported is 2400, which stands for VST 2.4.
  if (!host) return opcode == audioMasterVersion ? 2400 : 0;
  return host->answer(opcode, index, value, ptr, opt);
}

intptr_t HostedEffect::answer(int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
  {
    std::lock_guard<std::mutex> lock(recordMutex);
    recorded.push_back({opcode, index, value, opt});
  }
  if (opcode == audioMasterVersion) return versionAnswer;
  return 0;
}

std::string programFolder() {
  char path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that was cut off fills MAX_PATH characters; the extra element of the buffer leaves room
  // for the terminator.
  path[n < MAX_PATH ? n : MAX_PATH] = 0;
  std::string folder(path);
  size_t slash = folder.find_last_of("\\/");
  // Keeps the trailing separator, so a file name can be appended directly: "C:\t\host.exe" gives
  // "C:\t\".
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::string pluginBesideProgram() { return programFolder() + "kvWahwahVST.dll"; }

}  // namespace testhost
