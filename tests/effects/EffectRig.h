// Drives one effect object as the section does: eight channels (the pair it
// processes and the four unprocessed buses), 32-sample blocks, in place,
// events cleared after every block. Records both outputs and counts the
// allocations made while the effect runs.
#pragma once

#include "effects/CVpfxDsp.h"

#include <vector>

class EffectRig {
public:
    static constexpr int kBlock = 32;

    explicit EffectRig(CVpfxDsp& fx) : fx_(fx) {}

    // The section's install sequence with the type's defaults, Dry/Wet
    // replaced when dryWet >= 0.
    void install(int dryWet = -1);
    void set(int index, int value, int offset = 0);

    // gen(sampleIndex, left, right) gives the input; after every block
    // check(firstSampleOfBlock) runs (allocations there are not counted).
    template <class Gen, class Check>
    void run(long samples, Gen&& gen, Check&& check);
    template <class Gen>
    void run(long samples, Gen&& gen)
    {
        run(samples, gen, [](long) {});
    }
    void runSilence(long samples)
    {
        run(samples, [](long, float& l, float& r) { l = r = 0.0f; });
    }

    std::vector<float> left;
    std::vector<float> right;
    long allocations = 0;
    long sample = 0;  // samples run so far

    static void Arm(bool on);
    static long Count();

private:
    CVpfxDsp& fx_;
    float buffers_[8][kBlock] = {};
};

template <class Gen, class Check>
void EffectRig::run(long samples, Gen&& gen, Check&& check)
{
    left.reserve(left.size() + static_cast<std::size_t>(samples) + kBlock);
    right.reserve(right.size() + static_cast<std::size_t>(samples) + kBlock);
    float* ch[8];
    for (int c = 0; c < 8; ++c)
        ch[c] = buffers_[c];
    for (long done = 0; done < samples; done += kBlock) {
        const long first = sample;
        for (int i = 0; i < kBlock; ++i) {
            gen(sample + i, buffers_[0][i], buffers_[1][i]);
            buffers_[4][i] = buffers_[0][i];
            buffers_[5][i] = buffers_[1][i];
            buffers_[6][i] = buffers_[7][i] = 0.0f;
        }
        const long before = Count();
        Arm(true);
        fx_.processReplacing(ch, ch, kBlock, 0);
        fx_.clearEvents();
        Arm(false);
        allocations += Count() - before;
        for (int i = 0; i < kBlock; ++i) {
            left.push_back(buffers_[0][i]);
            right.push_back(buffers_[1][i]);
        }
        sample += kBlock;
        check(first);
    }
}
