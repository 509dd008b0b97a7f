#include "CVpfxDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

enum ParamKind { kNone, kFootswitch, kDryWet, kSource, kAmount, kValue };

ParamKind KindOf(int index)
{
    if (index == 2)
        return kFootswitch;
    if (index == 3)
        return kDryWet;
    if (index < 4 || index > 18)
        return kNone;
    switch ((index - 4) % 4) {
    case 0: return kSource;
    case 1: return kAmount;
    case 2: return kValue;
    default: return kNone;
    }
}

int RouteOf(int index) { return (index - 4) / 4; }

struct Range {
    int min;
    int max;
};

Range RangeOf(ParamKind kind)
{
    switch (kind) {
    case kFootswitch: return {0, 1};
    case kDryWet: return {0, 100};
    case kSource: return {0, 14};
    case kAmount: return {-15, 15};
    case kValue: return {0, 127};
    default: return {0, 0};
    }
}

const char* const kCommonNames[20] = {"", "", "(footswitch)", "Dry/Wet", "Dry/Wet Src", "Dry/Wet Amt", "Dry/Wet Val",
                                      "", "(DMod2 Src)", "(DMod2 Amt)", "(DMod2 Val)", "", "(DMod3 Src)", "(DMod3 Amt)",
                                      "(DMod3 Val)", "", "(DMod4 Src)", "(DMod4 Amt)", "(DMod4 Val)", ""};

FxWorkBlock* OwnBlock(FxWorkBlock* given)
{
    if (given != nullptr)
        return given;
    FxWorkBlock* block = AllocFxWorkBlock();
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

}  // namespace

float FxAmountFactor(int amount)
{
    int a = amount;
    if (amount > 8)
        a = amount + 1;
    else if (amount < -8)
        a = amount - 1;
    return static_cast<float>(a) / 16.0f;
}

CVpfxDsp::CVpfxDsp(FxWorkBlock* block, QueueSource queue, int effectType)
    : workBlock_(OwnBlock(block)), ownedBlock_(block == nullptr ? workBlock_ : nullptr), queue_(queue.shared),
      ownsQueue_(queue.shared == nullptr), effectType_(effectType)
{
    if (queue_ != nullptr)
        return;
    try {
        queue_ = new FxEventQueue(queue.capacity);
    } catch (...) {
        FreeFxWorkBlock(ownedBlock_);
        throw;
    }
}

CVpfxDsp::~CVpfxDsp()
{
    if (ownsQueue_)
        delete queue_;
    FreeFxWorkBlock(ownedBlock_);
}

const char* CVpfxDsp::effectName() const { return FxEffectTypeName(effectType_); }

int CVpfxDsp::getModSource(int route) const
{
    if (route < 0 || route > 3)
        return 0;
    return common().dmodSource[route];
}

float CVpfxDsp::valueToNormalized(int index, int value) const
{
    const ParamKind kind = KindOf(index);
    if (kind == kNone)
        return 0.0f;
    const Range r = RangeOf(kind);
    return ValueToNormalized(static_cast<float>(value), static_cast<float>(r.min), static_cast<float>(r.max));
}

int CVpfxDsp::normalizedToValue(int index, float x) const
{
    const ParamKind kind = KindOf(index);
    if (kind == kNone)
        return 0;
    const Range r = RangeOf(kind);
    return NormalizedToIndex(x, r.max - r.min + 1, r.min);
}

float CVpfxDsp::routeAmountFactor(int route) const
{
    if (route < 0 || route > 3)
        return 0.0f;
    return FxAmountFactor(NormalizedToIndex(common().dmodAmount[route], 31, -15));
}

void CVpfxDsp::startFadeOut()
{
    setParameter(3, 0.0f, 0);
    setParameter(6, 0.0f, 0);
    fadingOut_ = true;
}

bool CVpfxDsp::isFadeOutDone() const { return fadingOut_ && isWetSilent(); }

bool CVpfxDsp::isFadingOut() const { return fadingOut_; }

bool CVpfxDsp::isWetSilent() const { return common().smoothed[0] <= kFxDenormalGuard; }

float CVpfxDsp::setParameter(int index, float x, int sampleOffset)
{
    const ParamKind kind = KindOf(index);
    if (kind == kNone)
        return x;
    FxCommonArea& c = common();
    const Range range = RangeOf(kind);
    const int v = NormalizedToIndex(x, range.max - range.min + 1, range.min);
    const float n = ValueToNormalized(static_cast<float>(v), static_cast<float>(range.min), static_cast<float>(range.max));
    const int route = RouteOf(index);
    switch (kind) {
    case kFootswitch:
        c.footswitch = v;
        return n;
    case kDryWet:
        c.dryWet = static_cast<float>(v) / 100.0f;
        pushWetLevel(sampleOffset);
        return c.dryWet;
    case kSource:
        c.dmodSource[route] = v;
        updateModValue(route);
        if (route == 0)
            pushWetLevel(sampleOffset);
        return static_cast<float>(v) / 14.0f;
    case kAmount:
        c.dmodAmount[route] = n;
        if (route == 0) {
            dmodAmountFactor_ = FxAmountFactor(v);
            pushWetLevel(sampleOffset);
        }
        return n;
    case kValue:
        c.dmodValue[route] = static_cast<float>(v) / 127.0f;
        updateModValue(route);
        if (route == 0)
            pushWetLevel(sampleOffset);
        return c.dmodValue[route];
    default:
        return x;
    }
}

float CVpfxDsp::getParameter(int index) const
{
    const FxCommonArea& c = common();
    switch (KindOf(index)) {
    case kFootswitch: return ValueToNormalized(static_cast<float>(c.footswitch), 0.0f, 1.0f);
    case kDryWet: return c.dryWet;
    case kSource: return static_cast<float>(c.dmodSource[RouteOf(index)]) / 14.0f;
    case kAmount: return c.dmodAmount[RouteOf(index)];
    case kValue: return c.dmodValue[RouteOf(index)];
    default: return 0.0f;
    }
}

float CVpfxDsp::getParameterDefault(int index) const
{
    switch (KindOf(index)) {
    case kDryWet: return 1.0f;
    case kAmount: return 0.5f;
    default: return 0.0f;
    }
}

void CVpfxDsp::getParameterLabel(int, char* text) const { CopyFxText("", text); }

void CVpfxDsp::getParameterDisplay(int index, char* text, float x) const
{
    if (text == nullptr)
        return;
    const ParamKind kind = KindOf(index);
    const int v = normalizedToValue(index, x);
    switch (kind) {
    case kFootswitch: CopyFxText(v != 0 ? "ON" : "OFF", text); return;
    case kDryWet:
        if (v == 0)
            CopyFxText("DRY", text);
        else if (v == 100)
            CopyFxText("WET", text);
        else
            std::snprintf(text, kFxTextLength, "%ld/%ld", static_cast<long>(100 - v), static_cast<long>(v));
        return;
    case kSource: CopyFxText(FxModSourceNames[v], text); return;
    case kAmount:
    case kValue: FormatFxInt(v, text); return;
    default: CopyFxText("", text); return;
    }
}

void CVpfxDsp::getParameterName(int index, char* text) const
{
    CopyFxText(index >= 0 && index < 20 ? kCommonNames[index] : "", text);
}

void CVpfxDsp::pushWetLevel(int sampleOffset)
{
    FxCommonArea& c = common();
    const float s = FxDryWetLevel(c.dryWet);
    const float m = c.dmodEffective[0] * kFxModScale * dmodAmountFactor_;
    float w = s + m;
    if (w < 0.0f)
        w = 0.0f;
    if (w > kFxCoefMax)
        w = kFxCoefMax;
    pushEvent(sampleOffset, &c.target[0], FxSmoothTarget(w));
}

void CVpfxDsp::updateModValue(int route)
{
    if (route < 0 || route > 3)
        return;
    FxCommonArea& c = common();
    c.dmodEffective[route] = c.dmodSource[route] != 0 ? c.dmodValue[route] : 0.0f;
}

void CVpfxDsp::reset()
{
    queue_->applyDue(INT_MAX);
    clearEvents();
    for (float& s : common().smoothed)
        s = 0.0f;
}

void CVpfxDsp::reinit() { fadingOut_ = false; }

void CVpfxDsp::clearEvents() { queue_->clear(); }

void CVpfxDsp::attachWorkBlock(FxWorkBlock* block)
{
    if (block == nullptr)
        return;
    workBlock_ = block;
    InitFxCommonArea(block->common);
}

std::uint64_t CVpfxDsp::Digest(std::uint64_t digest, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = digest ^ (bytes * 0x9E3779B97F4A7C15ull);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * 0xC4CEB9FE1A85EC53ull;
    return h;
}

std::uint64_t CVpfxDsp::commonDigest(std::uint64_t stateDigest) const
{
    return Digest(stateDigest, &workBlock_->common, sizeof(FxCommonArea));
}

bool CVpfxDsp::RingIsConstant(const float* ring, int lanes, int frames)
{
    const std::size_t n = static_cast<std::size_t>(lanes) * static_cast<std::size_t>(frames);
    std::uint32_t differ = 0;
    for (std::size_t i = static_cast<std::size_t>(lanes); i < n; ++i)
        differ |= FxFloatBits(ring[i]) ^ FxFloatBits(ring[i - static_cast<std::size_t>(lanes)]);
    return differ == 0;
}

CVpfxDsp::TailResult CVpfxDsp::TailOf(const float* values, std::size_t count, float limit)
{
    bool outside = false;
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < count; ++i) {
        outside |= !(values[i] <= limit && values[i] >= -limit);
        any |= FxFloatBits(values[i]);
    }
    return outside ? kTailRinging : any != 0 ? kTailCleared : kTailClear;
}
