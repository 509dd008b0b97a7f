// The work memory of one effect slot, shared by every effect object of the
// slot and used by the installed one. Made once, when the section is built.
#pragma once

#include <cstddef>
#include <cstdint>

// The parameters and smoothed levels that every effect keeps, in this order.
struct FxCommonArea {
    float sampleRate;
    std::int32_t reserved;
    float dryWet;           // normalized
    std::int32_t footswitch;
    float inputGain[2];
    std::int32_t unused[2];
    std::int32_t dmodSource[4];
    float dmodAmount[4];    // normalized
    float dmodValue[4];     // normalized
    float dmodEffective[4];
    float smoothed[4];      // wet level W, then lanes 1 to 3
    float smoothCoef[4];
    float target[4];        // premultiplied
};
static_assert(sizeof(FxCommonArea) == 36 * 4);

constexpr int kFxConstVectors = 18;
constexpr int kFxFamilyStateWords = 100;
// As much as the hungriest type needs: the vocoder delays' state spill, two
// 128-pair diffusion rings and a 32,768-pair delay ring.
constexpr int kFxDelayFloats = 65828;

struct FxWorkBlock {
    std::uint32_t constVectors[kFxConstVectors][4];  // four-lane constants, as bit patterns
    FxCommonArea common;
    alignas(4) std::byte familyState[kFxFamilyStateWords * 4];
    float delay[kFxDelayFloats];
};
static_assert(sizeof(FxWorkBlock) == kFxConstVectors * 16 + sizeof(FxCommonArea) + kFxFamilyStateWords * 4 + 4 * kFxDelayFloats);

// Returns a block aligned to 16 bytes with the constants and the common area
// set and the family state and the delay memory cleared, or null when memory
// is exhausted.
FxWorkBlock* AllocFxWorkBlock();
void FreeFxWorkBlock(FxWorkBlock* block);

// Writes the common area's defaults (what attachWorkBlock starts from).
void InitFxCommonArea(FxCommonArea& common);
