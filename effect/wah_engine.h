// Helpers of the wah engine that the derived values are made from.
#pragma once

// Tenths of a decibel to a linear amplitude; 0 at or below `floor`. Values above 200 dB are
// taken as 200 dB so that no host value makes a gain infinite.
float tenthDbToGain(int tenthDb, int floor);

// The per-sample factor by which a value falls to a tenth (20 dB) in `ms` milliseconds at
// `rate` Hz; 0 for no time at all (0 ms, or less).
float decayFactor(float rate, int ms);

// The sample rate the engine works at: the host's, unless it is not a usable rate (0 before the
// host has set one, below 1000 Hz, where the tone stage has no room for its 320 Hz corner,
// NaN, or beyond 10 MHz), in which case 44100 Hz.
float usableSampleRate(float rate);

// Lowest Q the band-pass is given: a Q of 0 or below (host values outside 0..1) would divide by
// zero or make the filter unstable.
inline constexpr float kMinimumQ = 0.1f;

// The code the engine runs: SSE2 everywhere, or the same arithmetic in AVX encodings, or in
// AVX-512 ones (sixteen lanes of coefficients at once), on processors that have them (the best
// is chosen when the library loads). All give the same bits.
enum class EnginePath { Baseline, Avx, Avx512 };
EnginePath enginePath();
// For comparisons (tests, benchmarks): false when the processor lacks the path.
bool selectEnginePath(EnginePath path);
