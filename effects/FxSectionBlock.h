// The effect section's own work memory: its smoothed levels with their
// coefficients and targets, four-lane constants, the eight channels it hands
// to the effects, and the list of their pointers. Made once, with the section.
#pragma once

#include <cstddef>

// Longer calls run as consecutive blocks of this length.
constexpr int kFxSectionBufferLength = 4096;

struct alignas(16) FxSectionBlock {
    float gain[4];        // input gains of buses A to D
    float gainCoef[4];
    float gainTarget[4];  // premultiplied
    float mix[4];         // Mix3 left/dry, Mix3 right/wet, Mix4 left/dry, Mix4 right/wet
    float mixCoef[4];
    float mixTarget[4];   // premultiplied
    float guard[4];       // 0.01
    float dryGain[4];     // 511/512
    float one[4];
    float minusOne[4];
    float master;
    float masterCoef;
    float masterTarget;   // premultiplied
    float pad;
    // 0 to 3: work channels; 4 to 7: unaltered copies of buses A to D.
    float buffers[8][kFxSectionBufferLength];
    float* channels[8];
};
