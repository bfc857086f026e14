#include "wahwah_processor.h"

#include <algorithm>
#include <cstring>

#include "peer_messages.h"
#include "vst3_parameters.h"

namespace wahvst3 {

using namespace vst3;

namespace {

bool isMainAudioBus(MediaType type, BusDirection dir, int32_t index) {
  return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
}

// The two channels of a host's bus, or false when the bus does not have them.
bool stereoChannels(const AudioBusBuffers* buses, int32_t count, float* (&channels)[2]) {
  if (!buses || count < 1 || buses[0].numChannels < 2 || !buses[0].channelBuffers32) return false;
  channels[0] = buses[0].channelBuffers32[0];
  channels[1] = buses[0].channelBuffers32[1];
  return channels[0] && channels[1];
}

// One host queue of changes being worked through a block.
struct PendingChanges {
  IParamValueQueue* queue;
  ParamID id;
  int32_t count;
  int32_t next;
  int32_t offset;
  ParamValue value;

  bool load() {
    while (next < count) {
      if (queue->getPoint(next, offset, value) == kResultOk) return true;
      ++next;  // a point the host cannot give is skipped
    }
    return false;
  }
};

// Hosts send one queue per parameter that moved; more than this many are left out.
constexpr int32_t kMaxQueues = 2 * kParamCount;

}  // namespace

WahwahProcessor::WahwahProcessor() = default;
WahwahProcessor::~WahwahProcessor() = default;

tresult WahwahProcessor::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIComponentIid))
    *obj = static_cast<IComponent*>(this);
  else if (sameUid(iid, kIAudioProcessorIid))
    *obj = static_cast<IAudioProcessor*>(this);
  else if (sameUid(iid, kIProcessContextRequirementsIid))
    *obj = static_cast<IProcessContextRequirements*>(this);
  else if (sameUid(iid, kIConnectionPointIid))
    *obj = static_cast<IConnectionPoint*>(this);
  else {
    *obj = nullptr;
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

uint32_t WahwahProcessor::release() {
  const uint32_t left = refs.remove();
  if (left == 0) delete this;
  return left;
}

tresult WahwahProcessor::initialize(FUnknown* context) {
  if (initialized) return kResultFalse;
  initialized = true;
  host.set(context);
  return kResultOk;
}

tresult WahwahProcessor::terminate() {
  peer.drop();
  host.set(nullptr);
  initialized = false;
  active = false;
  return kResultOk;
}

tresult WahwahProcessor::getControllerClassId(TUID classId) {
  if (!classId) return kInvalidArgument;
  std::memcpy(classId, kControllerCid.bytes, sizeof kControllerCid.bytes);
  return kResultOk;
}

tresult WahwahProcessor::setIoMode(IoMode) { return kNotImplemented; }

int32_t WahwahProcessor::getBusCount(MediaType type, BusDirection dir) {
  return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult WahwahProcessor::getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) {
  if (!isMainAudioBus(type, dir, index)) return kInvalidArgument;
  std::memset(&bus, 0, sizeof bus);
  bus.mediaType = kAudio;
  bus.direction = dir;
  bus.channelCount = 2;
  toUtf16(dir == kInput ? "Stereo In" : "Stereo Out", bus.name, 128);
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult WahwahProcessor::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult WahwahProcessor::activateBus(MediaType type, BusDirection dir, int32_t index, TBool) {
  return isMainAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult WahwahProcessor::setActive(TBool state) {
  // Coming to life starts from rest, as a VST 2 host's resume does.
  if (state && !active) engine.reset();
  active = state != 0;
  return kResultOk;
}

tresult WahwahProcessor::setState(IBStream* state) {
  if (!state) return kInvalidArgument;
  const std::vector<uint8_t> bytes = readPluginStateBytes(state);
  PluginStateData data;
  if (bytes.empty() || !readPluginState(bytes.data(), bytes.size(), data)) return kResultFalse;
  engine.restore(data);
  return kResultOk;
}

tresult WahwahProcessor::getState(IBStream* state) {
  if (!state) return kInvalidArgument;
  // The editor may have copied a setup since it last told us; a connected controller answers
  // at once (through a host that queues messages, with the next state).
  sendSignal(peer.get(), host.get(), kMsgSetupsWanted);
  PluginStateData data;
  engine.capture(data);
  const std::vector<uint8_t> bytes = writePluginState(data);
  return writeAll(state, bytes.data(), bytes.size()) ? kResultOk : kResultFalse;
}

tresult WahwahProcessor::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                            SpeakerArrangement* outputs, int32_t numOuts) {
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return kResultFalse;
  return inputs[0] == kArrStereo && outputs[0] == kArrStereo ? kResultTrue : kResultFalse;
}

tresult WahwahProcessor::getBusArrangement(BusDirection dir, int32_t index,
                                           SpeakerArrangement& arr) {
  if (!isMainAudioBus(kAudio, dir, index)) return kInvalidArgument;
  arr = kArrStereo;
  return kResultOk;
}

tresult WahwahProcessor::canProcessSampleSize(int32_t symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult WahwahProcessor::setupProcessing(ProcessSetup& setup) {
  if (setup.symbolicSampleSize != kSample32) return kResultFalse;
  engine.prepare(setup.sampleRate, setup.maxSamplesPerBlock);
  return kResultOk;
}

tresult WahwahProcessor::setProcessing(TBool) { return kResultOk; }

void WahwahProcessor::applyChange(ParamID id, ParamValue value) {
  if (id == kBypassId) {
    engine.setBypass(intFromNormalized(id, value) == 1);
  } else if (isParamId(id)) {
    // As a float, the way a VST 2 host hands the same value over; never outside 0..1.
    const ParamValue unit = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
    engine.setNormalized(static_cast<int>(id), static_cast<float>(unit));
  }
}

tresult WahwahProcessor::process(ProcessData& data) {
  if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
  const int32_t frames = data.numSamples > 0 ? data.numSamples : 0;

  PendingChanges pending[kMaxQueues];
  int32_t queues = 0;
  if (IParameterChanges* changes = data.inputParameterChanges) {
    const int32_t count = changes->getParameterCount();
    for (int32_t i = 0; i < count && queues < kMaxQueues; ++i) {
      IParamValueQueue* q = changes->getParameterData(i);
      if (!q) continue;
      PendingChanges p{q, q->getParameterId(), q->getPointCount(), 0, 0, 0.0};
      if (isParamId(p.id) && p.load()) pending[queues++] = p;
    }
  }

  float* out[2] = {nullptr, nullptr};
  float* in[2] = {nullptr, nullptr};
  const bool haveOutput = stereoChannels(data.outputs, data.numOutputs, out);
  if (haveOutput) {
    data.outputs[0].silenceFlags = 0;
    if (!stereoChannels(data.inputs, data.numInputs, in)) {
      // No input given: the effect works on silence, in place.
      std::fill(out[0], out[0] + frames, 0.0f);
      std::fill(out[1], out[1] + frames, 0.0f);
      in[0] = out[0];
      in[1] = out[1];
    }
  }

  // The block in pieces: each piece ends where the next change lands. A point at or beyond the
  // block's end (or given out of order) takes effect where the block has got to.
  int32_t pos = 0;
  for (;;) {
    int32_t at = frames + 1;  // no change left
    for (int32_t i = 0; i < queues; ++i)
      if (pending[i].next < pending[i].count)
        at = std::min(at, std::max(pos, std::min(pending[i].offset, frames)));
    const int32_t end = std::min(at, frames);
    if (end > pos && haveOutput) {
      float* pieceIn[2] = {in[0] + pos, in[1] + pos};
      float* pieceOut[2] = {out[0] + pos, out[1] + pos};
      engine.process(pieceIn, pieceOut, end - pos);
    }
    pos = std::max(pos, end);
    if (at > frames) break;
    for (int32_t i = 0; i < queues; ++i) {
      PendingChanges& p = pending[i];
      if (p.next < p.count && std::max(pos, std::min(p.offset, frames)) == at) {
        applyChange(p.id, p.value);
        ++p.next;
        p.load();
      }
    }
  }
  return kResultOk;
}

tresult WahwahProcessor::connect(IConnectionPoint* other) {
  const tresult result = peer.connect(other);
  if (result == kResultOk) offerAudio(other, host.get(), shared);
  return result;
}

tresult WahwahProcessor::disconnect(IConnectionPoint* other) { return peer.disconnect(other); }

tresult WahwahProcessor::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  if (isMessage(message, kMsgAudioWanted)) {
    offerAudio(peer.get(), host.get(), shared);
    return kResultOk;
  }
  PluginStateData setups;
  if (receiveState(message, setups)) {
    // Only the setups, which the parameters do not carry: those reach us through the host, at
    // their samples, and the audio thread may be applying one now.
    for (int i = 0; i < kNumParams; ++i) engine.otherSetup[i] = setups.otherSetup[i];
    engine.currentSetup.store(setups.currentSetup, std::memory_order_relaxed);
    return kResultOk;
  }
  return kResultFalse;
}

}  // namespace wahvst3
