// Control-rate state of four voice lanes: the note, its record references,
// both envelopes, pitch, filter targets, levels, the two LFOs and the mix
// envelope. Every field is a four-element array (lane j of the block at index
// j); fields with a leading index carry it first (oscillator, LFO, stage ...).
//
// The per-sample ramps these values feed (envelope values, oscillator levels,
// pole and compensation coefficients, pan gains, increments) live in
// VoiceRenderLanes.
#pragma once

#include <cstdint>

// Patch modulation sources a wave record can select. Selectors outside 0..12
// read kSourceZero, which always holds 0.
enum VoiceSource : int {
    kSourceKey = 0,
    kSourceCenteredKey = 1,
    kSourceVelocity = 2,
    kSourceCurvedVelocity = 3,
    kSourceLfo1 = 4,
    kSourceLfo2 = 5,
    kSourceEnv1 = 6,
    kSourceAftertouch = 7,
    kSourceAftertouchWheel = 8,
    kSourceWheel = 9,
    kSourceMidi1 = 10,
    kSourceMidi2 = 11,
    kSourcePedal = 12,
    kSourceZero = 13,
    kSourceCount = 14,
};

// What an allocation node hands to the lane set-up.
struct VoiceStartInfo {
    int lane = 0;
    int part = 0;
    int lanesPerNote = 1;               // 1, 2 or 4
    int position = 0;                   // 0..3 within the note (0 = first lane)
    int key = 60;
    int velocity = 100;
    int curvedVelocity = 0;
    int waveBank = 0;                   // bank code of the wave
    int waveNumber = 32;                // 0..31 wave sequence, above: wave
    const std::uint8_t* partRecord = nullptr;   // PartRecord (18 bytes)
    const std::uint8_t* patchRecord = nullptr;  // PatchRecord (426 bytes)
    const std::uint8_t* waveRecord = nullptr;   // WaveRecord (84 bytes)
    int partners[4] = {-1, -1, -1, -1}; // lanes at positions A..D, -1 none or itself
    bool muted = false;
};

struct alignas(16) VoiceControlLanes {
    // ---- Update periods (counted every sample: first, beside the block's active mask)
    std::int32_t envCounter[4];         // 434-sample period
    std::int32_t lfoCounter[4];         // 1,302-sample period

    // ---- Note and structure -------------------------------------------------
    std::int32_t gate[4];               // 1 while the key is held
    std::int32_t firstLane[4];          // 1 for the lane at position 0 of its note
    std::int32_t lanesPerNote[4];
    std::int32_t position[4];
    std::int32_t partner[4][4];         // [position A..D][lane]: lane number or -1
    std::int32_t part[4];
    const std::uint8_t* partRecord[4];
    const std::uint8_t* patchRecord[4];
    const std::uint8_t* waveRecord[4];
    std::int32_t waveBank[4];
    std::int32_t waveNumber[4];
    std::int32_t muted[4];

    // ---- Record values taken at note start ------------------------------------
    std::int32_t detune[4];             // P10, 1/99 semitone
    std::int32_t scale[4];              // P11
    std::int32_t scaleKey[4];           // P12
    std::int32_t mixAmount[4][4];       // [X1, X2, Y1, Y2]: T79, T81, T83, T85
    std::int32_t hardSync[4];           // T87
    std::int32_t coarse[4];             // W0, semitones
    std::int32_t transpose[4];          // P9, semitones
    std::int32_t waveFine[4];           // W1, 1/99 semitone
    std::int32_t slope[4];              // W5, -100..100
    std::int32_t bendRange[4];          // W47: <0 global range, 0 none
    std::int32_t pitchAmount[2][4];     // W49, W51
    std::int32_t cutoffAmount[2][4];    // W54, W56
    std::int32_t ampAmount[2][4];       // W61, W63
    std::int32_t routing[4];            // W82

    // ---- Modulation sources ---------------------------------------------------
    std::int32_t source[kSourceCount][4];   // note values; kSourceZero stays 0
    // Selected source of each (source, amount) pair, 0..13.
    std::int32_t lfoRateSrc[2][4];      // W11, W20
    std::int32_t lfoDepthSrc[2][4];     // W13, W22
    std::int32_t pitchSrc[2][4];        // W48, W50
    std::int32_t cutoffSrc[2][4];       // W53, W55
    std::int32_t ampSrc[2][4];          // W60, W62
    std::int32_t mixSrc[4][4];          // [X1, X2, Y1, Y2]: T78, T80, T82, T84

    // ---- Amplifier envelope ---------------------------------------------------
    std::int32_t ampStage[4];           // 0 attack, 1 decay, 2 slope, 3 sustain, 4 release, 5 damp
    float ampPhase[4];
    float ampRates[4][4];               // attack, decay, slope, release
    float ampLevels[4][4];              // L0..L3
    float ampStart[4];
    float ampDelta[4];
    float ampRate[4];

    // ---- Envelope 1 -----------------------------------------------------------
    std::int32_t env1Stage[4];
    float env1Phase[4];
    float env1Rates[4][4];
    float env1Levels[5][4];             // L0..L4
    float env1Start[4];
    float env1Delta[4];
    float env1Rate[4];
    std::int32_t env1Amount[4];         // 0..255

    // ---- Pitch (1/128 semitone) -----------------------------------------------
    std::int32_t fineSum[2][4];         // per oscillator, includes its step fine tune
    std::int32_t microMode[4];          // P11 as played (0..15)
    std::int32_t microOffset[4];
    std::int32_t startPitch[4];         // slope-scaled pitch at note start (legato base)
    std::int32_t legatoOffset[4];
    std::int32_t glidePrevious[2][4];
    std::int32_t glideCurrent[2][4];
    std::int32_t glideTarget[2][4];
    std::int32_t pitch[2][4];           // final pitch of the last update
    std::uint32_t rampRate[4];          // 0: no ramp
    std::int32_t rampAmount[4];
    std::uint32_t rampPosition[4];

    // ---- Filter targets -------------------------------------------------------
    std::int32_t resonanceOn[4];
    float baseCutoff[4];

    // ---- Levels ---------------------------------------------------------------
    float baseLevel[4];
    float mixLevel[4];

    // ---- LFO 1 and LFO 2 --------------------------------------------------------
    std::uint32_t lfoPhase[2][4];       // low 16 bits used; read as a signed 16-bit value
    std::int32_t lfoHeld[2][4];         // held random value 0..255
    std::int32_t lfoShape[2][4];
    std::int32_t lfoKeySync[2][4];
    std::int32_t lfoBaseRate[2][4];
    std::int32_t lfoDelay[2][4];        // periods still to wait
    std::int32_t lfoFadeSteps[2][4];
    std::int32_t lfoFadeIncrement[2][4];
    std::int32_t lfoDepth[2][4];        // depth accumulator, 16.16
    std::int32_t lfoOutput[2][4];       // -127..127
    std::int32_t lfoRateAmount[2][4];
    std::int32_t lfoDepthAmount[2][4];

    // ---- Mix envelope (first lane of a 2- or 4-lane note) ------------------------
    std::uint32_t mixX[4];
    std::uint32_t mixY[4];
    std::int32_t mixSegment[4];         // -1 idle, 0..6
    std::int32_t mixPeriods[4];
    std::int32_t mixRepeats[4];

};
