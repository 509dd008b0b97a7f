#include "CVpfx.h"

#include "CVpfxDsp.h"
#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxEffectFactory.h"
#include "FxTables.h"
#include "FxWorkBlock.h"
#include "ValueScaling.h"

#include <climits>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CVPFX_SSE2 1
#endif

namespace {

// The OR of the bit patterns of n floats: 0 only when every one is +0. The
// section looks at every silent block's buses, so four at a time.
std::uint32_t BitsOfAll(const float* p, int n)
{
    int i = 0;
    std::uint32_t any = 0;
#if defined(CVPFX_SSE2)
    __m128i acc = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4)
        acc = _mm_or_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    acc = _mm_or_si128(acc, _mm_shuffle_epi32(acc, 0x4E));
    acc = _mm_or_si128(acc, _mm_shuffle_epi32(acc, 0xB1));
    any = static_cast<std::uint32_t>(_mm_cvtsi128_si32(acc));
#endif
    for (; i < n; ++i)
        any |= FxFloatBits(p[i]);
    return any;
}

// A resting section's output: +0 almost always, which memset writes fastest.
void FillWith(float* p, int n, float value)
{
    if (FxFloatBits(value) == 0)
        std::memset(p, 0, sizeof(float) * static_cast<std::size_t>(n));
    else
        std::fill_n(p, n, value);
}

struct SectionParam {
    const char* name;
    int min;
    int max;
    int def;
};

const SectionParam kSectionParamTable[CVpfx::kSectionParams] = {
    {"FX1 Select", 0, 55, 0},     {"FX2 Select", 0, 55, 0},      {"Routing Select", 0, 1, 0},
    {"(Process Type)", 0, 5, 0},  {"Mix3 Level", 0, 11, 1},      {"Mix3 DMod Src", 0, 14, 0},
    {"Mix3 DMod Amt", -15, 15, 0}, {"Mix3 DMod Val", 0, 127, 0}, {"Mix4 Level", 0, 11, 11},
    {"Mix4 DMod Src", 0, 14, 0},  {"Mix4 DMod Amt", -15, 15, 0}, {"Mix4 DMod Val", 0, 127, 0},
    {"Footswitch Status", 0, 1, 0}, {"", 0, 1, 0},              {"", 0, 1, 0},
    {"", 0, 1, 0},
};

const char* const kProcessTypeNames[6] = {"replacing", "replacingSSE", "replacingSSE2",
                                          "process",   "processSSE",   "processSSE2"};

constexpr int kFirstFx1Param = CVpfx::kSectionParams;                        // 16
constexpr int kFirstFx2Param = CVpfx::kSectionParams + CVpfx::kEffectParams;  // 48
constexpr float kTargetZero = 0.0f;
constexpr float kTargetOne = 1.0f;

float SectionNormalized(int index, int value)
{
    const SectionParam& p = kSectionParamTable[index];
    return ValueToNormalized(static_cast<float>(value), static_cast<float>(p.min), static_cast<float>(p.max));
}

int SectionIndex(int index, float x)
{
    const SectionParam& p = kSectionParamTable[index];
    return NormalizedToIndex(x, p.max - p.min + 1, p.min);
}

bool IsFinite(float x) { return (FxFloatBits(x) & 0x7F800000u) != 0x7F800000u; }

// Infinite or NaN bus samples would stay in an effect's feedback for good.
float FiniteOrZero(float x) { return IsFinite(x) ? x : 0.0f; }

bool IsVocoderDelay(int type) { return type == 54 || type == 55; }

// The sub pair in SERIES follows the smoothed gains of buses C and D, so a
// routing change fades it out and in like every other path. A settled gain
// glides to just below 1 in float arithmetic; from here on it counts as 1, and
// the settled sub pair carries the buses exactly.
constexpr float kSettledGain = 0.9999f;

float SubLevel(float gain) { return gain >= kSettledGain ? 1.0f : gain; }

}  // namespace

void CVpfx::WorkBlockDeleter::operator()(FxWorkBlock* block) const { FreeFxWorkBlock(block); }

CVpfx::CVpfx() : block_(new FxSectionBlock)
{
    FxSectionBlock& b = *block_;
    for (int k = 0; k < 4; ++k) {
        b.gain[k] = b.mix[k] = 0.0f;
        b.gainCoef[k] = b.mixCoef[k] = kFxSmoothCoef;
        b.gainTarget[k] = b.mixTarget[k] = FxSmoothTarget(kTargetZero);
        b.guard[k] = kFxDenormalGuard;
        b.dryGain[k] = kFxDryGain;
        b.one[k] = 1.0f;
        b.minusOne[k] = -1.0f;
    }
    b.master = 0.0f;
    b.masterCoef = kFxSmoothCoef;
    b.masterTarget = FxSmoothTarget(kTargetZero);
    b.pad = 0.0f;
    std::memset(b.buffers, 0, sizeof b.buffers);
    for (int c = 0; c < 8; ++c)
        b.channels[c] = b.buffers[c];

    routing_ = requestedRouting_ = kSeries;
    createEffectPool();
    for (int s = 0; s < 2; ++s) {
        selectedType_[s] = 0;
        section_[s] = 0.0f;
        current_[s] = pool_[s][0].get();
        for (int i = 0; i < kEffectParams; ++i)
            stored_[s][i] = current_[s]->getParameterDefault(i);
        installEffect(s);
    }
    setAllGainTargets(kTargetOne);
    // Routing first requests PARALLEL, with its fades and Mix resets.
    for (int j = 2; j < kSectionParams; ++j)
        setParameter(j, SectionNormalized(j, kSectionParamTable[j].def), 0);

    routing_ = requestedRouting_;
    setAllGainTargets(kTargetOne);
    pushMixLevels(0, 0);
    pushMixLevels(1, 0);
    installEffect(0);
    installEffect(1);
    masterLevel_ = 1.0f;
    outputGain_ = 1.0f;
    block_->masterTarget = FxSmoothTarget(1.0f);
}

CVpfx::~CVpfx() = default;

void CVpfx::createEffectPool()
{
    for (int s = 0; s < 2; ++s) {
        workBlocks_[s].reset(AllocFxWorkBlock());
        if (!workBlocks_[s])
            throw std::bad_alloc();
        slotQueues_[s] = std::make_unique<FxEventQueue>(kQueueCapacity);
        for (int t = 0; t < 54; ++t)
            pool_[s][t].reset(CreateFxEffectDsp(t, workBlocks_[s].get(), slotQueues_[s].get()));
    }
    for (int t = 54; t < kEffectTypes; ++t) {
        pool_[0][t].reset(CreateFxEffectDsp(t, workBlocks_[0].get(), slotQueues_[0].get()));
        // These types read the buses themselves, which only FX1 can do.
        pool_[1][t].reset(CreateFxEffectDsp(0, workBlocks_[1].get(), slotQueues_[1].get()));
    }
}

CVpfxDsp& CVpfx::poolObject(int slot, int type) const
{
    const int t = type < 0 ? 0 : type >= kEffectTypes ? kEffectTypes - 1 : type;
    return *pool_[slot][t];
}

bool CVpfx::isSwitching(int slot) const
{
    return requestedRouting_ != routing_ || currentEffect(slot).isFadingOut();
}

bool CVpfx::getEffectName(char* text) const
{
    CopyFxText("CalderaphonFX", text);
    return true;
}

bool CVpfx::getVendorString(char* text) const
{
    CopyFxText("Zuno Inc.", text);
    return true;
}

void CVpfx::setProgramName(const char* name)
{
    if (name == nullptr)
        return;
    std::snprintf(name_, sizeof name_, "%s", name);
}

void CVpfx::getProgramName(char* text) const { CopyFxText(name_, text); }

// ---------------------------------------------------------------------------
// Parameters

void CVpfx::setParameter(int index, float x, int)
{
    wake();
    if (index >= kFirstFx1Param && index < kFirstFx2Param) {
        setEffectParameter(0, index - kFirstFx1Param, x, 0);
        return;
    }
    if (index >= kFirstFx2Param && index < kParameterCount) {
        setEffectParameter(1, index - kFirstFx2Param, x, 0);
        return;
    }
    if (index < 0 || index >= kSectionParams)
        return;
    const int v = SectionIndex(index, x);
    section_[index] = SectionNormalized(index, v);
    switch (index) {
    case 0:
    case 1: {
        const int s = index;
        selectedType_[s] = v;
        current_[s]->startFadeOut();
        setSlotGainTargets(s, kTargetZero);
        const CVpfxDsp& next = poolObject(s, v);
        for (int i = 0; i < kEffectParams; ++i)
            stored_[s][i] = next.getParameterDefault(i);
        if (requestedRouting_ == kSeries && s == 1)
            setAllMixTargets(kTargetZero);
        break;
    }
    case 2:
        requestedRouting_ = v;
        for (int s = 0; s < 2; ++s)
            if (!current_[s]->isFadingOut())
                for (int i = 0; i < kEffectParams; ++i)
                    stored_[s][i] = current_[s]->getParameter(i);
        mix_[0].level = v == kParallel ? 1 : 11;
        mix_[1].level = 11;
        for (int m = 0; m < 2; ++m) {
            mix_[m].source = 0;
            mix_[m].amount = 0.0f;
            section_[4 + 4 * m] = SectionNormalized(4 + 4 * m, mix_[m].level);
            section_[5 + 4 * m] = SectionNormalized(5 + 4 * m, 0);
            section_[6 + 4 * m] = SectionNormalized(6 + 4 * m, 0);
        }
        current_[0]->startFadeOut();
        current_[1]->startFadeOut();
        setAllMixTargets(kTargetZero);
        setAllGainTargets(kTargetZero);
        break;
    case 3: processType_ = v; break;
    case 4:
    case 8: {
        const int m = index == 4 ? 0 : 1;
        mix_[m].level = v;
        pushMixLevels(m, 0);
        break;
    }
    case 5:
    case 9: {
        const int m = index == 5 ? 0 : 1;
        mix_[m].source = v;
        mix_[m].value = kFxModScale * modSource_[v];
        pushMixLevels(m, 0);
        break;
    }
    case 6:
    case 10: {
        const int m = index == 6 ? 0 : 1;
        mix_[m].amount = FxAmountFactor(v);
        pushMixLevels(m, 0);
        break;
    }
    case 7:
    case 11: {
        const int m = index == 7 ? 0 : 1;
        mix_[m].value = mix_[m].source != 0 ? kFxModScale * (static_cast<float>(v) / 127.0f) : 0.0f;
        pushMixLevels(m, 0);
        break;
    }
    case 12:
        // A fading effect must not hear the footswitch: some types raise their
        // wet level on it, and the fade (and the install) would never end.
        for (int s = 0; s < 2; ++s)
            if (!current_[s]->isFadingOut())
                current_[s]->setParameter(2, section_[12], 0);
        break;
    default: break;  // 13 to 15: stored only
    }
}

float CVpfx::getParameter(int index) const
{
    if (index >= 0 && index < kSectionParams)
        return section_[index];
    if (index >= kFirstFx1Param && index < kFirstFx2Param)
        return current_[0]->getParameter(index - kFirstFx1Param);
    if (index >= kFirstFx2Param && index < kParameterCount)
        return current_[1]->getParameter(index - kFirstFx2Param);
    return 0.0f;
}

void CVpfx::getParameterLabel(int index, char* text) const
{
    if (index >= kFirstFx1Param && index < kFirstFx2Param)
        current_[0]->getParameterLabel(index - kFirstFx1Param, text);
    else if (index >= kFirstFx2Param && index < kParameterCount)
        current_[1]->getParameterLabel(index - kFirstFx2Param, text);
    else
        CopyFxText("", text);
}

void CVpfx::getParameterDisplay(int index, char* text) const
{
    if (text == nullptr)
        return;
    if (index >= kFirstFx1Param && index < kParameterCount) {
        const CVpfxDsp& fx = *current_[index < kFirstFx2Param ? 0 : 1];
        const int i = index - (index < kFirstFx2Param ? kFirstFx1Param : kFirstFx2Param);
        fx.getParameterDisplay(i, text, fx.getParameter(i));
        return;
    }
    if (index < 0 || index >= kSectionParams) {
        CopyFxText("", text);
        return;
    }
    const int v = getParameterValue(kUnitSection, index);
    switch (index) {
    case 0:
    case 1: CopyFxText(FxEffectTypeName(v), text); return;
    case 2: CopyFxText(v == kParallel ? "PARALLEL" : "SERIES", text); return;
    case 3: CopyFxText(kProcessTypeNames[v], text); return;
    case 4:
    case 8:
        if (v == 0)
            CopyFxText("OFF", text);
        else if (v == 1)
            CopyFxText(routing_ == kParallel ? "LEFT" : "DRY", text);
        else if (v == 11)
            CopyFxText(routing_ == kParallel ? "RIGHT" : "WET", text);
        else
            std::snprintf(text, kFxTextLength, "%d/%d", 11 - v, v - 1);
        return;
    case 5:
    case 9: CopyFxText(FxModSourceNames[v], text); return;
    case 6:
    case 7:
    case 10:
    case 11: FormatFxInt(v, text); return;
    case 12: CopyFxText(v != 0 ? "ON" : "OFF", text); return;
    default: CopyFxText("", text); return;
    }
}

void CVpfx::getParameterName(int index, char* text) const
{
    if (index >= 0 && index < kSectionParams)
        CopyFxText(kSectionParamTable[index].name, text);
    else if (index >= kFirstFx1Param && index < kFirstFx2Param)
        current_[0]->getParameterName(index - kFirstFx1Param, text);
    else if (index >= kFirstFx2Param && index < kParameterCount)
        current_[1]->getParameterName(index - kFirstFx2Param, text);
    else
        CopyFxText("", text);
}

void CVpfx::setEffectParameter(int slot, int index, float x, int offset)
{
    if (index < 0 || index >= kEffectParams)
        return;
    CVpfxDsp& fx = *current_[slot];
    if (fx.isFadingOut()) {
        // Kept for the effect that is installed when the fade ends.
        stored_[slot][index] = x;
        return;
    }
    if (index == 4 || index == 8 || index == 12 || index == 16)
        fx.setParameter(index + 2, modSource_[NormalizedToIndex(x, kModSources, 0)], offset);
    fx.setParameter(index, x, offset);
}

void CVpfx::setModSourceValue(int source, float value, int offset)
{
    if (source < 0 || source >= kModSources)
        return;
    float v = value > 0.0f ? value : 0.0f;  // NaN reads 0
    if (v > 1.0f)
        v = 1.0f;
    // The instrument sends some sources every block: the same value again
    // would only queue the levels the effects already hold.
    if (resting_ && FxFloatBits(source == 0 ? 0.0f : v) == FxFloatBits(modSource_[source]))
        return;
    wake();
    modSource_[source] = source == 0 ? 0.0f : v;
    if (mix_[0].source == source)
        setParameter(7, modSource_[source], 0);
    if (mix_[1].source == source)
        setParameter(11, modSource_[source], 0);
    for (int s = 0; s < 2; ++s) {
        CVpfxDsp& fx = *current_[s];
        if (fx.isFadingOut())
            continue;
        for (int r = 0; r < 4; ++r)
            if (fx.getModSource(r) == source)
                fx.setParameter(6 + 4 * r, modSource_[source], offset);
    }
}

float CVpfx::getModSourceValue(int source) const
{
    return source >= 0 && source < kModSources ? modSource_[source] : 0.0f;
}

void CVpfx::setParameterValue(int unit, int index, int value, int offset)
{
    wake();
    if (unit == kUnitSection) {
        if (index >= 0 && index < kSectionParams)
            setParameter(index, SectionNormalized(index, value), 0);
        return;
    }
    if ((unit != kUnitFx1 && unit != kUnitFx2) || index < 0 || index >= kEffectParams)
        return;
    // During a switch the value belongs to the type selected next.
    const float x = poolObject(unit, selectedType_[unit]).valueToNormalized(index, value);
    setEffectParameter(unit, index, x, offset);
}

int CVpfx::getParameterValue(int unit, int index) const
{
    if (unit == kUnitSection)
        return index >= 0 && index < kSectionParams ? SectionIndex(index, section_[index]) : 0;
    if ((unit != kUnitFx1 && unit != kUnitFx2) || index < 0 || index >= kEffectParams)
        return 0;
    const CVpfxDsp& fx = *current_[unit];
    if (fx.isFadingOut())
        return poolObject(unit, selectedType_[unit]).normalizedToValue(index, stored_[unit][index]);
    return fx.normalizedToValue(index, fx.getParameter(index));
}

int CVpfx::getEffectParamDefault(int type, int index) const
{
    if (index < 0 || index >= kEffectParams)
        return 0;
    const CVpfxDsp& fx = poolObject(0, type);
    return fx.normalizedToValue(index, fx.getParameterDefault(index));
}

// ---------------------------------------------------------------------------
// Levels

void CVpfx::pushMixLevels(int mix, int offset)
{
    // While a routing change is pending every mix coefficient stays on its way
    // to 0: raised now, it would carry the old routing's paths at full level
    // into the switch. applyRouting pushes the levels once the fade is over.
    if (requestedRouting_ != routing_)
        return;
    const Mix& mx = mix_[mix];
    float a = 0.0f;
    float b = 0.0f;
    if (mx.level > 0) {
        const int l = mx.level > 11 ? 11 : mx.level;
        float d = mx.value * mx.amount + static_cast<float>(FxDryWetCurve[l - 1]) / 512.0f;
        if (!(d > 0.0f))
            d = 0.0f;
        if (d > kFxCoefMax)
            d = kFxCoefMax;
        a = kFxCoefMax - d;
        // Those FX1 types read buses C and D themselves: nothing wet reaches FX2.
        b = IsVocoderDelay(selectedType_[0]) && routing_ == kSeries ? 0.0f : d;
    }
    pushEvent(offset, &block_->mixTarget[2 * mix], FxSmoothTarget(a));
    pushEvent(offset, &block_->mixTarget[2 * mix + 1], FxSmoothTarget(b));
}

void CVpfx::setSlotGainTargets(int slot, float target)
{
    const int first = routing_ == kParallel ? 2 * slot : 0;
    block_->gainTarget[first] = FxSmoothTarget(target);
    block_->gainTarget[first + 1] = FxSmoothTarget(target);
}

void CVpfx::setAllGainTargets(float target)
{
    for (float& t : block_->gainTarget)
        t = FxSmoothTarget(target);
}

void CVpfx::setAllMixTargets(float target)
{
    for (float& t : block_->mixTarget)
        t = FxSmoothTarget(target);
}

void CVpfx::pushMasterTarget(int offset)
{
    float t = masterLevel_ * masterLevel_ * outputGain_;
    if (!IsFinite(t))
        t = 0.0f;
    pushEvent(offset, &block_->masterTarget, FxSmoothTarget(t));
}

void CVpfx::setMasterLevel(float level, int offset)
{
    wake();
    masterLevel_ = level;
    pushMasterTarget(offset);
}

void CVpfx::setOutputGain(float gain, int offset)
{
    wake();
    outputGain_ = gain;
    pushMasterTarget(offset);
}

void CVpfx::reset()
{
    wake();
    applyDueEvents(INT_MAX);
    queue_.clear();
    FxSectionBlock& b = *block_;
    for (int k = 0; k < 4; ++k)
        b.gain[k] = b.mix[k] = 0.0f;
    b.master = 0.0f;
    current_[0]->reset();
    current_[1]->reset();
}

// ---------------------------------------------------------------------------
// Switching

void CVpfx::installEffect(int slot)
{
    CVpfxDsp& fx = poolObject(slot, selectedType_[slot]);
    current_[slot] = &fx;
    fx.attachWorkBlock(workBlocks_[slot].get());
    fx.reset();
    fx.reinit();
    fx.setParameter(2, section_[12], 0);
    for (int i = 3; i < kEffectParams; ++i)
        fx.setParameter(i, stored_[slot][i], 0);
    for (int j = 0; j < kModSources; ++j)
        for (int r = 0; r < 4; ++r)
            if (fx.getModSource(r) == j)
                fx.setParameter(6 + 4 * r, modSource_[j], 0);
    setSlotGainTargets(slot, kTargetOne);
    // In SERIES the sub pair's gains belong to no slot. A routing request that
    // kept the routing (a chunk or program in SERIES while in SERIES) lowered
    // them with the rest; raised only by a change of routing, they would keep
    // buses C and D off the sub pair for good.
    if (routing_ == kSeries)
        block_->gainTarget[2] = block_->gainTarget[3] = FxSmoothTarget(kTargetOne);
    pushMixLevels(0, 0);
    pushMixLevels(1, 0);
}

void CVpfx::applyRouting()
{
    routing_ = requestedRouting_;
    setAllGainTargets(kTargetOne);
    pushMixLevels(0, 0);
    pushMixLevels(1, 0);
}

void CVpfx::endBlock()
{
    current_[0]->clearEvents();
    current_[1]->clearEvents();
    queue_.clear();
    if (requestedRouting_ != routing_) {
        const FxSectionBlock& b = *block_;
        bool quiet = current_[0]->isFadeOutDone() && current_[1]->isFadeOutDone();
        for (float g : b.gain)
            quiet = quiet && g <= kFxDenormalGuard;
        if (quiet) {
            applyRouting();
            installEffect(0);
            installEffect(1);
        }
        return;
    }
    for (int s = 0; s < 2; ++s)
        if (current_[s]->isFadeOutDone())
            installEffect(s);
}

// ---------------------------------------------------------------------------
// Audio

void CVpfx::processReplacing(float** inputs, float** outputs, int frames)
{
    for (int done = 0; done < frames;) {
        const int n = frames - done < kMaxFrames ? frames - done : kMaxFrames;
        if (resting_ && blockIsSilent(inputs, outputs, done, n)) {
            for (int c = 0; c < 4; ++c)
                FillWith(outputs[c] + done, n, restOutput_[c]);
            current_[0]->skipSilence(n);
            current_[1]->skipSilence(n);
            countSilence(n);
            done += n;
            continue;
        }
        resting_ = false;
        tailClear_[0] = tailClear_[1] = false;
        // A look at the whole state is due: its digests before and after a
        // block of silence tell whether it stands still.
        std::uint64_t before[2] = {};
        const bool probe = idleSkipping_ && blocksToCheck_ <= 1 && blockIsSilent(inputs, outputs, done, n) &&
                           sectionSettled() && effectDigests(before);
        runBlock(inputs, outputs, done, n);
        noteBlock(inputs, outputs, done, n, probe ? before : nullptr);
        endBlock();
        if (inputIsSilent(inputs, done, n))
            countSilence(n);
        else
            silentFrames_ = 0;
        done += n;
    }
}

// ---------------------------------------------------------------------------
// Rest

void CVpfx::setIdleSkipping(bool on)
{
    idleSkipping_ = on;
    wake();
}

void CVpfx::wake()
{
    resting_ = false;
    restCheckGap_ = kFirstRestCheck;
    blocksToCheck_ = kFirstRestCheck;
}

bool CVpfx::blockIsSilent(float** inputs, float** outputs, int offset, int n) const
{
    if (inputs == nullptr || outputs == nullptr || queue_.count() != 0)
        return false;
    std::uint32_t any = 0;
    for (int k = 0; k < 4; ++k) {
        if (inputs[k] == nullptr || outputs[k] == nullptr)
            return false;
        any |= BitsOfAll(inputs[k] + offset, n);
    }
    return any == 0;
}

bool CVpfx::inputIsSilent(float** inputs, int offset, int n)
{
    if (inputs == nullptr)
        return true;
    std::uint32_t any = 0;
    for (int k = 0; k < 4; ++k) {
        if (inputs[k] != nullptr)
            any |= BitsOfAll(inputs[k] + offset, n);
    }
    return any == 0;
}

void CVpfx::countSilence(int n)
{
    silentFrames_ += n;
    if (silentFrames_ < kTailCheckFrames)
        return;
    silentFrames_ %= kTailCheckFrames;
    for (int s = 0; s < 2; ++s) {
        if (tailClear_[s] || current_[s]->isFadingOut())
            continue;
        const CVpfxDsp::TailResult t = current_[s]->clearTailWithin(kTailLimit);
        tailClear_[s] = t != CVpfxDsp::kTailRinging;
        // The state has moved: it runs until it stands still again.
        if (t == CVpfxDsp::kTailCleared)
            resting_ = false;
    }
}

bool CVpfx::sectionSettled() const
{
    if (requestedRouting_ != routing_ || queue_.count() != 0)
        return false;
    const FxSectionBlock& b = *block_;
    auto still = [](float y, float k, float t) { return FxFloatBits(SmoothTowards(y, k, t)) == FxFloatBits(y); };
    for (int k = 0; k < 4; ++k)
        if (!still(b.gain[k], b.gainCoef[k], b.gainTarget[k]) || !still(b.mix[k], b.mixCoef[k], b.mixTarget[k]))
            return false;
    return still(b.master, b.masterCoef, b.masterTarget);
}

bool CVpfx::effectDigests(std::uint64_t digests[2]) const
{
    for (int s = 0; s < 2; ++s)
        if (current_[s]->isFadingOut() || !current_[s]->silentStateDigest(digests[s]))
            return false;
    return true;
}

void CVpfx::noteBlock(float** inputs, float** outputs, int offset, int n, const std::uint64_t* before)
{
    if (!idleSkipping_)
        return;
    // Silence in and one value on each output is counted (the clipper of
    // the delays with distortion gives a tiny constant for 0); the whole
    // state is looked at now and then, less often the longer a tail keeps it
    // from standing still.
    bool quiet = blockIsSilent(inputs, outputs, offset, n);
    for (int c = 0; c < 4 && quiet; ++c) {
        const std::uint32_t first = FxFloatBits(outputs[c][offset]);
        std::uint32_t differ = 0;
        for (int i = 1; i < n; ++i)
            differ |= FxFloatBits(outputs[c][offset + i]) ^ first;
        quiet = differ == 0;
    }
    if (!quiet) {
        wake();
        return;
    }
    if (--blocksToCheck_ > 0)
        return;
    std::uint64_t after[2] = {};
    if (before != nullptr && sectionSettled() && effectDigests(after) && after[0] == before[0] &&
        after[1] == before[1]) {
        // Standing still, every further block of silence gives these values.
        for (int c = 0; c < 4; ++c)
            restOutput_[c] = outputs[c][offset + n - 1];
        resting_ = true;
        return;
    }
    restCheckGap_ = restCheckGap_ < kMaxRestCheckGap ? 2 * restCheckGap_ : kMaxRestCheckGap;
    blocksToCheck_ = restCheckGap_;
}

void CVpfx::runBlock(float** inputs, float** outputs, int offset, int n)
{
    FxSectionBlock& b = *block_;
    for (int k = 0; k < 4; ++k) {
        const float* bus = inputs != nullptr && inputs[k] != nullptr ? inputs[k] + offset : nullptr;
        float* copy = b.buffers[4 + k];
        if (bus == nullptr)
            std::memset(copy, 0, sizeof(float) * static_cast<std::size_t>(n));
        else
            for (int i = 0; i < n; ++i)
                copy[i] = FiniteOrZero(bus[i]);
    }
    if (routing_ == kParallel)
        runParallel(outputs, offset, n);
    else
        runSeries(outputs, offset, n);
}

namespace {

void Store(float** outputs, int channel, int index, float value)
{
    if (outputs != nullptr && outputs[channel] != nullptr)
        outputs[channel][index] = value;
}

}  // namespace

void CVpfx::runParallel(float** outputs, int offset, int n)
{
    FxSectionBlock& b = *block_;
    float* const* buf = b.channels;
    for (int i = 0; i < n; ++i) {
        applyDueEvents(i);
        for (int k = 0; k < 4; ++k) {
            b.gain[k] = SmoothTowards(b.gain[k], b.gainCoef[k], b.gainTarget[k]);
            buf[k][i] = buf[4 + k][i] * b.gain[k];
        }
    }
    current_[0]->processReplacing(b.channels, b.channels, n, 0);
    // FX2 works in place on channels 2 and 3, whatever the caller's outputs.
    current_[1]->processReplacing(b.channels, b.channels, n, 2);
    const float gain = IsFinite(outputGain_) ? outputGain_ : 0.0f;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k)
            b.mix[k] = SmoothTowards(b.mix[k], b.mixCoef[k], b.mixTarget[k]);
        b.master = SmoothTowards(b.master, b.masterCoef, b.masterTarget);
        const float c = buf[2][i];
        const float d = buf[3][i];
        const float m = b.master;
        const int o = offset + i;
        Store(outputs, 0, o, ClipUnit((b.mix[0] * c + b.mix[2] * d + buf[0][i]) * m));
        Store(outputs, 1, o, ClipUnit((b.mix[1] * c + b.mix[3] * d + buf[1][i]) * m));
        Store(outputs, 2, o, ClipUnit(c * gain));
        Store(outputs, 3, o, ClipUnit(d * gain));
    }
}

void CVpfx::runSeries(float** outputs, int offset, int n)
{
    FxSectionBlock& b = *block_;
    float* const* buf = b.channels;
    const float* busC = buf[6];
    const float* busD = buf[7];
    const float gain = IsFinite(outputGain_) ? outputGain_ : 0.0f;
    for (int i = 0; i < n; ++i) {
        applyDueEvents(i);
        for (int k = 0; k < 4; ++k)
            b.gain[k] = SmoothTowards(b.gain[k], b.gainCoef[k], b.gainTarget[k]);
        buf[0][i] = buf[4][i] * b.gain[0];
        buf[1][i] = buf[5][i] * b.gain[1];
        // The sub pair needs no effect: stored here, with this sample's gains.
        Store(outputs, 2, offset + i, ClipUnit(busC[i] * SubLevel(b.gain[2]) * gain));
        Store(outputs, 3, offset + i, ClipUnit(busD[i] * SubLevel(b.gain[3]) * gain));
    }
    current_[0]->processReplacing(b.channels, b.channels, n, 0);
    // Channels 2 and 3 are idle in this routing: they keep each sample's dry
    // shares for the output stage.
    float* dryC = buf[2];
    float* dryD = buf[3];
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k)
            b.mix[k] = SmoothTowards(b.mix[k], b.mixCoef[k], b.mixTarget[k]);
        dryC[i] = b.mix[0];
        dryD[i] = b.mix[2];
        buf[0][i] = ClipUnit(buf[0][i] + b.mix[1] * busC[i]);
        buf[1][i] = ClipUnit(buf[1][i] + b.mix[3] * busD[i]);
    }
    current_[1]->processReplacing(b.channels, b.channels, n, 0);
    for (int i = 0; i < n; ++i) {
        b.master = SmoothTowards(b.master, b.masterCoef, b.masterTarget);
        const float m = b.master;
        const int o = offset + i;
        Store(outputs, 0, o, ClipUnit((buf[0][i] + dryC[i] * busC[i]) * m));
        Store(outputs, 1, o, ClipUnit((buf[1][i] + dryD[i] * busD[i]) * m));
    }
}
