// Audio through the real DLL in every combination hosts produce: sample rates, block sizes
// (empty, odd, huge, random), signals and modes. Every output sample must be finite, normal (or
// zero) and bounded, nothing may be written outside the host's buffers, and the three ways of
// calling the plug-in (separate buffers, in-place buffers, accumulating) must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "stress_support.h"
#include "vst_host.h"

using stress::GuardedBuffer;
using stress::Signal;
using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

// Far above anything an in-range setting makes of full-scale input, far below overflow.
constexpr float kLevelBound = 1e6f;

constexpr float kRates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f};
constexpr int kRandomBlocks = -1;
constexpr int kBlockSizes[] = {0, 1, 3, 32, 64, 100, 512, 4096, 8192, kRandomBlocks};
// Manual, Auto, Triggered, and the integers 3 and 4 that only out-of-range host values give.
constexpr float kModeValues[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};

enum class Call { Separate, InPlace, Accumulating };

// One instance and the way the host calls it, with guarded buffers of the largest block.
struct Lane {
  Lane(const PluginLibrary& library, Call how, size_t maxFrames)
      : host(library),
        call(how),
        inL(maxFrames),
        inR(maxFrames),
        outL(maxFrames),
        outR(maxFrames) {}

  // Runs one block whose input is in `srcL`/`srcR`; the output is left in outL/outR.
  void run(const float* srcL, const float* srcR, int32_t frames) {
    AEffect* e = host.effect();
    const size_t n = static_cast<size_t>(std::max(frames, 0));
    std::copy(srcL, srcL + n, inL.data());
    std::copy(srcR, srcR + n, inR.data());
    switch (call) {
      case Call::Separate: {
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e->processReplacing(e, in, out, frames);
        break;
      }
      case Call::InPlace: {
        std::copy(srcL, srcL + n, outL.data());
        std::copy(srcR, srcR + n, outR.data());
        float* io[2] = {outL.data(), outR.data()};
        e->processReplacing(e, io, io, frames);
        break;
      }
      case Call::Accumulating: {
        std::fill(outL.data(), outL.data() + n, 0.0f);
        std::fill(outR.data(), outR.data() + n, 0.0f);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e->process(e, in, out, frames);
        break;
      }
    }
  }

  bool guardsIntact() const {
    return inL.guardsIntact() && inR.guardsIntact() && outL.guardsIntact() && outR.guardsIntact();
  }

  HostedEffect host;
  Call call;
  GuardedBuffer inL, inR, outL, outR;
};

class ProcessingMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  }
  PluginLibrary library;
};

// Runs one case through the three lanes, checking every block. Returns false after the first
// failure so that a broken build reports one case, not thousands.
bool runCase(const PluginLibrary& library, float rate, int blockSize, Signal signal, float mode,
             size_t totalFrames, uint32_t seed) {
  const size_t maxBlock = blockSize == kRandomBlocks ? 8192 : static_cast<size_t>(blockSize);
  std::unique_ptr<Lane> lanes[3];
  const Call calls[3] = {Call::Separate, Call::InPlace, Call::Accumulating};
  for (int k = 0; k < 3; ++k) {
    lanes[k] = std::make_unique<Lane>(library, calls[k], maxBlock);
    if (!lanes[k]->host.effect()) {
      ADD_FAILURE() << "no instance";
      return false;
    }
    lanes[k]->host.startUp(rate, blockSize > 0 ? blockSize : 512);
    stress::setParam(lanes[k]->host.effect(), kParamMode, mode);
  }

  const std::string where = "rate " + std::to_string(rate) + ", block " +
                            std::to_string(blockSize) + ", " + stress::signalName(signal) +
                            ", mode value " + std::to_string(mode);
  stress::SignalSource source(signal, totalFrames, seed);
  std::mt19937 sizes(seed ^ 0x5eedu);
  std::vector<float> srcL(maxBlock), srcR(maxBlock);
  size_t done = 0;
  int emptyBlocks = 0;
  while (done < totalFrames) {
    int32_t frames = blockSize;
    if (blockSize == kRandomBlocks) {
      // Mostly small and odd, now and then empty or as large as hosts go.
      const uint32_t pick = sizes() % 16;
      frames = pick == 0 ? 0 : pick == 1 ? 8192 : static_cast<int32_t>(sizes() % 700);
    }
    if (frames == 0 && ++emptyBlocks > 64) break;  // a run of empty blocks only
    frames =
        static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(frames), totalFrames - done));
    const size_t n = static_cast<size_t>(frames);
    source.fill(srcL.data(), srcR.data(), n);
    for (auto& lane : lanes) lane->run(srcL.data(), srcR.data(), frames);

    const Lane& ref = *lanes[0];
    for (const auto& lane : lanes) {
      if (!lane->guardsIntact()) {
        ADD_FAILURE() << where << ": a write outside the buffers at frame " << done;
        return false;
      }
    }
    for (const float* out : {ref.outL.data(), ref.outR.data()}) {
      const std::string fault = stress::firstFault(out, n, kLevelBound);
      if (!fault.empty()) {
        ADD_FAILURE() << where << ": " << fault << " of the block at frame " << done;
        return false;
      }
    }
    // In-place processing reads each input sample before it writes that output sample, so
    // it gives the same bits; accumulating onto zeros gives the same values.
    if (std::memcmp(ref.outL.data(), lanes[1]->outL.data(), n * 4) != 0 ||
        std::memcmp(ref.outR.data(), lanes[1]->outR.data(), n * 4) != 0) {
      ADD_FAILURE() << where << ": in-place output differs at frame " << done;
      return false;
    }
    for (size_t i = 0; i < n; ++i) {
      if (ref.outL[i] != lanes[2]->outL[i] || ref.outR[i] != lanes[2]->outR[i]) {
        ADD_FAILURE() << where << ": accumulating output differs at frame " << done + i;
        return false;
      }
    }
    done += n;
  }
  return true;
}

TEST_F(ProcessingMatrix, EveryRateBlockSizeSignalAndMode) {
  // Short: enough audio for the sweep and the filters to move in every case. Long: seconds.
  const float seconds = stress::longProfile() ? 4.0f : 0.0f;
  uint32_t seed = 1;
  for (float rate : kRates)
    for (int block : kBlockSizes)
      for (Signal signal : stress::kSignals)
        for (float mode : kModeValues) {
          const size_t total =
              seconds > 0 ? static_cast<size_t>(rate * seconds)
                          : std::max<size_t>(12000, 2 * static_cast<size_t>(std::max(block, 0)));
          ASSERT_TRUE(runCase(library, rate, block, signal, mode, total, seed++));
        }
}

TEST_F(ProcessingMatrix, EmptyBlocksWriteNothing) {
  HostedEffect host(library);
  ASSERT_NE(host.effect(), nullptr);
  host.startUp();
  AEffect* e = host.effect();
  GuardedBuffer inL(0), inR(0), outL(0), outR(0);
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  for (int32_t frames : {0, -1, -512, INT32_MIN}) {
    e->processReplacing(e, in, out, frames);
    e->process(e, in, out, frames);
    EXPECT_TRUE(inL.guardsIntact() && inR.guardsIntact() && outL.guardsIntact() &&
                outR.guardsIntact())
        << frames;
  }
}

// Offline renders use blocks far larger than any real-time host; live hosts split their
// buffers at automation points into odd pieces. The audio must not depend on either.
TEST_F(ProcessingMatrix, BlockSizeDoesNotChangeTheOutput) {
  const size_t total = (1u << 17) + 123;
  const int sizes[] = {1, 3, 100, 4096, 8192, 1 << 17, static_cast<int>(total), kRandomBlocks};
  for (float mode : {0.0f, 0.5f, 1.0f}) {
    std::vector<float> inL(total), inR(total);
    stress::SignalSource(Signal::WhiteNoise, total, 77).fill(inL.data(), inR.data(), total);
    auto render = [&](int blockSize) {
      HostedEffect h(library);
      h.startUp(48000.0f, 512);
      AEffect* e = h.effect();
      stress::setParam(e, kParamMode, mode);
      std::vector<float> outL(total), outR(total);
      std::mt19937 pick(5);
      for (size_t at = 0; at < total;) {
        size_t n = blockSize == kRandomBlocks ? 1 + pick() % 1000 : static_cast<size_t>(blockSize);
        n = std::min(n, total - at);
        float* in[2] = {inL.data() + at, inR.data() + at};
        float* out[2] = {outL.data() + at, outR.data() + at};
        e->processReplacing(e, in, out, static_cast<int32_t>(n));
        at += n;
      }
      outL.insert(outL.end(), outR.begin(), outR.end());
      return outL;
    };
    const std::vector<float> reference = render(512);
    for (int size : sizes) {
      const std::vector<float> out = render(size);
      size_t differing = 0;
      for (size_t i = 0; i < out.size(); ++i) differing += out[i] != reference[i];
      EXPECT_EQ(differing, 0u) << "mode value " << mode << ", block " << size;
    }
  }
}

// A mono track in a host that trusts effFlagsCanMono: both channels are the same buffer, often
// the output too. Each output must be what that input gives through separate buffers.
TEST_F(ProcessingMatrix, MonoHostSharingOneBufferForBothChannels) {
  for (float mode : kModeValues)
    for (int frames : {1, 3, 64, 100, 4096}) {
      HostedEffect shared(library), separate(library), sharedOut(library);
      for (HostedEffect* h : {&shared, &separate, &sharedOut}) {
        ASSERT_NE(h->effect(), nullptr);
        h->startUp(44100.0f, frames);
        stress::setParam(h->effect(), kParamMode, mode);
      }
      stress::SignalSource source(stress::Signal::WhiteNoise, 1u << 30, 8);
      std::vector<float> mono(static_cast<size_t>(frames)), scratch(mono.size());
      for (int block = 0; block < 20; ++block) {
        source.fill(mono.data(), scratch.data(), mono.size());
        std::vector<float> l = mono, r = mono, ol, orr;
        separate.processReplacing(l, r, ol, orr);

        std::vector<float> one = mono;
        float* io[2] = {one.data(), one.data()};
        shared.effect()->processReplacing(shared.effect(), io, io, frames);

        std::vector<float> in = mono, out(mono.size());
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        sharedOut.effect()->processReplacing(sharedOut.effect(), ins, outs, frames);
        for (size_t i = 0; i < mono.size(); ++i) {
          ASSERT_EQ(ol[i], orr[i]) << "the two channels of one input differ";
          ASSERT_EQ(one[i], ol[i]) << "mode value " << mode << ", block " << frames << ", frame "
                                   << i << " of block " << block << ": in place";
          ASSERT_EQ(out[i], ol[i]) << "mode value " << mode << ", block " << frames << ", frame "
                                   << i << " of block " << block << ": shared output";
        }
      }
    }
}

// Hosts change the rate while audio runs, and some send 0 (or garbage) before they know it.
TEST_F(ProcessingMatrix, SampleRateChangedWhileRunningIncludingZero) {
  const float rates[] = {44100.0f,  0.0f, 96000.0f,  22050.0f, 0.0f,
                         -48000.0f, 1.0f, 192000.0f, 1e-30f,   48000.0f};
  const int rounds = stress::longProfile() ? 40 : 6;
  for (float mode : kModeValues)
    for (Signal signal : stress::kSignals) {
      HostedEffect host(library);
      ASSERT_NE(host.effect(), nullptr);
      host.startUp(44100.0f, 256);
      AEffect* e = host.effect();
      stress::setParam(e, kParamMode, mode);
      stress::SignalSource source(signal, 256u * 4u * 10u * static_cast<unsigned>(rounds), 99);
      GuardedBuffer inL(256), inR(256), outL(256), outR(256);
      for (int round = 0; round < rounds; ++round)
        for (float rate : rates) {
          host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
          // Some hosts also suspend and resume around a rate change, some do not.
          if (round % 2) {
            host.dispatch(effMainsChanged, 0, 0);
            host.dispatch(effMainsChanged, 0, 1);
          }
          // A parameter change makes the rate-dependent values be prepared again.
          if (round % 3 == 0) stress::setParam(e, kParamTempo, static_cast<float>(round % 7) / 7);
          for (int block = 0; block < 4; ++block) {
            source.fill(inL.data(), inR.data(), 256);
            float* in[2] = {inL.data(), inR.data()};
            float* out[2] = {outL.data(), outR.data()};
            e->processReplacing(e, in, out, 256);
            for (const float* o : {outL.data(), outR.data()}) {
              const std::string fault = stress::firstFault(o, 256, kLevelBound);
              ASSERT_TRUE(fault.empty()) << "rate " << rate << ", mode value " << mode << ", "
                                         << stress::signalName(signal) << ": " << fault;
            }
            ASSERT_TRUE(outL.guardsIntact() && outR.guardsIntact());
          }
        }
    }
}

}  // namespace
