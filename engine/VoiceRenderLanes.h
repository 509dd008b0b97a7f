// Sample-level state of four voice lanes: the oscillators, the wave-sequence
// playback, the per-sample ramps, the filter and the output routing. Every field
// is a four-element array (lane j of the block at index j) so that the render
// can work on a whole block at once; oscillator fields carry the oscillator
// (0 = oscillator 1, 1 = oscillator 2) in the first index.
//
// Control code (envelopes, pitch, levels, pan) writes the targets, steps and
// increments here; the render advances them once per sample.
#pragma once

#include <cstdint>

struct alignas(16) VoiceRenderLanes {
    // Fields read every sample come first, so that a block's render touches as
    // few cache lines as possible; the rest follows.

    // ---- Oscillators ------------------------------------------------------
    std::int32_t oscPosition[2][4];     // sample index into the wave data
    float oscFraction[2][4];            // 0 <= f < 1 after each step
    float oscIncrement[2][4];           // samples per output sample (pitch update writes it)
    std::int32_t oscLoopStart[2][4];
    std::int32_t oscEnd[2][4];
    std::int32_t oscLoop[2][4];         // 1: jumps back to the loop start at the end
    // Amplitude-modulation level ramp of each oscillator.
    float oscLevelStep[2][4];
    float oscLevelTarget[2][4];
    float oscLevelValue[2][4];

    // ---- Crossfade between the two oscillators (wave sequences) -----------
    std::int32_t crossfadeMode[4];      // 1 while a wave sequence runs
    float crossfadeStep[4];
    float crossfadeTarget[4];
    float crossfadeValue[4];            // weight of oscillator 1

    // ---- Filter -------------------------------------------------------------
    float filterY1[4], filterY2[4], filterY3[4], filterY4[4];
    float filterComp[4];                // phase-compensation state
    float exciterPrev[4];               // previous y4
    float exciterDiff[4];               // previous difference
    float poleStep[4], poleTarget[4], poleValue[4];
    float compStep[4], compTarget[4], compValue[4];
    float inputGain[4];
    float resonanceGain[4];
    float exciterAmount[4];

    // ---- Envelope ramps -----------------------------------------------------
    float ampStep[4], ampTarget[4], ampValue[4];
    float env1Step[4], env1Target[4], env1Value[4];

    // ---- Output routing -----------------------------------------------------
    float panA[4], panB[4];
    std::int32_t busC[4], busD[4];      // 0 or 1

    // Wave sequences: the step level and the crossfade gain ramp of each oscillator.
    float oscStepLevel[2][4];
    float oscGainStep[2][4];
    float oscGainTarget[2][4];
    float oscGainValue[2][4];

    // ---- Oscillator pitch and tuning (control rate) -----------------------
    std::int32_t oscZonePitch[2][4];    // 1/128 semitone, 0x8000 = recorded rate; slope fraction included
    std::int32_t oscLevelTrim[2][4];    // added to the amplitude-modulation sum
    std::int32_t oscStepFine[2][4];     // fine tune of the wave-sequence step (1/99 semitone)
    std::int32_t oscStepCoarse[2][4];   // coarse tune of the wave-sequence step (semitones)
    // Slope-scaled pitch of the lane (E >> 16), kept by the oscillator binding.
    std::int32_t slopePitch[4];

    // ---- Wave-sequence playback ---------------------------------------------
    const unsigned char* seqPool[4];    // 256 step slots of 16 bytes; null: none
    std::int32_t seqFirst[4];           // header bytes 0-1
    std::int32_t seqLoopStartPos[4];    // header byte 4
    std::int32_t seqLoopEndPos[4];      // header byte 5
    std::int32_t seqForwardBackward[4]; // header byte 6 bit 7
    std::int32_t seqSelector[4];        // header byte 8 bits 0-6
    std::int32_t seqModDirection[4];    // header byte 9, signed
    std::int32_t seqStartTimeMod[4];    // header bytes 10-11, signed
    std::int32_t seqStartTime[4];       // header bytes 12-13
    std::int32_t seqTotalTime[4];       // header bytes 14-15
    std::int32_t seqCurrent[4];         // link of the current step, 0 = ended
    std::int32_t seqOscStep[2][4];      // step each oscillator shows (0 none)
    std::int32_t seqOscLoaded[2][4];    // step each oscillator last loaded (-1 none)
    std::int32_t seqHolder[4];          // oscillator (0/1) that holds the current step
    std::int32_t seqState[4];           // 0 plateau, 1 crossfading, 2 waiting, -1 ended
    std::int32_t seqTicksLeft[4];
    std::int32_t seqCrossfadeLength[4];
    float seqCrossfadePos[4];           // 1 down to 0
    float seqCrossfadeDecrement[4];
    std::int32_t seqNext[4], seqPrev[4], seqLoopMark[4];  // links of the current step
    std::int32_t seqRepeatsLeft[4];
    std::int32_t seqBackward[4];        // 1 while moving backward
    std::int32_t seqSourceValue[4];
    std::int32_t seqTargetTime[4];
    std::int32_t seqAccumTime[4];
    std::int32_t seqGainFading[2][4];   // oscillator fading out, loaded at the next tick
};
