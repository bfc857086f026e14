// The CLAP edition's saved state through a strict host: it round-trips through streams that move
// a byte at a time, reads the first version's stored state, is the same state the VST 3 edition
// saves (both ways), and anything short, failing, damaged or foreign is refused with nothing
// changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clap_api.h"
#include "clap_test_host.h"
#include "first_version_state.h"
#include "parameters.h"
#include "plugin_state.h"
#include "vst3_test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr clap_id kBypass = kNumParams;
constexpr int kOdd[kNumParams] = {2, 77, 250, 93, 40, 3900, 11, -120, 299, 11, 1999, -600, 360, 1};

// A host's output stream: at most `chunk` bytes a call; once `failAt` bytes are taken every
// call answers `failure` (-1 for an error, 0 for a stream that stops taking bytes).
struct OutStream {
  Bytes bytes;
  uint64_t chunk = UINT64_MAX;
  size_t failAt = SIZE_MAX;
  int64_t failure = -1;
  int calls = 0;
  clap_ostream stream{
      this, [](const clap_ostream* s, const void* buffer, uint64_t size) CLAP_CALL -> int64_t {
        auto* self = static_cast<OutStream*>(s->ctx);
        ++self->calls;
        if (self->calls > 100000) ADD_FAILURE() << "endless writes";
        if (self->bytes.size() >= self->failAt || self->calls > 100000) return self->failure;
        const size_t n = static_cast<size_t>(
            std::min<uint64_t>({size, self->chunk, self->failAt - self->bytes.size()}));
        const auto* p = static_cast<const uint8_t*>(buffer);
        self->bytes.insert(self->bytes.end(), p, p + n);
        return static_cast<int64_t>(n);
      }};
};

// A host's input stream over `bytes`: at most `chunk` bytes a call, 0 at the end, and -1 from
// byte `failAt` on.
struct InStream {
  explicit InStream(Bytes b, uint64_t chunk = UINT64_MAX, size_t failAt = SIZE_MAX)
      : bytes(std::move(b)), chunk(chunk), failAt(failAt) {}
  Bytes bytes;
  uint64_t chunk;
  size_t failAt;
  size_t position = 0;
  clap_istream stream{
      this, [](const clap_istream* s, void* buffer, uint64_t size) CLAP_CALL -> int64_t {
        auto* self = static_cast<InStream*>(s->ctx);
        if (self->position >= self->failAt) return -1;
        const size_t n = static_cast<size_t>(
            std::min<uint64_t>({size, self->chunk, self->bytes.size() - self->position,
                                self->failAt - self->position}));
        if (n > 0) std::memcpy(buffer, self->bytes.data() + self->position, n);
        self->position += n;
        return static_cast<int64_t>(n);
      }};
};

// One instance with its own strict host.
struct Instance {
  claphost::Host host;
  const clap_plugin* plugin = nullptr;
  const clap_plugin_params* params = nullptr;
  const clap_plugin_state* state = nullptr;

  ~Instance() {
    if (plugin) plugin->destroy(plugin);
  }
  double value(clap_id id) const {
    double v = -1e9;
    EXPECT_TRUE(params->get_value(plugin, id, &v));
    return v;
  }
  Bytes save(uint64_t chunk = UINT64_MAX) const {
    OutStream out;
    out.chunk = chunk;
    EXPECT_TRUE(state->save(plugin, &out.stream));
    return out.bytes;
  }
  bool load(const Bytes& bytes, uint64_t chunk = UINT64_MAX) {
    InStream in(bytes, chunk);
    return state->load(plugin, &in.stream);
  }
  // Values set the way a host sets them while not processing.
  void set(const int (&ints)[kNumParams], bool bypass) {
    claphost::InputEvents events;
    for (int i = 0; i < kNumParams; ++i) events.addParam(0, static_cast<clap_id>(i), ints[i]);
    events.addParam(0, kBypass, bypass ? 1 : 0);
    params->flush(plugin, events.list(), nullptr);
  }
  int rescans() const {
    return static_cast<int>(
        std::count_if(host.calls.begin(), host.calls.end(), [](const claphost::HostCall& c) {
          EXPECT_TRUE(c.onMainThread) << c.what;
          return c.what.rfind("rescan", 0) == 0;
        }));
  }
};

class ClapState : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = std::make_unique<claphost::Library>(claphost::pluginPath("kvWahwah.clap"));
    ASSERT_TRUE(lib->loaded());
    entry = static_cast<const clap_plugin_entry*>(lib->symbol("clap_entry"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->init(claphost::pluginPath("kvWahwah.clap").c_str()));
  }
  void TearDown() override {
    instances.clear();
    if (entry) entry->deinit();
  }
  Instance& make() {
    instances.push_back(std::make_unique<Instance>());
    Instance& p = *instances.back();
    auto factory =
        static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
    p.plugin = factory->create_plugin(factory, p.host.clapHost(), "com.palvero.kvwahwah");
    EXPECT_TRUE(p.plugin && p.plugin->init(p.plugin));
    p.params =
        static_cast<const clap_plugin_params*>(p.plugin->get_extension(p.plugin, kClapExtParams));
    p.state =
        static_cast<const clap_plugin_state*>(p.plugin->get_extension(p.plugin, kClapExtState));
    EXPECT_TRUE(p.params && p.state);
    return p;
  }

  std::unique_ptr<claphost::Library> lib;
  const clap_plugin_entry* entry = nullptr;
  std::vector<std::unique_ptr<Instance>> instances;
};

PluginStateData decode(const Bytes& bytes) {
  PluginStateData data;
  EXPECT_TRUE(readPluginState(bytes.data(), bytes.size(), data));
  return data;
}

TEST_F(ClapState, RoundTripsThroughStreamsThatMoveAByteAtATime) {
  Instance& a = make();
  a.set(kOdd, true);
  const Bytes saved = a.save(1);
  EXPECT_EQ(a.save(), saved);
  const PluginStateData data = decode(saved);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(data.params[i], kOdd[i]) << i;
  EXPECT_TRUE(data.bypass);
  EXPECT_EQ(data.presetName, kDefaultProgramName);

  Instance& b = make();
  b.host.calls.clear();
  ASSERT_TRUE(b.load(saved, 1));
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(b.value(static_cast<clap_id>(i)), kOdd[i]) << i;
  EXPECT_EQ(b.value(kBypass), 1.0);
  EXPECT_EQ(b.save(), saved);
  // The host is told, on the main thread, that values changed (and nothing else did).
  ASSERT_EQ(b.rescans(), 1);
  EXPECT_EQ(b.host.calls.back().what, "rescan:" + std::to_string(CLAP_PARAM_RESCAN_VALUES));
}

// Everything a state holds comes back, the other setup, the setup in use and the preset included.
TEST_F(ClapState, ReadsTheFirstVersionsStoredState) {
  Instance& p = make();
  ASSERT_TRUE(p.load(kFirstVersionState));
  const PluginStateData expected = firstVersionStateData();
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(p.value(static_cast<clap_id>(i)), expected.params[i]) << i;
  EXPECT_EQ(p.value(kBypass), 1.0);
  EXPECT_EQ(p.save(), kFirstVersionState);
}

// A loaded state reaches the audio thread while processing: the next block sounds like an
// instance that had those values all along, and the host hears of the longer tail from there.
TEST_F(ClapState, LoadWhileProcessingReachesTheNextBlock) {
  Instance& a = make();
  Instance& b = make();
  int dry[kNumParams];
  for (int i = 0; i < kNumParams; ++i) dry[i] = kParams[i].defaultInt;
  dry[kParamMix] = 0;
  int loud[kNumParams];
  std::copy(std::begin(kOdd), std::end(kOdd), loud);
  loud[kParamMix] = kParams[kParamMix].maximum();
  a.set(loud, false);
  b.set(dry, false);
  const Bytes saved = a.save();

  std::vector<float> in[2], outA[2], outB[2];
  for (int c = 0; c < 2; ++c) {
    in[c].resize(512);
    for (size_t i = 0; i < in[c].size(); ++i) in[c][i] = ((i * (7 + c)) % 23) / 23.0f - 0.5f;
    outA[c].assign(512, 0.0f);
    outB[c].assign(512, 0.0f);
  }
  claphost::InputEvents none;
  claphost::OutputEvents out;
  for (Instance* p : {&a, &b}) {
    ASSERT_TRUE(p->plugin->activate(p->plugin, 48000.0, 1, 512));
    ASSERT_TRUE(p->host.startProcessing(p->plugin));
  }
  ASSERT_TRUE(b.load(saved));
  b.host.calls.clear();
  for (Instance* p : {&a, &b}) {
    claphost::StereoBlock block(in, p == &a ? outA : outB, 0, 512);
    block.process.in_events = none.list();
    block.process.out_events = out.list();
    clap_process_status status = CLAP_PROCESS_ERROR;
    p->host.audio.run([&] { status = p->plugin->process(p->plugin, &block.process); });
    EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
    p->host.stopProcessing(p->plugin);
    p->plugin->deactivate(p->plugin);
  }
  for (int c = 0; c < 2; ++c) EXPECT_EQ(outB[c], outA[c]) << c;
  EXPECT_NE(outB[0], in[0]);
  const auto told =
      std::find_if(b.host.calls.begin(), b.host.calls.end(),
                   [](const claphost::HostCall& c) { return c.what == "tail_changed"; });
  ASSERT_NE(told, b.host.calls.end());
  EXPECT_TRUE(told->onAudioThread);
}

// The VST 3 edition's module, loaded beside the CLAP library.
class ClapAndVst3State : public ClapState {
 protected:
  void SetUp() override {
    ClapState::SetUp();
    module = std::make_unique<vst3host::Module>();
    ASSERT_TRUE(module->ok()) << vst3host::vst3ModulePath();
  }
  void TearDown() override {
    vst3.reset();
    module.reset();
    ClapState::TearDown();
  }
  vst3host::Instance& makeVst3() {
    vst3 = std::make_unique<vst3host::Instance>(*module, vstHost, handler);
    EXPECT_TRUE(vst3->component && vst3->controller);
    return *vst3;
  }
  static Bytes componentState(vst3host::Instance& p) {
    vst3host::MemoryStream s;
    EXPECT_EQ(p.component->getState(&s), vst3::kResultOk);
    return s.data();
  }

  vst3host::HostApplication vstHost;
  vst3host::ComponentHandler handler;
  std::unique_ptr<vst3host::Module> module;
  std::unique_ptr<vst3host::Instance> vst3;
};

TEST_F(ClapAndVst3State, ClapStateLoadsInTheVst3EditionAndBack) {
  // Every field away from its default: the stored state's setups and preset, then new values.
  Instance& clap = make();
  ASSERT_TRUE(clap.load(kFirstVersionState));
  clap.set(kOdd, true);
  const Bytes saved = clap.save();

  vst3host::Instance& v = makeVst3();
  vst3host::MemoryStream forComponent(saved, 5);
  ASSERT_EQ(v.component->setState(&forComponent), vst3::kResultOk);
  vst3host::MemoryStream forController(saved);
  ASSERT_EQ(v.controller->setComponentState(&forController), vst3::kResultOk);
  for (int i = 0; i < kNumParams; ++i) {
    const auto id = static_cast<vst3::ParamID>(i);
    EXPECT_EQ(v.controller->normalizedParamToPlain(id, v.controller->getParamNormalized(id)),
              kOdd[i])
        << i;
  }
  EXPECT_EQ(v.controller->getParamNormalized(kBypass), 1.0);
  EXPECT_EQ(componentState(v), saved);
  vst3host::MemoryStream controllerState;
  ASSERT_EQ(v.controller->getState(&controllerState), vst3::kResultOk);
  EXPECT_EQ(controllerState.data(), saved);
}

TEST_F(ClapAndVst3State, Vst3StateLoadsInTheClapEdition) {
  // Values set the VST 3 way, through a block's parameter changes.
  vst3host::Instance& v = makeVst3();
  vst3host::MemoryStream stored(kFirstVersionState);
  ASSERT_EQ(v.component->setState(&stored), vst3::kResultOk);
  ASSERT_TRUE(v.start(48000.0, 512));
  vst3host::ParamChanges changes;
  for (int i = 0; i < kNumParams; ++i)
    changes.add(static_cast<vst3::ParamID>(i), 0, intToNormalized(i, kOdd[i]));
  changes.add(kBypass, 0, 0.0);
  float silence[2][1] = {};
  float* io[2] = {silence[0], silence[1]};
  ASSERT_EQ(v.process(io, io, 0, &changes), vst3::kResultOk);
  const Bytes saved = componentState(v);

  Instance& clap = make();
  ASSERT_TRUE(clap.load(saved, 3));
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(clap.value(static_cast<clap_id>(i)), kOdd[i]) << i;
  EXPECT_EQ(clap.value(kBypass), 0.0);
  const PluginStateData back = decode(clap.save());
  EXPECT_EQ(back.presetName, "[3] Vowel");
  EXPECT_EQ(back.currentSetup, 1);
  EXPECT_EQ(clap.save(), saved);
}

// Whatever goes wrong in a load, the instance keeps what it had and the host hears nothing.
TEST_F(ClapState, ShortFailingDamagedOrForeignStatesChangeNothing) {
  Instance& p = make();
  p.set(kOdd, true);
  const Bytes saved = p.save();
  Bytes flipped = saved;
  flipped[20] ^= 0x10;
  Bytes later = kFirstVersionState;
  later[8] = 2;  // a later version, whatever its checksum says
  Bytes foreign(200, 0x41);
  std::memcpy(foreign.data(), "kvWahwaX", 8);

  struct Case {
    const char* what;
    Bytes bytes;
    size_t failAt;
  };
  const Case cases[] = {
      {"empty", {}, SIZE_MAX},
      {"header cut short", Bytes(kFirstVersionState.begin(), kFirstVersionState.begin() + 10),
       SIZE_MAX},
      {"header only", Bytes(kFirstVersionState.begin(), kFirstVersionState.begin() + 16), SIZE_MAX},
      {"one byte short", Bytes(kFirstVersionState.begin(), kFirstVersionState.end() - 1), SIZE_MAX},
      {"error at once", kFirstVersionState, 0},
      {"error after the header", kFirstVersionState, 16},
      {"error before the last byte", kFirstVersionState, kFirstVersionState.size() - 1},
      {"damaged", flipped, SIZE_MAX},
      {"later version", later, SIZE_MAX},
      {"foreign", foreign, SIZE_MAX},
  };
  p.host.calls.clear();
  for (const Case& c : cases) {
    for (uint64_t chunk : {uint64_t{1}, UINT64_MAX}) {
      InStream in(c.bytes, chunk, c.failAt);
      EXPECT_FALSE(p.state->load(p.plugin, &in.stream)) << c.what;
      EXPECT_EQ(p.save(), saved) << c.what;
    }
  }
  clap_istream noRead{nullptr, nullptr};
  EXPECT_FALSE(p.state->load(p.plugin, &noRead));
  EXPECT_FALSE(p.state->load(p.plugin, nullptr));
  EXPECT_EQ(p.rescans(), 0);
  EXPECT_EQ(p.save(), saved);
}

TEST_F(ClapState, SaveFailsWhenTheStreamDoes) {
  Instance& p = make();
  const Bytes saved = p.save();
  struct Case {
    const char* what;
    size_t failAt;
    int64_t failure;
  };
  const Case cases[] = {
      {"error at once", 0, -1},
      {"error midway", 40, -1},
      {"error at the last byte", saved.size() - 1, -1},
      {"takes nothing more", 40, 0},
  };
  for (const Case& c : cases) {
    OutStream out;
    out.chunk = 7;
    out.failAt = c.failAt;
    out.failure = c.failure;
    EXPECT_FALSE(p.state->save(p.plugin, &out.stream)) << c.what;
    EXPECT_LT(out.calls, 100) << c.what;
  }
  clap_ostream noWrite{nullptr, nullptr};
  EXPECT_FALSE(p.state->save(p.plugin, &noWrite));
  EXPECT_FALSE(p.state->save(p.plugin, nullptr));
}

// Save and load belong to the main thread.
TEST_F(ClapState, RefusedOnTheAudioThread) {
  Instance& p = make();
  const Bytes saved = p.save();
  bool loaded = true, wrote = true;
  OutStream out;
  p.host.audio.run([&] {
    InStream in(kFirstVersionState);
    loaded = p.state->load(p.plugin, &in.stream);
    wrote = p.state->save(p.plugin, &out.stream);
  });
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(out.bytes.empty());
  EXPECT_EQ(p.save(), saved);
}

}  // namespace
