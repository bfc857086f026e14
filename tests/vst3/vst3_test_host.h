// The host's side of the VST 3 interface for tests: loading a module, the objects a host hands
// to a plug-in (streams, parameter changes, a component handler), and a processor-controller
// pair set up the way hosts set it up. Portable: the same tests run natively and under Wine.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vst2.h"
#include "vst3_api.h"

namespace vst3host {

// A shared library and its exported functions.
class Library {
 public:
  explicit Library(const std::string& path);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool loaded() const { return handle != nullptr; }
  void* handleValue() const { return handle; }
  void* symbol(const char* name) const;

 private:
  void* handle = nullptr;
};

// Where the built modules are: beside the test program on Windows, given by the build natively.
std::string vst3ModulePath();
std::string vst2ModulePath();

// Host objects live on the test's stack; their count says whether the plug-in gave back every
// reference it took.
template <typename Interface>
class HostObject : public Interface {
 public:
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override {
    if (vst3::sameUid(iid, vst3::kFUnknownIid) || vst3::sameUid(iid, ownIid())) {
      *obj = this;
      addRef();
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  uint32_t VST3_CALL addRef() override { return ++refs; }
  uint32_t VST3_CALL release() override { return --refs; }
  int references() const { return refs; }

 protected:
  virtual const vst3::Uid& ownIid() const = 0;

 private:
  std::atomic<int> refs{1};
};

// A stream over bytes in memory; `chunk` caps what one read or write moves, as some hosts do.
class MemoryStream : public HostObject<vst3::IBStream> {
 public:
  explicit MemoryStream(std::vector<uint8_t> data = {}, int32_t chunk = 0x7FFFFFFF)
      : bytes(std::move(data)), chunk(chunk) {}
  vst3::tresult VST3_CALL read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
  vst3::tresult VST3_CALL write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
  vst3::tresult VST3_CALL seek(int64_t pos, int32_t mode, int64_t* result) override;
  vst3::tresult VST3_CALL tell(int64_t* pos) override;
  const std::vector<uint8_t>& data() const { return bytes; }
  void rewind() { position = 0; }

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIBStreamIid; }

 private:
  std::vector<uint8_t> bytes;
  int32_t chunk;
  size_t position = 0;
};

class ParamQueue final : public HostObject<vst3::IParamValueQueue> {
 public:
  explicit ParamQueue(vst3::ParamID id) : id(id) {}
  vst3::ParamID VST3_CALL getParameterId() override { return id; }
  int32_t VST3_CALL getPointCount() override { return static_cast<int32_t>(points.size()); }
  vst3::tresult VST3_CALL getPoint(int32_t index, int32_t& sampleOffset,
                                   vst3::ParamValue& value) override;
  vst3::tresult VST3_CALL addPoint(int32_t sampleOffset, vst3::ParamValue value,
                                   int32_t& index) override;

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIParamValueQueueIid; }

 private:
  vst3::ParamID id;
  std::vector<std::pair<int32_t, vst3::ParamValue>> points;
};

class ParamChanges : public HostObject<vst3::IParameterChanges> {
 public:
  ~ParamChanges();
  int32_t VST3_CALL getParameterCount() override { return static_cast<int32_t>(queues.size()); }
  vst3::IParamValueQueue* VST3_CALL getParameterData(int32_t index) override;
  vst3::IParamValueQueue* VST3_CALL addParameterData(const vst3::ParamID& id,
                                                     int32_t& index) override;
  // One point of one parameter.
  void add(vst3::ParamID id, int32_t offset, vst3::ParamValue value);

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIParameterChangesIid; }

 private:
  std::vector<ParamQueue*> queues;
};

// Records the edits a controller reports, in order. Offers IComponentHandler2 (group edits)
// unless told not to, as some hosts do not.
class ComponentHandler : public HostObject<vst3::IComponentHandler>,
                         public vst3::IComponentHandler2 {
 public:
  enum class Call { Begin, Perform, End, StartGroup, FinishGroup, Restart, Dirty };
  struct Edit {
    Call call;
    vst3::ParamID id;
    vst3::ParamValue value;
  };

  explicit ComponentHandler(bool offersGroups = true) : offersGroups(offersGroups) {}

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  uint32_t VST3_CALL addRef() override { return HostObject::addRef(); }
  uint32_t VST3_CALL release() override { return HostObject::release(); }

  vst3::tresult VST3_CALL beginEdit(vst3::ParamID id) override;
  vst3::tresult VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL endEdit(vst3::ParamID id) override;
  vst3::tresult VST3_CALL restartComponent(int32_t flags) override;

  vst3::tresult VST3_CALL setDirty(vst3::TBool state) override;
  vst3::tresult VST3_CALL requestOpenEditor(vst3::FIDString) override { return vst3::kResultFalse; }
  vst3::tresult VST3_CALL startGroupEdit() override;
  vst3::tresult VST3_CALL finishGroupEdit() override;

  std::vector<Edit> edits;
  bool offersGroups;

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIComponentHandlerIid; }
};

// A message and its attributes as a host makes them for a plug-in: on the heap, freed at the
// last release. Integers and binary data only, which is what the plug-in sends.
class HostMessage final : public vst3::IMessage, public vst3::IAttributeList {
 public:
  static std::atomic<int> alive;
  HostMessage() { ++alive; }
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  uint32_t VST3_CALL addRef() override { return ++refs; }
  uint32_t VST3_CALL release() override;

  vst3::FIDString VST3_CALL getMessageID() override { return id.c_str(); }
  void VST3_CALL setMessageID(vst3::FIDString text) override { id = text ? text : ""; }
  vst3::IAttributeList* VST3_CALL getAttributes() override { return this; }

  vst3::tresult VST3_CALL setInt(vst3::AttrID key, int64_t value) override;
  vst3::tresult VST3_CALL getInt(vst3::AttrID key, int64_t& value) override;
  vst3::tresult VST3_CALL setFloat(vst3::AttrID, double) override { return vst3::kResultFalse; }
  vst3::tresult VST3_CALL getFloat(vst3::AttrID, double&) override { return vst3::kResultFalse; }
  vst3::tresult VST3_CALL setString(vst3::AttrID, const vst3::TChar*) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL getString(vst3::AttrID, vst3::TChar*, uint32_t) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL setBinary(vst3::AttrID key, const void* data, uint32_t size) override;
  vst3::tresult VST3_CALL getBinary(vst3::AttrID key, const void*& data, uint32_t& size) override;

 private:
  ~HostMessage() { --alive; }
  std::atomic<int> refs{1};
  std::string id;
  std::vector<std::pair<std::string, int64_t>> ints;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> blobs;
};

class HostApplication : public HostObject<vst3::IHostApplication> {
 public:
  vst3::tresult VST3_CALL getName(vst3::String128 name) override;
  // Messages, when `makesMessages`; nothing else.
  vst3::tresult VST3_CALL createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;
  bool makesMessages = true;

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIHostApplicationIid; }
};

// The host's window frame around a view: records the resizes the view asks for.
class PlugFrame : public HostObject<vst3::IPlugFrame> {
 public:
  vst3::tresult VST3_CALL resizeView(vst3::IPlugView*, vst3::ViewRect*) override {
    ++resizeRequests;
    return vst3::kResultOk;
  }
  int resizeRequests = 0;

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIPlugFrameIid; }
};

// The module loaded, entered and its factory taken, as a host does after scanning.
class Module {
 public:
  Module();
  explicit Module(const std::string& path);  // a copy of the module elsewhere
  ~Module();  // releases the factory, calls the exit function, unloads
  bool ok() const { return factory != nullptr; }
  vst3::IPluginFactory* factory = nullptr;
  Library library;
};

// A processor and its controller, created, initialized, connected and synchronized in the
// order hosts use; torn down in the reverse order.
// How a host joins the processor and the controller: directly, or through a proxy of its own at
// each end that passes messages on only once both ends are connected (as hosts do that keep the
// two apart): the processor, connected first, speaks into the void.
enum class Connection { Direct, ThroughProxies };

// One end of a host's connection proxy pair: what a plug-in sends to it goes on to `target`.
class ConnectionProxy : public HostObject<vst3::IConnectionPoint> {
 public:
  vst3::tresult VST3_CALL connect(vst3::IConnectionPoint*) override { return vst3::kResultOk; }
  vst3::tresult VST3_CALL disconnect(vst3::IConnectionPoint*) override { return vst3::kResultOk; }
  vst3::tresult VST3_CALL notify(vst3::IMessage* message) override {
    return passing && target ? target->notify(message) : vst3::kResultFalse;
  }
  vst3::IConnectionPoint* target = nullptr;
  bool passing = false;

 protected:
  const vst3::Uid& ownIid() const override { return vst3::kIConnectionPointIid; }
};

class Instance {
 public:
  Instance(Module& module, HostApplication& host, ComponentHandler& handler,
           Connection connection = Connection::Direct);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // setupProcessing, setActive and setProcessing for 32-bit stereo at `rate`.
  bool start(double rate, int32_t maxBlock);
  // One block, in place if `in` is out; `inputSilence` is the input bus's silence flags.
  vst3::tresult process(float* const* in, float** out, int32_t frames,
                        vst3::IParameterChanges* changes = nullptr, uint64_t inputSilence = 0);

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  vst3::IConnectionPoint* componentPoint = nullptr;
  vst3::IConnectionPoint* controllerPoint = nullptr;
  // The host's ends when connected through proxies: toController is what the processor sees.
  ConnectionProxy toController, toProcessor;
  Connection connection;
  bool started = false;
};

// The VST 2 edition, driven the way a VST 2 host drives it.
class Vst2Effect {
 public:
  explicit Vst2Effect(Library& library, float rate = 44100.0f, int32_t block = 4096);
  ~Vst2Effect();
  AEffect* effect = nullptr;
  intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  void process(float** in, float** out, int32_t frames);
};

std::u16string toU16(const char* text);
std::string fromU16(const vst3::char16* text);

}  // namespace vst3host
