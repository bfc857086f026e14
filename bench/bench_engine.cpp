// Speed of processReplacing in each sweep mode, in one run, against two measures taken beside
// it: the recursion floor (the chain's recursions alone with fixed coefficients, which no
// engine of this design can beat) and the straightforward reference. Blocks of 512 and of 16
// frames of the demo signal with the default program; in Manual mode Wah moves in every block,
// and once more stands still, for the cost of a parameter change. The summary table takes the
// fastest of five repetitions of each: the machine's other work only ever adds time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo_signal.h"
#include "recursion_floor.h"
#include "reference_wah.h"
#include "wah_engine.h"

namespace {

constexpr int kLargeBlock = 512;
constexpr int kSmallBlock = 16;
constexpr float kRate = 44100.0f;
const char* const kModeLabels[3] = {"Manual", "Auto", "Triggered"};

// Built on the first call and then shared. runMode calls it before its timed loop, so generating
// the signal is not measured.
const StereoSignal& signal() {
  static const StereoSignal s = pluckedChords(kRate, 4.0);
  return s;
}

// Wah for the n-th block: up and down in steps of 1, so that every block brings a new value.
int movingWah(long block) {
  const long phase = block % 200;
  return static_cast<int>(phase < 100 ? phase : 200 - phase);
}

struct Effect {
  WahEngine fx;
  bool moving;
  Effect(int mode, bool movingWah) : moving(movingWah && mode == kModeManual) {
    fx.setParameter(kParamMode, mode);
    fx.prepare(kRate, kLargeBlock);
  }
  void block(long n, float* const* in, float** out, int frames) {
    if (moving) fx.setParameter(kParamWah, movingWah(n));
    fx.process(in, out, frames);
  }
};

struct Reference {
  ReferenceWah ref;
  bool moving;
  Reference(int mode, bool movingWah) : moving(movingWah && mode == kModeManual) {
    ref.sampleRate = kRate;
    ref.setInt(kParamMode, mode);
    ref.prepare();
    ref.reset();
  }
  void block(long n, float* const* in, float** out, int frames) {
    if (moving) {
      ref.setInt(kParamWah, movingWah(n));
      ref.prepare();
    }
    ref.processReplacing(in, out, frames);
  }
};

struct Floor {
  RecursionFloor floor;
  bool avx = enginePath() != EnginePath::Baseline;
  Floor(int, bool) {}
  void block(long, float* const* in, float** out, int frames) {
    floor.process(in[0], in[1], out[0], out[1], frames, avx);
  }
};

// The same in SSE2 encodings, which the SSE2 path of the engine is held against too.
struct FloorSse2 : Floor {
  FloorSse2(int mode, bool moving) : Floor(mode, moving) { avx = false; }
};

template <class Processor>
void runBlocks(benchmark::State& state, int mode, bool moving, int frames, EnginePath path) {
  const EnginePath before = enginePath();
  if (!selectEnginePath(path)) {
    state.SkipWithError("this processor has no AVX");
    return;
  }
  Processor p(mode, moving);
  const StereoSignal& s = signal();
  const long blocks = s.frames() / frames;
  std::vector<float> outL(static_cast<size_t>(frames)), outR(static_cast<size_t>(frames));
  float* out[2] = {outL.data(), outR.data()};
  long n = 0;
  for (auto _ : state) {
    const long at = (n % blocks) * frames;
    float* in[2] = {const_cast<float*>(s.left.data()) + at,
                    const_cast<float*>(s.right.data()) + at};
    p.block(n, in, out, frames);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    ++n;
  }
  state.SetItemsProcessed(state.iterations() * frames);
  selectEnginePath(before);
}

// Largest difference between engine and reference over the whole signal, relative to the
// reference's peak.
double largestDifference(int mode) {
  Effect e(mode, true);
  Reference r(mode, true);
  const StereoSignal& s = signal();
  std::vector<float> eL(kLargeBlock), eR(kLargeBlock), rL(kLargeBlock), rR(kLargeBlock);
  float* eo[2] = {eL.data(), eR.data()};
  float* ro[2] = {rL.data(), rR.data()};
  double diff = 0.0, peak = 0.0;
  for (long n = 0; (n + 1) * kLargeBlock <= s.frames(); ++n) {
    float* in[2] = {const_cast<float*>(s.left.data()) + n * kLargeBlock,
                    const_cast<float*>(s.right.data()) + n * kLargeBlock};
    e.block(n, in, eo, kLargeBlock);
    r.block(n, in, ro, kLargeBlock);
    for (int i = 0; i < kLargeBlock; ++i) {
      diff = std::fmax(diff, std::fabs(double(eL[i]) - rL[i]));
      diff = std::fmax(diff, std::fabs(double(eR[i]) - rR[i]));
      peak = std::fmax(peak, std::fmax(std::fabs(rL[i]), std::fabs(rR[i])));
    }
  }
  return peak > 0.0 ? diff / peak : diff;
}

// Frames per block of each registered benchmark, by name.
std::map<std::string, int>& blockFrames() {
  static std::map<std::string, int> frames;
  return frames;
}

void add(const std::string& name, int frames, std::function<void(benchmark::State&)> fn) {
  blockFrames()[name] = frames;
  benchmark::RegisterBenchmark(name.c_str(), fn)->Repetitions(5)->Unit(benchmark::kNanosecond);
}

class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name;
      const double ns = run.GetAdjustedRealTime() * 1e9 /
                        benchmark::GetTimeUnitMultiplier(run.time_unit) / blockFrames()[name];
      const auto it = nsPerFrame.find(name);
      if (it == nsPerFrame.end() || ns < it->second) nsPerFrame[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double find(const std::string& name) const {
    const auto it = nsPerFrame.find(name);
    return it == nsPerFrame.end() ? -1.0 : it->second;
  }
};

double ratio(double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  // The plug-in's own path, then the narrower ones it falls back to on other processors.
  const EnginePath best = enginePath();
  struct EngineCase {
    const char* prefix;
    EnginePath path;
  };
  std::vector<EngineCase> engines = {{"Engine/", best}};
  if (best == EnginePath::Avx512) engines.push_back({"EngineAvx/", EnginePath::Avx});
  if (best != EnginePath::Baseline) engines.push_back({"EngineSse2/", EnginePath::Baseline});
  for (int frames : {kLargeBlock, kSmallBlock}) {
    const std::string size = "/" + std::to_string(frames);
    add("Floor" + size, frames,
        [frames](benchmark::State& st) { runBlocks<Floor>(st, 0, false, frames, enginePath()); });
    if (best != EnginePath::Baseline && frames == kLargeBlock)
      add("FloorSse2" + size, frames, [frames](benchmark::State& st) {
        runBlocks<FloorSse2>(st, 0, false, frames, enginePath());
      });
    for (int mode = 0; mode < 3; ++mode) {
      const std::string label = kModeLabels[mode];
      for (const auto& engine : engines) {
        const EnginePath path = engine.path;
        add(engine.prefix + label + size, frames, [mode, path, frames](benchmark::State& st) {
          runBlocks<Effect>(st, mode, true, frames, path);
        });
      }
    }
    add("Engine/ManualStill" + size, frames, [frames, best](benchmark::State& st) {
      runBlocks<Effect>(st, kModeManual, false, frames, best);
    });
  }
  for (int mode = 0; mode < 3; ++mode)
    add(std::string("Reference/") + kModeLabels[mode], kLargeBlock, [mode](benchmark::State& st) {
      runBlocks<Reference>(st, mode, true, kLargeBlock, EnginePath::Baseline);
    });

  // Repetitions of all the cases interleaved at random: a spell of load on the machine then
  // touches every case alike instead of the few that happened to run during it. Arguments
  // given on the command line come after, and so win.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Collector c;
  benchmark::RunSpecifiedBenchmarks(&c);

  const std::string large = "/" + std::to_string(kLargeBlock);
  const std::string small = "/" + std::to_string(kSmallBlock);
  const double floor = c.find("Floor" + large);
  std::printf("\nns per stereo frame; ratios from the fastest of the repetitions in this run\n");
  std::printf("%-10s %8s %8s %7s %8s %7s %8s %7s %8s %9s %9s %10s\n", "mode", "product", "floor",
              "ratio", "AVX", "ratio", "SSE2", "ratio", "block16", "16 vs 512", "reference",
              "largest diff");
  for (int mode = 0; mode < 3; ++mode) {
    const std::string label = kModeLabels[mode];
    const double product = c.find("Engine/" + label + large);
    const double productSmall = c.find("Engine/" + label + small);
    const double avx = best == EnginePath::Avx512 ? c.find("EngineAvx/" + label + large) : -1.0;
    const double sse = best != EnginePath::Baseline ? c.find("EngineSse2/" + label + large) : -1.0;
    const double ref = c.find("Reference/" + label);
    if (product < 0) continue;
    std::printf("%-10s %8.2f %8.2f %7.2f %8.2f %7.2f %8.2f %7.2f %8.2f %9.2f %9.2f %10.3g\n",
                label.c_str(), product, floor, ratio(product, floor), avx, ratio(avx, floor), sse,
                ratio(sse, floor), productSmall, ratio(productSmall, product), ref,
                ref > 0 ? largestDifference(mode) : 0.0);
  }
  const double floorSmall = c.find("Floor" + small);
  std::printf("%-10s %8s %8.2f %7s %8s %7s %8s %7s %8.2f %9.2f\n", "floor", "", floor, "", "", "",
              "", "", floorSmall, ratio(floorSmall, floor));
  const double floorSse2 = c.find("FloorSse2" + large);
  if (floorSse2 > 0) {
    std::printf(
        "SSE2 floor (the recursions alone in SSE2 encodings) %.2f; the SSE2 path against it:",
        floorSse2);
    for (int mode = 0; mode < 3; ++mode)
      std::printf(" %s %.2f", kModeLabels[mode],
                  ratio(c.find(std::string("EngineSse2/") + kModeLabels[mode] + large), floorSse2));
    std::printf("\n");
  }
  for (const std::string& size : {large, small}) {
    const double moving = c.find("Engine/Manual" + size);
    const double still = c.find("Engine/ManualStill" + size);
    std::printf("Manual, blocks of %s: Wah moving %.2f, still %.2f, change vs no change %.3f\n",
                size.c_str() + 1, moving, still, ratio(moving, still));
  }
  const char* const pathNames[] = {"SSE2", "AVX", "AVX-512"};
  std::printf(
      "(product: the %s code the plug-in runs on this processor; the floor runs in AVX "
      "encodings where there are any; largest diff is relative to the reference's peak)\n",
      pathNames[static_cast<int>(best)]);
  benchmark::Shutdown();
  return 0;
}
