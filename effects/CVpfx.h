// The instrument's two-slot effect section, as far as it stands today: it
// takes every setting the instrument sends, keeps the integer values, and
// passes the four buses through unchanged. Every call is also written to a
// fixed log (no allocation) so tests can see what the instrument sent.
#pragma once

#include <cstdint>

class CVpfx final {
public:
    enum Unit { kUnitFx1 = 0, kUnitFx2 = 1, kUnitSection = 2 };
    enum CallKind { kModSource, kParameterValue, kMasterLevel, kOutputGain, kReset };

    struct Call {
        CallKind kind;
        int unit;
        int index;
        float value;
        int offset;
    };

    static constexpr int kSectionParams = 16;
    static constexpr int kEffectParams = 32;
    static constexpr int kModSources = 15;
    static constexpr int kLogSize = 4096;

    CVpfx();

    void setModSourceValue(int source, float value, int offset);
    void setParameterValue(int unit, int index, int value, int offset);
    int getParameterValue(int unit, int index) const;
    void reset();
    void setMasterLevel(float level, int offset);
    float getMasterLevel() const { return masterLevel_; }
    void setOutputGain(float gain, int offset);
    float getOutputGain() const { return outputGain_; }
    float getModSourceValue(int source) const;
    // inputs: buses A to D; outputs: main left, main right, sub left, sub right.
    void processReplacing(float** inputs, float** outputs, int frames);

    int CallCount() const { return callCount_; }
    const Call& CallAt(int i) const { return log_[i % kLogSize]; }
    void ClearCalls() { callCount_ = 0; }

private:
    void Record(CallKind kind, int unit, int index, float value, int offset);

    int section_[kSectionParams] = {};
    int effect_[2][kEffectParams] = {};
    float modSource_[kModSources] = {};
    float masterLevel_ = 1.0f;
    float outputGain_ = 1.0f;
    Call log_[kLogSize];
    int callCount_ = 0;
};
