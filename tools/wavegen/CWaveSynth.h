// Sound recipes of the wave generator. Every zone is synthesised band-limited
// at the instrument's rate (31,250 Hz): additive spectra, modal strings and
// mallets, noises shaped in the frequency domain, drums and transients.
#pragma once

#include <cstdint>
#include <vector>

enum class Source {
    Spectrum,   // static harmonic spectrum, loop of a few cycles
    Texture,    // evolving harmonic spectrum, long seamless loop
    Pluck,      // modal string, one-shot
    Modal,      // mallets and bells, one-shot
    Noise,      // looped noise, not key-tracked
    Drum,       // percussion one-shot, not key-tracked
    Burst,      // short transient, not key-tracked
};

struct Recipe {
    Source source = Source::Spectrum;
    int shape = 0;
    double p1 = 0, p2 = 0, p3 = 0;
    double seconds = 0;      // one-shot length or texture loop length
    int zoneSpan = 6;        // semitones covered by one zone of a multisample
    std::uint32_t seed = 1;
};

// One synthesised zone.
struct ZoneSound {
    std::vector<std::int16_t> samples;   // without guard samples
    int loopLength = 0;                  // 0: one-shot
    int pitchDelta = 0;                  // base pitch = 0x8000 + delta (1/128 semitone)
    bool tonal = true;                   // has a definite pitch at its root key
};

class CWaveSynth {
public:
    static constexpr double kRate = 31250.0;
    static constexpr double kNyquist = kRate / 2;

    // A zone of a multisample rooted at `rootKey` (negative: not key-tracked)
    // and played up to `topKey`.
    static ZoneSound RenderZone(const Recipe& r, int rootKey, int topKey);
    // One cycle of `length` samples for the built-in single-cycle sets, holding
    // only harmonics below `maxHarmonic`; sine phases so every cycle starts at 0.
    static std::vector<std::int16_t> RenderCycle(const Recipe& r, int length, double maxHarmonic);
    static double KeyFrequency(int key);
    // A one-shot's end: a raised-cosine fade over its last `fraction` (at
    // least 16 samples) that falls from 1 to 0 at the last sample.
    static void FadeOut(std::vector<double>& x, double fraction);
    // Harmonic amplitude of a spectrum shape: harmonic k sounding at freq Hz.
    static double SpectrumAmplitude(const Recipe& r, int k, double freq);
};
