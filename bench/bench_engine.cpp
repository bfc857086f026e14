// Speed of processReplacing in each sweep mode, against the straightforward reference, in one
// run: ns per stereo frame for 512-frame blocks of the demo signal with the default program
// (Wah moving in Manual mode), then, from the fastest of five repetitions of each, the ratio
// and the largest output difference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo_signal.h"
#include "reference_wah.h"
#include "wah_engine.h"
#include "wahwah_effect.h"

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;
const char* const kModeLabels[3] = {"Manual", "Auto", "Triggered"};

intptr_t VST_CALL host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Built on the first call and then shared. runMode calls it before its timed loop, so generating
// the signal is not measured.
const StereoSignal& signal() {
  static const StereoSignal s = pluckedChords(kRate, 4.0);
  return s;
}

// Wah for the n-th block in Manual mode: up and down over about one and a half seconds.
int movingWah(long block) {
  // 128 blocks of 512 frames last 1.49 s, the time for one direction. Phases 127 and 128 both give
  // 100, and 255 and 0 both give 0, so the turns have no jump.
  const long phase = block % 256;
  return static_cast<int>(phase < 128 ? phase * 100 / 127 : (255 - phase) * 100 / 127);
}

// Owns one plug-in instance from creation to effClose. record must stay declared before fx,
// because members are initialised in that order and fx is reached through record.
struct Effect {
  AEffect* record = createWahwahInstance(host);
  WahwahEffect& fx = *static_cast<WahwahEffect*>(record->object);
  explicit Effect(int mode) {
    fx.setSampleRate(kRate);
    fx.setParameterInt(kParamMode, mode);
    // Suspending comes after the mode is set, since the start values of the sweep depend on the
    // mode.
    fx.suspend();
  }
  ~Effect() { record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f); }
  void block(long n, float* const* in, float** out) {
    if (fx.getParameterInt(kParamMode) == kModeManual) fx.setParameterInt(kParamWah, movingWah(n));
    fx.processReplacing(const_cast<float**>(in), out, kBlock);
  }
};

// Has the same constructor and block call as Effect, so runMode can be instantiated with either.
struct Reference {
  ReferenceWah ref;
  explicit Reference(int mode) {
    ref.sampleRate = kRate;
    ref.setInt(kParamMode, mode);
    ref.prepare();
    ref.reset();
  }
  void block(long n, float* const* in, float** out) {
    // setInt only stores the number, so prepare has to follow it. Its cost, once per 512 frames,
    // is part of the measured reference time in Manual mode.
    if (ref.ints[kParamMode] == kModeManual) {
      ref.setInt(kParamWah, movingWah(n));
      ref.prepare();
    }
    ref.processReplacing(in, out, kBlock);
  }
};

template <class Processor>
void runMode(benchmark::State& state, int mode, EnginePath path = EnginePath::Baseline) {
  // The engine path outlives this call, so the previous one is put back at the end. The difference
  // check and the closing message in main then see the path that was active before the benchmarks.
  const EnginePath before = enginePath();
  if (!selectEnginePath(path)) {
    state.SkipWithError("this processor has no AVX");
    return;
  }
  Processor p(mode);
  const StereoSignal& s = signal();
  // Only whole blocks are used. The signal must hold at least one, or the modulo below would
  // divide by zero.
  const long blocks = s.frames() / kBlock;
  std::vector<float> outL(kBlock), outR(kBlock);
  float* out[2] = {outL.data(), outR.data()};
  long n = 0;
  for (auto _ : state) {
    // The position wraps to the start of the signal while n keeps counting, so the wah movement
    // carries on across the wrap.
    const long at = (n % blocks) * kBlock;
    float* in[2] = {const_cast<float*>(s.left.data()) + at,
                    const_cast<float*>(s.right.data()) + at};
    p.block(n, in, out);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    ++n;
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  selectEnginePath(before);
}

// Largest difference between engine and reference over the whole signal, relative to the
// reference's peak.
double largestDifference(int mode) {
  // Engine and reference both start fresh and get the same blocks and the same wah movement, so
  // their outputs can be compared sample by sample.
  Effect e(mode);
  Reference r(mode);
  const StereoSignal& s = signal();
  std::vector<float> eL(kBlock), eR(kBlock), rL(kBlock), rR(kBlock);
  float* eo[2] = {eL.data(), eR.data()};
  float* ro[2] = {rL.data(), rR.data()};
  double diff = 0.0, peak = 0.0;
  for (long n = 0; (n + 1) * kBlock <= s.frames(); ++n) {
    float* in[2] = {const_cast<float*>(s.left.data()) + n * kBlock,
                    const_cast<float*>(s.right.data()) + n * kBlock};
    e.block(n, in, eo);
    r.block(n, in, ro);
    for (int i = 0; i < kBlock; ++i) {
      diff = std::fmax(diff, std::fabs(double(eL[i]) - rL[i]));
      diff = std::fmax(diff, std::fabs(double(eR[i]) - rR[i]));
      peak = std::fmax(peak, std::fmax(std::fabs(rL[i]), std::fabs(rR[i])));
    }
  }
  // With a silent reference there is no peak to divide by, and the absolute difference is
  // returned.
  return peak > 0.0 ? diff / peak : diff;
}

class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest repetition: the machine's other work only ever adds time.
    for (const Run& run : runs) {
      // Repetitions also produce aggregate rows such as mean and median. Those are left out, as
      // are runs that ended in an error, for example AVX on a processor without it.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      // The time is per iteration in the run's own unit, and one iteration is one block: 5120 ns
      // becomes 10 ns per frame.
      const double ns = run.GetAdjustedRealTime() * 1e9 /
                        benchmark::GetTimeUnitMultiplier(run.time_unit) / kBlock;
      // function_name is the same for all repetitions of a benchmark, so they compete for one map
      // entry.
      const std::string name = run.run_name.function_name;
      const auto it = nsPerFrame.find(name);
      if (it == nsPerFrame.end() || ns < it->second) nsPerFrame[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (int mode = 0; mode < 3; ++mode) {
    const std::string label = kModeLabels[mode];
    const struct {
      const char* prefix;
      EnginePath path;
    } engines[] = {{"Engine/", EnginePath::Avx}, {"EngineSse2/", EnginePath::Baseline}};
    for (const auto& engine : engines) {
      const EnginePath path = engine.path;
      // The lambda captures mode and path by value because it runs long after this loop has ended.
      benchmark::RegisterBenchmark(
          (engine.prefix + label).c_str(),
          [mode, path](benchmark::State& st) { runMode<Effect>(st, mode, path); })
          ->Repetitions(5)
          ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark(("Reference/" + label).c_str(),
                                 [mode](benchmark::State& st) { runMode<Reference>(st, mode); })
        ->Repetitions(5)
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\n%-10s %9s %9s %9s %11s %11s %13s\n", "mode", "AVX", "SSE2", "reference",
              "ratio AVX", "ratio SSE2", "largest diff");
  std::printf("%-10s %9s %9s %9s\n", "", "ns/frame", "ns/frame", "ns/frame");
  // Returns -1 for a benchmark without a usable time, for instance one filtered out on the command
  // line or skipped.
  auto find = [&](const std::string& name) {
    const auto it = collector.nsPerFrame.find(name);
    return it == collector.nsPerFrame.end() ? -1.0 : it->second;
  };
  for (int mode = 0; mode < 3; ++mode) {
    const std::string label = kModeLabels[mode];
    const double avx = find("Engine/" + label);
    const double sse = find("EngineSse2/" + label);
    const double ref = find("Reference/" + label);
    if (ref < 0) continue;
    // A ratio above 1 means the engine is faster: 20 ns against 5 ns prints 4.00. An engine
    // without a time shows -1.00 with ratio 0.00.
    std::printf("%-10s %9.2f %9.2f %9.2f %11.2f %11.2f %13.3g\n", label.c_str(), avx, sse, ref,
                avx > 0 ? ref / avx : 0.0, sse > 0 ? ref / sse : 0.0, largestDifference(mode));
  }
  std::printf(
      "(the plug-in runs the %s code on this processor; largest diff is relative to "
      "the peak)\n",
      enginePath() == EnginePath::Avx ? "AVX" : "SSE2");
  benchmark::Shutdown();
  return 0;
}
