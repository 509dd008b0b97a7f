#include "CVpfx.h"

#include <cstring>

CVpfx::CVpfx()
{
    section_[4] = 1;   // Mix3 level
    section_[8] = 11;  // Mix4 level
}

void CVpfx::Record(CallKind kind, int unit, int index, float value, int offset)
{
    log_[callCount_ % kLogSize] = {kind, unit, index, value, offset};
    ++callCount_;
}

void CVpfx::setModSourceValue(int source, float value, int offset)
{
    Record(kModSource, kUnitSection, source, value, offset);
    // Source 0 ("NONE") always reads 0.
    if (source > 0 && source < kModSources)
        modSource_[source] = value;
}

float CVpfx::getModSourceValue(int source) const
{
    return source >= 0 && source < kModSources ? modSource_[source] : 0.0f;
}

void CVpfx::setParameterValue(int unit, int index, int value, int offset)
{
    Record(kParameterValue, unit, index, static_cast<float>(value), offset);
    if (unit == kUnitSection && index >= 0 && index < kSectionParams)
        section_[index] = value;
    else if ((unit == kUnitFx1 || unit == kUnitFx2) && index >= 0 && index < kEffectParams)
        effect_[unit][index] = value;
}

int CVpfx::getParameterValue(int unit, int index) const
{
    if (unit == kUnitSection && index >= 0 && index < kSectionParams)
        return section_[index];
    if ((unit == kUnitFx1 || unit == kUnitFx2) && index >= 0 && index < kEffectParams)
        return effect_[unit][index];
    return 0;
}

void CVpfx::reset() { Record(kReset, kUnitSection, 0, 0.0f, 0); }

void CVpfx::setMasterLevel(float level, int offset)
{
    Record(kMasterLevel, kUnitSection, 0, level, offset);
    masterLevel_ = level;
}

void CVpfx::setOutputGain(float gain, int offset)
{
    Record(kOutputGain, kUnitSection, 0, gain, offset);
    outputGain_ = gain;
}

void CVpfx::processReplacing(float** inputs, float** outputs, int frames)
{
    if (outputs == nullptr || frames <= 0)
        return;
    for (int c = 0; c < 4; ++c) {
        if (outputs[c] == nullptr)
            continue;
        if (inputs != nullptr && inputs[c] != nullptr)
            std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<std::size_t>(frames));
        else
            std::memset(outputs[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
    }
}
