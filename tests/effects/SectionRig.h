// The test rig in its section form: drives a whole effect section as the
// instrument does (four buses in, four outputs, 32-sample blocks), records
// the outputs and counts allocations made while it processes, with the same
// counter as EffectRig.
#pragma once

#include "EffectRig.h"
#include "effects/CVpfx.h"
#include "effects/FxDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct SectionRig {
    static constexpr int kBlock = EffectRig::kBlock;

    std::unique_ptr<CVpfx> owned = std::make_unique<CVpfx>();
    CVpfx& fx = *owned;
    std::vector<float> out[4];
    long allocations = 0;
    long sample = 0;
    float bus[4][kBlock] = {};
    float dst[4][kBlock] = {};

    // gen(sample, a, b, c, d); after each block check() runs.
    template <class Gen, class Check>
    void run(long blocks, Gen&& gen, Check&& check)
    {
        float* in[4] = {bus[0], bus[1], bus[2], bus[3]};
        float* o[4] = {dst[0], dst[1], dst[2], dst[3]};
        for (long b = 0; b < blocks; ++b) {
            for (int i = 0; i < kBlock; ++i)
                gen(sample + i, bus[0][i], bus[1][i], bus[2][i], bus[3][i]);
            const long before = EffectRig::Count();
            EffectRig::Arm(true);
            fx.processReplacing(in, o, kBlock);
            EffectRig::Arm(false);
            allocations += EffectRig::Count() - before;
            for (int c = 0; c < 4; ++c)
                out[c].insert(out[c].end(), dst[c], dst[c] + kBlock);
            sample += kBlock;
            check();
        }
    }
    template <class Gen>
    void run(long blocks, Gen&& gen)
    {
        run(blocks, gen, [] {});
    }
    void silence(long blocks)
    {
        run(blocks, [](long, float& a, float& b, float& c, float& d) { a = b = c = d = 0.0f; });
    }
    void constant(long blocks, float a, float b, float c, float d)
    {
        run(blocks, [=](long, float& A, float& B, float& C, float& D) { A = a, B = b, C = c, D = d; });
    }
    // Runs silence until neither slot is switching, then lets the levels settle.
    void settle()
    {
        for (int guard = 0; guard < 2000 && (fx.isSwitching(0) || fx.isSwitching(1)); ++guard)
            silence(1);
        ASSERT_FALSE(fx.isSwitching(0) || fx.isSwitching(1));
        silence(200);
    }
    float last(int channel) const { return out[channel].back(); }
    std::string display(int index) const
    {
        char text[kFxTextLength] = {};
        fx.getParameterDisplay(index, text);
        return text;
    }
    void section(int index, int value) { fx.setParameterValue(CVpfx::kUnitSection, index, value, 0); }
};
