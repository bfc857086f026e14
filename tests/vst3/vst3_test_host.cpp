#include "vst3_test_host.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vst3host {

using namespace vst3;

Library::Library(const std::string& path) {
#ifdef _WIN32
  handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
#else
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

Library::~Library() {
  if (!handle) return;
#ifdef _WIN32
  FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
  dlclose(handle);
#endif
}

void* Library::symbol(const char* name) const {
  if (!handle) return nullptr;
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name));
#else
  return dlsym(handle, name);
#endif
}

#ifdef _WIN32
namespace {
std::string besideProgram(const char* relative) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + relative;
}
}  // namespace

std::string vst3ModulePath() { return besideProgram(WAHWAH_VST3_RELATIVE_PATH); }
std::string vst2ModulePath() { return besideProgram("kvWahwahVST.dll"); }
#else
std::string vst3ModulePath() { return WAHWAH_VST3_PATH; }
std::string vst2ModulePath() { return WAHWAH_VST2_PATH; }
#endif

tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  if (!buffer || numBytes < 0) return kInvalidArgument;
  size_t n = std::min<size_t>(
      {static_cast<size_t>(numBytes), static_cast<size_t>(chunk), bytes.size() - position});
  if (n > 0) std::memcpy(buffer, bytes.data() + position, n);
  position += n;
  if (numBytesRead) *numBytesRead = static_cast<int32_t>(n);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  if (!buffer || numBytes < 0) return kInvalidArgument;
  const size_t n = std::min<size_t>(static_cast<size_t>(numBytes), static_cast<size_t>(chunk));
  if (position + n > bytes.size()) bytes.resize(position + n);
  std::memcpy(bytes.data() + position, buffer, n);
  position += n;
  if (numBytesWritten) *numBytesWritten = static_cast<int32_t>(n);
  return kResultOk;
}

tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
  int64_t base = mode == kIBSeekSet   ? 0
                 : mode == kIBSeekCur ? static_cast<int64_t>(position)
                                      : static_cast<int64_t>(bytes.size());
  const int64_t to = base + pos;
  if (to < 0 || to > static_cast<int64_t>(bytes.size())) return kResultFalse;
  position = static_cast<size_t>(to);
  if (result) *result = to;
  return kResultOk;
}

tresult MemoryStream::tell(int64_t* pos) {
  if (!pos) return kInvalidArgument;
  *pos = static_cast<int64_t>(position);
  return kResultOk;
}

tresult ParamQueue::getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kResultFalse;
  sampleOffset = points[static_cast<size_t>(index)].first;
  value = points[static_cast<size_t>(index)].second;
  return kResultOk;
}

tresult ParamQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) {
  index = getPointCount();
  points.emplace_back(sampleOffset, value);
  return kResultOk;
}

ParamChanges::~ParamChanges() {
  for (ParamQueue* q : queues) delete q;
}

IParamValueQueue* ParamChanges::getParameterData(int32_t index) {
  return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)] : nullptr;
}

IParamValueQueue* ParamChanges::addParameterData(const ParamID& id, int32_t& index) {
  for (size_t i = 0; i < queues.size(); ++i)
    if (queues[i]->getParameterId() == id) {
      index = static_cast<int32_t>(i);
      return queues[i];
    }
  index = getParameterCount();
  queues.push_back(new ParamQueue(id));
  return queues.back();
}

void ParamChanges::add(ParamID id, int32_t offset, ParamValue value) {
  int32_t index = 0, pointIndex = 0;
  addParameterData(id, index)->addPoint(offset, value, pointIndex);
}

tresult ComponentHandler::queryInterface(const TUID iid, void** obj) {
  if (offersGroups && sameUid(iid, kIComponentHandler2Iid)) {
    *obj = static_cast<IComponentHandler2*>(this);
    addRef();
    return kResultOk;
  }
  return HostObject::queryInterface(iid, obj);
}

tresult ComponentHandler::beginEdit(ParamID id) {
  edits.push_back({Call::Begin, id, 0.0});
  return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue value) {
  edits.push_back({Call::Perform, id, value});
  return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) {
  edits.push_back({Call::End, id, 0.0});
  return kResultOk;
}

tresult ComponentHandler::restartComponent(int32_t flags) {
  edits.push_back({Call::Restart, static_cast<ParamID>(flags), 0.0});
  return kResultOk;
}

tresult ComponentHandler::setDirty(TBool state) {
  edits.push_back({Call::Dirty, state, 0.0});
  return kResultOk;
}

tresult ComponentHandler::startGroupEdit() {
  edits.push_back({Call::StartGroup, 0, 0.0});
  return kResultOk;
}

tresult ComponentHandler::finishGroupEdit() {
  edits.push_back({Call::FinishGroup, 0, 0.0});
  return kResultOk;
}

std::atomic<int> HostMessage::alive{0};

tresult HostMessage::queryInterface(const TUID iid, void** obj) {
  if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIMessageIid))
    *obj = static_cast<IMessage*>(this);
  else if (sameUid(iid, kIAttributeListIid))
    *obj = static_cast<IAttributeList*>(this);
  else {
    *obj = nullptr;
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

uint32_t HostMessage::release() {
  const uint32_t left = --refs;
  if (left == 0) delete this;
  return left;
}

tresult HostMessage::setInt(AttrID key, int64_t value) {
  if (!key) return kInvalidArgument;
  ints.emplace_back(key, value);
  return kResultOk;
}

tresult HostMessage::getInt(AttrID key, int64_t& value) {
  if (!key) return kInvalidArgument;
  for (auto it = ints.rbegin(); it != ints.rend(); ++it)
    if (it->first == key) {
      value = it->second;
      return kResultOk;
    }
  return kResultFalse;
}

tresult HostMessage::setBinary(AttrID key, const void* data, uint32_t size) {
  if (!key || (!data && size)) return kInvalidArgument;
  const auto* bytes = static_cast<const uint8_t*>(data);
  blobs.emplace_back(key, std::vector<uint8_t>(bytes, bytes + size));
  return kResultOk;
}

tresult HostMessage::getBinary(AttrID key, const void*& data, uint32_t& size) {
  if (!key) return kInvalidArgument;
  for (auto it = blobs.rbegin(); it != blobs.rend(); ++it)
    if (it->first == key) {
      data = it->second.data();
      size = static_cast<uint32_t>(it->second.size());
      return kResultOk;
    }
  return kResultFalse;
}

tresult HostApplication::createInstance(TUID cid, TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!makesMessages || !sameUid(cid, kIMessageIid) || !sameUid(iid, kIMessageIid))
    return kResultFalse;
  *obj = static_cast<IMessage*>(new HostMessage);
  return kResultOk;
}

tresult HostApplication::getName(String128 name) {
  const std::u16string text = toU16("vst3 test host");
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(char16));
  return kResultOk;
}

Module::Module() : Module(vst3ModulePath()) {}

Module::Module(const std::string& path) : library(path) {
  if (!library.loaded()) return;
#ifdef _WIN32
  auto init = reinterpret_cast<InitModuleProc>(library.symbol("InitDll"));
  if (!init || !init()) return;
#else
  auto entry = reinterpret_cast<ModuleEntryProc>(library.symbol("ModuleEntry"));
  if (!entry || !entry(library.handleValue())) return;
#endif
  auto get = reinterpret_cast<GetFactoryProc>(library.symbol("GetPluginFactory"));
  if (get) factory = get();
}

Module::~Module() {
  if (factory) factory->release();
#ifdef _WIN32
  if (auto exit = reinterpret_cast<ExitModuleProc>(library.symbol("ExitDll"))) exit();
#else
  if (auto exit = reinterpret_cast<ExitModuleProc>(library.symbol("ModuleExit"))) exit();
#endif
}

Instance::Instance(Module& module, HostApplication& host, ComponentHandler& handler, Connection how)
    : connection(how) {
  IPluginFactory* f = module.factory;
  // The first audio effect class the factory lists.
  PClassInfo info{};
  for (int32_t i = 0; i < f->countClasses(); ++i)
    if (f->getClassInfo(i, &info) == kResultOk &&
        std::strcmp(info.category, kVstAudioEffectClass) == 0)
      break;
  void* obj = nullptr;
  if (f->createInstance(info.cid, kIComponentIid.bytes, &obj) != kResultOk) return;
  component = static_cast<IComponent*>(obj);
  if (component->initialize(&host) != kResultOk) return;
  TUID controllerCid;
  if (component->getControllerClassId(controllerCid) != kResultOk) return;
  if (f->createInstance(controllerCid, kIEditControllerIid.bytes, &obj) != kResultOk) return;
  controller = static_cast<IEditController*>(obj);
  if (controller->initialize(&host) != kResultOk) return;
  component->queryInterface(kIConnectionPointIid.bytes, reinterpret_cast<void**>(&componentPoint));
  controller->queryInterface(kIConnectionPointIid.bytes,
                             reinterpret_cast<void**>(&controllerPoint));
  if (componentPoint && controllerPoint && connection == Connection::Direct) {
    componentPoint->connect(controllerPoint);
    controllerPoint->connect(componentPoint);
  } else if (componentPoint && controllerPoint) {
    toController.target = controllerPoint;
    toProcessor.target = componentPoint;
    // What the processor sends while it alone is connected is lost.
    componentPoint->connect(&toController);
    toController.passing = toProcessor.passing = true;
    controllerPoint->connect(&toProcessor);
  }
  MemoryStream state;
  if (component->getState(&state) == kResultOk) {
    state.rewind();
    controller->setComponentState(&state);
  }
  controller->setComponentHandler(&handler);
  component->queryInterface(kIAudioProcessorIid.bytes, reinterpret_cast<void**>(&processor));
}

Instance::~Instance() {
  if (started) {
    processor->setProcessing(0);
    component->setActive(0);
  }
  if (componentPoint && controllerPoint && connection == Connection::Direct) {
    componentPoint->disconnect(controllerPoint);
    controllerPoint->disconnect(componentPoint);
  } else if (componentPoint && controllerPoint) {
    toController.passing = toProcessor.passing = false;
    componentPoint->disconnect(&toController);
    controllerPoint->disconnect(&toProcessor);
  }
  if (componentPoint) componentPoint->release();
  if (controllerPoint) controllerPoint->release();
  if (processor) processor->release();
  if (controller) {
    controller->setComponentHandler(nullptr);
    controller->terminate();
    controller->release();
  }
  if (component) {
    component->terminate();
    component->release();
  }
}

bool Instance::start(double rate, int32_t maxBlock) {
  SpeakerArrangement in = kArrStereo, out = kArrStereo;
  if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue) return false;
  component->activateBus(kAudio, kInput, 0, 1);
  component->activateBus(kAudio, kOutput, 0, 1);
  ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
  if (processor->setupProcessing(setup) != kResultOk) return false;
  if (component->setActive(1) != kResultOk) return false;
  started = true;
  return processor->setProcessing(1) == kResultOk;
}

tresult Instance::process(float* const* in, float** out, int32_t frames, IParameterChanges* changes,
                          uint64_t inputSilence) {
  float* inputs[2] = {in[0], in[1]};
  AudioBusBuffers inBus{};
  inBus.numChannels = 2;
  inBus.silenceFlags = inputSilence;
  inBus.channelBuffers32 = inputs;
  AudioBusBuffers outBus{};
  outBus.numChannels = 2;
  outBus.channelBuffers32 = out;
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  return processor->process(data);
}

namespace {
intptr_t VST_CALL vst2Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}
}  // namespace

Vst2Effect::Vst2Effect(Library& library, float rate, int32_t block) {
  using Entry = AEffect*(VST_CALL*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(library.symbol("VSTPluginMain"));
  if (!entry || !(effect = entry(vst2Host))) return;
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  dispatch(effSetBlockSize, 0, block);
  dispatch(effMainsChanged, 0, 1);
}

Vst2Effect::~Vst2Effect() {
  if (!effect) return;
  dispatch(effMainsChanged, 0, 0);
  dispatch(effClose);
}

intptr_t Vst2Effect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Vst2Effect::process(float** in, float** out, int32_t frames) {
  effect->processReplacing(effect, in, out, frames);
}

std::u16string toU16(const char* text) {
  std::u16string s;
  for (; *text; ++text) s.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return s;
}

std::string fromU16(const char16* text) {
  std::string s;
  for (; *text; ++text) s.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return s;
}

}  // namespace vst3host
