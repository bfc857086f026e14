// The CLAP library through a strict host: entry and factory, the life cycle in the orders the
// interface allows (and refusals of the others), every extension's answers, audio against the
// VST 2 edition bit for bit, parameter changes at their samples, and garbage input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clap_api.h"
#include "clap_test_host.h"
#include "parameters.h"
#include "vst2.h"

using namespace claphost;

namespace {

#ifdef _WIN32
constexpr const char* kVst2File = "kvWahwahVST.dll";
#else
constexpr const char* kVst2File = "kvWahwahVST.so";
#endif

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kMaxFrames = 4096;
constexpr clap_id kBypass = kNumParams;

// A deterministic stereo test signal: a swept tone under noise, different on each side.
void makeSignal(std::vector<float> (&ch)[2], size_t frames) {
  uint32_t seed = 12345;
  for (int c = 0; c < 2; ++c) ch[c].assign(frames, 0.0f);
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    const double t = static_cast<double>(i) / kRate;
    ch[0][i] = static_cast<float>(0.4 * std::sin(2 * kPi * (200 + 900 * t) * t)) + 0.1f * noise;
    ch[1][i] = static_cast<float>(0.3 * std::sin(2 * kPi * 330 * t)) - 0.1f * noise;
  }
}

// The VST 2 edition, driven as a host drives it, as the reference for the audio.
class Vst2Reference {
 public:
  explicit Vst2Reference(const Library& lib) {
    using Entry = AEffect*(VST_CALL*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(lib.symbol("VSTPluginMain"));
    if (entry) fx = entry(&callback);
    if (fx) dispatch(effOpen);
  }
  ~Vst2Reference() {
    if (fx) dispatch(effClose);
  }
  AEffect* effect() const { return fx; }
  void set(int index, int value) { fx->setParameter(fx, index, intToNormalized(index, value)); }
  void start() {
    dispatch(effSetSampleRate, 0, 0, static_cast<float>(kRate));
    dispatch(effSetBlockSize, 0, kMaxFrames);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effMainsChanged, 0, 1);
  }
  void run(std::vector<float> (&in)[2], std::vector<float> (&out)[2], size_t from, size_t to) {
    float* i[2] = {in[0].data() + from, in[1].data() + from};
    float* o[2] = {out[0].data() + from, out[1].data() + from};
    fx->processReplacing(fx, i, o, static_cast<int32_t>(to - from));
  }

 private:
  intptr_t dispatch(int32_t op, int32_t index = 0, intptr_t value = 0, float opt = 0.0f) {
    return fx->dispatcher(fx, op, index, value, nullptr, opt);
  }
  static intptr_t VST_CALL callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
  }
  AEffect* fx = nullptr;
};

struct ParamChange {
  uint32_t at;  // frame in the whole signal
  int index;
  int value;
};

class ClapPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = std::make_unique<Library>(pluginPath("kvWahwah.clap"));
    ASSERT_TRUE(lib->loaded()) << pluginPath("kvWahwah.clap");
    entry = static_cast<const clap_plugin_entry*>(lib->symbol("clap_entry"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(clapVersionCompatible(entry->clap_version));
    ASSERT_TRUE(entry->init(pluginPath("kvWahwah.clap").c_str()));
    factory = static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    if (plugin) plugin->destroy(plugin);
    if (entry) entry->deinit();
  }

  // A created and initialised instance; get_extension may not be asked of the host before init.
  void create() {
    host.calls.clear();
    plugin = factory->create_plugin(factory, host.clapHost(), "com.palvero.kvwahwah");
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(host.calls.empty()) << "the plug-in called the host before init";
    ASSERT_TRUE(plugin->init(plugin));
    params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, kClapExtParams));
    ASSERT_NE(params, nullptr);
  }
  void startAudio(double rate = kRate) {
    ASSERT_TRUE(plugin->activate(plugin, rate, 1, kMaxFrames));
    ASSERT_TRUE(host.startProcessing(plugin));
  }
  void stopAudio() {
    host.stopProcessing(plugin);
    plugin->deactivate(plugin);
  }
  clap_process_status process(clap_process& pr, const InputEvents* events = nullptr) {
    InputEvents none;
    OutputEvents out;
    pr.in_events = events ? events->list() : none.list();
    pr.out_events = out.list();
    clap_process_status status = CLAP_PROCESS_ERROR;
    host.audio.run([&] { status = plugin->process(plugin, &pr); });
    EXPECT_TRUE(out.pushed.empty());
    return status;
  }
  clap_process_status processBlock(std::vector<float> (&in)[2], std::vector<float> (&out)[2],
                                   uint32_t from, uint32_t frames,
                                   const InputEvents* events = nullptr) {
    StereoBlock block(in, out, from, frames);
    return process(block.process, events);
  }
  // Sets values the way a host does while not processing.
  void flush(const InputEvents& events) { params->flush(plugin, events.list(), nullptr); }
  double value(clap_id id) {
    double v = -1e9;
    EXPECT_TRUE(params->get_value(plugin, id, &v));
    return v;
  }

  // The VST 2 edition's output for the same settings, blocks and changes (applied between
  // the pieces at the changes' frames).
  void reference(const std::vector<ParamChange>& settings, const std::vector<ParamChange>& changes,
                 uint32_t blockSize, std::vector<float> (&in)[2], std::vector<float> (&out)[2]) {
    Library vst2(pluginPath(kVst2File));
    ASSERT_TRUE(vst2.loaded()) << pluginPath(kVst2File);
    Vst2Reference ref(vst2);
    ASSERT_NE(ref.effect(), nullptr);
    for (const ParamChange& s : settings) ref.set(s.index, s.value);
    ref.start();
    for (int c = 0; c < 2; ++c) out[c].assign(in[c].size(), 0.0f);
    size_t next = 0;
    for (size_t from = 0; from < in[0].size(); from += blockSize) {
      const size_t end = std::min(in[0].size(), from + blockSize);
      size_t done = from;
      for (; next < changes.size() && changes[next].at < end; ++next) {
        ref.run(in, out, done, changes[next].at);
        done = changes[next].at;
        ref.set(changes[next].index, changes[next].value);
      }
      ref.run(in, out, done, end);
    }
  }

  // The CLAP edition's output: settings flushed before activation, changes as events.
  void render(const std::vector<ParamChange>& settings, const std::vector<ParamChange>& changes,
              uint32_t blockSize, std::vector<float> (&in)[2], std::vector<float> (&out)[2],
              bool inPlace = false) {
    InputEvents initial;
    for (const ParamChange& s : settings) initial.addParam(0, s.index, s.value);
    flush(initial);
    startAudio();
    for (int c = 0; c < 2; ++c) out[c] = inPlace ? in[c] : std::vector<float>(in[c].size(), 0.f);
    size_t next = 0;
    for (uint32_t from = 0; from < in[0].size(); from += blockSize) {
      const uint32_t end =
          std::min<uint32_t>(static_cast<uint32_t>(in[0].size()), from + blockSize);
      InputEvents events;
      for (; next < changes.size() && changes[next].at < end; ++next)
        events.addParam(changes[next].at - from, changes[next].index, changes[next].value);
      ASSERT_EQ(processBlock(inPlace ? out : in, out, from, end - from, &events),
                CLAP_PROCESS_CONTINUE);
    }
    stopAudio();
  }

  Host host;
  std::unique_ptr<Library> lib;
  const clap_plugin_entry* entry = nullptr;
  const clap_plugin_factory* factory = nullptr;
  const clap_plugin* plugin = nullptr;
  const clap_plugin_params* params = nullptr;
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return i;
  return a.size() == b.size() ? SIZE_MAX : std::min(a.size(), b.size());
}

// --- Entry and factory ---

TEST_F(ClapPlugin, FactoryDescribesTheOnePlugin) {
  EXPECT_EQ(entry->get_factory("clap.no-such-factory"), nullptr);
  EXPECT_EQ(entry->get_factory(nullptr), nullptr);
  ASSERT_EQ(factory->get_plugin_count(factory), 1u);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(clapVersionCompatible(d->clap_version));
  EXPECT_STREQ(d->id, "com.palvero.kvwahwah");
  EXPECT_STREQ(d->name, "kv:Wahwah");
  EXPECT_STREQ(d->vendor, "Palvero");
  EXPECT_STREQ(d->version, KV_WAHWAH_VERSION);
  std::vector<std::string> features;
  for (const char* const* f = d->features; f && *f; ++f) features.push_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "filter", "stereo"}));
}

TEST_F(ClapPlugin, FactoryRefusesWrongIdsAndHosts) {
  EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), "com.palvero.other"), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), nullptr), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.palvero.kvwahwah"), nullptr);
  clap_host old = *host.clapHost();
  old.clap_version = {0, 16, 0};
  EXPECT_EQ(factory->create_plugin(factory, &old, "com.palvero.kvwahwah"), nullptr);
}

// --- Life cycle ---

TEST_F(ClapPlugin, LifeCycleInTheAllowedOrders) {
  create();
  EXPECT_FALSE(plugin->init(plugin)) << "a second init";
  // Twice through activate .. deactivate, at different rates, with reset in between.
  for (double rate : {44100.0, 96000.0}) {
    startAudio(rate);
    EXPECT_FALSE(plugin->activate(plugin, rate, 1, kMaxFrames)) << "activate while active";
    bool again = true;
    host.audio.run([&] { again = plugin->start_processing(plugin); });
    EXPECT_FALSE(again) << "start_processing while processing";
    std::vector<float> in[2], out[2];
    makeSignal(in, 256);
    for (int c = 0; c < 2; ++c) out[c].assign(256, 0.0f);
    EXPECT_EQ(processBlock(in, out, 0, 256), CLAP_PROCESS_CONTINUE);
    host.audio.run([&] { plugin->reset(plugin); });
    // deactivate needs stop_processing first; until then the instance keeps processing.
    plugin->deactivate(plugin);
    EXPECT_EQ(processBlock(in, out, 0, 256), CLAP_PROCESS_CONTINUE);
    stopAudio();
    EXPECT_EQ(processBlock(in, out, 0, 256), CLAP_PROCESS_ERROR) << "process after deactivate";
  }
  for (const HostCall& call : host.calls) EXPECT_TRUE(call.onMainThread) << call.what;
}

TEST_F(ClapPlugin, CallsOutOfOrderOrOnTheWrongThreadAreRefused) {
  plugin = factory->create_plugin(factory, host.clapHost(), "com.palvero.kvwahwah");
  ASSERT_NE(plugin, nullptr);
  EXPECT_FALSE(plugin->activate(plugin, kRate, 1, kMaxFrames)) << "activate before init";
  ASSERT_TRUE(plugin->init(plugin));
  for (double rate : {0.0, -1.0, double(NAN), 1e300})
    EXPECT_FALSE(plugin->activate(plugin, rate, 1, kMaxFrames)) << rate;
  EXPECT_FALSE(plugin->activate(plugin, kRate, 64, 32)) << "min above max";
  EXPECT_FALSE(plugin->activate(plugin, kRate, 0, 0)) << "no frames at all";

  std::vector<float> in[2], out[2];
  makeSignal(in, 64);
  for (int c = 0; c < 2; ++c) out[c].assign(64, 0.0f);
  EXPECT_EQ(processBlock(in, out, 0, 64), CLAP_PROCESS_ERROR) << "process before activate";
  bool started = true;
  host.audio.run([&] { started = plugin->start_processing(plugin); });
  EXPECT_FALSE(started) << "start_processing before activate";

  // The audio-thread calls from the main thread, the main-thread ones from the audio thread.
  bool activated = true;
  host.audio.run([&] { activated = plugin->activate(plugin, kRate, 1, kMaxFrames); });
  EXPECT_FALSE(activated);
  ASSERT_TRUE(plugin->activate(plugin, kRate, 1, kMaxFrames));
  EXPECT_FALSE(plugin->start_processing(plugin));
  EXPECT_EQ(processBlock(in, out, 0, 64), CLAP_PROCESS_ERROR) << "process before start";
  host.audio.run([&] { started = plugin->start_processing(plugin); });
  ASSERT_TRUE(started);
  StereoBlock block(in, out, 0, 64);
  InputEvents none;
  block.process.in_events = none.list();
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_ERROR) << "main thread";
  plugin->stop_processing(plugin);  // main thread: ignored
  EXPECT_EQ(processBlock(in, out, 0, 64), CLAP_PROCESS_CONTINUE);
  host.audio.run([&] { plugin->deactivate(plugin); });
  EXPECT_EQ(processBlock(in, out, 0, 64), CLAP_PROCESS_CONTINUE) << "deactivated off-thread";
  stopAudio();
}

TEST_F(ClapPlugin, WithoutTheHostsThreadCheckEveryThreadIsTrusted) {
  host.offerThreadCheck = false;
  create();
  ASSERT_TRUE(plugin->activate(plugin, kRate, 1, kMaxFrames));
  EXPECT_TRUE(plugin->start_processing(plugin));
  std::vector<float> in[2], out[2];
  makeSignal(in, 64);
  for (int c = 0; c < 2; ++c) out[c].assign(64, 0.0f);
  StereoBlock block(in, out, 0, 64);
  InputEvents none;
  block.process.in_events = none.list();
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
}

// --- Extensions ---

TEST_F(ClapPlugin, ExtensionsAnswerAsDeclared) {
  create();
  EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, "clap.no-such-extension"), nullptr);
  // The editor is a Win32 window: the Linux library has none.
#ifdef _WIN32
  EXPECT_NE(plugin->get_extension(plugin, kClapExtGui), nullptr);
#else
  EXPECT_EQ(plugin->get_extension(plugin, kClapExtGui), nullptr);
#endif
  EXPECT_NE(plugin->get_extension(plugin, kClapExtState), nullptr);

  auto ports = static_cast<const clap_plugin_audio_ports*>(
      plugin->get_extension(plugin, kClapExtAudioPorts));
  ASSERT_NE(ports, nullptr);
  for (bool isInput : {true, false}) {
    ASSERT_EQ(ports->count(plugin, isInput), 1u);
    clap_audio_port_info info;
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(ports->get(plugin, 0, isInput, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, isInput ? "Main In" : "Main Out");
    EXPECT_EQ(info.flags, uint32_t{CLAP_AUDIO_PORT_IS_MAIN});
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, "stereo");
    EXPECT_EQ(info.in_place_pair, 0u);
    EXPECT_FALSE(ports->get(plugin, 1, isInput, &info));
    EXPECT_FALSE(ports->get(plugin, 0, isInput, nullptr));
  }

  auto latency =
      static_cast<const clap_plugin_latency*>(plugin->get_extension(plugin, kClapExtLatency));
  ASSERT_NE(latency, nullptr);
  EXPECT_EQ(latency->get(plugin), 0u);

  auto render =
      static_cast<const clap_plugin_render*>(plugin->get_extension(plugin, kClapExtRender));
  ASSERT_NE(render, nullptr);
  EXPECT_FALSE(render->has_hard_realtime_requirement(plugin));
  EXPECT_TRUE(render->set(plugin, CLAP_RENDER_OFFLINE));
  EXPECT_TRUE(render->set(plugin, CLAP_RENDER_REALTIME));
  EXPECT_FALSE(render->set(plugin, 7));

  ASSERT_NE(plugin->get_extension(plugin, kClapExtTail), nullptr);
  // The host's extensions asked for in init: the thread check at least, all on the main thread.
  bool askedThreadCheck = false;
  for (const HostCall& call : host.calls) {
    EXPECT_TRUE(call.onMainThread) << call.what;
    askedThreadCheck |= call.what == std::string("get_extension:") + kClapExtThreadCheck;
  }
  EXPECT_TRUE(askedThreadCheck);
}

TEST_F(ClapPlugin, ParametersAreTheFourteenAndBypass) {
  create();
  ASSERT_EQ(params->count(plugin), uint32_t{kNumParams + 1});
  for (uint32_t i = 0; i <= kNumParams; ++i) {
    clap_param_info info;
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(params->get_info(plugin, i, &info));
    EXPECT_EQ(info.id, i);
    EXPECT_EQ(info.cookie, nullptr);
    EXPECT_STREQ(info.module, "");
    EXPECT_TRUE(info.flags & CLAP_PARAM_IS_STEPPED) << i;
    EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE) << i;
    EXPECT_FALSE(info.flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_HIDDEN)) << i;
    if (i == kBypass) {
      EXPECT_STREQ(info.name, "Bypass");
      EXPECT_EQ(info.flags & CLAP_PARAM_IS_BYPASS, uint32_t{CLAP_PARAM_IS_BYPASS});
      EXPECT_EQ(info.min_value, 0.0);
      EXPECT_EQ(info.max_value, 1.0);
      EXPECT_EQ(info.default_value, 0.0);
      EXPECT_EQ(value(i), 0.0);
      continue;
    }
    const ParamInfo& p = kParams[i];
    EXPECT_STREQ(info.name, p.name);
    EXPECT_FALSE(info.flags & CLAP_PARAM_IS_BYPASS);
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_ENUM) != 0, i == kParamMode) << i;
    EXPECT_EQ(info.min_value, p.minimum);
    EXPECT_EQ(info.max_value, p.maximum());
    EXPECT_EQ(info.default_value, p.defaultInt);
    EXPECT_EQ(value(i), p.defaultInt) << "a new instance holds the defaults";
  }
  clap_param_info info;
  EXPECT_FALSE(params->get_info(plugin, kNumParams + 1, &info));
  EXPECT_FALSE(params->get_info(plugin, 0, nullptr));
  double v = 5;
  EXPECT_FALSE(params->get_value(plugin, kNumParams + 1, &v));
  EXPECT_EQ(v, 5.0);
  EXPECT_FALSE(params->get_value(plugin, 0, nullptr));
}

TEST_F(ClapPlugin, ValueTextsAreTheDisplayWithUnits) {
  create();
  struct Case {
    clap_id id;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {kParamMode, 0, "Manual"},
      {kParamMode, 1, "Auto"},
      {kParamMode, 2, "Triggered"},
      {kParamMode, 7, "Triggered"},
      {kParamWah, 50, "50"},
      {kParamLowFreq, 784, "784 Hz"},
      {kParamLowFreq, 99999, "4000 Hz"},
      {kParamLowFreq, 783.99, "783 Hz"},
      {kParamLowQ, 74, "7.4"},
      {kParamLowGain, -11, "-1.1 dB"},
      {kParamLowGain, -5, "-0.5 dB"},
      {kParamHighGain, 60, "6.0 dB"},
      {kParamThreshold, NAN, "-60.0 dB"},
      {kParamOutput, 120, "12.0 dB"},
      {kParamMix, 100, "100 %"},
      {kParamTempo, 120, "120 BPM"},
      {kParamAttack, 200, "200 ms"},
      {kBypass, 0, "Off"},
      {kBypass, 1, "On"},
  };
  for (const Case& c : cases) {
    char text[64];
    ASSERT_TRUE(params->value_to_text(plugin, c.id, c.value, text, sizeof text)) << c.text;
    EXPECT_STREQ(text, c.text);
  }
  char small[4];
  ASSERT_TRUE(params->value_to_text(plugin, kParamLowFreq, 784, small, sizeof small));
  EXPECT_STREQ(small, "784");
  char text[64];
  EXPECT_FALSE(params->value_to_text(plugin, kNumParams + 1, 0, text, sizeof text));
  EXPECT_FALSE(params->value_to_text(plugin, 0, 0, text, 0));
  EXPECT_FALSE(params->value_to_text(plugin, 0, 0, nullptr, 16));
}

TEST_F(ClapPlugin, TypedTextIsReadWithTheEditorsRules) {
  create();
  struct Case {
    clap_id id;
    const char* text;
    double value;  // NAN: refused
  };
  const Case cases[] = {
      {kParamLowFreq, "784 Hz", 784},
      {kParamLowFreq, "  2000", 2000},
      {kParamLowFreq, "5000", 4000},
      {kParamLowFreq, "12", 100},
      {kParamLowFreq, "99999999999999", 4000},
      {kParamLowQ, "7.45", 74},
      {kParamLowQ, "3", 30},
      {kParamLowGain, "-1.1 dB", -11},
      {kParamLowGain, "-.5", -5},
      {kParamThreshold, "-99", -600},
      {kParamMode, "auto", 1},
      {kParamMode, " Triggered ", 2},
      {kParamMode, "2", 2},
      {kParamMode, "9", 2},
      {kBypass, "on", 1},
      {kBypass, "OFF", 0},
      {kBypass, "1", 1},
      {kParamLowFreq, "abc", NAN},
      {kParamLowFreq, "", NAN},
      {kParamLowFreq, "Hz", NAN},
      {kParamLowFreq, "-", NAN},
      {kParamLowFreq, ".", NAN},
      {kParamMode, "Autox", NAN},
      {kBypass, "maybe", NAN},
      {kNumParams + 1, "5", NAN},
  };
  for (const Case& c : cases) {
    double v = 12345.0;
    const bool ok = params->text_to_value(plugin, c.id, c.text, &v);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(ok) << '"' << c.text << '"';
      EXPECT_EQ(v, 12345.0) << "a refused text leaves the value alone";
    } else {
      EXPECT_TRUE(ok) << '"' << c.text << '"';
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
  }
  double v = 0;
  EXPECT_FALSE(params->text_to_value(plugin, 0, nullptr, &v));
  EXPECT_FALSE(params->text_to_value(plugin, 0, "1", nullptr));
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(value(i), kParams[i].defaultInt) << "unchanged";

  // Every integer of every parameter reads back from its own text.
  for (int i = 0; i < kNumParams; ++i) {
    for (int n = kParams[i].minimum; n <= kParams[i].maximum(); ++n) {
      char text[64];
      ASSERT_TRUE(params->value_to_text(plugin, i, n, text, sizeof text));
      double back = -1;
      ASSERT_TRUE(params->text_to_value(plugin, i, text, &back)) << text;
      ASSERT_EQ(back, n) << kParams[i].name << " " << text;
    }
  }
}

TEST_F(ClapPlugin, FlushSetsValuesOnItsThread) {
  create();
  InputEvents events;
  events.addParam(0, kParamLowFreq, 1000);
  events.addParam(999, kParamMode, 2.9);  // stepped values are truncated
  events.addParam(0, kParamLowGain, -11.5);
  events.addParam(0, kParamMix, NAN);
  events.addParam(0, kParamTempo, 1e9);
  events.addParam(0, kBypass, 1);
  events.addParam(0, 999, 1);
  flush(events);
  EXPECT_EQ(value(kParamLowFreq), 1000);
  EXPECT_EQ(value(kParamMode), 2);
  EXPECT_EQ(value(kParamLowGain), -11);
  EXPECT_EQ(value(kParamMix), 0) << "NaN gives the minimum";
  EXPECT_EQ(value(kParamTempo), 300);
  EXPECT_EQ(value(kBypass), 1);

  // From the audio thread while inactive: not the thread flush belongs to then.
  InputEvents later;
  later.addParam(0, kParamLowFreq, 2000);
  host.audio.run([&] { params->flush(plugin, later.list(), nullptr); });
  EXPECT_EQ(value(kParamLowFreq), 1000);
  // While active the host flushes on the audio thread, processing or not.
  ASSERT_TRUE(plugin->activate(plugin, kRate, 1, kMaxFrames));
  params->flush(plugin, later.list(), nullptr);
  EXPECT_EQ(value(kParamLowFreq), 1000);
  host.audio.run([&] { params->flush(plugin, later.list(), nullptr); });
  EXPECT_EQ(value(kParamLowFreq), 2000);
  plugin->deactivate(plugin);
  flush(events);
  EXPECT_EQ(value(kParamLowFreq), 1000);
}

// --- Audio ---

class ClapAudio : public ClapPlugin, public ::testing::WithParamInterface<int> {};

TEST_P(ClapAudio, EqualsTheVst2EditionBitForBit) {
  const int mode = GetParam();
  const std::vector<ParamChange> settings = {{0, kParamMode, mode},   {0, kParamWah, 30},
                                             {0, kParamLowQ, 90},     {0, kParamHighGain, 40},
                                             {0, kParamTempo, 200},   {0, kParamThreshold, -300},
                                             {0, kParamRelease, 100}, {0, kParamMix, 80}};
  std::vector<float> in[2], expected[2], got[2];
  makeSignal(in, 6000);
  for (uint32_t blockSize : {1u, 17u, 64u, 1000u, 4096u}) {
    SCOPED_TRACE(blockSize);
    reference(settings, {}, blockSize, in, expected);
    plugin = nullptr;
    create();
    render(settings, {}, blockSize, in, got);
    for (int c = 0; c < 2; ++c)
      EXPECT_TRUE(sameBits(expected[c], got[c]))
          << "channel " << c << " differs at " << firstDifference(expected[c], got[c]);
    plugin->destroy(plugin);
    plugin = nullptr;
  }
}

TEST_P(ClapAudio, ChangesLandAtTheirSamples) {
  const int mode = GetParam();
  const std::vector<ParamChange> settings = {{0, kParamMode, mode}};
  // Changes inside blocks, two at one frame, one on a block's first frame and one on its last.
  const std::vector<ParamChange> changes = {
      {100, kParamWah, 0},           {700, kParamLowFreq, 300},
      {700, kParamHighQ, 80},        {1024, kParamOutput, 60},
      {2047, kParamMix, 40},         {2500, kParamWah, 100},
      {3001, kParamThreshold, -500}, {3500, kParamMode, (mode + 1) % 3}};
  std::vector<float> in[2], expected[2], got[2], inPlace[2];
  makeSignal(in, 4096);
  reference(settings, changes, 1024, in, expected);
  create();
  render(settings, changes, 1024, in, got);
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(sameBits(expected[c], got[c]))
        << "channel " << c << " differs at " << firstDifference(expected[c], got[c]);
  plugin->destroy(plugin);
  plugin = nullptr;
  create();
  render(settings, changes, 1024, in, inPlace, true);
  for (int c = 0; c < 2; ++c) EXPECT_TRUE(sameBits(expected[c], inPlace[c])) << "in place";
}

INSTANTIATE_TEST_SUITE_P(Modes, ClapAudio, ::testing::Values(0, 1, 2));

TEST_F(ClapPlugin, BypassCopiesTheInput) {
  create();
  std::vector<float> in[2], out[2];
  makeSignal(in, 1024);
  InputEvents events;
  events.addParam(0, kBypass, 1);
  flush(events);
  render({}, {}, 256, in, out);
  for (int c = 0; c < 2; ++c) EXPECT_TRUE(sameBits(in[c], out[c]));
}

TEST_F(ClapPlugin, GarbageEventsAreIgnored) {
  std::vector<float> in[2], expected[2], got[2];
  makeSignal(in, 512);
  reference({}, {}, 512, in, expected);
  create();
  startAudio();
  for (int c = 0; c < 2; ++c) got[c].assign(512, 0.0f);
  InputEvents events;
  struct {
    clap_event_header header;
    unsigned char payload[40];
  } odd{};
  for (uint16_t type :
       {uint16_t{CLAP_EVENT_NOTE_ON}, uint16_t{CLAP_EVENT_MIDI}, uint16_t{CLAP_EVENT_PARAM_MOD},
        uint16_t{CLAP_EVENT_TRANSPORT}, uint16_t{CLAP_EVENT_PARAM_GESTURE_BEGIN},
        uint16_t{CLAP_EVENT_PARAM_GESTURE_END}, uint16_t{99}}) {
    odd.header = {sizeof odd, 10, kClapCoreEventSpaceId, type, 0};
    events.add(&odd, sizeof odd);
  }
  clap_event_param_value foreign{};
  foreign.header = {sizeof foreign, 20, 7, CLAP_EVENT_PARAM_VALUE, 0};  // another event space
  foreign.param_id = kParamMix;
  foreign.value = 0;
  events.add(&foreign, sizeof foreign);
  clap_event_param_value shortEvent = foreign;
  shortEvent.header = {16, 30, kClapCoreEventSpaceId, CLAP_EVENT_PARAM_VALUE, 0};
  events.add(&shortEvent, sizeof shortEvent);  // claims to be a bare header
  events.addParam(40, 12345, 0.5);             // no such parameter
  ASSERT_EQ(processBlock(in, got, 0, 512, &events), CLAP_PROCESS_CONTINUE);
  for (int c = 0; c < 2; ++c) EXPECT_TRUE(sameBits(expected[c], got[c]));
  EXPECT_EQ(value(kParamMix), kParams[kParamMix].defaultInt);
  stopAudio();
}

TEST_F(ClapPlugin, EventsOutOfOrderOrPastTheEndApplyWhereTheBlockHasGot) {
  // Out of order: the late one (time 100 after 300) takes effect at 300. Past the end: at the
  // end, so the next block has it from its start.
  std::vector<float> in[2], expected[2], got[2];
  makeSignal(in, 1024);
  reference({}, {{300, kParamWah, 10}, {300, kParamLowFreq, 200}, {512, kParamMix, 30}}, 512, in,
            expected);
  create();
  startAudio();
  for (int c = 0; c < 2; ++c) got[c].assign(1024, 0.0f);
  InputEvents first;
  first.addParam(300, kParamWah, 10);
  first.addParam(100, kParamLowFreq, 200);
  first.addParam(100000, kParamMix, 30);
  ASSERT_EQ(processBlock(in, got, 0, 512, &first), CLAP_PROCESS_CONTINUE);
  ASSERT_EQ(processBlock(in, got, 512, 512), CLAP_PROCESS_CONTINUE);
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(sameBits(expected[c], got[c])) << firstDifference(expected[c], got[c]);
  stopAudio();
}

TEST_F(ClapPlugin, ProcessWithoutFramesOrBuffers) {
  create();
  startAudio();
  std::vector<float> in[2], out[2];
  makeSignal(in, 64);
  for (int c = 0; c < 2; ++c) out[c].assign(64, 7.0f);
  InputEvents events;
  events.addParam(0, kParamWah, 5);
  EXPECT_EQ(processBlock(in, out, 0, 0, &events), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(value(kParamWah), 5) << "a block of no frames still carries its changes";
  EXPECT_EQ(out[0][0], 7.0f);

  auto broken = [&](void (*spoil)(StereoBlock&)) {
    StereoBlock block(in, out, 0, 64);
    spoil(block);
    return process(block.process);
  };
  EXPECT_EQ(broken([](StereoBlock& b) { b.process.audio_inputs_count = 0; }), CLAP_PROCESS_ERROR);
  EXPECT_EQ(broken([](StereoBlock& b) { b.process.audio_outputs = nullptr; }), CLAP_PROCESS_ERROR);
  EXPECT_EQ(broken([](StereoBlock& b) { b.output.channel_count = 1; }), CLAP_PROCESS_ERROR);
  EXPECT_EQ(broken([](StereoBlock& b) { b.input.data32 = nullptr; }), CLAP_PROCESS_ERROR);
  EXPECT_EQ(broken([](StereoBlock& b) { b.inCh[1] = nullptr; }), CLAP_PROCESS_ERROR);
  EXPECT_EQ(out[0][0], 7.0f) << "nothing written without buffers";

  StereoBlock block(in, out, 0, 64);
  block.process.in_events = nullptr;  // a host without an event list
  clap_process_status status = CLAP_PROCESS_ERROR;
  host.audio.run([&] { status = plugin->process(plugin, &block.process); });
  EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(block.output.constant_mask, 0u);
  host.audio.run([&] { status = plugin->process(plugin, nullptr); });
  EXPECT_EQ(status, CLAP_PROCESS_ERROR);
  EXPECT_EQ(value(kParamWah), 5);
  stopAudio();
}

// --- Tail ---

// Mode Manual with the Wah at 0 holds the band-pass at its Low setting, so an impulse shows the
// tail directly (High set alike: the tail counts the whole sweep).
TEST_F(ClapPlugin, TailIsHowLongTheFilterRings) {
  struct Case {
    int freq, q;
  };
  uint32_t longest = 0;
  for (const Case& c : {Case{100, 100}, Case{100, 10}, Case{2000, 100}, Case{4000, 10}}) {
    SCOPED_TRACE(testing::Message() << c.freq << " Hz, Q " << c.q);
    plugin = nullptr;
    create();
    const std::vector<ParamChange> settings = {{0, kParamMode, 0},          {0, kParamWah, 0},
                                               {0, kParamLowFreq, c.freq},  {0, kParamLowQ, c.q},
                                               {0, kParamHighFreq, c.freq}, {0, kParamHighQ, c.q},
                                               {0, kParamMix, 100}};
    auto tail = static_cast<const clap_plugin_tail*>(plugin->get_extension(plugin, kClapExtTail));
    ASSERT_NE(tail, nullptr);
    std::vector<float> in[2], out[2];
    const size_t frames = 16384 * 4;
    for (int ch = 0; ch < 2; ++ch) in[ch].assign(frames, 0.0f);
    in[0][0] = in[1][0] = 1.0f;
    render(settings, {}, 4096, in, out);
    const uint32_t frames120 = tail->get(plugin);
    ASSERT_GT(frames120, 0u);
    ASSERT_LT(frames120 + 1024, frames);
    float peak = 0, after = 0, before = 0;
    for (size_t i = 0; i < frames; ++i) {
      const float a = std::fabs(out[0][i]);
      peak = std::max(peak, a);
      if (i >= frames120) after = std::max(after, a);
      if (i >= frames120 * 4 / 10 && i < frames120 * 5 / 10) before = std::max(before, a);
    }
    EXPECT_LE(after, peak * 1e-6f) << "still ringing after the tail of " << frames120;
    EXPECT_GT(before, peak * 1e-6f) << "silent at half the tail of " << frames120;
    longest = std::max(longest, frames120);
    plugin->destroy(plugin);
    plugin = nullptr;
  }
  // The sweep may reach either end: the slower one counts.
  create();
  auto tail = static_cast<const clap_plugin_tail*>(plugin->get_extension(plugin, kClapExtTail));
  EXPECT_LT(tail->get(plugin), longest) << "the defaults";
  InputEvents events;
  events.addParam(0, kParamHighFreq, 100);
  events.addParam(0, kParamHighQ, 100);
  flush(events);
  ASSERT_TRUE(plugin->activate(plugin, kRate, 1, kMaxFrames));
  EXPECT_EQ(tail->get(plugin), longest);
  plugin->deactivate(plugin);
  InputEvents dry;
  dry.addParam(0, kParamMix, 0);
  flush(dry);
  EXPECT_EQ(tail->get(plugin), 0u) << "fully dry";
  InputEvents bypassed;
  bypassed.addParam(0, kParamMix, 100);
  bypassed.addParam(0, kBypass, 1);
  flush(bypassed);
  EXPECT_EQ(tail->get(plugin), 0u) << "bypassed";
}

TEST_F(ClapPlugin, HostHearsOfANewTailFromTheAudioThread) {
  create();
  startAudio();
  std::vector<float> in[2], out[2];
  makeSignal(in, 256);
  for (int c = 0; c < 2; ++c) out[c].assign(256, 0.0f);
  auto tailCalls = [&] {
    int n = 0;
    for (const HostCall& call : host.calls) {
      if (call.what != "tail_changed") continue;
      EXPECT_TRUE(call.onAudioThread);
      ++n;
    }
    return n;
  };
  InputEvents wah;
  wah.addParam(10, kParamWah, 10);
  ASSERT_EQ(processBlock(in, out, 0, 256, &wah), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(tailCalls(), 0) << "the sweep's position leaves the tail alone";
  InputEvents q;
  q.addParam(10, kParamLowQ, 100);
  q.addParam(20, kParamLowQ, 90);
  ASSERT_EQ(processBlock(in, out, 0, 256, &q), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(tailCalls(), 1) << "once for the block";
  ASSERT_EQ(processBlock(in, out, 0, 256, &q), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(tailCalls(), 1) << "no news";
  stopAudio();
}

}  // namespace
