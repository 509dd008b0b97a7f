// Constant tables of the voice lanes' control work. Every accessor clamps its
// index, because the indexes come from record bytes that may hold anything.
#pragma once

#include <cstdint>

class CVoiceControlTables final {
public:
    CVoiceControlTables() = delete;

    static constexpr int kRateSize = 100;
    static constexpr int kCountSize = 100;
    static constexpr int kSweepSize = 101;
    static constexpr int kFallSize = 256;
    static constexpr int kKeyTrackSize = 101;   // slopes 0..100
    static constexpr int kLfoRateSize = 100;
    static constexpr int kAmpCurveSize = 128;
    static constexpr int kPanSize = 101;
    static constexpr int kMicroNotes = 12;

    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    // a mod m in 0..m-1 for any a (m > 0).
    static int FlooredMod(int a, int m)
    {
        const int r = a % m;
        return r < 0 ? r + m : r;
    }

    // v / 99 for v 0..99.
    static float Level99(int v) { return static_cast<float>(Clamp(v, 0, 99)) / 99.0f; }
    // Envelope phase increment per 434-sample update.
    static float Rate(int v) { return kRate[Clamp(v, 0, kRateSize - 1)]; }
    // LFO delay and fade lengths in 1,302-sample periods.
    static int Count(int v) { return kCount[Clamp(v, 0, kCountSize - 1)]; }
    // Pitch-ramp rate for ramp time 0..100 (entry 0 as stored: 0).
    static std::uint16_t Sweep(int v) { return kSweep[Clamp(v, 0, kSweepSize - 1)]; }
    // Falling-segment curve, 0 to 1.
    static float Fall(int i) { return kFall[Clamp(i, 0, kFallSize - 1)]; }
    static std::uint16_t SweepCurve(int i) { return kSweepCurve[Clamp(i, 0, kFallSize - 1)]; }
    // 1/99 semitone to 1/128 semitone, -128..127.
    static int Fine99(int v);
    // Pitch-slope factor for |slope| (v/50 as value x 2 / 65536); 50 gives 32,768.
    static std::uint32_t KeyTrack(int slope);
    // LFO phase increment per 1,302-sample update.
    static int LfoRate(int v) { return kLfoRate[Clamp(v, 0, kLfoRateSize - 1)]; }
    // (i / 127)^2.
    static float AmpCurve(int i) { return kAmpCurve[Clamp(i, 0, kAmpCurveSize - 1)]; }
    // Left gain in 1/255 units; the right gain of i is PanLeft(100 - i).
    static int PanLeft(int i) { return kPanLeft[Clamp(i, 0, kPanSize - 1)]; }
    // "PURE MAJOR" (table 2) and "PURE MINOR" (table 3) offsets, 1/128 semitone.
    static int Micro(int table, int note);

    static const float kRate[kRateSize];
    static const std::uint16_t kCount[kCountSize];
    static const std::uint16_t kSweep[kSweepSize];
    static const float kFall[kFallSize];
    static const std::uint16_t kSweepCurve[kFallSize];
    static const std::uint32_t kKeyTrack[kKeyTrackSize];
    static const std::int16_t kLfoRate[kLfoRateSize];
    static const float kAmpCurve[kAmpCurveSize];
    static const std::uint8_t kPanLeft[kPanSize];
    static const std::int8_t kMicroMajor[kMicroNotes];
    static const std::int8_t kMicroMinor[kMicroNotes];
};
