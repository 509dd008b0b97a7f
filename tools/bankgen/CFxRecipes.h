// Readable effect settings: one builder per effect family that takes the
// musician's parameters and places them into the family's slots, and the
// effect styles the factory sounds choose from.
#pragma once

#include "CFxBlockEncoder.h"

enum class FxStyle {
    ChorusHall,     // pads: wide chorus into a large hall
    StringHall,     // strings: gentle chorus into a medium hall
    KeysRoom,       // keys: chorus into a large room
    BellSpace,      // bells: delay with hall, then a wet plate
    BassRoom,       // basses: a little overdrive and a small room
    LeadEcho,       // leads: stereo delay into a medium hall
    OrganRotary,    // organs: rotary speaker (wheel switches speed) and a room
    PluckPingPong,  // plucks: ping-pong delay and a live stage
    ChoirHall,      // choirs: crossed chorus into a large hall
    SfxFlange,      // effects: flanger into delay with room
    RhythmEcho,     // sequences: ping-pong delay and a dry plate
    BrassHall,      // brass: dual delay slap and a small hall
    WindPlate,      // winds: soft phaser and a wet plate
    DriveLead,      // hard leads: distortion into delay with hall
    SpringTwang,    // twangy plucks: phaser into a spring reverb
    Count
};

class CFxRecipes {
public:
    static FxSetup Style(FxStyle style);
    // Effect setups that give the reflection, gated and multi-tap types a
    // place in the factory banks: k = 0..7 (taken modulo 8).
    static FxSetup Showcase(int k);
    // The same for the harmonic chorus, the flangers 25 and 26, the
    // chorus/flanger delay combinations and the rotary speakers: k = 0..8
    // (taken modulo 9).
    static FxSetup ModulationShowcase(int k);
    // Effect setups that give the equalizer, the delay with distortion or
    // overdrive, the distortion, the second phaser and the enhancer a place
    // in the factory banks: k = 0..6 (taken modulo 7).
    static FxSetup ToneShowcase(int k);
    // Effect setups that give the stereo and quadrature modulation and the
    // delay/phaser a place in the factory banks: k = 0..2 (taken modulo 3).
    static FxSetup PanPhaserShowcase(int k);

    // The same setup made still, for a held sound that should stay level and
    // in tune: a shallow chorus in place of a sweeping modulation, the
    // phasers and the enhancer a quarter as deep.
    static FxSetup Calm(FxSetup setup);

    // Types 1..9. Pre-delay in ms, decay and damping 0..99, E/R 1..10, EQ in dB.
    static FxUnit Reverb(int type, int mix, int preDelay, int decay, int earlyLevel, int damping, int lowEq,
                         int highEq);
    // Types 15 (stereo) and 16 (ping-pong): time 0..500 ms, factor index 0..42 of the L/R ratio.
    static FxUnit Delay(int type, int mix, int timeMs, int factor, int feedback);
    // Type 17: two delays with their own mix (1..11), time and feedback.
    static FxUnit DualDelay(int mixA, int timeA, int feedbackA, int mixB, int timeB, int feedbackB);
    // Types 21..23: delay taps in ms, LFO rate 1..100 and depth 0..100, shape -21..20.
    static FxUnit Chorus(int type, int delayLeft, int delayRight, int rate, int depth, int shape, int lowEq,
                         int highEq);
    // Types 25..27.
    static FxUnit Flanger(int type, int topDelay, int range, int speed, int outputMix, int resonance, int lowEq,
                          int highEq);
    // Types 29 (distortion) and 30 (overdrive): mix 0..10.
    static FxUnit Drive(int type, int mix, int edge, int hotSpot, int resonance, int level, int lowEq, int highEq);
    // Types 31, 32: mix -10..10.
    static FxUnit Phaser(int type, int mix, int center, int rate, int depth, int feedback);
    // Types 34 (stereo) and 35 (quadrature): mix 1..11, LFO rate 1..100 and depth 0..10, EQ in dB.
    static FxUnit StereoMod(int type, int mix, int rate, int depth, int lowEq, int highEq);
    // Type 45: delay mix 1..11, time 0..500 ms, feedback -100..100; the right side's phaser centre
    // 0..100, LFO rate 1..100, depth 0..100 and feedback -100..100.
    static FxUnit DelayPhaser(int mix, int timeMs, int feedback, int center, int rate, int depth, int phaserFeedback);
    // Type 33; `speedSource` switches between the slow and the fast rotor speed.
    static FxUnit Rotary(int mix, int depth, int acceleration, int slow, int fast, int speedSource);
    // Type 46: delay mix 1..11, time 0..500 ms, feedback -100..100 on the left; the rotor on the right.
    static FxUnit DelayRotary(int mix, int timeMs, int feedback, int acceleration, int slow, int fast,
                              int speedSource);
    // Types 10..12: mix 0..100, pre-delay 0..200 ms, decay 1..80 (ms x 10), EQ in dB.
    static FxUnit Reflections(int type, int mix, int preDelay, int decay, int lowEq, int highEq);
    // Types 13, 14: hold 0..80 (ms x 10), key source 0..14, threshold 0..100.
    static FxUnit Gated(int type, int mix, int hold, int keySource, int threshold, int preDelay, int decay);
    // Types 18..20: mix 0..100, times 0..500 ms, feedback -100..100.
    static FxUnit MultiTap(int type, int mix, int time1, int time2, int feedback);
    // Type 24: delay taps in ms, rate 1..100, depth 0..100, split point 0..18.
    static FxUnit HarmonicChorus(int delayLeft, int delayRight, int rate, int depth, int split);
    // Types 37, 38: [F] time 0..50 ms, rate, depth, feedback; [D] mix 0..100, time 0..450 ms, feedback.
    static FxUnit ModDelay(int type, int fTime, int fRate, int fDepth, int fFeedback, int dMix, int dTime,
                           int dFeedback);
    // Types 41, 42: [A] mix 1..11, time 0..500 ms, feedback; [B] time 0..255 ms, rate, depth, feedback.
    static FxUnit DelayMod(int type, int mixA, int timeA, int feedbackA, int timeB, int rateB, int depthB,
                           int feedbackB);
    // Type 28: mix 1..11, density 0..100, hot spot 1..20, width and delay 0..100, EQ in dB.
    static FxUnit Enhancer(int mix, int density, int hotSpot, int width, int delay, int lowEq, int highEq);
    // Type 36: corners 0..29, levels in dB, mid frequency and width 0..100.
    static FxUnit ParametricEq(int lowFreq, int lowLevel, int midFreq, int midLevel, int midWidth, int highFreq,
                               int highLevel);
    // Types 43, 44: delay mix 1..11, time 0..500 ms, feedback -100..100, then the right side's drive.
    static FxUnit DelayDrive(int type, int mix, int timeMs, int feedback, int edge, int hotSpot, int resonance,
                             int level);
    // Types 39 (with hall) and 40 (with room): delay mix 1..11, reverb mix 0..100.
    static FxUnit DelayReverb(int type, int delayMix, int timeMs, int feedback, int reverbMix, int preDelay,
                              int decay, int damping);
};
