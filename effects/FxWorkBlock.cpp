#include "FxWorkBlock.h"

#include "FxDspBlocks.h"

#include <cstring>
#include <new>

namespace {

constexpr std::align_val_t kAlign{16};

std::uint32_t Bits(float x) { return FxFloatBits(x); }

}  // namespace

void InitFxCommonArea(FxCommonArea& c)
{
    c.sampleRate = kFxSampleRate;
    c.reserved = 256;
    c.dryWet = 1.0f;
    c.footswitch = 0;
    c.inputGain[0] = c.inputGain[1] = 1.0f;
    c.unused[0] = c.unused[1] = 0;
    for (int r = 0; r < 4; ++r) {
        c.dmodSource[r] = 0;
        c.dmodAmount[r] = 0.5f;
        c.dmodValue[r] = 0.0f;
        c.dmodEffective[r] = 0.0f;
        c.smoothed[r] = 0.0f;
        c.smoothCoef[r] = kFxSmoothCoef;
        // The encoding of target 0: a literal 0 would make the level glide to -2.
        c.target[r] = FxSmoothTarget(0.0f);
    }
}

FxWorkBlock* AllocFxWorkBlock()
{
    void* raw = ::operator new(sizeof(FxWorkBlock), kAlign, std::nothrow);
    if (raw == nullptr)
        return nullptr;
    auto* block = static_cast<FxWorkBlock*>(raw);
    const float values[kFxConstVectors] = {0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 2.0f, -2.0f, 0.0f, 0.0f,
                                           kFxDenormalGuard, 2147483648.0f, 4.656612873077393e-10f,
                                           kFxDryGain, -kFxDryGain, kFxPoleScale, kFxFeedbackMax, -1.0f,
                                           0.001953125f};
    for (int i = 0; i < kFxConstVectors; ++i) {
        std::uint32_t word = Bits(values[i]);
        if (i == 7)
            word = 0x7FFFFFFFu;
        else if (i == 8)
            word = 0x80000000u;
        for (int lane = 0; lane < 4; ++lane)
            block->constVectors[i][lane] = word;
    }
    InitFxCommonArea(block->common);
    // Heap memory may hold anything; no type reads past what its reset
    // clears, but nothing stale should sit in the block either.
    std::memset(block->familyState, 0, sizeof block->familyState);
    std::memset(block->delay, 0, sizeof block->delay);
    return block;
}

void FreeFxWorkBlock(FxWorkBlock* block)
{
    if (block != nullptr)
        ::operator delete(static_cast<void*>(block), kAlign);
}
