#include "CVoiceRender.h"

#include "CVoiceControl.h"
#include "CVoiceEngine.h"
#include "CVoiceRenderAvx2.h"
#include "VoiceBlock.h"
#include "WaveRomLayout.h"

#include <atomic>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CALDERAPHON_RENDER_SSE 1
#endif

namespace {

constexpr std::int32_t kPark = waverom::kParkPosition;
// Highest position whose three samples lie inside the data.
constexpr std::uint32_t kLastReadable = static_cast<std::uint32_t>(waverom::kSampleCount - 3);
// Highest position whose four samples lie inside the data (one 64-bit read).
constexpr std::uint32_t kLastQuadReadable = static_cast<std::uint32_t>(waverom::kSampleCount - 4);
// A fraction this large means a broken increment; the oscillator parks.
constexpr float kMaxFraction = 1048576.0f;

// Advances oscillator `o` of element `j` by one sample and returns its
// interpolated sample (before levels). `ended` is set when a one-shot
// oscillator reaches its end on this sample.
inline float StepOscillator(VoiceRenderLanes& r, int o, int j, const std::int16_t* samples, bool& ended)
{
    std::int32_t pos = r.oscPosition[o][j];
    float f = r.oscFraction[o][j];
    float out = 0.0f;
    // A parked oscillator reads nothing: it has no data behind it when none is loaded.
    if (samples != nullptr && pos != kPark && static_cast<std::uint32_t>(pos) <= kLastReadable) {
        const float s0 = samples[pos];
        const float s1 = samples[pos + 1];
        const float s2 = samples[pos + 2];
        out = CVoiceRender::Interpolate(s0, s1, s2, f);
    }
    f += r.oscIncrement[o][j];
    if (!(f >= 0.0f && f < kMaxFraction)) {
        f = 0.0f;
        pos = r.oscEnd[o][j];   // broken increment: end as if the wave ran out
        if (r.oscLoop[o][j])
            pos = r.oscLoopStart[o][j];
    } else {
        const std::int32_t whole = static_cast<std::int32_t>(f);
        pos += whole;
        f -= static_cast<float>(whole);
    }
    const std::int32_t end = r.oscEnd[o][j];
    if (pos >= end) {
        const std::int32_t loopStart = r.oscLoopStart[o][j];
        const std::int32_t length = end - loopStart;
        if (r.oscLoop[o][j] && length > 0) {
            pos += loopStart - end;
            // Loops shorter than the increment would otherwise leave the loop.
            if (pos >= end)
                pos = loopStart + (pos - loopStart) % length;
        } else {
            ended = r.oscPosition[o][j] != kPark;
            pos = kPark;
            out = 0.0f;
        }
    }
    r.oscPosition[o][j] = pos;
    r.oscFraction[o][j] = f;
    return out;
}

// A one-shot first lane ended: its looping partners restart (hard sync).
void HardSyncPartners(CVoiceEngine& engine, const VoiceControlLanes& c, int j)
{
    if (!c.firstLane[j] || !c.hardSync[j])
        return;
    const int lanes = c.lanesPerNote[j];
    if (lanes != 2 && lanes != 4)
        return;
    for (int p = lanes == 2 ? 2 : 1; p < 4; ++p) {
        const int partner = c.partner[p][j];
        if (partner < 0 || partner >= CVoiceEngine::kMaxLanes)
            continue;
        VoiceRenderLanes& pr = engine.BlockOf(partner).render;
        const int e = CVoiceEngine::ElementOf(partner);
        if (pr.oscLoop[0][e]) {
            pr.oscPosition[0][e] = pr.oscLoopStart[0][e];
            pr.oscFraction[0][e] = 0.0f;
        }
    }
}

// The oscillator part of one lane: its value v before the filter.
inline float RenderOscillators(CVoiceEngine& engine, VoiceBlock& block, int j, const std::int16_t* samples)
{
    VoiceRenderLanes& r = block.render;
    if (r.crossfadeMode[j]) {
        r.oscGainValue[0][j] = CVoiceRender::AdvanceRamp(r.oscGainValue[0][j], r.oscGainStep[0][j], r.oscGainTarget[0][j], true);
        r.oscGainValue[1][j] = CVoiceRender::AdvanceRamp(r.oscGainValue[1][j], r.oscGainStep[1][j], r.oscGainTarget[1][j], true);
        r.crossfadeValue[j] = CVoiceRender::AdvanceRamp(r.crossfadeValue[j], r.crossfadeStep[j], r.crossfadeTarget[j], true);
        float out[2];
        for (int o = 0; o < 2; ++o) {
            bool ended = false;
            const float s = StepOscillator(r, o, j, samples, ended);
            out[o] = s * r.oscStepLevel[o][j] * r.oscLevelValue[o][j] * r.oscGainValue[o][j];
        }
        return (out[0] - out[1]) * r.crossfadeValue[j] + out[1];
    }
    bool ended = false;
    const float out = StepOscillator(r, 0, j, samples, ended) * r.oscLevelValue[0][j];
    if (ended)
        HardSyncPartners(engine, block.control, j);
    return out;
}

#if CALDERAPHON_RENDER_SSE

// Four lanes of CVoiceRender::AdvanceRamp, with the same comparisons.
inline __m128 RampSse(__m128 value, __m128 step, __m128 target, bool zeroRises)
{
    const __m128 v = _mm_add_ps(value, step);
    const __m128 zero = _mm_setzero_ps();
    const __m128 capAbove = zeroRises ? _mm_cmpge_ps(step, zero) : _mm_cmpgt_ps(step, zero);
    const __m128 lo = _mm_min_ps(target, v);   // value > target ? target : value
    const __m128 hi = _mm_max_ps(target, v);   // value < target ? target : value
    return _mm_or_ps(_mm_and_ps(capAbove, lo), _mm_andnot_ps(capAbove, hi));
}

inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline void AdvanceRamp4(float* value, const float* step, const float* target, __m128 active, bool zeroRises)
{
    const __m128 old = _mm_load_ps(value);
    _mm_store_ps(value, Select(active, RampSse(old, _mm_load_ps(step), _mm_load_ps(target), zeroRises), old));
}

// Oscillator 1 of the four lanes at once, for blocks without wave sequences
// (the caller checks), at oscillator level `level`. Gives the same values and state as StepOscillator lane by lane, and changes
// nothing (returns false) when a lane needs the scalar path: an oscillator
// that ends on this sample (its partners may restart), a loop shorter than the
// step, or a broken increment.
inline bool StepFirstOscillators4(VoiceRenderLanes& r, __m128 active, __m128 level, const std::int16_t* samples,
                                  __m128& v)
{
    if (samples == nullptr)
        return false;
    // Lanes that read: active, not parked, position within the data (an
    // unsigned comparison, through the sign bit). The last three positions of
    // the data take the scalar path.
    const __m128i pos = _mm_load_si128(reinterpret_cast<const __m128i*>(r.oscPosition[0]));
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i biased = _mm_xor_si128(pos, sign);
    const __m128i beyond = _mm_cmpgt_epi32(biased, _mm_set1_epi32(static_cast<int>(kLastReadable ^ 0x80000000u)));
    const __m128i parked = _mm_cmpeq_epi32(pos, _mm_set1_epi32(kPark));
    const __m128 readable = _mm_andnot_ps(_mm_castsi128_ps(_mm_or_si128(beyond, parked)), active);
    const __m128i nearEnd = _mm_cmpgt_epi32(biased, _mm_set1_epi32(static_cast<int>(kLastQuadReadable ^ 0x80000000u)));
    if (_mm_movemask_ps(_mm_and_ps(readable, _mm_castsi128_ps(nearEnd))) != 0)
        return false;
    // Four samples from each readable position (position 0 for the others,
    // whose values are dropped), transposed into s0, s1 and s2.
    const __m128i at = _mm_and_si128(pos, _mm_castps_si128(readable));
    __m128i rows[4];
    rows[0] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + _mm_cvtsi128_si32(at)));
    rows[1] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 0x55))));
    rows[2] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 0xAA))));
    rows[3] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 0xFF))));
    const __m128i t0 = _mm_unpacklo_epi16(rows[0], rows[1]);
    const __m128i t1 = _mm_unpacklo_epi16(rows[2], rows[3]);
    const __m128i first = _mm_unpacklo_epi32(t0, t1);   // s0 of lanes 0..3, then s1
    const __m128i third = _mm_unpackhi_epi32(t0, t1);   // s2, then the unused fourth
    const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(first, first), 16));
    const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(first, first), 16));
    const __m128 c = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(third, third), 16));
    const __m128 f = _mm_load_ps(r.oscFraction[0]);
    const __m128 one = _mm_set1_ps(1.0f);
    // ((s2 + s0) / 2 - s1) x (f - 1) + (s1 - s0), times f, plus s0: as Interpolate.
    __m128 sample = _mm_sub_ps(_mm_div_ps(_mm_add_ps(c, a), _mm_set1_ps(2.0f)), b);
    sample = _mm_add_ps(_mm_mul_ps(sample, _mm_sub_ps(f, one)), _mm_sub_ps(b, a));
    sample = _mm_add_ps(_mm_mul_ps(sample, f), a);
    sample = _mm_and_ps(sample, readable);

    const __m128 f2 = _mm_add_ps(f, _mm_load_ps(r.oscIncrement[0]));
    const __m128 valid = _mm_and_ps(_mm_cmpge_ps(f2, _mm_setzero_ps()), _mm_cmplt_ps(f2, _mm_set1_ps(kMaxFraction)));
    if ((_mm_movemask_ps(_mm_andnot_ps(valid, active)) & 0xF) != 0)
        return false;
    const __m128i whole = _mm_cvttps_epi32(_mm_and_ps(f2, valid));
    const __m128 f3 = _mm_sub_ps(f2, _mm_cvtepi32_ps(whole));
    __m128i pos2 = _mm_add_epi32(pos, whole);
    const __m128i end = _mm_load_si128(reinterpret_cast<const __m128i*>(r.oscEnd[0]));
    const __m128i loopStart = _mm_load_si128(reinterpret_cast<const __m128i*>(r.oscLoopStart[0]));
    const __m128i atEnd = _mm_andnot_si128(_mm_cmpgt_epi32(end, pos2), _mm_castps_si128(active));
    if (_mm_movemask_epi8(atEnd) != 0) {
        const __m128i loops = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(r.oscLoop[0])),
                                                               _mm_setzero_si128()),
                                               _mm_cmpgt_epi32(_mm_sub_epi32(end, loopStart), _mm_setzero_si128()));
        const __m128i wraps = _mm_and_si128(atEnd, loops);
        const __m128i ends = _mm_andnot_si128(loops, atEnd);
        // An oscillator that ends now (not one already parked) needs the scalar path.
        const __m128i park = _mm_set1_epi32(kPark);
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi32(pos, park), ends)) != 0)
            return false;
        const __m128i wrapped = _mm_add_epi32(pos2, _mm_sub_epi32(loopStart, end));
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpgt_epi32(end, wrapped), wraps)) != 0)
            return false;
        pos2 = _mm_or_si128(_mm_andnot_si128(wraps, pos2), _mm_and_si128(wraps, wrapped));
        pos2 = _mm_or_si128(_mm_andnot_si128(ends, pos2), _mm_and_si128(ends, park));
        sample = _mm_andnot_ps(_mm_castsi128_ps(ends), sample);
    }
    const __m128 out = _mm_mul_ps(sample, level);
    const __m128i activeBits = _mm_castps_si128(active);
    _mm_store_si128(reinterpret_cast<__m128i*>(r.oscPosition[0]),
                    _mm_or_si128(_mm_and_si128(activeBits, pos2), _mm_andnot_si128(activeBits, pos)));
    _mm_store_ps(r.oscFraction[0], Select(active, f3, f));
    v = _mm_and_ps(active, out);
    return true;
}

// True when an active lane of the block plays a wave sequence.
inline bool HasWaveSequence(const VoiceRenderLanes& r, unsigned mask)
{
    for (int j = 0; j < 4; ++j)
        if ((mask >> j & 1u) && r.crossfadeMode[j])
            return true;
    return false;
}

// A per-sample ramp whose step and target hold over a stretch: AdvanceRamp as
// a lower and an upper limit, one of them infinite, chosen once. The
// comparisons keep the operand order of RampSse, so NaNs and zeros come out
// the same.
struct Ramp4 {
    __m128 step, low, high;
};

inline Ramp4 MakeRamp(const float* step, const float* target, bool zeroRises)
{
    const __m128 st = _mm_load_ps(step);
    const __m128 tg = _mm_load_ps(target);
    const __m128 capAbove = zeroRises ? _mm_cmpge_ps(st, _mm_setzero_ps()) : _mm_cmpgt_ps(st, _mm_setzero_ps());
    const __m128 infinity = _mm_set1_ps(__builtin_huge_valf());
    return {st, Select(capAbove, _mm_xor_ps(infinity, _mm_set1_ps(-0.0f)), tg), Select(capAbove, tg, infinity)};
}

inline __m128 Advance(const Ramp4& ramp, __m128 value)
{
    return _mm_min_ps(ramp.high, _mm_max_ps(ramp.low, _mm_add_ps(value, ramp.step)));
}

// True when the ramp leaves the active lanes' values as they are, bit for
// bit: then it does so on every sample of the stretch.
inline bool Settled(const Ramp4& ramp, __m128 value, __m128 active)
{
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(Advance(ramp, value)), _mm_castps_si128(value));
    return _mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(same), active)) == 0;
}

#endif

inline void StoreBus(float* bus, const float* o, const VoiceRenderLanes& r, unsigned mask)
{
    for (int j = 0; j < 4; ++j) {
        if (!(mask >> j & 1u))
            continue;
        bus[0] += o[j] * r.panA[j];
        bus[1] += o[j] * r.panB[j];
        if (r.busC[j])
            bus[2] += o[j];
        if (r.busD[j])
            bus[3] += o[j];
    }
}

}  // namespace

namespace {

int BlockLimit(const CVoiceEngine& engine)
{
    return engine.blockCount > CVoiceEngine::kBlocks ? CVoiceEngine::kBlocks : engine.blockCount;
}

void FinishBuses(CVoiceEngine& engine, const float* bus)
{
    for (int i = 0; i < 4; ++i)
        engine.busSum[i] = CVoiceRender::FinishBusSum(bus[i], engine.outputScale);
}

// One sample of the active lanes of one block, lane by lane: o[j] is lane j's output.
void RenderBlockPlain(CVoiceEngine& engine, VoiceBlock& block, unsigned mask, const std::int16_t* samples, float* o)
{
    VoiceRenderLanes& r = block.render;
    for (int j = 0; j < 4; ++j) {
        o[j] = 0.0f;
        if (!(mask >> j & 1u))
            continue;
        r.poleValue[j] = CVoiceRender::AdvanceRamp(r.poleValue[j], r.poleStep[j], r.poleTarget[j], false);
        r.compValue[j] = CVoiceRender::AdvanceRamp(r.compValue[j], r.compStep[j], r.compTarget[j], false);
        r.ampValue[j] = CVoiceRender::AdvanceRamp(r.ampValue[j], r.ampStep[j], r.ampTarget[j], true);
        for (int osc = 0; osc < 2; ++osc)
            r.oscLevelValue[osc][j] =
                CVoiceRender::AdvanceRamp(r.oscLevelValue[osc][j], r.oscLevelStep[osc][j], r.oscLevelTarget[osc][j], false);
        r.env1Value[j] = CVoiceRender::AdvanceRamp(r.env1Value[j], r.env1Step[j], r.env1Target[j], true);
        const float v = RenderOscillators(engine, block, j, samples);
        const float m = r.poleValue[j];
        const float p = -r.compValue[j];
        const float n = r.filterComp[j];
        const float n2 = p * n + r.filterY4[j];
        float x = v * r.inputGain[j] - (n - p * n2) * r.resonanceGain[j];
        x = x < -32767.0f ? -32767.0f : (x > 32767.0f ? 32767.0f : x);
        r.filterY1[j] = (r.filterY1[j] - x) * m + x;
        r.filterY2[j] = (r.filterY2[j] - r.filterY1[j]) * m + r.filterY1[j];
        r.filterY3[j] = (r.filterY3[j] - r.filterY2[j]) * m + r.filterY2[j];
        r.filterY4[j] = (r.filterY4[j] - r.filterY3[j]) * m + r.filterY3[j];
        r.filterComp[j] = n2;
        const float y4 = r.filterY4[j];
        const float s = r.exciterPrev[j];
        const float d2 = y4 - s;
        o[j] = ((d2 - r.exciterDiff[j]) * r.exciterAmount[j] + s) * r.ampValue[j];
        r.exciterPrev[j] = y4;
        r.exciterDiff[j] = d2;
    }
}

// Lane by lane: the reference the vector path must match bit for bit.
void RenderBlocksPlain(CVoiceEngine& engine)
{
    float bus[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const std::int16_t* samples = engine.WaveRom().Samples();
    const int blocks = BlockLimit(engine);
    for (int b = 0; b < blocks; ++b) {
        VoiceBlock* block = engine.blocks[b];
        if (block == nullptr)
            continue;
        const unsigned mask = block->activeMask & 0xFu;
        if (mask == 0)
            continue;
        float o[4];
        RenderBlockPlain(engine, *block, mask, samples, o);
        StoreBus(bus, o, block->render, mask);
    }
    FinishBuses(engine, bus);
}

#if CALDERAPHON_RENDER_SSE

inline __m128 ActiveLanes(unsigned mask)
{
    return _mm_castsi128_ps(_mm_set_epi32(-static_cast<int>(mask >> 3 & 1u), -static_cast<int>(mask >> 2 & 1u),
                                          -static_cast<int>(mask >> 1 & 1u), -static_cast<int>(mask & 1u)));
}

// Four lanes at once, in two passes over the blocks: ramps and oscillators
// (in block order, since an ending oscillator may restart partners in later
// blocks), then the filters, whose long dependency chains of different blocks
// can overlap. Filters and levels are lane-local, so the numbers are those of
// the plain path.
void RenderBlocksVector(CVoiceEngine& engine)
{
    float bus[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const std::int16_t* samples = engine.WaveRom().Samples();
    const int blocks = BlockLimit(engine);
    alignas(16) float values[CVoiceEngine::kBlocks][4];
    VoiceBlock* sounding[CVoiceEngine::kBlocks];
    unsigned masks[CVoiceEngine::kBlocks];
    int count = 0;
    for (int b = 0; b < blocks; ++b) {
        VoiceBlock* block = engine.blocks[b];
        if (block == nullptr)
            continue;
        const unsigned mask = block->activeMask & 0xFu;
        if (mask == 0)
            continue;
        VoiceRenderLanes& r = block->render;
        const __m128 active = ActiveLanes(mask);
        AdvanceRamp4(r.poleValue, r.poleStep, r.poleTarget, active, false);
        AdvanceRamp4(r.compValue, r.compStep, r.compTarget, active, false);
        AdvanceRamp4(r.ampValue, r.ampStep, r.ampTarget, active, true);
        AdvanceRamp4(r.oscLevelValue[0], r.oscLevelStep[0], r.oscLevelTarget[0], active, false);
        AdvanceRamp4(r.oscLevelValue[1], r.oscLevelStep[1], r.oscLevelTarget[1], active, false);
        AdvanceRamp4(r.env1Value, r.env1Step, r.env1Target, active, true);
        float* v = values[count];
        __m128 stepped;
        if (!HasWaveSequence(r, mask) &&
            StepFirstOscillators4(r, active, _mm_load_ps(r.oscLevelValue[0]), samples, stepped)) {
            _mm_store_ps(v, stepped);
        } else {
            for (int j = 0; j < 4; ++j)
                v[j] = (mask >> j & 1u) ? RenderOscillators(engine, *block, j, samples) : 0.0f;
        }
        masks[count] = mask;
        sounding[count++] = block;
    }
    for (int k = 0; k < count; ++k) {
        VoiceBlock* block = sounding[k];
        const unsigned mask = masks[k];
        VoiceRenderLanes& r = block->render;
        const __m128 active = ActiveLanes(mask);
        // Four-pole filter with phase compensation, then the output stage.
        const __m128 m = _mm_load_ps(r.poleValue);
        const __m128 p = _mm_sub_ps(_mm_setzero_ps(), _mm_load_ps(r.compValue));
        const __m128 n = _mm_load_ps(r.filterComp);
        __m128 y1 = _mm_load_ps(r.filterY1), y2 = _mm_load_ps(r.filterY2);
        __m128 y3 = _mm_load_ps(r.filterY3), y4 = _mm_load_ps(r.filterY4);
        const __m128 n2 = _mm_add_ps(_mm_mul_ps(p, n), y4);
        __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(values[k]), _mm_load_ps(r.inputGain)),
                              _mm_mul_ps(_mm_sub_ps(n, _mm_mul_ps(p, n2)), _mm_load_ps(r.resonanceGain)));
        x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-32767.0f)), _mm_set1_ps(32767.0f));
        y1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y1, x), m), x);
        y2 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y2, y1), m), y1);
        y3 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y3, y2), m), y2);
        y4 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y4, y3), m), y3);
        const __m128 s = _mm_load_ps(r.exciterPrev);
        const __m128 d = _mm_load_ps(r.exciterDiff);
        const __m128 d2 = _mm_sub_ps(y4, s);
        const __m128 out = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(d2, d), _mm_load_ps(r.exciterAmount)), s),
                                      _mm_load_ps(r.ampValue));
        alignas(16) float o[4];
        _mm_store_ps(o, out);
        _mm_store_ps(r.filterComp, Select(active, n2, n));
        _mm_store_ps(r.filterY1, Select(active, y1, _mm_load_ps(r.filterY1)));
        _mm_store_ps(r.filterY2, Select(active, y2, _mm_load_ps(r.filterY2)));
        _mm_store_ps(r.filterY3, Select(active, y3, _mm_load_ps(r.filterY3)));
        _mm_store_ps(r.filterY4, Select(active, y4, _mm_load_ps(r.filterY4)));
        _mm_store_ps(r.exciterPrev, Select(active, y4, s));
        _mm_store_ps(r.exciterDiff, Select(active, d2, d));
        StoreBus(bus, o, r, mask);
    }
    FinishBuses(engine, bus);
}

// The oscillator half of one block over a stretch, four lanes at once: the
// oscillator-level and ENV 1 ramps and the oscillators, v[sample] before the
// filter. The numbers of RenderBlocksVector sample by sample: the ramps are
// lane-local, and the caller keeps restarts by other blocks out of the stretch.
void OscillatorStretch(CVoiceEngine& engine, VoiceBlock& block, unsigned mask, const std::int16_t* samples,
                       int frames, float (*v)[4])
{
    VoiceRenderLanes& r = block.render;
    const __m128 active = ActiveLanes(mask);
    const bool vector = !HasWaveSequence(r, mask);
    const Ramp4 level0Ramp = MakeRamp(r.oscLevelStep[0], r.oscLevelTarget[0], false);
    const Ramp4 level1Ramp = MakeRamp(r.oscLevelStep[1], r.oscLevelTarget[1], false);
    const Ramp4 env1Ramp = MakeRamp(r.env1Step, r.env1Target, true);
    const __m128 level0Was = _mm_load_ps(r.oscLevelValue[0]);
    const __m128 level1Was = _mm_load_ps(r.oscLevelValue[1]);
    __m128 level0 = level0Was, level1 = level1Was;
    __m128 env1 = _mm_load_ps(r.env1Value);
    const bool moving = !Settled(level0Ramp, level0, active) || !Settled(level1Ramp, level1, active) ||
                        !Settled(env1Ramp, env1, active);
    for (int t = 0; t < frames; ++t) {
        if (moving) {
            level0 = Advance(level0Ramp, level0);
            level1 = Advance(level1Ramp, level1);
            env1 = Advance(env1Ramp, env1);
        }
        __m128 stepped;
        if (vector && StepFirstOscillators4(r, active, level0, samples, stepped)) {
            _mm_store_ps(v[t], stepped);
        } else {
            // The scalar path reads the levels from the lanes.
            _mm_store_ps(r.oscLevelValue[0], level0);
            _mm_store_ps(r.oscLevelValue[1], level1);
            for (int j = 0; j < 4; ++j)
                v[t][j] = (mask >> j & 1u) ? RenderOscillators(engine, block, j, samples) : 0.0f;
        }
    }
    _mm_store_ps(r.oscLevelValue[0], Select(active, level0, level0Was));
    _mm_store_ps(r.oscLevelValue[1], Select(active, level1, level1Was));
    _mm_store_ps(r.env1Value, Select(active, env1, _mm_load_ps(r.env1Value)));
}

// The filter half of G blocks over a stretch, their samples interleaved so
// that the long dependency chains of the four-pole filters overlap: the pole,
// compensation and amplifier ramps, the filter and the output stage, o[g][sample]
// from v[g][sample]. State lives in registers and is written back for the
// active lanes at the end; inactive lanes compute along unseen. Without
// kRamps the three ramps are known to stand still.
template <int G, bool kRamps>
void FilterStretch(VoiceBlock* const* blocks, const unsigned* masks, int frames,
                   const float (*v)[CVoiceEngine::kMaxStretch][4], float (*o)[CVoiceEngine::kMaxStretch][4])
{
    struct Lanes {
        Ramp4 poleRamp, compRamp, ampRamp;
        __m128 inputGain, resonanceGain, exciterAmount;
        __m128 pole, comp, amp, y1, y2, y3, y4, n, s, d;
    };
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 low = _mm_set1_ps(-32767.0f), high = _mm_set1_ps(32767.0f);
    Lanes l[G];
    for (int g = 0; g < G; ++g) {
        const VoiceRenderLanes& r = blocks[g]->render;
        l[g].poleRamp = MakeRamp(r.poleStep, r.poleTarget, false);
        l[g].compRamp = MakeRamp(r.compStep, r.compTarget, false);
        l[g].ampRamp = MakeRamp(r.ampStep, r.ampTarget, true);
        l[g].inputGain = _mm_load_ps(r.inputGain);
        l[g].resonanceGain = _mm_load_ps(r.resonanceGain);
        l[g].exciterAmount = _mm_load_ps(r.exciterAmount);
        l[g].pole = _mm_load_ps(r.poleValue);
        l[g].comp = _mm_load_ps(r.compValue);
        l[g].amp = _mm_load_ps(r.ampValue);
        l[g].y1 = _mm_load_ps(r.filterY1);
        l[g].y2 = _mm_load_ps(r.filterY2);
        l[g].y3 = _mm_load_ps(r.filterY3);
        l[g].y4 = _mm_load_ps(r.filterY4);
        l[g].n = _mm_load_ps(r.filterComp);
        l[g].s = _mm_load_ps(r.exciterPrev);
        l[g].d = _mm_load_ps(r.exciterDiff);
    }
    for (int t = 0; t < frames; ++t) {
        for (int g = 0; g < G; ++g) {
            Lanes& k = l[g];
            if (kRamps) {
                k.pole = Advance(k.poleRamp, k.pole);
                k.comp = Advance(k.compRamp, k.comp);
                k.amp = Advance(k.ampRamp, k.amp);
            }
            const __m128 p = _mm_xor_ps(k.comp, sign);
            const __m128 n2 = _mm_add_ps(_mm_mul_ps(p, k.n), k.y4);
            __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(v[g][t]), k.inputGain),
                                  _mm_mul_ps(_mm_sub_ps(k.n, _mm_mul_ps(p, n2)), k.resonanceGain));
            x = _mm_min_ps(_mm_max_ps(x, low), high);
            k.y1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(k.y1, x), k.pole), x);
            k.y2 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(k.y2, k.y1), k.pole), k.y1);
            k.y3 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(k.y3, k.y2), k.pole), k.y2);
            k.y4 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(k.y4, k.y3), k.pole), k.y3);
            k.n = n2;
            const __m128 d2 = _mm_sub_ps(k.y4, k.s);
            _mm_store_ps(o[g][t], _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(d2, k.d), k.exciterAmount), k.s), k.amp));
            k.s = k.y4;
            k.d = d2;
        }
    }
    for (int g = 0; g < G; ++g) {
        VoiceRenderLanes& r = blocks[g]->render;
        const __m128 active = ActiveLanes(masks[g]);
        auto keep = [&active](float* field, __m128 value) {
            _mm_store_ps(field, Select(active, value, _mm_load_ps(field)));
        };
        keep(r.poleValue, l[g].pole);
        keep(r.compValue, l[g].comp);
        keep(r.ampValue, l[g].amp);
        keep(r.filterY1, l[g].y1);
        keep(r.filterY2, l[g].y2);
        keep(r.filterY3, l[g].y3);
        keep(r.filterY4, l[g].y4);
        keep(r.filterComp, l[g].n);
        keep(r.exciterPrev, l[g].s);
        keep(r.exciterDiff, l[g].d);
    }
}

// Blocks rendered together in a stretch: their filters interleave.
constexpr int kStretchGroup = 4;

// Asks for the wave data the block's oscillators will read over the stretch,
// so that the lanes' cache misses overlap instead of queueing one by one.
void PrefetchWaves(const VoiceRenderLanes& r, unsigned mask, const std::int16_t* samples, int frames)
{
    if (samples == nullptr)
        return;
    constexpr int kLine = 32;           // samples per 64-byte line
    for (int j = 0; j < 4; ++j) {
        if (!(mask >> j & 1u))
            continue;
        for (int o = 0; o < (r.crossfadeMode[j] ? 2 : 1); ++o) {
            const std::int32_t pos = r.oscPosition[o][j];
            const float increment = r.oscIncrement[o][j];
            if (pos < 0 || pos >= kPark || !(increment >= 0.0f && increment < 8.0f))
                continue;
            const std::int32_t last = pos + static_cast<std::int32_t>(increment * static_cast<float>(frames)) + 3;
            for (std::int32_t at = pos; at <= last && at < kPark; at += kLine)
                _mm_prefetch(reinterpret_cast<const char*>(samples + at), _MM_HINT_T0);
        }
    }
}

// A group of up to kStretchGroup blocks over a stretch: o[g][sample][lane].
void RenderGroupStretch(CVoiceEngine& engine, VoiceBlock* const* blocks, const unsigned* masks, int count,
                        const std::int16_t* samples, int frames, float (*o)[CVoiceEngine::kMaxStretch][4])
{
    alignas(16) float v[kStretchGroup][CVoiceEngine::kMaxStretch][4];
    bool settled = true;
    for (int g = 0; g < count; ++g) {
        OscillatorStretch(engine, *blocks[g], masks[g], samples, frames, v[g]);
        const VoiceRenderLanes& r = blocks[g]->render;
        const __m128 active = ActiveLanes(masks[g]);
        settled = settled && Settled(MakeRamp(r.poleStep, r.poleTarget, false), _mm_load_ps(r.poleValue), active) &&
                  Settled(MakeRamp(r.compStep, r.compTarget, false), _mm_load_ps(r.compValue), active) &&
                  Settled(MakeRamp(r.ampStep, r.ampTarget, true), _mm_load_ps(r.ampValue), active);
    }
    if (count == kStretchGroup && settled)
        FilterStretch<kStretchGroup, false>(blocks, masks, frames, v, o);
    else if (count == kStretchGroup)
        FilterStretch<kStretchGroup, true>(blocks, masks, frames, v, o);
    else
        for (int g = 0; g < count; ++g)
            FilterStretch<1, true>(blocks + g, masks + g, frames, v + g, o + g);
}

// Adds a block's outputs (o[sample][lane], `padded` samples, a multiple of
// four) to the buses (bus[bus][sample]), four samples at a time; each sum
// takes the lanes in the order StoreBus does.
void AddStretchToBuses(float (*bus)[CVoiceEngine::kMaxStretch], const float (*o)[4], const VoiceRenderLanes& r,
                       unsigned mask, int padded)
{
    __m128 panA[4], panB[4];
    for (int j = 0; j < 4; ++j) {
        panA[j] = _mm_set1_ps(r.panA[j]);
        panB[j] = _mm_set1_ps(r.panB[j]);
    }
    for (int t = 0; t < padded; t += 4) {
        __m128 lane[4] = {_mm_load_ps(o[t]), _mm_load_ps(o[t + 1]), _mm_load_ps(o[t + 2]), _mm_load_ps(o[t + 3])};
        _MM_TRANSPOSE4_PS(lane[0], lane[1], lane[2], lane[3]);
        __m128 a = _mm_load_ps(bus[0] + t), b = _mm_load_ps(bus[1] + t);
        __m128 c = _mm_load_ps(bus[2] + t), d = _mm_load_ps(bus[3] + t);
        for (int j = 0; j < 4; ++j) {
            if (!(mask >> j & 1u))
                continue;
            a = _mm_add_ps(a, _mm_mul_ps(lane[j], panA[j]));
            b = _mm_add_ps(b, _mm_mul_ps(lane[j], panB[j]));
            if (r.busC[j])
                c = _mm_add_ps(c, lane[j]);
            if (r.busD[j])
                d = _mm_add_ps(d, lane[j]);
        }
        _mm_store_ps(bus[0] + t, a);
        _mm_store_ps(bus[1] + t, b);
        _mm_store_ps(bus[2] + t, c);
        _mm_store_ps(bus[3] + t, d);
    }
}

#else

constexpr int kStretchGroup = 1;

void RenderGroupStretch(CVoiceEngine& engine, VoiceBlock* const* blocks, const unsigned* masks, int count,
                        const std::int16_t* samples, int frames, float (*o)[CVoiceEngine::kMaxStretch][4])
{
    for (int g = 0; g < count; ++g)
        for (int t = 0; t < frames; ++t)
            RenderBlockPlain(engine, *blocks[g], masks[g], samples, o[g][t]);
}

void AddStretchToBuses(float (*bus)[CVoiceEngine::kMaxStretch], const float (*o)[4], const VoiceRenderLanes& r,
                       unsigned mask, int padded)
{
    for (int t = 0; t < padded; ++t) {
        float sums[4] = {bus[0][t], bus[1][t], bus[2][t], bus[3][t]};
        StoreBus(sums, o[t], r, mask);
        for (int k = 0; k < 4; ++k)
            bus[k][t] = sums[k];
    }
}

#endif

}  // namespace

void CVoiceRender::RenderVoices(CVoiceEngine& engine)
{
#if CALDERAPHON_RENDER_SSE
    RenderBlocksVector(engine);
#else
    RenderBlocksPlain(engine);
#endif
}

void CVoiceRender::RenderVoicesPlain(CVoiceEngine& engine) { RenderBlocksPlain(engine); }

namespace {

constexpr int kMaxStretch = CVoiceEngine::kMaxStretch;
using GroupRoutine = void (*)(CVoiceEngine&, VoiceBlock* const*, const unsigned*, int, const std::int16_t*, int,
                              float (*)[kMaxStretch]);

// Up to kStretchGroup blocks over a stretch, added to the buses.
void RenderGroupDefault(CVoiceEngine& engine, VoiceBlock* const* blocks, const unsigned* masks, int count,
                        const std::int16_t* samples, int frames, float (*bus)[kMaxStretch])
{
    const int padded = (frames + 3) & ~3;
    alignas(16) float o[kStretchGroup][kMaxStretch][4];
    for (auto& block : o)
        std::memset(block[frames], 0, sizeof(block[0]) * static_cast<std::size_t>(padded - frames));
    RenderGroupStretch(engine, blocks, masks, count, samples, frames, o);
    for (int g = 0; g < count; ++g)
        AddStretchToBuses(bus, o[g], blocks[g]->render, masks[g], padded);
}

struct StretchKernel {
    int group;                          // blocks per call
    GroupRoutine render;
};

constexpr StretchKernel kDefaultKernel{kStretchGroup, &RenderGroupDefault};
constexpr StretchKernel kAvx2Kernel{CVoiceRenderAvx2::kGroup, &CVoiceRenderAvx2::RenderGroup};

CVoiceRender::Kernel BestKernel()
{
    return CVoiceRenderAvx2::Available() ? CVoiceRender::Kernel::Avx2 : CVoiceRender::Kernel::Sse2;
}

// Set once when the library loads; only tests change it.
std::atomic<CVoiceRender::Kernel> activeKernel{BestKernel()};

}  // namespace

CVoiceRender::Kernel CVoiceRender::ActiveKernel() { return activeKernel.load(std::memory_order_relaxed); }

bool CVoiceRender::UseKernel(Kernel kernel)
{
    if (kernel == Kernel::Avx2 && !CVoiceRenderAvx2::Available())
        return false;
    activeKernel.store(kernel, std::memory_order_relaxed);
    return true;
}

void CVoiceRender::StepBlockOscillators(CVoiceEngine& engine, VoiceBlock& block, unsigned mask,
                                        const std::int16_t* samples, bool vector, float* v)
{
#if CALDERAPHON_RENDER_SSE
    VoiceRenderLanes& r = block.render;
    __m128 stepped;
    if (vector && StepFirstOscillators4(r, ActiveLanes(mask), _mm_load_ps(r.oscLevelValue[0]), samples, stepped)) {
        _mm_store_ps(v, stepped);
        return;
    }
#else
    (void)vector;
#endif
    for (int j = 0; j < 4; ++j)
        v[j] = (mask >> j & 1u) ? RenderOscillators(engine, block, j, samples) : 0.0f;
}

void CVoiceRender::RenderStretch(CVoiceEngine& engine, float** outputs, int offset, int frames)
{
    if (frames <= 0)
        return;
    if (frames > kMaxStretch)
        frames = kMaxStretch;
    const StretchKernel& kernel = ActiveKernel() == Kernel::Avx2 ? kAvx2Kernel : kDefaultKernel;
    // Room for the widest path's padding (eight samples).
    const int padded = (frames + 7) & ~7;
    alignas(32) float bus[4][kMaxStretch];
    for (auto& sums : bus)
        std::memset(sums, 0, sizeof(float) * static_cast<std::size_t>(padded));
    const std::int16_t* samples = engine.WaveRom().Samples();
    const int blocks = BlockLimit(engine);
    VoiceBlock* sounding[CVoiceEngine::kBlocks];
    unsigned masks[CVoiceEngine::kBlocks];
    int count = 0;
    for (int b = engine.NextSoundingBlock(0); b < blocks; b = engine.NextSoundingBlock(b + 1)) {
        VoiceBlock* block = engine.blocks[b];
        const unsigned mask = block != nullptr ? block->activeMask & 0xFu : 0u;
        if (mask == 0) {
            engine.soundingBlocks &= ~(std::uint64_t{1} << b);
            continue;
        }
        sounding[count] = block;
        masks[count++] = mask;
    }
    const int group = kernel.group;
#if CALDERAPHON_RENDER_SSE
    for (int k = 0; k < count && k < group; ++k)
        PrefetchWaves(sounding[k]->render, masks[k], samples, frames);
#endif
    for (int first = 0; first < count; first += group) {
        const int size = count - first < group ? count - first : group;
#if CALDERAPHON_RENDER_SSE
        // The next group's data is on its way while this one renders.
        for (int k = first + group; k < count && k < first + 2 * group; ++k)
            PrefetchWaves(sounding[k]->render, masks[k], samples, frames);
#endif
        kernel.render(engine, sounding + first, masks + first, size, samples, frames, bus);
    }
    for (int t = 0; t < frames; ++t) {
        const float sums[4] = {bus[0][t], bus[1][t], bus[2][t], bus[3][t]};
        FinishBuses(engine, sums);
        if (outputs == nullptr)
            continue;
        for (int k = 0; k < 4; ++k)
            if (outputs[k] != nullptr)
                outputs[k][offset + t] = engine.busSum[k];
    }
}

void CVoiceRender::ParkOscillator(VoiceRenderLanes& r, int j, int osc)
{
    r.oscPosition[osc][j] = kPark;
    r.oscLoopStart[osc][j] = kPark;
    r.oscEnd[osc][j] = kPark;
    r.oscLoop[osc][j] = 0;
    r.oscLevelTrim[osc][j] = 0;
    r.oscFraction[osc][j] = 0.0f;
}

bool CVoiceRender::IsParked(const VoiceRenderLanes& r, int j, int osc)
{
    return r.oscPosition[osc][j] == kPark;
}

void CVoiceRender::ClearFilter(VoiceRenderLanes& r, int j)
{
    r.filterY1[j] = r.filterY2[j] = r.filterY3[j] = r.filterY4[j] = 0.0f;
    r.filterComp[j] = 0.0f;
    r.exciterPrev[j] = 0.0f;
    r.exciterDiff[j] = 0.0f;
}

void CVoiceRender::StopWaveSeq(VoiceRenderLanes& r, int j)
{
    for (int osc = 0; osc < 2; ++osc) {
        r.oscStepLevel[osc][j] = 1.0f;
        r.oscGainStep[osc][j] = 0.0f;
        r.oscGainTarget[osc][j] = 1.0f;
        r.oscGainValue[osc][j] = 1.0f;
        r.seqOscStep[osc][j] = 0;
        r.seqOscLoaded[osc][j] = -1;
        r.seqGainFading[osc][j] = 0;
    }
    r.crossfadeMode[j] = 0;
    r.crossfadeStep[j] = 0.0f;
    r.crossfadeTarget[j] = 1.0f;
    r.crossfadeValue[j] = 1.0f;
    r.seqPool[j] = nullptr;
    r.seqCurrent[j] = 0;
    r.seqState[j] = -1;
    r.seqTicksLeft[j] = 0;
}

void CVoiceRender::ResetLane(VoiceRenderLanes& r, int j)
{
    for (int osc = 0; osc < 2; ++osc) {
        ParkOscillator(r, j, osc);
        r.oscIncrement[osc][j] = 0.0f;
        r.oscZonePitch[osc][j] = 0;
        r.oscStepFine[osc][j] = 0;
        r.oscStepCoarse[osc][j] = 0;
        r.oscLevelStep[osc][j] = 0.0f;
        r.oscLevelTarget[osc][j] = 0.0f;
        r.oscLevelValue[osc][j] = 0.0f;
    }
    StopWaveSeq(r, j);
    r.slopePitch[j] = 0;
    ClearFilter(r, j);
    r.poleStep[j] = r.poleTarget[j] = r.poleValue[j] = 0.0f;
    r.compStep[j] = r.compTarget[j] = r.compValue[j] = 0.0f;
    r.inputGain[j] = 1.0f;
    r.resonanceGain[j] = 0.0f;
    r.exciterAmount[j] = 0.0f;
    r.ampStep[j] = r.ampTarget[j] = r.ampValue[j] = 0.0f;
    r.env1Step[j] = r.env1Target[j] = r.env1Value[j] = 0.0f;
    r.panA[j] = r.panB[j] = 0.0f;
    r.busC[j] = r.busD[j] = 0;
    r.seqFirst[j] = r.seqLoopStartPos[j] = r.seqLoopEndPos[j] = 0;
    r.seqForwardBackward[j] = r.seqSelector[j] = r.seqModDirection[j] = 0;
    r.seqStartTimeMod[j] = r.seqStartTime[j] = r.seqTotalTime[j] = 0;
    r.seqHolder[j] = 0;
    r.seqCrossfadeLength[j] = 0;
    r.seqCrossfadePos[j] = 1.0f;
    r.seqCrossfadeDecrement[j] = 0.0f;
    r.seqNext[j] = r.seqPrev[j] = 0;
    r.seqLoopMark[j] = 0xFFFF;
    r.seqRepeatsLeft[j] = 0;
    r.seqBackward[j] = 0;
    r.seqSourceValue[j] = 0;
    r.seqTargetTime[j] = 0;
    r.seqAccumTime[j] = 0;
}

void CVoiceRender::SelectOscillatorWave(CVoiceEngine& engine, int lane, int group, int waveNumber, int key,
                                        int stepFine, int osc, int stepCoarse)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes || osc < 0 || osc > 1)
        return;
    VoiceBlock& block = engine.BlockOf(lane);
    const int j = CVoiceEngine::ElementOf(lane);
    VoiceRenderLanes& r = block.render;
    ParkOscillator(r, j, osc);
    // The level ramp restarts from 0 toward the target set before binding.
    r.oscLevelValue[osc][j] = 0.0f;
    r.oscZonePitch[osc][j] = 0;
    r.slopePitch[j] = 0;
    if (waveNumber < waverom::kFirstWave || group < 0 || group >= waverom::kGroupCount) {
        block.activeMask &= ~(1u << j);
        return;
    }
    const std::int64_t e = CVoiceControl::SlopeScaledPitch(engine, lane, key);
    r.slopePitch[j] = static_cast<std::int32_t>(e >> 16);
    const int played = stepCoarse + block.control.coarse[j] + static_cast<int>(e >> 23) + 60;

    CWaveRomTables::Zone zone;
    int pitch = 0;
    if (engine.WaveRom().ResolveZone(group, waveNumber, played, &zone)) {
        r.oscPosition[osc][j] = zone.start;
        r.oscLoopStart[osc][j] = zone.loopStart;
        r.oscEnd[osc][j] = zone.end;
        r.oscLoop[osc][j] = zone.loop ? 1 : 0;
        r.oscLevelTrim[osc][j] = zone.levelTrim;
        pitch = zone.pitch;
    }
    pitch += static_cast<int>((e >> 16) & 0x7F);
    r.oscZonePitch[osc][j] = pitch;
    r.oscStepFine[osc][j] = stepFine;
    r.oscStepCoarse[osc][j] = stepCoarse;
    r.oscFraction[osc][j] = 0.0f;
    CVoiceControl::SetOscillatorPitch(engine, lane, osc, pitch + CVoiceControl::FineSum(engine, lane, osc));
}
