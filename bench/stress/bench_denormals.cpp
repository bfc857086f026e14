// Whether quiet input slows the audio path down: ten seconds of digital silence after a loud
// burst, and ten seconds of 1e-40 (a subnormal) input, each against ten seconds of white
// noise, in every sweep mode, with the processor's flush-to-zero modes left off as hosts leave
// them. Each iteration processes the whole ten seconds in 512-frame blocks; the table at the
// end gives the fastest of five repetitions as a ratio to the noise (2.0 is the most we accept).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "wah_engine.h"

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;
constexpr int kBlocks = static_cast<int>(10 * kRate) / kBlock;
const char* const kModeLabels[3] = {"Manual", "Auto", "Triggered"};
enum class Input { Noise, SilenceAfterBurst, Tiny };
const char* const kInputLabels[3] = {"Noise", "SilenceAfterBurst", "Tiny"};

std::vector<float> noise(size_t frames, uint32_t seed, float level) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-level, level);
  std::vector<float> v(frames);
  for (float& x : v) x = unit(rng);
  return v;
}

void run(benchmark::State& state, int mode, Input input) {
  WahEngine fx;
  fx.prepare(kRate, kBlock);
  fx.setParameter(kParamMode, mode);
  // Full output level and resonance: the longest ringing a burst can leave behind.
  fx.setParameter(kParamOutput, 360);
  fx.setParameter(kParamLowQ, 100);
  fx.setParameter(kParamHighQ, 100);

  const size_t frames = static_cast<size_t>(kBlocks) * kBlock;
  const std::vector<float> burstL = noise(kBlock * 64, 1, 1.0f),
                           burstR = noise(kBlock * 64, 2, 1.0f);
  std::vector<float> inL, inR;
  switch (input) {
    case Input::Noise:
      inL = noise(frames, 3, 0.5f);
      inR = noise(frames, 4, 0.5f);
      break;
    case Input::SilenceAfterBurst:
      inL.assign(frames, 0.0f);
      inR.assign(frames, 0.0f);
      break;
    case Input::Tiny:
      inL.assign(frames, 1e-40f);
      inR.assign(frames, -1e-40f);
      break;
  }
  std::vector<float> outL(kBlock), outR(kBlock);
  float* out[2] = {outL.data(), outR.data()};
  for (auto _ : state) {
    state.PauseTiming();
    fx.reset();
    for (size_t at = 0; at < burstL.size(); at += kBlock) {
      const float* in[2] = {burstL.data() + at, burstR.data() + at};
      fx.process(in, out, kBlock);
    }
    state.ResumeTiming();
    for (size_t at = 0; at < frames; at += kBlock) {
      const float* in[2] = {inL.data() + at, inR.data() + at};
      fx.process(in, out, kBlock);
      benchmark::DoNotOptimize(outL.data());
      benchmark::DoNotOptimize(outR.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames));
}

class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest repetition: the machine's other work only ever adds time.
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const double s = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string name = run.run_name.function_name;
      const auto it = seconds.find(name);
      if (it == seconds.end() || s < it->second) seconds[name] = s;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

std::string name(int mode, int input) {
  return std::string(kInputLabels[input]) + "/" + kModeLabels[mode];
}

}  // namespace

int main(int argc, char** argv) {
  for (int mode = 0; mode < 3; ++mode)
    for (int input = 0; input < 3; ++input)
      benchmark::RegisterBenchmark(
          name(mode, input).c_str(),
          [mode, input](benchmark::State& st) { run(st, mode, static_cast<Input>(input)); })
          ->Repetitions(5)
          ->Iterations(2)
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\n%-10s %12s %20s %14s\n", "mode", "noise ms", "silence after burst", "1e-40 input");
  auto find = [&](const std::string& n) {
    const auto it = collector.seconds.find(n);
    return it == collector.seconds.end() ? -1.0 : it->second;
  };
  bool within = true;
  for (int mode = 0; mode < 3; ++mode) {
    const double normal = find(name(mode, 0));
    if (normal <= 0) continue;
    const double silence = find(name(mode, 1)) / normal;
    const double tiny = find(name(mode, 2)) / normal;
    within = within && silence <= 2.0 && tiny <= 2.0;
    std::printf("%-10s %12.1f %19.2fx %13.2fx\n", kModeLabels[mode], normal * 1e3, silence, tiny);
  }
  std::printf("(ten seconds of audio each; ratios to noise, %s the limit of 2x)\n",
              within ? "all within" : "NOT all within");
  benchmark::Shutdown();
  return 0;
}
