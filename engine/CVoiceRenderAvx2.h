// The eight-lane path of the voice render's runs of samples: two blocks share
// each AVX2 register, so the oscillators of a pair step together and the
// filters of four pairs interleave. Every lane takes the operations of the
// SSE2 path in the same order (no fused multiply-add), so the numbers are
// the same bit for bit. Compiled for AVX2 function by function: nothing here
// runs unless Available() said yes.
#pragma once

#include "CVoiceEngine.h"

#include <cstdint>

struct VoiceBlock;

class CVoiceRenderAvx2 final {
public:
    CVoiceRenderAvx2() = delete;

    // Blocks per RenderGroup call.
    static constexpr int kGroup = 8;

    // True where the CPU (and the system) runs AVX2 and this build has the path.
    static bool Available();

    // Up to kGroup sounding blocks (masks: their active lanes) over `frames`
    // samples: renders them and adds their outputs to bus[bus][sample], in
    // block order and lanes 0..3 within a block, padded to a multiple of
    // eight samples (the padding adds zeros).
    static void RenderGroup(CVoiceEngine& engine, VoiceBlock* const* blocks, const unsigned* masks, int count,
                            const std::int16_t* samples, int frames, float (*bus)[CVoiceEngine::kMaxStretch]);
};
