#include "CVpfxRotaryDsp.h"

#include "FxDisplay.h"
#include "FxToneParams.h"

namespace {

std::int32_t Increment(int rate) { return FxLfoIncrements[(rate < 1 ? 1 : (rate > 100 ? 100 : rate)) - 1]; }

std::int32_t* Word(std::uint32_t* word) { return reinterpret_cast<std::int32_t*>(word); }

}  // namespace

CVpfxRotaryDsp::CVpfxRotaryDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxToneTypeData& data,
                               const char* const* names, const char* const* labels)
    : CVpfxFamilyDsp(block, queue, effectType, data.params, data.paramCount, names, labels), data_(&data)
{
    reserveDryWet();
    setRouteNames("Rotor Speed");
}

void CVpfxRotaryDsp::loadSpeeds()
{
    slowInc_ = Increment(row(24).def);
    fastInc_ = Increment(row(25).def);
}

void CVpfxRotaryDsp::pushSpeedTarget(int sampleOffset)
{
    const std::uint32_t target = FxRotor::SpeedTarget(slowInc_, fastInc_, common().dmodEffective[1]);
    pushEventInt(sampleOffset, Word(&rotor_->speedTarget), static_cast<std::int32_t>(target));
}

void CVpfxRotaryDsp::commonChanged(int index, int sampleOffset)
{
    if (index == 8 || index == 10)
        pushSpeedTarget(sampleOffset);
}

float CVpfxRotaryDsp::setOwn(int index, int v, int sampleOffset)
{
    switch (index) {
    case 23: pushEventInt(sampleOffset, Word(&rotor_->accelStep), static_cast<std::int32_t>(FxRotor::AccelStep(v))); break;
    case 24:
        slowInc_ = Increment(v);
        pushEventInt(sampleOffset, Word(&rotor_->slowInc), slowInc_);
        pushSpeedTarget(sampleOffset);
        break;
    case 25:
        fastInc_ = Increment(v);
        pushSpeedTarget(sampleOffset);
        break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfxRotaryDsp::getParameterDefault(int index) const
{
    const float d = FxToneDefault(*data_, index);
    return d >= 0.0f ? d : CVpfxDsp::getParameterDefault(index);
}

// Parameter 9, the rotor-speed route's amount, is reserved.
void CVpfxRotaryDsp::getParameterDisplay(int index, char* text, float x) const
{
    if (index == 9)
        CopyFxText("N/A", text);
    else
        CVpfxFamilyDsp::getParameterDisplay(index, text, x);
}

void CVpfxRotaryDsp::getParameterName(int index, char* text) const
{
    if (index == 9)
        CopyFxText("(Reserved)", text);
    else
        CVpfxFamilyDsp::getParameterName(index, text);
}

void CVpfxRotaryDsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 24 || index == 25)
        FormatLfoRate(v, text);
    else
        FormatFxInt(v, text);
}
