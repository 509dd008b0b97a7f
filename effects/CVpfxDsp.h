// Base of every effect algorithm: the normalized parameter model, the
// common parameters 2 to 18 (footswitch, Dry/Wet and four modulation
// routes), the timed parameter queue, the fade-out used when the section
// switches an effect away, the smoothed wet level and the slot's work block.
#pragma once

#include "FxEventQueue.h"
#include "FxWorkBlock.h"

#include <cstddef>
#include <cstdint>

class CVpfxDsp {
public:
    static constexpr int kParamCount = 32;
    static constexpr int kSectionQueueCapacity = 8192;

    // Where an object's timed parameters queue up: a queue of its own of
    // `capacity` records, or the queue shared with the other objects of the
    // slot (a null one gives an own queue of kSectionQueueCapacity records).
    struct QueueSource {
        QueueSource(int eventCapacity) : capacity(eventCapacity) {}
        QueueSource(FxEventQueue* sharedQueue) : shared(sharedQueue) {}
        int capacity = kSectionQueueCapacity;
        FxEventQueue* shared = nullptr;
    };

    // With a null block the object makes and owns a private one (throws
    // std::bad_alloc when that fails).
    CVpfxDsp(FxWorkBlock* block, QueueSource queue, int effectType = 0);
    virtual ~CVpfxDsp();
    CVpfxDsp(const CVpfxDsp&) = delete;
    CVpfxDsp& operator=(const CVpfxDsp&) = delete;

    // in[channel], in[channel + 1] in; the result is added into (process) or
    // stored into (processReplacing) out[channel], out[channel + 1]. in[4] to
    // in[7] are the unprocessed section buses A to D.
    virtual void process(float** in, float** out, int sampleCount, int channel) = 0;
    virtual void processReplacing(float** in, float** out, int sampleCount, int channel) = 0;

    virtual int getModSource(int route) const;
    virtual float valueToNormalized(int index, int value) const;
    virtual int normalizedToValue(int index, float x) const;
    virtual void startFadeOut();
    virtual bool isFadeOutDone() const;
    virtual bool isFadingOut() const;
    virtual bool isWetSilent() const;
    // Quantises, stores and applies; returns the normalized value actually set.
    virtual float setParameter(int index, float x, int sampleOffset);
    virtual float getParameter(int index) const;
    virtual float getParameterDefault(int index) const;
    virtual void getParameterLabel(int index, char* text) const;
    virtual void getParameterDisplay(int index, char* text, float x) const;
    virtual void getParameterName(int index, char* text) const;
    virtual void pushWetLevel(int sampleOffset);
    virtual void updateModValue(int route);
    virtual void reset();
    virtual void reinit();
    virtual void clearEvents();
    virtual void attachWorkBlock(FxWorkBlock* block);
    // A digest of everything a block of silence could change except the
    // counters skipSilence moves on (write indices, LFO phases that only move
    // read taps). Equal digests before and after a silent block mean the
    // state stands still. False for a type that does not know its state.
    virtual bool silentStateDigest(std::uint64_t& digest) const
    {
        (void)digest;
        return false;
    }
    // Moves those counters on as `sampleCount` samples of silence would.
    virtual void skipSilence(int /*sampleCount*/) {}
    // What clearTailWithin found: nothing left, small values it cleared, or a
    // tail still ringing (or a type that does not know its state).
    enum TailResult { kTailClear = 0, kTailCleared = 1, kTailRinging = 2 };
    // Once every value a tail leaves in the lines and filter histories lies
    // within +-limit, sets them all to +0. The rounding of the recursions
    // lets small residues circulate for good; this ends them.
    virtual TailResult clearTailWithin(float limit)
    {
        (void)limit;
        return kTailRinging;
    }

    int effectType() const { return effectType_; }
    const char* effectName() const;
    FxWorkBlock* workBlock() const { return workBlock_; }
    float wetLevel() const { return workBlock_->common.smoothed[0]; }
    float dmodAmountFactor() const { return dmodAmountFactor_; }

protected:
    void pushEvent(int sampleOffset, float* target, float value) { queue_->push(sampleOffset, target, value); }
    void pushEventInt(int sampleOffset, std::int32_t* target, std::int32_t value)
    {
        queue_->pushInt(sampleOffset, target, value);
    }
    void pushEvent4(int sampleOffset, float* target, const float values[4]) { queue_->push4(sampleOffset, target, values); }
    void applyDueEvents(int sample) { queue_->applyDue(sample); }
    bool eventQueueFull() const { return queue_->count() >= queue_->capacity(); }
    // The depth factor of the stored amount of route 0..3.
    float routeAmountFactor(int route) const;
    // Folds bytes into a digest (64-bit multiply-xor over 8-byte words).
    static std::uint64_t Digest(std::uint64_t digest, const void* data, std::size_t bytes);
    // The common area folded into the digest of the family's state image.
    std::uint64_t commonDigest(std::uint64_t stateDigest) const;
    // A ring of `lanes` interleaved columns in which every column holds one
    // value throughout: moving its write index changes nothing.
    static bool RingIsConstant(const float* ring, int lanes, int frames);
    // kTailClear when every value is +0, kTailCleared when every value lies
    // within +-limit, else kTailRinging (a NaN is outside). Results of
    // several parts combine with TailOf(a, b).
    static TailResult TailOf(const float* values, std::size_t count, float limit);
    static TailResult TailOf(TailResult a, TailResult b) { return a > b ? a : b; }
    // The delay families' tail: a stereo line of `samples` floats and the two
    // shelving stages before and after it, cleared together.
    template <typename ShelfState>
    static TailResult ClearDelayTail(ShelfState& s, float* line, std::size_t samples, float limit)
    {
        const float histories[] = {s.lowIn[0], s.lowIn[1], s.lowOut[0], s.lowOut[1], s.highOut[0], s.highOut[1]};
        const TailResult t = TailOf(TailOf(histories, 6, limit), TailOf(line, samples, limit));
        if (t == kTailCleared) {
            for (std::size_t i = 0; i < samples; ++i)
                line[i] = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                s.lowIn[ch] = s.lowOut[ch] = s.highOut[ch] = 0.0f;
        }
        return t;
    }
    FxCommonArea& common() { return workBlock_->common; }
    const FxCommonArea& common() const { return workBlock_->common; }

private:
    float dmodAmountFactor_ = 0.0f;
    FxWorkBlock* workBlock_;
    FxWorkBlock* ownedBlock_;  // the private block, freed with the object
    bool fadingOut_ = false;
    FxEventQueue* queue_;
    bool ownsQueue_;
    int effectType_;
};

// The depth factor of a modulation amount -15..15: 1..8 give 1/16..8/16,
// 9..15 give 10/16..16/16, mirrored for negative amounts.
float FxAmountFactor(int amount);
