// The instrument's two-slot effect section: FX1 and FX2 in PARALLEL or
// SERIES, Mix3 and Mix4 with their dynamic modulation, master level and
// output gain. Every effect object of both slots and all work memory are made
// here, so switching a type or the routing never allocates: the old effect
// fades out and the new one is installed after the block in which the fade
// ends. Setters only record values, targets and fades; processReplacing makes
// every switch decision. No lock: callers serialise (the instrument's render
// lock).
#pragma once

#include "FxEventQueue.h"
#include "FxSectionBlock.h"

#include <cstdint>
#include <memory>

class CVpfxDsp;
struct FxWorkBlock;

class CVpfx final {
public:
    enum Unit { kUnitFx1 = 0, kUnitFx2 = 1, kUnitSection = 2 };
    enum Routing { kParallel = 0, kSeries = 1 };

    static constexpr int kSectionParams = 16;
    static constexpr int kEffectParams = 32;
    static constexpr int kParameterCount = kSectionParams + 2 * kEffectParams;  // 80
    static constexpr int kModSources = 15;
    static constexpr int kEffectTypes = 56;
    static constexpr int kQueueCapacity = 8192;
    static constexpr int kMaxFrames = kFxSectionBufferLength;

    // Throws std::bad_alloc when the work memory or an effect cannot be made.
    CVpfx();
    ~CVpfx();
    CVpfx(const CVpfx&) = delete;
    CVpfx& operator=(const CVpfx&) = delete;

    bool getEffectName(char* text) const;
    bool getVendorString(char* text) const;
    int getVendorVersion() const { return 1000; }
    void setProgramName(const char* name);
    void getProgramName(char* text) const;

    // Index 0..15 section parameters, 16..47 FX1's, 48..79 FX2's; normalized
    // values. Every change arriving here takes effect at once.
    void setParameter(int index, float x, int sampleOffset = 0);
    float getParameter(int index) const;
    void getParameterLabel(int index, char* text) const;
    void getParameterDisplay(int index, char* text) const;
    void getParameterName(int index, char* text) const;

    void setModSourceValue(int source, float value, int offset);
    float getModSourceValue(int source) const;
    // unit 0 = FX1, 1 = FX2 (the effect's parameter index and integer value),
    // 2 = the section's parameters.
    void setParameterValue(int unit, int index, int value, int offset);
    int getParameterValue(int unit, int index) const;
    void reset();
    void setMasterLevel(float level, int offset);
    float getMasterLevel() const { return masterLevel_; }
    int getEffectParamDefault(int type, int index) const;
    void setOutputGain(float gain, int offset);
    float getOutputGain() const { return outputGain_; }
    // inputs: buses A to D; outputs: main left, main right, sub left, sub
    // right. Null channels read as silence or are skipped; longer calls are
    // run as consecutive blocks of at most kMaxFrames.
    void processReplacing(float** inputs, float** outputs, int frames);

    // Inspection, for the instrument's tests and the benchmarks.
    int routing() const { return routing_; }
    int requestedRouting() const { return requestedRouting_; }
    int selectedType(int slot) const { return selectedType_[slot < 0 ? 0 : slot > 1 ? 1 : slot]; }
    const CVpfxDsp& currentEffect(int slot) const { return *current_[slot < 0 ? 0 : slot > 1 ? 1 : slot]; }
    bool isSwitching(int slot) const;
    const FxSectionBlock& sectionBlock() const { return *block_; }
    // On by default: once silence has rung out, blocks of +0 in give the
    // same constant out without running the effects (the result is the same
    // to the bit). Off gives the always-running reference the tests compare
    // against.
    void setIdleSkipping(bool on);
    bool isResting() const { return resting_; }

private:
    struct WorkBlockDeleter {
        void operator()(FxWorkBlock* block) const;
    };

    void setEffectParameter(int slot, int index, float x, int offset);
    void pushMixLevels(int mix, int offset);
    void installEffect(int slot);
    void applyRouting();
    void pushEvent(int offset, float* target, float value) { queue_.push(offset, target, value); }
    void applyDueEvents(int sample) { queue_.applyDue(sample); }
    void createEffectPool();
    void setSlotGainTargets(int slot, float target);
    void setAllGainTargets(float target);
    void setAllMixTargets(float target);
    void pushMasterTarget(int offset);
    void runBlock(float** inputs, float** outputs, int offset, int n);
    void runParallel(float** outputs, int offset, int n);
    void runSeries(float** outputs, int offset, int n);
    void endBlock();
    CVpfxDsp& poolObject(int slot, int type) const;
    // Any change from outside ends a rest and restarts the count of quiet blocks.
    void wake();
    bool blockIsSilent(float** inputs, float** outputs, int offset, int n) const;
    // The section's levels stand still, no routing change or event is pending.
    bool sectionSettled() const;
    bool effectDigests(std::uint64_t digests[2]) const;
    void noteBlock(float** inputs, float** outputs, int offset, int n, const std::uint64_t* before);
    static bool inputIsSilent(float** inputs, int offset, int n);
    // Counts frames of silent input; every kTailCheckFrames of them the tails
    // of both slots are cleared where they lie within kTailLimit.
    void countSilence(int n);

    struct Mix {
        int level = 0;
        int source = 0;
        float amount = 0.0f;  // amount factor
        float value = 0.0f;   // modulation value
    };

    FxEventQueue queue_{kQueueCapacity};
    std::unique_ptr<FxSectionBlock> block_;
    std::unique_ptr<FxWorkBlock, WorkBlockDeleter> workBlocks_[2];
    std::unique_ptr<FxEventQueue> slotQueues_[2];
    std::unique_ptr<CVpfxDsp> pool_[2][kEffectTypes];
    CVpfxDsp* current_[2] = {};

    char name_[32] = {};
    float section_[kSectionParams] = {};
    float stored_[2][kEffectParams] = {};
    float modSource_[kModSources] = {};
    int processType_ = 0;
    int routing_ = kSeries;
    int requestedRouting_ = kSeries;
    int selectedType_[2] = {};
    float masterLevel_ = 1.0f;
    float outputGain_ = 1.0f;
    Mix mix_[2];
    // Quiet blocks before the first look at the whole state, and the longest
    // wait between looks (about a second of 32-sample blocks).
    static constexpr int kFirstRestCheck = 8;
    static constexpr int kMaxRestCheckGap = 1024;
    // Residues of the rounding can circulate in feedback for good, far below
    // hearing (the reverbs' lines hold a few 1e-8 after a note); they are
    // cleared after silence, at the same frames whether the section rests or
    // runs, so both give the same output.
    static constexpr int kTailCheckFrames = 4096;
    static constexpr float kTailLimit = 0x1p-17f;
    int silentFrames_ = 0;
    bool tailClear_[2] = {};
    bool idleSkipping_ = true;
    bool resting_ = false;
    float restOutput_[4] = {};  // what a resting section gives on each output
    int restCheckGap_ = kFirstRestCheck;
    int blocksToCheck_ = kFirstRestCheck;
};
