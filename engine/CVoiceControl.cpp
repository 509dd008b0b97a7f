#include "CVoiceControl.h"

#include "CMixEnvelope.h"
#include "CVoiceControlTables.h"
#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "VoiceBlock.h"
#include "VpRecordLayout.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CALDERAPHON_CONTROL_SSE 1
#endif

namespace {

using Tables = CVoiceControlTables;

// Per-sample steps of the ramps the render advances.
constexpr float kSegmentStep = 0.00244140625f;  // 1 / 409.6: a segment's target in ~434 samples
constexpr float kSustainStep = 0.032f;
constexpr float kDampFadeStep = 0.00032f;
constexpr float kEnvEnd = 0.001f;
constexpr float kResetRate = 0.0024413688f;
constexpr float kQuadPanGain = 0.7098039f;
constexpr std::int32_t kPitchLimitIndex = 175;

// Records may be missing (a part without a patch, a stolen reference): read
// a record of zero bytes then, never through a null pointer.
const std::uint8_t kZeroRecord[vplayout::kPatchSize] = {};

const std::uint8_t* Rec(const std::uint8_t* r) { return r != nullptr ? r : kZeroRecord; }
int U8(const std::uint8_t* r, int n) { return r[n]; }
int S8(const std::uint8_t* r, int n) { return static_cast<std::int8_t>(r[n]); }

// Selector byte of a (source, amount) pair: 0..12, anything else the zero source.
std::int32_t Selector(int byte)
{
    return (byte >= 0 && byte <= kSourcePedal) ? byte : kSourceZero;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool LaneOk(const CVoiceEngine& engine, int lane)
{
    return lane >= 0 && lane < CVoiceEngine::kMaxLanes && engine.blocks[lane >> 2] != nullptr;
}

std::int32_t Src(const VoiceControlLanes& c, int e, std::int32_t selector)
{
    return c.source[Clamp(selector, 0, kSourceZero)][e];
}

void RefreshControllers(const CVoiceEngine& engine, VoiceControlLanes& c, int e)
{
    const int key = c.source[kSourceKey][e] & 127;
    const int at = Clamp(engine.channelPressure + engine.polyPressure[key], 0, 127);
    c.source[kSourceAftertouch][e] = at;
    c.source[kSourceAftertouchWheel][e] = Clamp(at + engine.modWheel, 0, 127);
    c.source[kSourceWheel][e] = engine.modWheel;
    c.source[kSourceMidi1][e] = engine.midi1;
    c.source[kSourceMidi2][e] = engine.midi2;
    c.source[kSourcePedal][e] = engine.footPedal;
    c.source[kSourceZero][e] = 0;
}

// Raw LFO value of a shape at the present phase (before the depth rule).
std::int32_t LfoShapeValue(const VoiceControlLanes& c, int l, int e)
{
    const std::int32_t p = static_cast<std::int16_t>(static_cast<std::uint16_t>(c.lfoPhase[l][e]));
    const std::uint32_t u = c.lfoPhase[l][e] & 0xFFFFu;
    switch (c.lfoShape[l][e]) {
    case 0: {
        const std::int32_t v = 2 * (p < 0 ? -(p >> 8) - 64 : (p >> 8) - 64);
        return Clamp(v, -127, 127);
    }
    case 1:
        return p < 0 ? 0 : 127;
    case 2:
    case 3:
        return static_cast<std::int32_t>(u >> 9);
    case 4:
        return c.lfoHeld[l][e];
    default:
        return 0;
    }
}

std::int32_t LfoDepthOutput(const VoiceControlLanes& c, int l, int e, std::int32_t raw)
{
    const std::int32_t t = ((Src(c, e, c.lfoDepthSrc[l][e]) * c.lfoDepthAmount[l][e]) >> 7) + (c.lfoDepth[l][e] >> 16);
    const std::int32_t signedRaw = static_cast<std::int8_t>(static_cast<std::uint8_t>(raw & 0xFF));
    return (Clamp(t, -128, 127) * signedRaw) >> 7;
}

// Pitch-ramp contribution at a ramp position.
std::int32_t RampValue(const VoiceControlLanes& c, int e, std::uint32_t position)
{
    const std::int32_t amount = c.rampAmount[e];
    if (amount == 0)
        return 0;
    const std::int32_t curve = 0xFFFF - Tables::SweepCurve(static_cast<int>((position >> 8) & 0xFF));
    const std::int32_t magnitude = (std::abs(amount) * curve) >> 16;
    return amount < 0 ? -magnitude : magnitude;
}

// Advances the ramp by one update and returns what it adds.
std::int32_t AdvanceRamp(VoiceControlLanes& c, int e)
{
    if (c.rampAmount[e] == 0)
        return 0;
    const std::uint32_t next = c.rampPosition[e] + c.rampRate[e];
    if (next < 0x10000u) {
        c.rampPosition[e] = next;
        return RampValue(c, e, next);
    }
    c.rampAmount[e] = 0;
    c.rampRate[e] = 0xFFFF;
    return 0;
}

// What the ramp adds at its next step, without taking it: a freshly bound
// oscillator starts where the ramp goes, and a ramp that is over at its first
// step adds nothing at all.
std::int32_t PeekRamp(const VoiceControlLanes& c, int e)
{
    if (c.rampAmount[e] == 0)
        return 0;
    const std::uint32_t next = c.rampPosition[e] + c.rampRate[e];
    return next < 0x10000u ? RampValue(c, e, next) : 0;
}

std::int32_t BendAmount(const CVoiceEngine& engine, const VoiceControlLanes& c, int e)
{
    const std::int32_t range = c.bendRange[e] >= 0 ? c.bendRange[e] : engine.live.bendRange;
    return engine.pitchBend * range;
}

void WritePitch(CVoiceEngine& engine, VoiceBlock& b, int e, int osc, std::int32_t bend, std::int32_t ramp)
{
    VoiceControlLanes& c = b.control;
    const std::int32_t pitch = c.legatoOffset[e] + c.glideCurrent[osc][e] + bend + ramp;
    c.pitch[osc][e] = pitch;
    b.render.oscIncrement[osc][e] = CVoiceControl::PitchIncrement(engine, pitch);
}

void SetSegment(float& start, float& delta, float& rate, float from, float to, float segmentRate)
{
    start = from;
    delta = to - from;
    rate = segmentRate;
}

float SegmentTarget(float start, float delta, float phase)
{
    if (delta >= 0.0f)
        return start + delta * phase;
    return start + delta * Tables::Fall(Clamp(static_cast<int>(phase * 255.0f), 0, 255));
}

int BankGroup(int bankCode) { return bankCode <= 10 ? 0 : bankCode - 10; }

void EndLane(CVoiceEngine& engine, VoiceBlock& b, int e)
{
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    r.ampStep[e] = r.ampTarget[e] = r.ampValue[e] = 0.0f;
    c.ampRate[e] = 0.0f;
    for (int o = 0; o < 2; ++o)
        r.oscLevelStep[o][e] = r.oscLevelTarget[o][e] = r.oscLevelValue[o][e] = 0.0f;
    // A hard-synced first lane keeps running while a partner it restarts sounds.
    if (c.firstLane[e] != 0 && c.hardSync[e] != 0) {
        const int lanes = c.lanesPerNote[e];
        for (int pos = 1; pos < 4; ++pos) {
            if (lanes == 2 && pos != 2)
                continue;
            if (lanes != 2 && lanes != 4)
                continue;
            const int p = c.partner[pos][e];
            if (p >= 0 && LaneOk(engine, p) && engine.LaneActive(p))
                return;
        }
    }
    b.activeMask &= ~(1u << e);
}

// ENV 1, every 434 samples.
void UpdateEnv1(VoiceBlock& b, int e)
{
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    const int stage = c.env1Stage[e];
    if (stage == 5) {
        r.env1Value[e] = r.env1Target[e] = c.env1Levels[4][e];
        r.env1Step[e] = 0.0f;
    } else if (stage != 3) {
        c.env1Phase[e] += c.env1Rate[e];
        bool inSegment = true;
        if (c.env1Phase[e] >= 1.0f) {
            c.env1Phase[e] = 0.0f;
            switch (stage) {
            case 0:
                c.env1Stage[e] = 1;
                SetSegment(c.env1Start[e], c.env1Delta[e], c.env1Rate[e], c.env1Levels[1][e], c.env1Levels[2][e],
                           c.env1Rates[1][e]);
                break;
            case 1:
                c.env1Stage[e] = 2;
                SetSegment(c.env1Start[e], c.env1Delta[e], c.env1Rate[e], c.env1Levels[2][e], c.env1Levels[3][e],
                           c.env1Rates[2][e]);
                break;
            case 2:
                // Hold at L3: the last segment lands on it.
                c.env1Stage[e] = 3;
                r.env1Target[e] = c.env1Levels[3][e];
                r.env1Step[e] = (r.env1Target[e] - r.env1Value[e]) * kSegmentStep;
                inSegment = false;
                break;
            default: {
                c.env1Stage[e] = 5;
                const float l4 = c.env1Levels[4][e];
                const float diff = l4 - r.env1Value[e];
                r.env1Target[e] = l4;
                if (diff > kEnvEnd || diff < -kEnvEnd) {
                    r.env1Step[e] = diff * kDampFadeStep;
                } else {
                    r.env1Value[e] = l4;
                    r.env1Step[e] = 0.0f;
                }
                inSegment = false;
                break;
            }
            }
        }
        if (inSegment) {
            r.env1Target[e] = SegmentTarget(c.env1Start[e], c.env1Delta[e], c.env1Phase[e]);
            r.env1Step[e] = (r.env1Target[e] - r.env1Value[e]) * kSegmentStep;
        }
    }
    c.source[kSourceEnv1][e] = static_cast<std::int32_t>(static_cast<float>(c.env1Amount[e]) * r.env1Value[e] * 0.5f);
}

// Amplifier envelope, every 434 samples; false when the lane ended.
bool UpdateAmp(CVoiceEngine& engine, VoiceBlock& b, int e)
{
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    const int stage = c.ampStage[e];
    if (stage == 5) {
        if (r.ampValue[e] >= kEnvEnd) {
            r.ampTarget[e] = 0.0f;
            r.ampStep[e] = -kSustainStep;
            return true;
        }
        EndLane(engine, b, e);
        return false;
    }
    if (stage == 3)
        return true;
    c.ampPhase[e] += c.ampRate[e];
    if (c.ampPhase[e] >= 1.0f) {
        c.ampPhase[e] = 0.0f;
        switch (stage) {
        case 0:
            c.ampStage[e] = 1;
            SetSegment(c.ampStart[e], c.ampDelta[e], c.ampRate[e], c.ampLevels[1][e], c.ampLevels[2][e],
                       c.ampRates[1][e]);
            break;
        case 1:
            c.ampStage[e] = 2;
            SetSegment(c.ampStart[e], c.ampDelta[e], c.ampRate[e], c.ampLevels[2][e], c.ampLevels[3][e],
                       c.ampRates[2][e]);
            break;
        case 2:
            c.ampStage[e] = 3;
            r.ampTarget[e] = c.ampLevels[3][e];
            r.ampStep[e] = r.ampTarget[e] >= r.ampValue[e] ? kSustainStep : -kSustainStep;
            return true;
        default:
            c.ampStage[e] = 5;
            if (r.ampValue[e] >= kEnvEnd) {
                r.ampTarget[e] = 0.0f;
                r.ampStep[e] = -kDampFadeStep;
                return true;
            }
            EndLane(engine, b, e);
            return false;
        }
    }
    r.ampTarget[e] = SegmentTarget(c.ampStart[e], c.ampDelta[e], c.ampPhase[e]);
    r.ampStep[e] = (r.ampTarget[e] - r.ampValue[e]) * kSegmentStep;
    return true;
}

float CutoffWithMods(const VoiceControlLanes& c, int e)
{
    const std::int32_t mod = Src(c, e, c.cutoffSrc[1][e]) * c.cutoffAmount[1][e] +
                             Src(c, e, c.cutoffSrc[0][e]) * c.cutoffAmount[0][e];
    float z = static_cast<float>(mod) * 6.103515625e-05f + c.baseCutoff[e];
    z = ClampF(z, 0.0f, 1.0f);
    return z < 1e-5f ? 0.0f : z;
}

int FilterIndex(float z) { return Clamp(static_cast<int>(z * 8191.0f), 0, CVoiceEngine::kFilterEntries - 1); }

void UpdateCutoff(const CVoiceEngine& engine, VoiceBlock& b, int e)
{
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    const float z = CutoffWithMods(c, e);
    if (c.resonanceOn[e] != 0) {
        const int i = FilterIndex(z);
        const float oldPole = r.poleTarget[e];
        r.poleValue[e] = oldPole;
        r.poleTarget[e] = engine.poleTable[i];
        r.poleStep[e] = (r.poleTarget[e] - oldPole) * kSegmentStep;
        const float oldComp = r.compTarget[e];
        r.compValue[e] = oldComp;
        r.compTarget[e] = -engine.phaseCompTable[i];
        r.compStep[e] = (r.compTarget[e] - oldComp) * kSegmentStep;
    } else {
        r.resonanceGain[e] = 0.0f;
        r.compStep[e] = r.compTarget[e] = r.compValue[e] = 0.0f;
        const float oldPole = r.poleTarget[e];
        r.poleValue[e] = oldPole;
        r.poleTarget[e] = 1.0f - z;
        r.poleStep[e] = (1.0f - z - oldPole) * kSegmentStep;
    }
}

void UpdatePitch(CVoiceEngine& engine, VoiceBlock& b, int e)
{
    VoiceControlLanes& c = b.control;
    const std::int32_t ramp = AdvanceRamp(c, e);
    const std::int32_t bend = BendAmount(engine, c, e);
    for (int o = 0; o < 2; ++o) {
        c.glideCurrent[o][e] += (c.glideTarget[o][e] - c.glidePrevious[o][e]) >> 2;
        WritePitch(engine, b, e, o, bend, ramp);
    }
}

void UpdateLfo(CVoiceEngine& engine, VoiceControlLanes& c, int l, int e)
{
    if (c.lfoDelay[l][e] > 0) {
        --c.lfoDelay[l][e];
    } else if (c.lfoFadeSteps[l][e] > 0) {
        --c.lfoFadeSteps[l][e];
        c.lfoDepth[l][e] = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.lfoDepth[l][e]) +
                                                     static_cast<std::uint32_t>(c.lfoFadeIncrement[l][e]));
    }
    const int index = ((Src(c, e, c.lfoRateSrc[l][e]) * c.lfoRateAmount[l][e]) >> 7) + c.lfoBaseRate[l][e];
    const std::uint32_t inc = static_cast<std::uint32_t>(Tables::LfoRate(index));
    const std::uint32_t old = c.lfoPhase[l][e] & 0xFFFFu;
    if (c.lfoShape[l][e] == 3) {
        c.lfoPhase[l][e] = (old - inc) & 0xFFFFu;
    } else {
        const std::uint32_t next = (old + inc) & 0xFFFFu;
        if (c.lfoShape[l][e] == 4 && (old & 0x8000u) == 0 && (next & 0x8000u) != 0) {
            CVoiceControl::NextRandom(engine.randomState);
            c.lfoHeld[l][e] = engine.randomState >> 8;
        }
        c.lfoPhase[l][e] = next;
    }
    c.lfoOutput[l][e] = LfoDepthOutput(c, l, e, LfoShapeValue(c, l, e));
    c.source[kSourceLfo1 + l][e] = c.lfoOutput[l][e];
}

bool LaneSounds(const CVoiceEngine& engine, int lane)
{
    if (!LaneOk(engine, lane) || !engine.LaneActive(lane))
        return false;
    const VoiceBlock& b = engine.BlockOf(lane);
    const int e = CVoiceEngine::ElementOf(lane);
    if (b.render.crossfadeMode[e] != 0 && b.render.seqState[e] != -1)
        return true;
    return !CVoiceRender::IsParked(b.render, e, 0);
}

// A poly note whose one-shot samples have all ended frees its lanes.
void EndSilentPolyNote(CVoiceEngine& engine, int lane)
{
    VoiceBlock& b = engine.BlockOf(lane);
    const int e = CVoiceEngine::ElementOf(lane);
    const VoiceControlLanes& c = b.control;
    if (c.firstLane[e] == 0)
        return;
    const std::uint8_t* part = c.partRecord[e];
    if (part == nullptr || (part[vplayout::kPartModeBits] & 0x0C) != 4)
        return;
    int partners[3];
    for (int pos = 1; pos < 4; ++pos)
        partners[pos - 1] = c.partner[pos][e];
    bool any = LaneSounds(engine, lane);
    for (int p : partners) {
        if (p < 0 || p == lane || !LaneOk(engine, p))
            continue;
        if (LaneSounds(engine, p))
            any = true;
        else if (engine.LaneActive(p))
            engine.KillLane(p);
    }
    if (!any) {
        engine.KillLane(lane);
        for (int p : partners)
            if (p >= 0 && p != lane)
                engine.KillLane(p);
    }
}

std::int32_t MicroOffsetFor(const CVoiceEngine& engine, const VoiceControlLanes& c, int e, int key)
{
    const int scale = c.scale[e];
    const int gt = engine.live.transpose;
    if (scale == 1)
        return c.microOffset[e];    // random per note: keep the note's own
    if (scale == 2 || scale == 3)
        return Tables::Micro(scale, Tables::FlooredMod(key + gt - c.scaleKey[e] + 12, 12));
    if (scale >= 4 && scale <= 15) {
        const int v = engine.live.userScales[scale - 4][Tables::FlooredMod(key + gt, 12)];
        return Tables::Fine99(Clamp(v, -99, 99));
    }
    return 0;
}

std::int64_t SlopeScaled(const CVoiceEngine& engine, const VoiceControlLanes& c, int e, int key, std::int32_t micro)
{
    const std::int64_t d =
        static_cast<std::int64_t>(engine.live.transpose + key + c.transpose[e] - 60) * 128 + micro;
    const std::int64_t scaled = d * 2 * static_cast<std::int64_t>(Tables::KeyTrack(c.slope[e]));
    return c.slope[e] < 0 ? -scaled : scaled;
}

void SetLevelRamps(const CVoiceEngine& engine, VoiceBlock& b, int lane, int e)
{
    for (int o = 0; o < 2; ++o) {
        const float target = CVoiceControl::AmpLevelTarget(engine, lane, o);
        b.render.oscLevelValue[o][e] = 0.0f;
        b.render.oscLevelTarget[o][e] = target;
        b.render.oscLevelStep[o][e] = target / 16.0f;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------

std::int32_t CVoiceControl::VelocityScale(int sensitivity, int velocity)
{
    return sensitivity < 0 ? -(velocity * sensitivity) : sensitivity * (127 - velocity);
}

std::uint16_t CVoiceControl::NextRandom(std::uint16_t& state)
{
    const std::uint16_t s = state;
    const std::uint16_t a = static_cast<std::uint16_t>(s << 1);
    const std::uint16_t b = static_cast<std::uint16_t>(s << 4);
    const std::uint16_t swapped = static_cast<std::uint16_t>((b << 8) | (b >> 8));
    const std::uint16_t r = static_cast<std::uint16_t>(s ^ a ^ b ^ swapped);
    state = (r & 0x8000u) != 0 ? static_cast<std::uint16_t>(a + 1) : a;
    return r;
}

std::int32_t CVoiceControl::MicroTuneOffset(CVoiceEngine& engine, int lane, int key)
{
    if (!LaneOk(engine, lane))
        return 0;
    const VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    if (c.scale[e] == 1) {
        NextRandom(engine.randomState);
        return (engine.randomState >> 8) & 7;
    }
    return MicroOffsetFor(engine, c, e, key);
}

std::int64_t CVoiceControl::SlopeScaledPitch(const CVoiceEngine& engine, int lane, int key)
{
    if (!LaneOk(engine, lane))
        return 0;
    const VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    return SlopeScaled(engine, c, e, key, c.microOffset[e]);
}

std::int32_t CVoiceControl::FineSum(const CVoiceEngine& engine, int lane, int osc)
{
    if (!LaneOk(engine, lane) || osc < 0 || osc > 1)
        return 0;
    const VoiceBlock& b = engine.BlockOf(lane);
    const VoiceControlLanes& c = b.control;
    const int e = CVoiceEngine::ElementOf(lane);
    return Tables::Fine99(c.detune[e]) + Tables::Fine99(c.waveFine[e]) + Tables::Fine99(b.render.oscStepFine[osc][e]) +
           ((Src(c, e, c.pitchSrc[0][e]) * c.pitchAmount[0][e]) >> 3) +
           ((Src(c, e, c.pitchSrc[1][e]) * c.pitchAmount[1][e]) >> 3);
}

float CVoiceControl::PitchIncrement(const CVoiceEngine& engine, std::int32_t pitch)
{
    const std::uint32_t p = static_cast<std::uint32_t>(pitch) & 0xFFFFu;
    const std::uint32_t i = ((p >> 7) - 116u) & 0xFFu;
    const bool over = i > static_cast<std::uint32_t>(kPitchLimitIndex);
    const double inc = engine.fineTable[over ? 0 : (p & 127u)] * engine.semitoneTable[over ? 176 : i] *
                       static_cast<double>(engine.live.tuningRatio);
    return static_cast<float>(inc);
}

void CVoiceControl::SetOscillatorPitch(CVoiceEngine& engine, int lane, int osc, std::int32_t pitch)
{
    if (!LaneOk(engine, lane) || osc < 0 || osc > 1)
        return;
    VoiceBlock& b = engine.BlockOf(lane);
    const int e = CVoiceEngine::ElementOf(lane);
    VoiceControlLanes& c = b.control;
    c.glidePrevious[osc][e] = c.glideCurrent[osc][e] = c.glideTarget[osc][e] = pitch;
    c.fineSum[osc][e] = FineSum(engine, lane, osc);
    WritePitch(engine, b, e, osc, BendAmount(engine, c, e), PeekRamp(c, e));
}

float CVoiceControl::AmpLevelTarget(const CVoiceEngine& engine, int lane, int osc)
{
    if (!LaneOk(engine, lane) || osc < 0 || osc > 1)
        return 0.0f;
    const VoiceBlock& b = engine.BlockOf(lane);
    const VoiceControlLanes& c = b.control;
    const int e = CVoiceEngine::ElementOf(lane);
    if (c.muted[e] != 0)
        return 0.0f;
    const std::int32_t a0 = c.ampAmount[0][e];
    const std::int32_t a1 = c.ampAmount[1][e];
    const std::int32_t headroom = 0x7F00 - std::min(std::abs(a0) + std::abs(a1), 127) * 256;
    const std::int32_t sum =
        (Src(c, e, c.ampSrc[1][e]) * a1 + Src(c, e, c.ampSrc[0][e]) * a0) * 2 + headroom + b.render.oscLevelTrim[osc][e];
    return Tables::AmpCurve(Clamp(sum, 0, 0x7FFF) >> 8) * c.baseLevel[e] * c.mixLevel[e];
}

std::int32_t CVoiceControl::LegatoDifference(CVoiceEngine& engine, int lane, int key)
{
    if (!LaneOk(engine, lane))
        return 0;
    const VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    const std::int64_t scaled = SlopeScaled(engine, c, e, key, MicroOffsetFor(engine, c, e, key)) >> 16;
    return static_cast<std::int32_t>(scaled) - c.startPitch[e];
}

void CVoiceControl::ApplyLegato(CVoiceEngine& engine, int lane, int key, int velocity, int curvedVelocity,
                                std::int32_t difference)
{
    if (!LaneOk(engine, lane))
        return;
    VoiceControlLanes& c = engine.BlockOf(lane).control;
    const int e = CVoiceEngine::ElementOf(lane);
    c.legatoOffset[e] = difference;
    c.source[kSourceKey][e] = key;
    c.source[kSourceCenteredKey][e] = 2 * key - 128;
    c.source[kSourceVelocity][e] = velocity;
    c.source[kSourceCurvedVelocity][e] = curvedVelocity;
}

// ---- Lane set-up ---------------------------------------------------------------------

void CVoiceControl::StartVoice(CVoiceEngine& engine, const VoiceStartInfo& info)
{
    const int lane = info.lane;
    if (!LaneOk(engine, lane))
        return;
    VoiceBlock& b = engine.BlockOf(lane);
    const int e = CVoiceEngine::ElementOf(lane);
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    const std::uint8_t* P = Rec(info.partRecord);
    const std::uint8_t* T = Rec(info.patchRecord);
    const std::uint8_t* W = Rec(info.waveRecord);
    const int k = Clamp(info.key, 0, 127);
    const int v = Clamp(info.velocity, 0, 127);
    const int cv = Clamp(info.curvedVelocity, 0, 127);
    const int centered = 2 * k - 128;
    const int lanes = (info.lanesPerNote == 2 || info.lanesPerNote == 4) ? info.lanesPerNote : 1;

    // 1. References and record values.
    c.partRecord[e] = info.partRecord;
    c.patchRecord[e] = info.patchRecord;
    c.waveRecord[e] = info.waveRecord;
    c.part[e] = info.part;
    c.lanesPerNote[e] = lanes;
    c.position[e] = Clamp(info.position, 0, 3);
    c.firstLane[e] = info.position == 0 ? 1 : 0;
    for (int pos = 0; pos < 4; ++pos) {
        const int p = info.partners[pos];
        c.partner[pos][e] = (p >= 0 && p < CVoiceEngine::kMaxLanes && p != lane) ? p : -1;
    }
    c.muted[e] = info.muted ? 1 : 0;
    c.waveBank[e] = info.waveBank;
    c.waveNumber[e] = info.waveNumber;
    c.detune[e] = S8(P, vplayout::kPartDetune);
    c.scale[e] = U8(P, vplayout::kPartScale);
    c.scaleKey[e] = U8(P, vplayout::kPartScaleKey);
    c.mixAmount[0][e] = S8(T, vplayout::kPatchMixModX1Amount);
    c.mixAmount[1][e] = S8(T, vplayout::kPatchMixModX2Amount);
    c.mixAmount[2][e] = S8(T, vplayout::kPatchMixModY1Amount);
    c.mixAmount[3][e] = S8(T, vplayout::kPatchMixModY2Amount);
    c.hardSync[e] = U8(T, vplayout::kPatchHardSync) != 0 ? 1 : 0;
    c.coarse[e] = S8(W, vplayout::kWaveCoarse);
    c.transpose[e] = S8(P, vplayout::kPartTranspose);
    c.waveFine[e] = S8(W, vplayout::kWaveFine);
    c.slope[e] = Clamp(S8(W, vplayout::kWaveSlope), -100, 100);
    c.bendRange[e] = S8(W, vplayout::kWaveBendRange);
    c.pitchAmount[0][e] = S8(W, vplayout::kWavePitchMod1Amount);
    c.pitchAmount[1][e] = S8(W, vplayout::kWavePitchMod2Amount);
    c.cutoffAmount[0][e] = S8(W, vplayout::kWaveFilterMod1Amount);
    c.cutoffAmount[1][e] = S8(W, vplayout::kWaveFilterMod2Amount);
    c.ampAmount[0][e] = S8(W, vplayout::kWaveAmpMod1Amount);
    c.ampAmount[1][e] = S8(W, vplayout::kWaveAmpMod2Amount);
    c.routing[e] = U8(W, vplayout::kWaveFxRouting);

    // 2. Filter mode.
    const int res = U8(W, vplayout::kWaveResonance);
    c.resonanceOn[e] = (res & 0x80) != 0 ? 1 : 0;
    r.exciterAmount[e] = c.resonanceOn[e] != 0 ? 0.0f : Tables::Level99(res & 0x7F);
    r.inputGain[e] = c.resonanceOn[e] != 0 ? 1.5f : 1.0f;

    // 3. Source selectors.
    for (int l = 0; l < 2; ++l) {
        const int base = l == 0 ? vplayout::kWaveLfo1 : vplayout::kWaveLfo2;
        c.lfoRateSrc[l][e] = Selector(U8(W, base + vplayout::kLfoRateModSource));
        c.lfoDepthSrc[l][e] = Selector(U8(W, base + vplayout::kLfoDepthModSource));
    }
    c.pitchSrc[0][e] = Selector(U8(W, vplayout::kWavePitchMod1Source));
    c.pitchSrc[1][e] = Selector(U8(W, vplayout::kWavePitchMod2Source));
    c.cutoffSrc[0][e] = Selector(U8(W, vplayout::kWaveFilterMod1Source));
    c.cutoffSrc[1][e] = Selector(U8(W, vplayout::kWaveFilterMod2Source));
    c.ampSrc[0][e] = Selector(U8(W, vplayout::kWaveAmpMod1Source));
    c.ampSrc[1][e] = Selector(U8(W, vplayout::kWaveAmpMod2Source));
    c.mixSrc[0][e] = Selector(U8(T, vplayout::kPatchMixModX1Source));
    c.mixSrc[1][e] = Selector(U8(T, vplayout::kPatchMixModX2Source));
    c.mixSrc[2][e] = Selector(U8(T, vplayout::kPatchMixModY1Source));
    c.mixSrc[3][e] = Selector(U8(T, vplayout::kPatchMixModY2Source));

    // 4. Note values.
    c.source[kSourceKey][e] = k;
    c.source[kSourceCenteredKey][e] = centered;
    c.source[kSourceVelocity][e] = v;
    c.source[kSourceCurvedVelocity][e] = cv;
    c.source[kSourceLfo1][e] = 0;
    c.source[kSourceLfo2][e] = 0;
    c.source[kSourceEnv1][e] = 0;
    RefreshControllers(engine, c, e);
    b.activeMask &= ~(1u << e);

    // 5. LFOs.
    for (int l = 0; l < 2; ++l) {
        const int base = l == 0 ? vplayout::kWaveLfo1 : vplayout::kWaveLfo2;
        const int depth = U8(W, base + vplayout::kLfoAmount);
        const int delay = U8(W, base + vplayout::kLfoDelay);
        const int fade = U8(W, base + vplayout::kLfoFadeIn);
        const int shape = U8(W, base + vplayout::kLfoShape);
        c.lfoBaseRate[l][e] = U8(W, base + vplayout::kLfoRate);
        c.lfoShape[l][e] = shape & 0x7F;
        c.lfoKeySync[l][e] = (shape & 0x80) != 0 ? 1 : 0;
        const std::int64_t full = static_cast<std::int64_t>(depth) * 0x7FFFFF;
        const std::int64_t divisor = fade != 0 ? static_cast<std::int64_t>(Tables::Count(fade)) * 127 : 127;
        c.lfoFadeIncrement[l][e] = static_cast<std::int32_t>(full / divisor);
        if (c.lfoKeySync[l][e] != 0)
            c.lfoPhase[l][e] = 0;
        c.lfoDepth[l][e] = 0;
        if (delay != 0) {
            c.lfoDelay[l][e] = Tables::Count(delay);
            c.lfoFadeSteps[l][e] = fade != 0 ? Tables::Count(fade) : 1;
        } else {
            c.lfoDelay[l][e] = 0;
            if (fade != 0) {
                c.lfoFadeSteps[l][e] = Tables::Count(fade);
            } else {
                c.lfoFadeSteps[l][e] = 0;
                c.lfoDepth[l][e] = c.lfoFadeIncrement[l][e];
            }
        }
        c.lfoRateAmount[l][e] = S8(W, base + vplayout::kLfoRateModAmount);
        c.lfoDepthAmount[l][e] = S8(W, base + vplayout::kLfoDepthModAmount);
        c.lfoOutput[l][e] = LfoDepthOutput(c, l, e, LfoShapeValue(c, l, e));
    }

    // 6. Mix envelope (the first lane writes its partners' mix levels).
    if (lanes == 1)
        c.mixLevel[e] = 1.0f;
    else if (c.firstLane[e] != 0)
        CMixEnvelope::Start(engine, lane);

    // 7. Micro-tuning.
    c.microMode[e] = c.scale[e];
    c.microOffset[e] = MicroTuneOffset(engine, lane, k);
    c.legatoOffset[e] = 0;
    c.startPitch[e] = static_cast<std::int32_t>(SlopeScaled(engine, c, e, k, c.microOffset[e]) >> 16);

    // 8. Pitch ramp.
    const int rampTime = Clamp(U8(W, vplayout::kWaveRampTime), 0, 100);
    c.rampPosition[e] = 0;
    if (rampTime == 100) {
        c.rampRate[e] = 0;
        c.rampAmount[e] = 0;    // no ramp: nothing to add either
    } else {
        const std::uint16_t rate = Tables::Sweep(rampTime);
        c.rampRate[e] = rate == 0 ? 0xFFFFu : rate;
        const int depthScale = ((0x3FFF - VelocityScale(S8(W, vplayout::kWaveRampVelocity), v)) >> 8) & 0xFF;
        c.rampAmount[e] = S8(W, vplayout::kWaveRampAmount) * depthScale / 4;
    }

    // 9. Base level.
    c.baseLevel[e] = Tables::Level99(U8(W, vplayout::kWaveLevel)) * Tables::Level99(U8(P, vplayout::kPartLevel)) *
                     static_cast<float>(0x7FFF - VelocityScale(S8(W, vplayout::kWaveAmpVelocity), v)) * 2.0f /
                     32768.0f;

    // 10. Amplitude-modulation levels (again after binding, with the new zone's trim).
    SetLevelRamps(engine, b, lane, e);

    // 11. Amplifier envelope.
    const int keyRate = (centered * S8(W, vplayout::kWaveAmpKeyRates) * -2) >> 8;
    const int a = Clamp(U8(W, vplayout::kWaveAmpRates) + ((cv * S8(W, vplayout::kWaveAmpAttackVelocity) * -2) >> 8), 0, 99);
    const int d = Clamp(U8(W, vplayout::kWaveAmpRates + 1) + keyRate, 0, 99);
    c.ampRates[0][e] = Tables::Rate(a);
    c.ampRates[1][e] = Tables::Rate(d);
    c.ampRates[2][e] = Tables::Rate(U8(W, vplayout::kWaveAmpRates + 2));
    c.ampRates[3][e] = Tables::Rate(Clamp(U8(W, vplayout::kWaveAmpRates + 3) + keyRate, 0, 99));
    for (int i = 0; i < 4; ++i)
        c.ampLevels[i][e] = Tables::Level99(U8(W, vplayout::kWaveAmpLevels + i));
    c.ampPhase[e] = 0.0f;
    if (a != 0) {
        c.ampStage[e] = 0;
        SetSegment(c.ampStart[e], c.ampDelta[e], c.ampRate[e], c.ampLevels[0][e], c.ampLevels[1][e], c.ampRates[0][e]);
    } else {
        c.ampStage[e] = 1;
        SetSegment(c.ampStart[e], c.ampDelta[e], c.ampRate[e], c.ampLevels[1][e], c.ampLevels[2][e], c.ampRates[1][e]);
    }
    r.ampValue[e] = r.ampTarget[e] = c.ampStart[e];
    r.ampStep[e] = 0.0f;

    // 12. ENV 1 amount.
    c.env1Amount[e] = (0xFF ^ ((4 * VelocityScale(S8(W, vplayout::kWaveEnv1Velocity), v)) >> 8)) & 0xFF;

    // 13. ENV 1.
    const int e1 = Clamp(U8(W, vplayout::kWaveEnv1Rates) + ((-(cv * S8(W, vplayout::kWaveEnv1AttackVelocity))) >> 7), 0, 99);
    const int u = (-(centered * S8(W, vplayout::kWaveEnv1KeyRates))) >> 7;
    c.env1Rates[0][e] = Tables::Rate(e1);
    c.env1Rates[1][e] = Tables::Rate(Clamp(u + U8(W, vplayout::kWaveEnv1Rates + 1), 0, 99));
    c.env1Rates[2][e] = Tables::Rate(U8(W, vplayout::kWaveEnv1Rates + 2));
    c.env1Rates[3][e] = Tables::Rate(Clamp(u + U8(W, vplayout::kWaveEnv1Rates + 3), 0, 99));
    for (int i = 0; i < 5; ++i)
        c.env1Levels[i][e] = Tables::Level99(U8(W, vplayout::kWaveEnv1Levels + i));
    c.env1Phase[e] = 0.0f;
    if (e1 != 0) {
        c.env1Stage[e] = 0;
        SetSegment(c.env1Start[e], c.env1Delta[e], c.env1Rate[e], c.env1Levels[0][e], c.env1Levels[1][e],
                   c.env1Rates[0][e]);
    } else {
        c.env1Stage[e] = 1;
        SetSegment(c.env1Start[e], c.env1Delta[e], c.env1Rate[e], c.env1Levels[1][e], c.env1Levels[2][e],
                   c.env1Rates[1][e]);
    }
    r.env1Value[e] = r.env1Target[e] = c.env1Start[e];
    r.env1Step[e] = 0.0f;
    c.source[kSourceEnv1][e] = static_cast<std::int32_t>(static_cast<float>(c.env1Amount[e]) * r.env1Value[e] * 0.5f);

    // 14. Filter.
    CVoiceRender::ClearFilter(r, e);
    const int keyForCutoff = Clamp(centered + c.transpose[e], -128, 127);
    float z = static_cast<float>(keyForCutoff * S8(W, vplayout::kWaveFilterKeyTrack) * 2) / 32768.0f +
              Tables::Level99(U8(W, vplayout::kWaveCutoff));
    if (c.resonanceOn[e] != 0)
        z += 0.09375f;
    z = ClampF(z, 0.0f, 1.0f);
    c.baseCutoff[e] = z < 1e-5f ? 0.0f : z;
    const float zm = CutoffWithMods(c, e);
    if (c.resonanceOn[e] != 0) {
        const int i = FilterIndex(zm);
        r.poleValue[e] = r.poleTarget[e] = engine.poleTable[i];
        r.compValue[e] = r.compTarget[e] = -engine.phaseCompTable[i];
        r.poleStep[e] = r.compStep[e] = 0.0f;
        r.resonanceGain[e] = static_cast<float>(res & 0x7F) * 3.9f / 99.0f * 0.85f + 0.585f;
    } else {
        r.resonanceGain[e] = 0.0f;
        r.compValue[e] = r.compTarget[e] = r.compStep[e] = 0.0f;
        r.poleValue[e] = 1.0f;
        r.poleTarget[e] = 1.0f - zm;
        r.poleStep[e] = r.poleTarget[e] - 1.0f;
    }

    // 15. Pan and buses.
    const int panByte = U8(P, vplayout::kPartFxBus);
    r.panA[e] = r.panB[e] = 0.0f;
    r.busC[e] = r.busD[e] = 0;
    if (c.muted[e] == 0) {
        switch (panByte) {
        case 101:
            r.busC[e] = 1;
            break;
        case 102:
            r.busC[e] = r.busD[e] = 1;
            break;
        case 103:
            r.busD[e] = 1;
            break;
        case 104:
            r.busC[e] = r.busD[e] = 1;
            r.panA[e] = r.panB[e] = kQuadPanGain;
            break;
        case 105: {
            const int route = c.routing[e];
            r.panA[e] = (route & 1) != 0 ? 1.0f : 0.0f;
            r.panB[e] = (route & 2) != 0 ? 1.0f : 0.0f;
            r.busC[e] = (route & 4) != 0 ? 1 : 0;
            r.busD[e] = (route & 8) != 0 ? 1 : 0;
            break;
        }
        default: {
            const int pos = Clamp(((centered * S8(W, vplayout::kWavePanKeyboard)) >> 7) +
                                      ((v * S8(W, vplayout::kWavePanVelocity)) >> 7) + panByte,
                                  0, 100);
            r.panA[e] = static_cast<float>(Tables::PanLeft(pos)) / 255.0f;
            r.panB[e] = static_cast<float>(Tables::PanLeft(100 - pos)) / 255.0f;
            break;
        }
        }
    }

    // 16. Oscillators.
    engine.MarkLaneActive(lane);
    for (int o = 0; o < 2; ++o)
        r.oscStepFine[o][e] = 0;
    if (info.waveNumber > 31) {
        CVoiceRender::StopWaveSeq(r, e);
        engine.SelectOscillatorWave(lane, BankGroup(info.waveBank), info.waveNumber, k, 0, 0);
        CVoiceRender::ParkOscillator(r, e, 1);
        r.oscLevelStep[1][e] = r.oscLevelTarget[1][e] = r.oscLevelValue[1][e] = 0.0f;
        SetOscillatorPitch(engine, lane, 1, 0);
        if ((b.activeMask & (1u << e)) != 0)
            SetLevelRamps(engine, b, lane, e);
    } else {
        engine.StartWaveSeq(lane, info.waveBank, info.waveNumber);
    }
    c.gate[e] = 1;
    c.envCounter[e] = 0;
    c.lfoCounter[e] = 0;
}

// ---- Periodic updates -----------------------------------------------------------------

// Counts one sample on the update counters of a block's active lanes when
// none of them reaches `period`, and says so; otherwise changes nothing and
// the caller walks the lanes one by one. Most samples end here.
namespace {

bool CountWithoutUpdates(std::int32_t* counters, unsigned mask, std::int32_t period)
{
#if CALDERAPHON_CONTROL_SSE
    const __m128i active = _mm_set_epi32(-static_cast<int>(mask >> 3 & 1u), -static_cast<int>(mask >> 2 & 1u),
                                         -static_cast<int>(mask >> 1 & 1u), -static_cast<int>(mask & 1u));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counters));
    const __m128i next = _mm_add_epi32(old, _mm_set1_epi32(1));
    const __m128i due = _mm_andnot_si128(_mm_cmplt_epi32(next, _mm_set1_epi32(period)), active);
    if (_mm_movemask_epi8(due) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counters),
                    _mm_or_si128(_mm_and_si128(active, next), _mm_andnot_si128(active, old)));
    return true;
#else
    for (int e = 0; e < 4; ++e)
        if ((mask >> e & 1u) != 0 && counters[e] + 1 >= period)
            return false;
    for (int e = 0; e < 4; ++e)
        counters[e] += static_cast<std::int32_t>(mask >> e & 1u);
    return true;
#endif
}

}  // namespace

void CVoiceControl::UpdateEnvelopes(CVoiceEngine& engine)
{
    const int blocks = Clamp(engine.blockCount, 0, CVoiceEngine::kBlocks);
    for (int bi = engine.NextSoundingBlock(0); bi < blocks; bi = engine.NextSoundingBlock(bi + 1)) {
        VoiceBlock* bp = engine.blocks[bi];
        if (bp == nullptr)
            continue;
        VoiceBlock& b = *bp;
        const unsigned mask = b.activeMask & 0xFu;
        if (mask == 0 || CountWithoutUpdates(b.control.envCounter, mask, kEnvelopePeriod))
            continue;
        for (int e = 0; e < 4; ++e) {
            if ((b.activeMask & (1u << e)) == 0)
                continue;
            if (++b.control.envCounter[e] < kEnvelopePeriod)
                continue;
            b.control.envCounter[e] = 0;
            UpdateEnv1(b, e);
            if (!UpdateAmp(engine, b, e))
                continue;
            if (b.control.ampStage[e] != 5)
                UpdateCutoff(engine, b, e);     // a damping lane's filter holds its state
            UpdatePitch(engine, b, e);
        }
    }
}

void CVoiceControl::UpdateLfos(CVoiceEngine& engine)
{
    const int blocks = Clamp(engine.blockCount, 0, CVoiceEngine::kBlocks);
    for (int bi = engine.NextSoundingBlock(0); bi < blocks; bi = engine.NextSoundingBlock(bi + 1)) {
        VoiceBlock* bp = engine.blocks[bi];
        if (bp == nullptr)
            continue;
        const unsigned mask = bp->activeMask & 0xFu;
        if (mask == 0 || CountWithoutUpdates(bp->control.lfoCounter, mask, kLfoPeriod))
            continue;
        for (int e = 0; e < 4; ++e) {
            VoiceBlock& b = *engine.blocks[bi];
            if ((b.activeMask & (1u << e)) == 0)
                continue;
            VoiceControlLanes& c = b.control;
            if (++c.lfoCounter[e] < kLfoPeriod)
                continue;
            c.lfoCounter[e] = 0;
            const int lane = bi * 4 + e;
            RefreshControllers(engine, c, e);
            UpdateLfo(engine, c, 0, e);
            UpdateLfo(engine, c, 1, e);
            for (int o = 0; o < 2; ++o) {
                c.fineSum[o][e] = FineSum(engine, lane, o);
                const std::int32_t old = c.glideTarget[o][e];
                c.glidePrevious[o][e] = c.glideCurrent[o][e] = old;
                c.glideTarget[o][e] = b.render.oscZonePitch[o][e] + c.fineSum[o][e];
            }
            for (int o = 0; o < 2; ++o) {
                const float target = AmpLevelTarget(engine, lane, o);
                const float old = b.render.oscLevelTarget[o][e];
                b.render.oscLevelTarget[o][e] = target;
                b.render.oscLevelStep[o][e] = (target - old) * kSegmentStep;
            }
            EndSilentPolyNote(engine, lane);
        }
    }
}

void CVoiceControl::UpdateVoiceLevelMod(CVoiceEngine& engine, int frame)
{
    float sum = 0.0f;
    const int blocks = Clamp(engine.blockCount, 0, CVoiceEngine::kBlocks);
    for (int bi = engine.NextSoundingBlock(0); bi < blocks; bi = engine.NextSoundingBlock(bi + 1)) {
        const VoiceBlock* b = engine.blocks[bi];
        if (b == nullptr)
            continue;
        for (int e = 0; e < 4; ++e) {
            if ((b->activeMask & (1u << e)) == 0)
                continue;
            sum += (b->render.oscLevelValue[0][e] + b->render.oscLevelValue[1][e]) * b->render.ampValue[e];
        }
    }
    float value = ClampF(sum * 32.0f, 0.0f, 256.0f) / 256.0f;
    if (value > 1.0f)
        value = 1.0f;
    engine.SendModSourceValue(CVoiceEngine::kModEnv, value, frame);
}

// ---- Release, damp, reset -----------------------------------------------------------------

void CVoiceControl::ReleaseLane(CVoiceEngine& engine, int lane)
{
    if (!LaneOk(engine, lane))
        return;
    VoiceBlock& b = engine.BlockOf(lane);
    const int e = CVoiceEngine::ElementOf(lane);
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    if (c.ampStage[e] != 5) {
        c.ampStage[e] = 4;
        c.ampPhase[e] = 0.0f;
        SetSegment(c.ampStart[e], c.ampDelta[e], c.ampRate[e], r.ampValue[e], 0.0f, c.ampRates[3][e]);
        r.ampTarget[e] = r.ampValue[e];
        r.ampStep[e] = 0.0f;
        c.env1Stage[e] = 4;
        c.env1Phase[e] = 0.0f;
        SetSegment(c.env1Start[e], c.env1Delta[e], c.env1Rate[e], r.env1Value[e], c.env1Levels[4][e], c.env1Rates[3][e]);
        r.env1Target[e] = r.env1Value[e];
        r.env1Step[e] = 0.0f;
    }
    if (c.firstLane[e] != 0)
        CMixEnvelope::Release(engine, lane);
    c.gate[e] = 0;
}

void CVoiceControl::DampLane(CVoiceEngine& engine, int lane)
{
    if (!LaneOk(engine, lane))
        return;
    VoiceBlock& b = engine.BlockOf(lane);
    const int e = CVoiceEngine::ElementOf(lane);
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    for (int pos = 0; pos < 4; ++pos) {
        const int p = c.partner[pos][e];
        c.partner[pos][e] = -1;
        if (p < 0 || p == lane || !LaneOk(engine, p))
            continue;
        VoiceControlLanes& pc = engine.BlockOf(p).control;
        const int pe = CVoiceEngine::ElementOf(p);
        for (int q = 0; q < 4; ++q)
            if (pc.partner[q][pe] == lane)
                pc.partner[q][pe] = -1;
    }
    if (c.ampStage[e] != 5) {
        c.ampStage[e] = 5;
        r.ampTarget[e] = 0.0f;
        r.ampStep[e] = -kSustainStep * r.ampValue[e];
    }
    r.poleValue[e] = r.poleTarget[e] = 1.0f;
    r.poleStep[e] = 0.0f;
    c.gate[e] = 0;
}

void CVoiceControl::ResetLanes(CVoiceEngine& engine)
{
    for (int bi = 0; bi < CVoiceEngine::kBlocks; ++bi) {
        if (engine.blocks[bi] == nullptr)
            continue;
        VoiceControlLanes& c = engine.blocks[bi]->control;
        c = VoiceControlLanes{};
        for (int e = 0; e < 4; ++e) {
            c.ampStage[e] = 5;
            c.env1Stage[e] = 5;
            for (int i = 0; i < 4; ++i) {
                c.ampRates[i][e] = kResetRate;
                c.env1Rates[i][e] = kResetRate;
            }
            c.ampRate[e] = c.env1Rate[e] = kResetRate;
            for (int i = 1; i <= 3; ++i) {
                c.ampLevels[i][e] = 1.0f;
                c.env1Levels[i][e] = 1.0f;
            }
            c.lanesPerNote[e] = 1;
            c.firstLane[e] = 1;
            for (int pos = 0; pos < 4; ++pos)
                c.partner[pos][e] = -1;
            c.baseLevel[e] = 1.0f;
            c.mixLevel[e] = 1.0f;
            c.mixSegment[e] = -1;
        }
    }
    engine.randomState = 0x5555;
}
