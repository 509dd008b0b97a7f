// Base of the effect families whose state words open the work block's family
// area and start from a template image, their rings lying one after another
// from the start of the delay area: where state and rings sit, how reinit
// restores the image. The shelf helpers serve a State that holds a mono input
// shelf pair (lowQ .. highR and the history x1, y1, stateSpare).
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxDspBlocks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

template <class State>
class CVpfxStateFamilyDsp : public CVpfxFamilyDsp {
public:
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    void reinit() override
    {
        CVpfxDsp::reinit();
        loadFamilyState(template_);
        placeState();
        reset();
    }

    void attachWorkBlock(FxWorkBlock* block) override
    {
        CVpfxDsp::attachWorkBlock(block);
        placeState();
        common().inputGain[0] = 1.0f;
        common().inputGain[1] = 1.0f;
    }

    // For tests and tools that measure the lines.
    const State& state() const { return *state_; }

protected:
    // image: the state a reinit loads; ringFloats: the rings' floats in all.
    CVpfxStateFamilyDsp(FxWorkBlock* block, QueueSource queue, int type, const FxParamRow* rows, int ownCount,
                        const char* const* names, const char* const* labels, const State& image, int dryWetDefault,
                        std::size_t ringFloats)
        : CVpfxFamilyDsp(block, queue, type, rows, ownCount, names, labels), template_(image), ringFloats_(ringFloats)
    {
        setDryWetDefault(dryWetDefault);
        loadOwnDefaults();
        placeState();
    }

    void clearRings() { std::memset(ring_, 0, ringFloats_ * sizeof(float)); }

    // Rings lying one after another: `lanes` interleaved columns of `frames`.
    struct RingShape {
        int lanes;
        int frames;
    };
    // The silent-state digest: false unless every column of every ring holds
    // one value; the state image counts without its write index, each ring by
    // one frame.
    bool ringsDigest(std::uint64_t& digest, std::initializer_list<RingShape> rings) const
    {
        const float* r = ring_;
        for (const RingShape& shape : rings) {
            if (!RingIsConstant(r, shape.lanes, shape.frames))
                return false;
            r += shape.lanes * shape.frames;
        }
        State image = *state_;
        image.writeIndex = 0;
        std::uint64_t h = Digest(0, &image, sizeof image);
        r = ring_;
        for (const RingShape& shape : rings) {
            h = Digest(h, r, static_cast<std::size_t>(shape.lanes) * sizeof(float));
            r += shape.lanes * shape.frames;
        }
        digest = commonDigest(h);
        return true;
    }

    // Moves the write index on as silence would.
    void skipWrites(int sampleCount) { state_->writeIndex -= static_cast<std::uint32_t>(sampleCount); }

    // A reset of a shelved family: rings and shelf history cleared.
    void clearRingsAndShelf()
    {
        clearRings();
        state_->x1 = 0.0f;
        state_->y1 = 0.0f;
        state_->stateSpare[0] = 0.0f;
        state_->stateSpare[1] = 0.0f;
    }

    // The input shelf of level v, low or high.
    void pushInputShelf(bool high, int v, int sampleOffset)
    {
        State& s = *state_;
        if (high)
            pushShelf(true, v, &s.highQ, &s.highP, &s.highR, 1, sampleOffset);
        else
            pushShelf(false, v, &s.lowQ, &s.lowP, &s.lowR, 1, sampleOffset);
    }

    // The tail of a shelved family: shelf history and every ring.
    TailResult clearShelvedTailWithin(float limit)
    {
        State& s = *state_;
        const float histories[] = {s.x1, s.y1};
        const TailResult t = TailOf(TailOf(histories, 2, limit), TailOf(ring_, ringFloats_, limit));
        if (t == kTailCleared) {
            clearRings();
            s.x1 = s.y1 = 0.0f;
        }
        return t;
    }

    // One mono input sample through the shelves into `ring` at w; the high
    // shelf's previous output is the ring's previous word.
    __attribute__((always_inline)) static float ShelveInto(State& s, float* ring, std::uint32_t w, std::uint32_t mask, float x)
    {
        float highPrev = ring[(w + 1u) & mask];
        const float h = ShelfPair(x, s.x1, s.y1, highPrev, s.lowQ, s.lowR, s.lowP, s.highQ, s.highR, s.highP);
        ring[w & mask] = h;
        return h;
    }

    State* state_ = nullptr;
    float* ring_ = nullptr;  // the first ring, at the start of the delay area

private:
    void placeState()
    {
        state_ = familyState<State>();
        ring_ = workBlock()->delay;
    }

    State template_;
    std::size_t ringFloats_;
};
