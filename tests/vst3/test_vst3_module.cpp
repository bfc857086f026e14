// The VST 3 module as hosts meet it: its exports and factory, the processor and controller made,
// connected and torn down as hosts do, their parameters, state, buses and audio. The audio is
// compared with the VST 2 edition's, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "parameters.h"
#include "vst3_test_host.h"

namespace {

using namespace vst3;
using namespace vst3host;

constexpr ParamID kBypass = kNumParams;

class Vst3Module : public ::testing::Test {
 protected:
  void SetUp() override {
    module = std::make_unique<Module>();
    ASSERT_TRUE(module->ok()) << "cannot load " << vst3ModulePath();
  }
  void TearDown() override {
    instance.reset();
    // The plug-in gave back every reference it took on host objects.
    EXPECT_EQ(host.references(), 1);
    EXPECT_EQ(handler.references(), 1);
    module.reset();
  }
  Instance& make() {
    instance = std::make_unique<Instance>(*module, host, handler);
    EXPECT_NE(instance->component, nullptr);
    EXPECT_NE(instance->controller, nullptr);
    EXPECT_NE(instance->processor, nullptr);
    return *instance;
  }
  std::vector<uint8_t> componentState() {
    MemoryStream s;
    EXPECT_EQ(instance->component->getState(&s), kResultOk);
    return s.data();
  }

  HostApplication host;
  ComponentHandler handler;
  std::unique_ptr<Module> module;
  std::unique_ptr<Instance> instance;
};

TEST_F(Vst3Module, FactoryDescribesBothClasses) {
  IPluginFactory* f = module->factory;
  PFactoryInfo info{};
  ASSERT_EQ(f->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Palvero");
  EXPECT_EQ(info.flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);
  ASSERT_EQ(f->countClasses(), 2);

  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(f->queryInterface(kIPluginFactory3Iid.bytes, reinterpret_cast<void**>(&f3)), kResultOk);
  EXPECT_EQ(f3->setHostContext(&host), kResultOk);
  PClassInfo2 c2{};
  ASSERT_EQ(f3->getClassInfo2(0, &c2), kResultOk);
  EXPECT_STREQ(c2.category, "Audio Module Class");
  EXPECT_STREQ(c2.name, "kv:Wahwah");
  EXPECT_STREQ(c2.subCategories, "Fx|Filter");
  EXPECT_STREQ(c2.vendor, "Palvero");
  EXPECT_STREQ(c2.version, "1.0.0");
  EXPECT_EQ(c2.cardinality, kManyInstances);
  PClassInfoW w{};
  ASSERT_EQ(f3->getClassInfoUnicode(0, &w), kResultOk);
  EXPECT_EQ(fromU16(w.name), "kv:Wahwah");
  EXPECT_EQ(fromU16(w.vendor), "Palvero");
  EXPECT_EQ(std::memcmp(w.cid, c2.cid, 16), 0);
  PClassInfo c{};
  ASSERT_EQ(f->getClassInfo(1, &c), kResultOk);
  EXPECT_STREQ(c.category, "Component Controller Class");
  EXPECT_EQ(f->getClassInfo(2, &c), kInvalidArgument);
  EXPECT_EQ(f->getClassInfo(-1, &c), kInvalidArgument);
  f3->release();

  // The class id is written as the interface writes ids on this platform; it is ours, not the
  // VST 2 edition's {6E0C4B7A-...}.
#ifdef _WIN32
  const unsigned char expected[16] = {0x05, 0xAA, 0xDE, 0x18, 0x96, 0x06, 0x29, 0x4E,
                                      0xB6, 0xFB, 0x85, 0x4B, 0xCA, 0x4B, 0x9E, 0x76};
#else
  const unsigned char expected[16] = {0x18, 0xDE, 0xAA, 0x05, 0x06, 0x96, 0x4E, 0x29,
                                      0xB6, 0xFB, 0x85, 0x4B, 0xCA, 0x4B, 0x9E, 0x76};
#endif
  EXPECT_EQ(std::memcmp(c2.cid, expected, 16), 0);
}

TEST_F(Vst3Module, CreateInstanceRefusesUnknownClassesAndInterfaces) {
  IPluginFactory* f = module->factory;
  PClassInfo c{};
  ASSERT_EQ(f->getClassInfo(0, &c), kResultOk);
  void* obj = &c;
  const char unknown[16] = {1, 2, 3};
  EXPECT_EQ(f->createInstance(unknown, kIComponentIid.bytes, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = &c;
  // The processor is no controller: refused, and nothing is left alive (the sanitizer's leak
  // check watches this).
  EXPECT_EQ(f->createInstance(c.cid, kIEditControllerIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(f->createInstance(c.cid, kIComponentIid.bytes, nullptr), kInvalidArgument);
}

TEST_F(Vst3Module, EveryInterfaceAnswersWithOneIdentityAndBalancedCounts) {
  Instance& p = make();
  struct Asked {
    FUnknown* object;
    const Uid* iid;
    bool present;
  };
  const Asked asks[] = {
      {p.component, &kFUnknownIid, true},
      {p.component, &kIPluginBaseIid, true},
      {p.component, &kIComponentIid, true},
      {p.component, &kIAudioProcessorIid, true},
      {p.component, &kIProcessContextRequirementsIid, true},
      {p.component, &kIConnectionPointIid, true},
      {p.component, &kIEditControllerIid, false},
      {p.controller, &kFUnknownIid, true},
      {p.controller, &kIPluginBaseIid, true},
      {p.controller, &kIEditControllerIid, true},
      {p.controller, &kIConnectionPointIid, true},
      {p.controller, &kIComponentIid, false},
      {p.controller, &kIAudioProcessorIid, false},
  };
  for (const Asked& a : asks) {
    void* obj = &p;
    const tresult r = a.object->queryInterface(a.iid->bytes, &obj);
    if (!a.present) {
      EXPECT_EQ(r, kNoInterface);
      EXPECT_EQ(obj, nullptr);
      continue;
    }
    ASSERT_EQ(r, kResultOk);
    // Every interface of an object leads back to the same FUnknown.
    FUnknown* viaAsked = static_cast<FUnknown*>(obj);
    void* identity = nullptr;
    ASSERT_EQ(viaAsked->queryInterface(kFUnknownIid.bytes, &identity), kResultOk);
    void* expected = nullptr;
    a.object->queryInterface(kFUnknownIid.bytes, &expected);
    EXPECT_EQ(identity, expected);
    static_cast<FUnknown*>(identity)->release();
    static_cast<FUnknown*>(expected)->release();
    viaAsked->release();
  }
  // What the host holds now: its own reference and the ones it asked for (processor, the
  // connection point), plus the peer's while connected.
  const uint32_t held = p.component->addRef() - 1;
  EXPECT_EQ(p.component->release(), held);
  EXPECT_EQ(held, 4u);
  p.controllerPoint->disconnect(p.componentPoint);
  EXPECT_EQ(p.component->addRef() - 1, 3u);
  p.component->release();
  EXPECT_EQ(p.controllerPoint->connect(p.componentPoint), kResultOk);
  EXPECT_EQ(p.controllerPoint->connect(p.componentPoint), kResultFalse);
  EXPECT_EQ(p.componentPoint->disconnect(p.componentPoint), kResultFalse);
  EXPECT_EQ(p.componentPoint->connect(nullptr), kInvalidArgument);
  // The controller holds the host's handler until it is replaced or terminated, and beside it
  // the handler's group-edit interface.
  EXPECT_EQ(handler.references(), 3);
}

// The editor exists in the Windows bundles only; the Linux one leaves hosts their own view.
TEST_F(Vst3Module, EditorViewOnlyInTheWindowsBundles) {
  Instance& p = make();
  IPlugView* view = p.controller->createView(kEditorViewName);
#ifdef _WIN32
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_EQ(view->release(), 0u);
#else
  EXPECT_EQ(view, nullptr);
#endif
  // Messages between processor and controller are all given back.
  instance.reset();
  EXPECT_EQ(HostMessage::alive, 0);
}

TEST_F(Vst3Module, OneStereoBusEachWayAtThirtyTwoBits) {
  Instance& p = make();
  IComponent* c = p.component;
  EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
  for (BusDirection dir : {kInput, kOutput}) {
    BusInfo bus{};
    ASSERT_EQ(c->getBusInfo(kAudio, dir, 0, bus), kResultOk);
    EXPECT_EQ(bus.direction, dir);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags & BusInfo::kDefaultActive, BusInfo::kDefaultActive);
    EXPECT_EQ(c->getBusInfo(kAudio, dir, 1, bus), kInvalidArgument);
    EXPECT_EQ(c->getBusInfo(kEvent, dir, 0, bus), kInvalidArgument);
    SpeakerArrangement arr = 0;
    ASSERT_EQ(p.processor->getBusArrangement(dir, 0, arr), kResultOk);
    EXPECT_EQ(arr, kArrStereo);
  }
  SpeakerArrangement mono = kArrMono, stereo = kArrStereo;
  EXPECT_EQ(p.processor->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  EXPECT_EQ(p.processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(p.processor->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(p.processor->getLatencySamples(), 0u);

  IProcessContextRequirements* req = nullptr;
  ASSERT_EQ(
      c->queryInterface(kIProcessContextRequirementsIid.bytes, reinterpret_cast<void**>(&req)),
      kResultOk);
  EXPECT_EQ(req->getProcessContextRequirements(), 0u);  // own tempo, no transport
  req->release();
}

TEST_F(Vst3Module, ParametersShowTheVst2TextsOnTheIntegerGrid) {
  Instance& p = make();
  IEditController* ec = p.controller;
  ASSERT_EQ(ec->getParameterCount(), kNumParams + 2);
  Library vst2Library(vst2ModulePath());
  Vst2Effect vst2(vst2Library);
  ASSERT_NE(vst2.effect, nullptr);

  for (int i = 0; i < kNumParams; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(ec->getParameterInfo(i, info), kResultOk);
    const ParamInfo& row = kParams[i];
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(fromU16(info.title), row.name);
    EXPECT_EQ(fromU16(info.units), row.label);
    EXPECT_EQ(info.stepCount, row.span);
    EXPECT_EQ(info.defaultNormalizedValue, static_cast<double>(intToNormalized(i, row.defaultInt)));
    EXPECT_EQ(ec->normalizedParamToPlain(info.id, info.defaultNormalizedValue), row.defaultInt);
    EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, i == kParamMode) << row.name;
    EXPECT_NE(info.flags & ParameterInfo::kCanAutomate, 0);
    EXPECT_EQ(ec->getParamNormalized(info.id), info.defaultNormalizedValue);

    // Every integer: its host value is the VST 2 edition's, maps back to itself, and shows the
    // VST 2 edition's text for it.
    for (int k = row.minimum; k <= row.maximum(); ++k) {
      const ParamValue v = ec->plainParamToNormalized(info.id, k);
      ASSERT_EQ(v, static_cast<double>(intToNormalized(i, k))) << row.name << " " << k;
      ASSERT_EQ(ec->normalizedParamToPlain(info.id, v), k) << row.name;
      // A host's own step arithmetic lands on the same integer.
      ASSERT_EQ(ec->normalizedParamToPlain(info.id, (k - row.minimum) / double(row.span)), k);
      if ((k - row.minimum) % 97 != 0 && k != row.maximum()) continue;
      String128 text{};
      ASSERT_EQ(ec->getParamStringByValue(info.id, v, text), kResultOk);
      char display[64] = {};
      vst2.effect->setParameter(vst2.effect, i, static_cast<float>(v));
      vst2.dispatch(effGetParamDisplay, i, 0, display);
      EXPECT_EQ(fromU16(text), display) << row.name << " " << k;
    }
  }
  ParameterInfo bypass{};
  ASSERT_EQ(ec->getParameterInfo(kNumParams, bypass), kResultOk);
  EXPECT_EQ(bypass.id, kBypass);
  EXPECT_EQ(bypass.stepCount, 1);
  EXPECT_NE(bypass.flags & ParameterInfo::kIsBypass, 0);
  EXPECT_EQ(ec->getParameterInfo(kNumParams + 2, bypass), kInvalidArgument);
  EXPECT_EQ(ec->getParameterInfo(-1, bypass), kInvalidArgument);
}

TEST_F(Vst3Module, TypedValuesFollowTheEditorsRules) {
  Instance& p = make();
  struct Typed {
    ParamID id;
    const char* text;
    int expected;
  };
  const Typed cases[] = {
      {kParamLowFreq, "784.9", 784},   // places cut off
      {kParamLowFreq, "99999", 4000},  // clamped
      {kParamLowFreq, "abc", 100},     // no number reads 0, clamped
      {kParamLowQ, "7.45", 74},        // tenths
      {kParamLowGain, "-3.2", -32},
      {kParamThreshold, "-100", -600},  // clamped at -60.0 dB
      {kParamMode, "Triggered", kModeTriggered},
      {kParamMode, "manual", kModeManual},
      {kParamMode, "1", kModeAuto},
      {kBypass, "On", 1},
      {kBypass, "Off", 0},
  };
  for (const Typed& t : cases) {
    std::u16string text = toU16(t.text);
    ParamValue v = -1;
    ASSERT_EQ(p.controller->getParamValueByString(t.id, text.data(), v), kResultOk) << t.text;
    EXPECT_EQ(p.controller->normalizedParamToPlain(t.id, v), t.expected) << t.text;
  }
  std::u16string nonAscii = u"1\u00e9";
  ParamValue v = 0;
  EXPECT_EQ(p.controller->getParamValueByString(kParamWah, nonAscii.data(), v), kInvalidArgument);
  EXPECT_EQ(p.controller->getParamValueByString(99, nonAscii.data(), v), kInvalidArgument);
}

// The parameters set through a block's changes, as a host sets them.
void setAll(Instance& p, const int (&ints)[kNumParams], bool bypass) {
  ParamChanges changes;
  for (int i = 0; i < kNumParams; ++i)
    changes.add(static_cast<ParamID>(i), 0, intToNormalized(i, ints[i]));
  changes.add(kBypass, 0, bypass ? 1.0 : 0.0);
  float silence[2][1] = {};
  float* io[2] = {silence[0], silence[1]};
  ASSERT_EQ(p.process(io, io, 0, &changes), kResultOk);
}

constexpr int kOdd[kNumParams] = {2, 77, 250, 93, 40, 3900, 11, -120, 299, 11, 1999, -600, 360, 1};

TEST_F(Vst3Module, StateRoundTripsAndDamagedStatesChangeNothing) {
  Instance& p = make();
  ASSERT_TRUE(p.start(48000.0, 512));
  setAll(p, kOdd, true);
  const std::vector<uint8_t> saved = componentState();

  // Another instance, as a host reopening the project: processor first, then the controller
  // from the processor's state.
  HostApplication host2;
  ComponentHandler handler2;
  {
    Instance q(*module, host2, handler2);
    MemoryStream in(saved, 7);  // a host that hands the bytes over in small pieces
    ASSERT_EQ(q.component->setState(&in), kResultOk);
    MemoryStream out;
    ASSERT_EQ(q.component->getState(&out), kResultOk);
    EXPECT_EQ(out.data(), saved);
    MemoryStream forController(saved);
    ASSERT_EQ(q.controller->setComponentState(&forController), kResultOk);
    for (int i = 0; i < kNumParams; ++i)
      EXPECT_EQ(
          q.controller->normalizedParamToPlain(
              static_cast<ParamID>(i), q.controller->getParamNormalized(static_cast<ParamID>(i))),
          kOdd[i]);
    EXPECT_EQ(q.controller->getParamNormalized(kBypass), 1.0);
    // The controller's own state reads back into a controller.
    MemoryStream controllerState;
    ASSERT_EQ(q.controller->getState(&controllerState), kResultOk);
    controllerState.rewind();
    EXPECT_EQ(p.controller->setState(&controllerState), kResultOk);
    EXPECT_EQ(p.controller->getParamNormalized(kParamTempo),
              q.controller->getParamNormalized(kParamTempo));
  }

  std::vector<std::vector<uint8_t>> damaged = {
      {},
      std::vector<uint8_t>(saved.begin(), saved.end() - 1),
      std::vector<uint8_t>(saved.begin(), saved.begin() + 16),
      std::vector<uint8_t>(200, 0x41),
  };
  std::vector<uint8_t> flipped = saved;
  flipped[20] ^= 0x10;
  damaged.push_back(flipped);
  std::vector<uint8_t> later = saved;
  later[8] = 2;
  damaged.push_back(later);
  for (const auto& bytes : damaged) {
    MemoryStream s(bytes);
    EXPECT_EQ(p.component->setState(&s), kResultFalse);
    MemoryStream s2(bytes);
    EXPECT_EQ(p.controller->setComponentState(&s2), kResultFalse);
    MemoryStream s3(bytes);
    EXPECT_EQ(p.controller->setState(&s3), kResultFalse);
    EXPECT_EQ(componentState(), saved);
  }
  EXPECT_EQ(p.component->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(p.component->getState(nullptr), kInvalidArgument);
}

// A test signal with content over the whole band.
std::vector<float> signal(int n, int channel) {
  std::vector<float> s(static_cast<size_t>(n));
  uint32_t r = 12345u + static_cast<uint32_t>(channel);
  for (int i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    const float noise = static_cast<float>(r >> 8) / 16777216.0f - 0.5f;
    s[static_cast<size_t>(i)] = 0.3f * noise + 0.4f * std::sin(0.01f * static_cast<float>(i));
  }
  return s;
}

struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(int n) : l(static_cast<size_t>(n)), r(static_cast<size_t>(n)) {}
  float* ch(int c, int at) { return (c ? r.data() : l.data()) + at; }
};

// The VST 2 edition's output for the same parameters, blocks and change points.
struct Change {
  int at;
  ParamID id;
  int integer;
};

Stereo renderVst2(const std::vector<int>& blocks, const std::vector<Change>& changes,
                  const int (&ints)[kNumParams]) {
  Library lib(vst2ModulePath());
  Vst2Effect fx(lib, 48000.0f, 4096);
  int total = 0;
  for (int b : blocks) total += b;
  const std::vector<float> inL = signal(total, 0), inR = signal(total, 1);
  Stereo out(total);
  if (!fx.effect) return out;
  for (int i = 0; i < kNumParams; ++i)
    fx.effect->setParameter(fx.effect, i, intToNormalized(i, ints[i]));
  int pos = 0;
  size_t next = 0;
  for (int b : blocks) {
    const int end = pos + b;
    while (pos < end) {
      const int stop = next < changes.size() && changes[next].at < end ? changes[next].at : end;
      if (stop > pos) {
        float* in[2] = {const_cast<float*>(inL.data()) + pos, const_cast<float*>(inR.data()) + pos};
        float* o[2] = {out.ch(0, pos), out.ch(1, pos)};
        fx.process(in, o, stop - pos);
        pos = stop;
      }
      while (next < changes.size() && changes[next].at == pos && pos < end) {
        const Change& c = changes[next++];
        fx.effect->setParameter(fx.effect, static_cast<int32_t>(c.id),
                                intToNormalized(static_cast<int>(c.id), c.integer));
      }
    }
  }
  return out;
}

Stereo renderVst3(Instance& p, const std::vector<int>& blocks, const std::vector<Change>& changes,
                  const int (&ints)[kNumParams], bool inPlace) {
  int total = 0;
  for (int b : blocks) total += b;
  const std::vector<float> inL = signal(total, 0), inR = signal(total, 1);
  Stereo out(total);
  if (inPlace) {
    out.l = inL;
    out.r = inR;
  }
  setAll(p, ints, false);
  int pos = 0;
  for (int b : blocks) {
    ParamChanges block;
    for (const Change& c : changes)
      if (c.at >= pos && c.at < pos + b)
        block.add(c.id, c.at - pos, intToNormalized(static_cast<int>(c.id), c.integer));
    float* in[2] = {const_cast<float*>(inL.data()) + pos, const_cast<float*>(inR.data()) + pos};
    float* o[2] = {out.ch(0, pos), out.ch(1, pos)};
    EXPECT_EQ(p.process(inPlace ? o : in, o, b, &block), kResultOk);
    pos += b;
  }
  return out;
}

void expectBitsEqual(const Stereo& a, const Stereo& b) {
  ASSERT_EQ(a.l.size(), b.l.size());
  EXPECT_EQ(std::memcmp(a.l.data(), b.l.data(), a.l.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(a.r.data(), b.r.data(), a.r.size() * sizeof(float)), 0);
}

TEST_F(Vst3Module, AudioEqualsTheVst2EditionBitForBit) {
  const std::vector<std::vector<int>> blockings = {{4096}, {1, 37, 512, 3000, 546}, {64, 64, 64}};
  int autoMode[kNumParams];
  std::memcpy(autoMode, kOdd, sizeof autoMode);
  autoMode[kParamMode] = kModeAuto;
  autoMode[kParamTempo] = 240;
  for (const auto& blocks : blockings)
    for (bool inPlace : {false, true}) {
      make();
      ASSERT_TRUE(instance->start(48000.0, 4096));
      const Stereo vst3 = renderVst3(*instance, blocks, {}, autoMode, inPlace);
      expectBitsEqual(vst3, renderVst2(blocks, {}, autoMode));
      instance.reset();
    }
}

// Hosts set a project's rate after the plug-in has run at another (a new device, an offline
// render at 96 kHz): every rate-derived value of the sweep, the detector and the tone stage must
// follow, so the second run sounds exactly like a plug-in that only ever ran at that rate.
TEST_F(Vst3Module, ANewSampleRateReachesEveryDerivedValue) {
  // Blocks with no parameter changes, so only the new set-up can bring the new rate in.
  auto run = [](Instance& p) {
    const std::vector<float> l = signal(1024, 0), r = signal(1024, 1);
    Stereo out(1024);
    for (int pos = 0; pos < 1024; pos += 256) {
      float* in[2] = {const_cast<float*>(l.data()) + pos, const_cast<float*>(r.data()) + pos};
      float* o[2] = {out.ch(0, pos), out.ch(1, pos)};
      EXPECT_EQ(p.process(in, o, 256), kResultOk);
    }
    return out;
  };
  for (int mode : {kModeAuto, kModeTriggered}) {
    int ints[kNumParams];
    std::memcpy(ints, kOdd, sizeof ints);
    ints[kParamMode] = mode;
    make();
    ASSERT_TRUE(instance->start(44100.0, 4096));
    setAll(*instance, ints, false);
    run(*instance);
    instance->processor->setProcessing(0);
    instance->component->setActive(0);
    ASSERT_TRUE(instance->start(96000.0, 4096));
    const Stereo moved = run(*instance);
    instance.reset();
    // The same activation with the same parameters, at 96 kHz from the start.
    make();
    ASSERT_TRUE(instance->start(96000.0, 4096));
    setAll(*instance, ints, false);
    instance->processor->setProcessing(0);
    instance->component->setActive(0);
    ASSERT_TRUE(instance->start(96000.0, 4096));
    const Stereo fresh = run(*instance);
    instance.reset();
    expectBitsEqual(moved, fresh);
  }
}

TEST_F(Vst3Module, AutomationPointsLandAtTheirSamples) {
  int manual[kNumParams];
  std::memcpy(manual, kOdd, sizeof manual);
  manual[kParamMode] = kModeManual;
  const std::vector<int> blocks = {256, 256};
  // Changes inside blocks, two at one sample, one at a block's first sample.
  const std::vector<Change> changes = {{100, kParamWah, 10}, {100, kParamLowQ, 40},
                                       {101, kParamWah, 90}, {256, kParamMix, 50},
                                       {300, kParamWah, 0},  {511, kParamOutput, 0}};
  make();
  ASSERT_TRUE(instance->start(48000.0, 4096));
  const Stereo vst3 = renderVst3(*instance, blocks, changes, manual, false);
  const Stereo vst2 = renderVst2(blocks, changes, manual);
  expectBitsEqual(vst3, vst2);
  // And where they land matters: the same changes at the blocks' starts sound different.
  std::vector<Change> atStarts = changes;
  for (Change& c : atStarts) c.at = c.at < 256 ? 0 : 256;
  const Stereo early = renderVst2(blocks, atStarts, manual);
  EXPECT_NE(std::memcmp(early.l.data(), vst2.l.data(), vst2.l.size() * sizeof(float)), 0);
}

TEST_F(Vst3Module, BypassCopiesTheInputThrough) {
  Instance& p = make();
  ASSERT_TRUE(p.start(44100.0, 512));
  setAll(p, kOdd, true);
  const std::vector<float> l = signal(512, 0), r = signal(512, 1);
  Stereo out(512);
  float* in[2] = {const_cast<float*>(l.data()), const_cast<float*>(r.data())};
  float* o[2] = {out.ch(0, 0), out.ch(1, 0)};
  ASSERT_EQ(p.process(in, o, 512), kResultOk);
  EXPECT_EQ(out.l, l);
  EXPECT_EQ(out.r, r);
}

// What hosts send besides plain blocks: no input bus, flush calls, wild offsets and values,
// parameters that are not ours, and 64-bit samples.
TEST_F(Vst3Module, ProcessCopesWithWhatHostsSend) {
  Instance& p = make();
  ASSERT_TRUE(p.start(44100.0, 256));
  Stereo out(256);
  out.l.assign(256, 7.0f);
  out.r.assign(256, 7.0f);
  float* o[2] = {out.ch(0, 0), out.ch(1, 0)};
  ProcessData data{};
  AudioBusBuffers outBus{};
  outBus.numChannels = 2;
  outBus.channelBuffers32 = o;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 256;
  data.numOutputs = 1;
  data.outputs = &outBus;
  // No input bus: the effect works on silence (the filter's guard against denormals leaves
  // traces far below any level), not on what the output buffer held.
  ASSERT_EQ(p.processor->process(data), kResultOk);
  for (float v : out.l) ASSERT_LT(std::fabs(v), 1e-20f);

  data.symbolicSampleSize = kSample64;
  EXPECT_EQ(p.processor->process(data), kInvalidArgument);
  data.symbolicSampleSize = kSample32;

  // Points past the block's end, before an earlier one, with values outside 0..1, and for ids
  // that are no parameters of ours: each lands, clamped, by the end of the block.
  ParamChanges changes;
  changes.add(kParamWah, 300, 0.25);
  changes.add(kParamTempo, 50, 2.0);
  changes.add(kParamTempo, 10, -1.0);
  changes.add(kParamMix, 0, std::nan(""));
  changes.add(999, 5, 0.5);
  changes.add(kBypass + 1, 5, 0.5);
  data.inputParameterChanges = &changes;
  data.numSamples = 0;
  data.numOutputs = 0;
  data.outputs = nullptr;
  ASSERT_EQ(p.processor->process(data), kResultOk);
  MemoryStream state;
  ASSERT_EQ(p.component->getState(&state), kResultOk);
  state.rewind();
  ASSERT_EQ(p.controller->setComponentState(&state), kResultOk);
  auto integer = [&](ParamID id) {
    return p.controller->normalizedParamToPlain(id, p.controller->getParamNormalized(id));
  };
  EXPECT_EQ(integer(kParamWah), 25);
  EXPECT_EQ(integer(kParamTempo), kParams[kParamTempo].minimum);  // the later point wins
  EXPECT_EQ(integer(kParamMix), 0);
}

TEST_F(Vst3Module, TailCoversTheLongestRinging) {
  Instance& p = make();
  const double rate = 48000.0;
  ASSERT_TRUE(p.start(rate, 4096));
  const uint32_t tail = p.processor->getTailSamples();
  // The longest ringing: highest Q at the lowest centre, full wet, no gain floor in the way.
  int ringing[kNumParams];
  std::memcpy(ringing, kOdd, sizeof ringing);
  ringing[kParamMode] = kModeManual;
  ringing[kParamWah] = 0;
  ringing[kParamLowFreq] = 100;
  ringing[kParamLowQ] = 100;
  ringing[kParamLowGain] = 0;
  ringing[kParamOutput] = 120;
  ringing[kParamMix] = 100;
  setAll(p, ringing, false);
  const int n = static_cast<int>(tail) + 4096;
  Stereo in(n), out(n);
  in.l[0] = in.r[0] = 1.0f;
  float peak = 0.0f, after = 0.0f, beforeEnd = 0.0f;
  for (int pos = 0; pos < n; pos += 4096) {
    const int b = std::min(4096, n - pos);
    float* i[2] = {in.ch(0, pos), in.ch(1, pos)};
    float* o[2] = {out.ch(0, pos), out.ch(1, pos)};
    ASSERT_EQ(p.process(i, o, b), kResultOk);
  }
  for (int k = 0; k < n; ++k) {
    const float a = std::fabs(out.l[static_cast<size_t>(k)]);
    peak = std::max(peak, a);
    if (k >= static_cast<int>(tail)) after = std::max(after, a);
    if (k >= static_cast<int>(tail) / 2 && k < static_cast<int>(tail))
      beforeEnd = std::max(beforeEnd, a);
  }
  ASSERT_GT(peak, 0.0f);
  EXPECT_LT(after, peak * 1e-6f) << "tail " << tail;
  // Not far longer than the ringing: halfway it is still well above the end level.
  EXPECT_GT(beforeEnd, peak * 1e-6f) << "tail " << tail;
}

}  // namespace
