// The built-in signals: a few seconds of strummed, plucked guitar chords, a drum loop and a bass
// line, the same on every machine (their noise comes from a fixed-seed generator, not from the
// system).
#pragma once

#include <string>
#include <vector>

struct StereoSignal {
  std::vector<float> left, right;
  int frames() const { return static_cast<int>(left.size()); }
};

// `seconds` of chords at `sampleRate`, peaking at `peak`.
StereoSignal pluckedChords(float sampleRate, double seconds, float peak = 0.5f);

// A rock beat at 120 BPM: kick, snare and eighth-note hi-hats (the hats right of centre).
StereoSignal drumLoop(float sampleRate, double seconds, float peak = 0.5f);

// A finger-played bass line of eighth notes at 100 BPM, in the middle.
StereoSignal bassLine(float sampleRate, double seconds, float peak = 0.5f);

// The signals by the names a user types.
enum class DemoSignal { Guitar, Drums, Bass };
inline constexpr const char* kDemoSignalNames = "guitar, drums, bass";
bool demoSignalByName(const std::string& name, DemoSignal& signal);
StereoSignal demoSignal(DemoSignal signal, float sampleRate, double seconds, float peak);
