#include "peer_messages.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "vst3_support.h"

#ifdef _WIN32
#include <process.h>
#define WAHWAH_GETPID _getpid
#else
#include <unistd.h>
#define WAHWAH_GETPID getpid
#endif

namespace wahvst3 {

using namespace vst3;

namespace {

// Its address tells offers made by this module from those of another copy of it.
const char gModuleMark = 0;

const char* const kAttrState = "state";
const char* const kAttrObject = "object";
const char* const kAttrModule = "module";
const char* const kAttrProcess = "process";

// Our own message, for hosts whose application object makes none.
class OwnMessage final : public IMessage, public IAttributeList {
 public:
  tresult VST3_CALL queryInterface(const TUID iid, void** obj) override {
    if (!obj) return kInvalidArgument;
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
  uint32_t VST3_CALL addRef() override { return refs.add(); }
  uint32_t VST3_CALL release() override {
    const uint32_t left = refs.remove();
    if (left == 0) delete this;
    return left;
  }

  FIDString VST3_CALL getMessageID() override { return id.c_str(); }
  void VST3_CALL setMessageID(FIDString text) override { id = text ? text : ""; }
  IAttributeList* VST3_CALL getAttributes() override { return this; }

  tresult VST3_CALL setInt(AttrID key, int64_t value) override {
    if (!key) return kInvalidArgument;
    ints.emplace_back(key, value);
    return kResultOk;
  }
  tresult VST3_CALL getInt(AttrID key, int64_t& value) override {
    if (!key) return kInvalidArgument;
    for (auto it = ints.rbegin(); it != ints.rend(); ++it)
      if (it->first == key) {
        value = it->second;
        return kResultOk;
      }
    return kResultFalse;
  }
  tresult VST3_CALL setFloat(AttrID, double) override { return kNotImplemented; }
  tresult VST3_CALL getFloat(AttrID, double&) override { return kResultFalse; }
  tresult VST3_CALL setString(AttrID, const TChar*) override { return kNotImplemented; }
  tresult VST3_CALL getString(AttrID, TChar*, uint32_t) override { return kResultFalse; }
  tresult VST3_CALL setBinary(AttrID key, const void* data, uint32_t size) override {
    if (!key || (!data && size)) return kInvalidArgument;
    const auto* bytes = static_cast<const uint8_t*>(data);
    blobs.emplace_back(key, std::vector<uint8_t>(bytes, bytes + size));
    return kResultOk;
  }
  tresult VST3_CALL getBinary(AttrID key, const void*& data, uint32_t& size) override {
    if (!key) return kInvalidArgument;
    for (auto it = blobs.rbegin(); it != blobs.rend(); ++it)
      if (it->first == key) {
        data = it->second.data();
        size = static_cast<uint32_t>(it->second.size());
        return kResultOk;
      }
    return kResultFalse;
  }

 private:
  ~OwnMessage() = default;
  RefCount refs;
  std::string id;
  std::vector<std::pair<std::string, int64_t>> ints;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> blobs;
};

void send(IConnectionPoint* peer, IMessage* message) {
  if (!message) return;
  if (peer) peer->notify(message);
  message->release();
}

}  // namespace

IMessage* makeMessage(FUnknown* hostContext, const char* id) {
  IMessage* message = nullptr;
  void* obj = nullptr;
  if (hostContext && hostContext->queryInterface(kIHostApplicationIid.bytes, &obj) == kResultOk &&
      obj) {
    auto* host = static_cast<IHostApplication*>(obj);
    TUID cid, iid;
    std::memcpy(cid, kIMessageIid.bytes, sizeof cid);
    std::memcpy(iid, kIMessageIid.bytes, sizeof iid);
    void* made = nullptr;
    if (host->createInstance(cid, iid, &made) == kResultOk && made)
      message = static_cast<IMessage*>(made);
    host->release();
  }
  if (!message) message = new (std::nothrow) OwnMessage;
  if (message) message->setMessageID(id);
  return message;
}

bool isMessage(IMessage* message, const char* id) {
  const char* got = message ? message->getMessageID() : nullptr;
  return got && std::strcmp(got, id) == 0;
}

void sendSignal(IConnectionPoint* peer, FUnknown* hostContext, const char* id) {
  if (peer) send(peer, makeMessage(hostContext, id));
}

void sendState(IConnectionPoint* peer, FUnknown* hostContext, const PluginStateData& state) {
  if (!peer) return;
  IMessage* message = makeMessage(hostContext, kMsgSetups);
  if (!message) return;
  const std::vector<uint8_t> bytes = writePluginState(state);
  if (IAttributeList* attributes = message->getAttributes())
    attributes->setBinary(kAttrState, bytes.data(), static_cast<uint32_t>(bytes.size()));
  send(peer, message);
}

bool receiveState(IMessage* message, PluginStateData& state) {
  if (!isMessage(message, kMsgSetups)) return false;
  IAttributeList* attributes = message->getAttributes();
  const void* data = nullptr;
  uint32_t size = 0;
  if (!attributes || attributes->getBinary(kAttrState, data, size) != kResultOk || !data)
    return false;
  return readPluginState(static_cast<const uint8_t*>(data), size, state);
}

void offerAudio(IConnectionPoint* peer, FUnknown* hostContext,
                const std::shared_ptr<EffectInstance>& effect) {
  if (!peer || !effect) return;
  IMessage* message = makeMessage(hostContext, kMsgAudioOffer);
  if (!message) return;
  if (IAttributeList* attributes = message->getAttributes()) {
    attributes->setInt(kAttrObject, static_cast<int64_t>(reinterpret_cast<intptr_t>(&effect)));
    attributes->setInt(kAttrModule, static_cast<int64_t>(reinterpret_cast<intptr_t>(&gModuleMark)));
    attributes->setInt(kAttrProcess, static_cast<int64_t>(WAHWAH_GETPID()));
  }
  send(peer, message);
}

std::shared_ptr<EffectInstance> acceptAudio(IMessage* message) {
  if (!isMessage(message, kMsgAudioOffer)) return nullptr;
  IAttributeList* attributes = message->getAttributes();
  int64_t object = 0, module = 0, process = 0;
  if (!attributes || attributes->getInt(kAttrObject, object) != kResultOk ||
      attributes->getInt(kAttrModule, module) != kResultOk ||
      attributes->getInt(kAttrProcess, process) != kResultOk)
    return nullptr;
  if (module != static_cast<int64_t>(reinterpret_cast<intptr_t>(&gModuleMark)) ||
      process != static_cast<int64_t>(WAHWAH_GETPID()) || object == 0)
    return nullptr;
  return *reinterpret_cast<const std::shared_ptr<EffectInstance>*>(static_cast<intptr_t>(object));
}

}  // namespace wahvst3
