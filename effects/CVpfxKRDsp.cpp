#include "CVpfxKRDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"


namespace {

const char* const kNames[4] = {"Pre Delay", "Decay Time", "Gate Hold Time", "Threshold"};
const char* const kLabels[4] = {"mS", "mS x 10", "mS x 10", ""};
constexpr int kKeySourceDefault = 6;  // "KEYDN"

const FxReflectionTypeData& DataOf(int type)
{
    if (type < 13)
        type = 13;
    if (type > 14)
        type = 14;
    return FxReflectionTypes[type - 10];
}

CVpfxKRDsp::State GatedTemplate(const FxReflectionTypeData& d)
{
    CVpfxKRDsp::State s = CVpfxKRDsp::MakeTemplate(d);
    s.gateCoef = CVpfxKRDsp::kGateCoef;
    return s;
}

}  // namespace

CVpfxKRDsp::CVpfxKRDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxReflectionDsp(block, queue, type, DataOf(type), kNames, kLabels, GatedTemplate(DataOf(type)))
{
}

void CVpfxKRDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxReflectionDsp::attachWorkBlock(block);
    holdTime_ = static_cast<float>(data_->params[2].def);
    threshold_ = static_cast<float>(data_->params[3].def) * 0.01f;
    pendingClose_ = -1;
    pendingOpen_ = -1;
    gateOpen_ = false;
}

// The gate flag, the pending close and the gate target stay: an open gate
// fades in again from 0.
void CVpfxKRDsp::reset()
{
    CVpfxDsp::reset();
    if (pendingOpen_ >= 0) {
        state_->gateTarget = kGateOpen;
        pendingOpen_ = -1;
    }
    clearRings();
    state_->gate = 0.0f;
}

void CVpfxKRDsp::updateGate(int o)
{
    const float key = common().dmodEffective[1];
    if (key >= threshold_) {
        if (gateOpen_)
            return;
        gateOpen_ = true;
        // With the queue full the loop opens the gate at its sample instead:
        // a lost opening would leave it closed while it counts as open.
        if (o > 0 && eventQueueFull())
            pendingOpen_ = o;
        else
            pushEvent(o, &state_->gateTarget, kGateOpen);
        if (pendingClose_ >= o)
            pendingClose_ = -1;
    } else if (gateOpen_) {
        gateOpen_ = false;
        pendingClose_ = o - static_cast<int>(holdTime_ * -10.0f * 31.25f);
    }
}

void CVpfxKRDsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        updateGate(sampleOffset);
}

float CVpfxKRDsp::setOwn(int index, int v, int sampleOffset)
{
    storeOwn(index, v);
    switch (index) {
    case 20:
    case 21: setTimes(index, v, sampleOffset); break;
    case 22:
        holdTime_ = static_cast<float>(v);
        updateGate(sampleOffset);
        break;
    case 23:
        threshold_ = static_cast<float>(v) * 0.01f;
        updateGate(sampleOffset);
        break;
    default: break;
    }
    return ownValue(index);
}

float CVpfxKRDsp::getParameterDefault(int index) const
{
    if (index == 8)
        return CVpfxDsp::valueToNormalized(8, kKeySourceDefault);
    return CVpfxFamilyDsp::getParameterDefault(index);
}

void CVpfxKRDsp::getParameterDisplay(int index, char* text, float x) const
{
    if ((index >= 4 && index <= 6) || index == 9)
        CopyFxText("N/A", text);
    else
        CVpfxFamilyDsp::getParameterDisplay(index, text, x);
}

void CVpfxKRDsp::getParameterName(int index, char* text) const
{
    switch (index) {
    case 4:
    case 5:
    case 6: CopyFxText("(Reserved)", text); return;
    case 8: CopyFxText("Key Source", text); return;
    case 9: CopyFxText("(No Amt)", text); return;
    case 10: CopyFxText("Key Value", text); return;
    default: break;
    }
    CVpfxFamilyDsp::getParameterName(index, text);
}

int CVpfxKRDsp::takeCloseOfBlock(int n)
{
    if (pendingClose_ < 0)
        return -1;
    if (pendingClose_ >= n) {
        pendingClose_ -= n;
        return -1;
    }
    const int at = pendingClose_;
    pendingClose_ = -1;
    return at;
}

template <bool Accumulate>
void CVpfxKRDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const E = ring_;
    float* const A = allpassRing();
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    const int closeAt = takeCloseOfBlock(sampleCount);
    const int openAt = pendingOpen_;

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        // A close and an opening at the same sample: the close was scheduled
        // later (an opening cancels every close at or after it), so it wins.
        if (i == openAt)
            s.gateTarget = kGateOpen;
        if (i == closeAt)
            s.gateTarget = 0.0f;
        const float xl = FlushTinyInput(inL[i]);
        const float xr = FlushTinyInput(inR[i]);
        const float g = RoundDenormal(s.gateCoef * s.gate + s.gateTarget);
        s.gate = g;
        const std::uint32_t w = s.writeIndex;
        s.writeIndex = w - 1u;
        const std::uint32_t em = s.reflectionMask[0];
        E[w & em] = g * (xl + xr);
        float wetL, wetR;
        Diffuse<true>(s, A, w, Reflect(s, E, w, em), g, wetL, wetR);
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(xl, wetL, wet), WetDryMix(xr, wetR, wet));
    }
    c.smoothed[0] = wet;
    // An opening beyond this block still opens the gate, as its flag says.
    if (pendingOpen_ >= 0 && openAt >= sampleCount)
        s.gateTarget = kGateOpen;
    pendingOpen_ = -1;
}

void CVpfxKRDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxKRDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
