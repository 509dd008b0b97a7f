#include "CMixEnvelope.h"

#include "CVoiceEngine.h"
#include "VoiceBlock.h"
#include "VpRecordLayout.h"

namespace {

const std::uint8_t kZeroPatch[vplayout::kPatchSize] = {};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::uint32_t Be16(const std::uint8_t* r, int n) { return static_cast<std::uint32_t>(r[n] << 8 | r[n + 1]); }
std::uint32_t Be32(const std::uint8_t* r, int n)
{
    return static_cast<std::uint32_t>(r[n]) << 24 | static_cast<std::uint32_t>(r[n + 1]) << 16 |
           static_cast<std::uint32_t>(r[n + 2]) << 8 | static_cast<std::uint32_t>(r[n + 3]);
}

const std::uint8_t* Patch(const VoiceControlLanes& c, int e)
{
    return c.patchRecord[e] != nullptr ? c.patchRecord[e] : kZeroPatch;
}

// Period counts of segments 0..6.
constexpr int kSegmentPeriods[7] = {
    vplayout::kPatchMixRateValue1, vplayout::kPatchMixRateValue2, vplayout::kPatchMixRateValue3,
    vplayout::kPatchMixRateBack3, vplayout::kPatchMixRateBack2, vplayout::kPatchMixRateBack1,
    vplayout::kPatchMixRateValue4,
};
// Start point of segments 0..5.
constexpr int kSegmentStartPoint[6] = {0, 1, 2, 3, 2, 1};
// Increment slot (0..3 of the four stored) and direction of segments 0..6.
constexpr int kSegmentIncrement[7] = {0, 1, 2, 2, 1, 0, 3};
constexpr bool kSegmentBackward[7] = {false, false, false, true, true, true, false};

int LoopMode(const std::uint8_t* t)
{
    const int mode = t[vplayout::kPatchLoop];
    return mode <= 6 ? mode : 0;    // unknown modes play as "OFF"
}

void StartSegment(VoiceControlLanes& c, int e, const std::uint8_t* t, int segment)
{
    c.mixSegment[e] = segment;
    c.mixPeriods[e] = static_cast<std::int32_t>(Be16(t, kSegmentPeriods[segment]));
    const int point = kSegmentStartPoint[segment];
    c.mixX[e] = static_cast<std::uint32_t>(t[vplayout::kPatchMixX + point]) << 24;
    c.mixY[e] = static_cast<std::uint32_t>(t[vplayout::kPatchMixY + point]) << 24;
}

void StartFinalSegment(VoiceControlLanes& c, int e, const std::uint8_t* t)
{
    c.mixSegment[e] = CMixEnvelope::kSegmentFinal;
    c.mixPeriods[e] = static_cast<std::int32_t>(Be16(t, vplayout::kPatchMixRateValue4));
    c.mixX[e] = static_cast<std::uint32_t>(t[vplayout::kPatchMixX + 3]) << 24;
    c.mixY[e] = static_cast<std::uint32_t>(t[vplayout::kPatchMixY + 3]) << 24;
}

void Advance(VoiceBlock& b, int e)
{
    VoiceControlLanes& c = b.control;
    const std::uint8_t* t = Patch(c, e);
    const int s = c.mixSegment[e];
    if (s < 0 || s > CMixEnvelope::kSegmentFinal) {
        c.mixSegment[e] = CMixEnvelope::kSegmentIdle;
        return;
    }
    const int slot = kSegmentIncrement[s];
    const std::uint32_t dx = Be32(t, vplayout::kPatchMixXIncrements + 4 * slot);
    const std::uint32_t dy = Be32(t, vplayout::kPatchMixYIncrements + 4 * slot);
    if (kSegmentBackward[s]) {
        c.mixX[e] -= dx;
        c.mixY[e] -= dy;
    } else {
        c.mixX[e] += dx;
        c.mixY[e] += dy;
    }
    if (--c.mixPeriods[e] > 0)
        return;
    if (s == CMixEnvelope::kSegmentFinal) {
        c.mixSegment[e] = CMixEnvelope::kSegmentIdle;
        return;
    }
    const int mode = LoopMode(t);
    int next = s + 1;
    if (s == 2) {
        next = (mode >= 1 && mode <= 3) ? mode - 1 : 3;
        if (mode == 0)
            c.mixRepeats[e] = 0;    // "OFF" never loops, whatever the repeat byte says
        if (c.mixRepeats[e] != CMixEnvelope::kEndlessRepeats && --c.mixRepeats[e] < 0) {
            c.mixRepeats[e] = 0;
            const int ampStage = c.ampStage[e];
            if (ampStage == 4 || ampStage == 5)
                StartFinalSegment(c, e, t);
            else
                c.mixSegment[e] = CMixEnvelope::kSegmentIdle;
            return;
        }
    } else if ((mode == 4 && s == 5) || (mode == 5 && s == 4) || (mode == 6 && s == 3)) {
        next = mode - 4;
    }
    if (next > 5) {
        // Only reachable with a record whose loop mode changed under a running note.
        c.mixSegment[e] = CMixEnvelope::kSegmentIdle;
        return;
    }
    StartSegment(c, e, t, next);
}

}  // namespace

std::int32_t CMixEnvelope::AxisPosition(int joystick, std::int32_t modulation, std::uint32_t position)
{
    const std::int64_t j = joystick >= 127 ? 128 : (joystick < 0 ? 0 : joystick);
    const std::int64_t v = (j * 256 + modulation - 0x4000) * 2 + static_cast<std::int64_t>(position >> 16);
    return static_cast<std::int32_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
}

void CMixEnvelope::QuadLevels(std::int32_t x, std::int32_t y, std::uint16_t out[4])
{
    const std::int32_t t = Clamp(x + y - 0xFFFF, -0x8000, 0x7FFF) + 0x8000;
    const std::int32_t u = Clamp(y - x, -0x8000, 0x7FFF) + 0x8000;
    const std::uint32_t a = (static_cast<std::uint32_t>(0xFFFF - t) * static_cast<std::uint32_t>(u)) >> 16;
    const std::uint32_t b = (static_cast<std::uint32_t>(0xFFFF - t) * static_cast<std::uint32_t>(0xFFFF - u)) >> 16;
    const std::uint32_t c = (static_cast<std::uint32_t>(0xFFFF - u) * static_cast<std::uint32_t>(t)) >> 16;
    out[0] = static_cast<std::uint16_t>(a);
    out[1] = static_cast<std::uint16_t>(b);
    out[2] = static_cast<std::uint16_t>(c);
    out[3] = static_cast<std::uint16_t>(0xFFFFu - (a + b + c));
}

void CMixEnvelope::WriteMixLevels(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes || engine.blocks[lane >> 2] == nullptr)
        return;
    VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    auto src = [&](int i) { return c.source[Clamp(c.mixSrc[i][e], 0, kSourceZero)][e] * c.mixAmount[i][e]; };
    const std::int32_t x = AxisPosition(engine.joystickX, src(0) + src(1), c.mixX[e]);
    auto setLevel = [&](int target, float level) {
        if (target < 0 || target >= CVoiceEngine::kMaxLanes || engine.blocks[target >> 2] == nullptr)
            return;
        engine.BlockOf(target).control.mixLevel[CVoiceEngine::ElementOf(target)] = level;
    };
    if (c.lanesPerNote[e] == 2) {
        const float second = static_cast<float>(x) / 65536.0f;
        c.mixLevel[e] = 1.0f - second;
        setLevel(c.partner[2][e], second);
    } else if (c.lanesPerNote[e] == 4) {
        const std::int32_t y = AxisPosition(engine.joystickY, src(2) + src(3), c.mixY[e]);
        std::uint16_t levels[4];
        QuadLevels(x, y, levels);
        for (int pos = 0; pos < 4; ++pos) {
            const float level = static_cast<float>(static_cast<std::uint32_t>(levels[pos]) * 65537u) / 4294967296.0f;
            if (pos == 0)
                c.mixLevel[e] = level;
            else
                setLevel(c.partner[pos][e], level);
        }
    } else {
        c.mixLevel[e] = 1.0f;
    }
}

void CMixEnvelope::Start(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes || engine.blocks[lane >> 2] == nullptr)
        return;
    VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    const int lanes = c.lanesPerNote[e];
    if (lanes != 2 && lanes != 4) {
        c.mixLevel[e] = 1.0f;
        c.mixSegment[e] = kSegmentIdle;
        return;
    }
    const std::uint8_t* t = Patch(c, e);
    c.mixX[e] = static_cast<std::uint32_t>(t[vplayout::kPatchMixX]) << 24;
    c.mixY[e] = lanes == 4 ? static_cast<std::uint32_t>(t[vplayout::kPatchMixY]) << 24 : 0u;
    c.mixSegment[e] = 0;
    c.mixPeriods[e] = static_cast<std::int32_t>(Be16(t, vplayout::kPatchMixRateValue1));
    c.mixRepeats[e] = t[vplayout::kPatchLoop] == 0 ? 0 : t[vplayout::kPatchRepeats];
    WriteMixLevels(engine, lane);
}

void CMixEnvelope::Release(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes || engine.blocks[lane >> 2] == nullptr)
        return;
    VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    if (c.firstLane[e] == 0 || (c.lanesPerNote[e] != 2 && c.lanesPerNote[e] != 4))
        return;
    if (c.mixSegment[e] == kSegmentIdle)
        StartFinalSegment(c, e, Patch(c, e));
}

void CMixEnvelope::UpdateMixEnvelopes(CVoiceEngine& engine)
{
    const int blocks = Clamp(engine.blockCount, 0, CVoiceEngine::kBlocks);
    for (int bi = engine.NextSoundingBlock(0); bi < blocks; bi = engine.NextSoundingBlock(bi + 1)) {
        VoiceBlock* b = engine.blocks[bi];
        if (b == nullptr)
            continue;
        for (int e = 0; e < 4; ++e) {
            if ((b->activeMask & (1u << e)) == 0)
                continue;
            VoiceControlLanes& c = b->control;
            const int lanes = c.lanesPerNote[e];
            if (lanes != 2 && lanes != 4) {
                c.mixLevel[e] = 1.0f;
                continue;
            }
            if (c.firstLane[e] == 0)
                continue;
            if (c.mixSegment[e] != kSegmentIdle)
                Advance(*b, e);
            // The joystick and the mix modulations move the levels while the
            // envelope holds as well.
            WriteMixLevels(engine, bi * 4 + e);
        }
    }
}
