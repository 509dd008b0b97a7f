#include "CVoiceRenderAvx2.h"

#include "CVoiceRender.h"
#include "VoiceBlock.h"
#include "WaveRomLayout.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define CALDERAPHON_RENDER_AVX2 1
#include <immintrin.h>
#endif

#if CALDERAPHON_RENDER_AVX2

// Only functions marked so hold AVX instructions; the rest of the engine is
// built for plain x86-64. No "fma" here: every product is rounded before its sum.
#define AVX2 __attribute__((target("avx2")))

namespace {

constexpr int kMaxStretch = CVoiceEngine::kMaxStretch;
constexpr int kPairs = CVoiceRenderAvx2::kGroup / 2;
constexpr std::int32_t kPark = waverom::kParkPosition;
// Highest position whose three samples lie inside the data.
constexpr std::uint32_t kLastReadable = static_cast<std::uint32_t>(waverom::kSampleCount - 3);
// A fraction this large means a broken increment; the oscillator parks.
constexpr float kMaxFraction = 1048576.0f;

// A field of two blocks as one register: block a in the low half.
AVX2 inline __m256 Load2(const float* a, const float* b)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(a)), _mm_load_ps(b), 1);
}

AVX2 inline __m256i Load2(const std::int32_t* a, const std::int32_t* b)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a))),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(b)), 1);
}

AVX2 inline void Store2(float* a, float* b, __m256 value)
{
    _mm_store_ps(a, _mm256_castps256_ps128(value));
    _mm_store_ps(b, _mm256_extractf128_ps(value, 1));
}

AVX2 inline void Store2(std::int32_t* a, std::int32_t* b, __m256i value)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(a), _mm256_castsi256_si128(value));
    _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(value, 1));
}

AVX2 inline __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

AVX2 inline __m256i Select(__m256i mask, __m256i a, __m256i b)
{
    return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b));
}

// All bits set in the lanes of the two blocks' masks (block a in lanes 0..3).
AVX2 inline __m256 ActiveLanes(unsigned a, unsigned b)
{
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i mask = _mm256_set1_epi32(static_cast<int>((a & 0xFu) | (b & 0xFu) << 4));
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(mask, bits), bits));
}

// The ramps of the SSE2 path, eight lanes wide, with the same operand order.
struct Ramp8 {
    __m256 step, low, high;
};

AVX2 inline Ramp8 MakeRamp(const float* stepA, const float* stepB, const float* targetA, const float* targetB,
                           bool zeroRises)
{
    const __m256 st = Load2(stepA, stepB);
    const __m256 tg = Load2(targetA, targetB);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 capAbove = zeroRises ? _mm256_cmp_ps(st, zero, _CMP_GE_OS) : _mm256_cmp_ps(st, zero, _CMP_GT_OS);
    const __m256 infinity = _mm256_set1_ps(__builtin_huge_valf());
    return {st, Select(capAbove, _mm256_xor_ps(infinity, _mm256_set1_ps(-0.0f)), tg), Select(capAbove, tg, infinity)};
}

AVX2 inline __m256 Advance(const Ramp8& ramp, __m256 value)
{
    return _mm256_min_ps(ramp.high, _mm256_max_ps(ramp.low, _mm256_add_ps(value, ramp.step)));
}

AVX2 inline bool Settled(const Ramp8& ramp, __m256 value, __m256 active)
{
    const __m256i same = _mm256_cmpeq_epi32(_mm256_castps_si256(Advance(ramp, value)), _mm256_castps_si256(value));
    return _mm256_movemask_ps(_mm256_andnot_ps(_mm256_castsi256_ps(same), active)) == 0;
}

bool HasWaveSequence(const VoiceRenderLanes& r, unsigned mask)
{
    for (int j = 0; j < 4; ++j)
        if ((mask >> j & 1u) && r.crossfadeMode[j])
            return true;
    return false;
}

// Oscillator 1 of a pair's eight lanes, held in registers over a stretch:
// position and fraction change, the rest stays (only control work between
// stretches changes it).
struct Oscillator8 {
    __m256i pos;
    __m256 f;
    __m256 increment;
    __m256i end, loopStart;
    __m256i loops;                      // loop on, and a loop longer than 0
};

AVX2 inline Oscillator8 LoadOscillator(const VoiceRenderLanes& ra, const VoiceRenderLanes& rb)
{
    Oscillator8 s;
    s.pos = Load2(ra.oscPosition[0], rb.oscPosition[0]);
    s.f = Load2(ra.oscFraction[0], rb.oscFraction[0]);
    s.increment = Load2(ra.oscIncrement[0], rb.oscIncrement[0]);
    s.end = Load2(ra.oscEnd[0], rb.oscEnd[0]);
    s.loopStart = Load2(ra.oscLoopStart[0], rb.oscLoopStart[0]);
    const __m256i zero = _mm256_setzero_si256();
    s.loops = _mm256_andnot_si256(_mm256_cmpeq_epi32(Load2(ra.oscLoop[0], rb.oscLoop[0]), zero),
                                  _mm256_cmpgt_epi32(_mm256_sub_epi32(s.end, s.loopStart), zero));
    return s;
}

AVX2 inline void StoreOscillator(VoiceRenderLanes& ra, VoiceRenderLanes& rb, const Oscillator8& s)
{
    Store2(ra.oscPosition[0], rb.oscPosition[0], s.pos);
    Store2(ra.oscFraction[0], rb.oscFraction[0], s.f);
}

// One sample of oscillator 1 of eight lanes (two blocks without wave
// sequences) at level `level`: the numbers and state of the SSE2 four-lane
// step. Changes nothing and returns false when a lane needs more: an
// oscillator that ends on this sample, a loop shorter than the step, or a
// broken increment.
AVX2 __attribute__((always_inline)) inline bool StepFirstOscillators8(Oscillator8& s, __m256 active, __m256 level, const std::int16_t* samples,
                                       __m256& v)
{
    const __m256i pos = s.pos;
    // Lanes that read: active, not parked, position within the data (an
    // unsigned comparison, through the sign bit).
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i beyond = _mm256_cmpgt_epi32(_mm256_xor_si256(pos, sign),
                                              _mm256_set1_epi32(static_cast<int>(kLastReadable ^ 0x80000000u)));
    const __m256i parked = _mm256_cmpeq_epi32(pos, _mm256_set1_epi32(kPark));
    const __m256 readable = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_or_si256(beyond, parked)), active);
    // Two 32-bit reads per lane, s0 | s1 << 16 and s1 | s2 << 16 (position 0
    // for the lanes that do not read; their values are dropped).
    const __m256i at = _mm256_and_si256(pos, _mm256_castps_si256(readable));
    const int* base = reinterpret_cast<const int*>(samples);
    const __m256i low = _mm256_i32gather_epi32(base, at, 2);
    const __m256i high = _mm256_i32gather_epi32(base, _mm256_add_epi32(at, _mm256_set1_epi32(1)), 2);
    const __m256 a = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(low, 16), 16));
    const __m256 b = _mm256_cvtepi32_ps(_mm256_srai_epi32(low, 16));
    const __m256 c = _mm256_cvtepi32_ps(_mm256_srai_epi32(high, 16));
    const __m256 f = s.f;
    const __m256 one = _mm256_set1_ps(1.0f);
    // ((s2 + s0) / 2 - s1) x (f - 1) + (s1 - s0), times f, plus s0: as Interpolate.
    __m256 sample = _mm256_sub_ps(_mm256_div_ps(_mm256_add_ps(c, a), _mm256_set1_ps(2.0f)), b);
    sample = _mm256_add_ps(_mm256_mul_ps(sample, _mm256_sub_ps(f, one)), _mm256_sub_ps(b, a));
    sample = _mm256_add_ps(_mm256_mul_ps(sample, f), a);
    sample = _mm256_and_ps(sample, readable);

    const __m256 f2 = _mm256_add_ps(f, s.increment);
    const __m256 valid = _mm256_and_ps(_mm256_cmp_ps(f2, _mm256_setzero_ps(), _CMP_GE_OS),
                                       _mm256_cmp_ps(f2, _mm256_set1_ps(kMaxFraction), _CMP_LT_OS));
    if (_mm256_movemask_ps(_mm256_andnot_ps(valid, active)) != 0)
        return false;
    const __m256i whole = _mm256_cvttps_epi32(_mm256_and_ps(f2, valid));
    const __m256 f3 = _mm256_sub_ps(f2, _mm256_cvtepi32_ps(whole));
    __m256i pos2 = _mm256_add_epi32(pos, whole);
    const __m256i activeBits = _mm256_castps_si256(active);
    const __m256i atEnd = _mm256_andnot_si256(_mm256_cmpgt_epi32(s.end, pos2), activeBits);
    if (!_mm256_testz_si256(atEnd, atEnd)) {
        const __m256i wraps = _mm256_and_si256(atEnd, s.loops);
        const __m256i ends = _mm256_andnot_si256(s.loops, atEnd);
        // An oscillator that ends now (not one already parked) needs the scalar path.
        const __m256i park = _mm256_set1_epi32(kPark);
        const __m256i ending = _mm256_andnot_si256(_mm256_cmpeq_epi32(pos, park), ends);
        if (!_mm256_testz_si256(ending, ending))
            return false;
        const __m256i wrapped = _mm256_add_epi32(pos2, _mm256_sub_epi32(s.loopStart, s.end));
        const __m256i outside = _mm256_andnot_si256(_mm256_cmpgt_epi32(s.end, wrapped), wraps);
        if (!_mm256_testz_si256(outside, outside))
            return false;
        pos2 = Select(wraps, wrapped, pos2);
        pos2 = Select(ends, park, pos2);
        sample = _mm256_andnot_ps(_mm256_castsi256_ps(ends), sample);
    }
    s.pos = Select(activeBits, pos2, pos);
    s.f = Select(active, f3, f);
    v = _mm256_and_ps(active, _mm256_mul_ps(sample, level));
    return true;
}

// Two blocks of a group: their render lanes, blocks (null for the stand-in
// that fills an odd group) and masks.
struct Pair {
    VoiceRenderLanes* r[2];
    VoiceBlock* block[2];
    unsigned mask[2];
};

// The oscillator half of N pairs over a stretch, their samples interleaved,
// v[pair][sample][8] before the filter: OscillatorStretch of the SSE2 path
// for each block. A sample a pair cannot step at once goes block by block to
// the shared step. The blocks are independent within a stretch.
template <int N>
AVX2 void OscillatorPairs(CVoiceEngine& engine, const Pair* pairs, const std::int16_t* samples, int frames,
                          float (*v)[kMaxStretch][8])
{
    struct Lanes {
        __m256 active;
        bool vector[2];
        bool together;
        Ramp8 level0Ramp, level1Ramp, env1Ramp;
        __m256 level0Was, level1Was;
        __m256 level0, level1, env1;
        Oscillator8 osc;
    };
    Lanes l[N];
    bool moving = false;
    for (int p = 0; p < N; ++p) {
        VoiceRenderLanes& ra = *pairs[p].r[0];
        VoiceRenderLanes& rb = *pairs[p].r[1];
        Lanes& k = l[p];
        k.active = ActiveLanes(pairs[p].mask[0], pairs[p].mask[1]);
        k.vector[0] = !HasWaveSequence(ra, pairs[p].mask[0]);
        k.vector[1] = !HasWaveSequence(rb, pairs[p].mask[1]);
        k.together = k.vector[0] && k.vector[1] && samples != nullptr;
        k.level0Ramp = MakeRamp(ra.oscLevelStep[0], rb.oscLevelStep[0], ra.oscLevelTarget[0], rb.oscLevelTarget[0],
                                false);
        k.level1Ramp = MakeRamp(ra.oscLevelStep[1], rb.oscLevelStep[1], ra.oscLevelTarget[1], rb.oscLevelTarget[1],
                                false);
        k.env1Ramp = MakeRamp(ra.env1Step, rb.env1Step, ra.env1Target, rb.env1Target, true);
        k.level0Was = Load2(ra.oscLevelValue[0], rb.oscLevelValue[0]);
        k.level1Was = Load2(ra.oscLevelValue[1], rb.oscLevelValue[1]);
        k.level0 = k.level0Was;
        k.level1 = k.level1Was;
        k.env1 = Load2(ra.env1Value, rb.env1Value);
        k.osc = LoadOscillator(ra, rb);
        moving = moving || !Settled(k.level0Ramp, k.level0, k.active) || !Settled(k.level1Ramp, k.level1, k.active) ||
                 !Settled(k.env1Ramp, k.env1, k.active);
    }
    for (int t = 0; t < frames; ++t) {
        for (int p = 0; p < N; ++p) {
            Lanes& k = l[p];
            if (moving) {
                k.level0 = Advance(k.level0Ramp, k.level0);
                k.level1 = Advance(k.level1Ramp, k.level1);
                k.env1 = Advance(k.env1Ramp, k.env1);
            }
            __m256 stepped;
            if (k.together && StepFirstOscillators8(k.osc, k.active, k.level0, samples, stepped)) {
                _mm256_store_ps(v[p][t], stepped);
                continue;
            }
            // The shared step reads the levels and oscillators from the lanes;
            // every pair's oscillators go back there, so that whatever the
            // step changes is seen.
            VoiceRenderLanes& ra = *pairs[p].r[0];
            VoiceRenderLanes& rb = *pairs[p].r[1];
            for (int q = 0; q < N; ++q)
                StoreOscillator(*pairs[q].r[0], *pairs[q].r[1], l[q].osc);
            Store2(ra.oscLevelValue[0], rb.oscLevelValue[0], k.level0);
            Store2(ra.oscLevelValue[1], rb.oscLevelValue[1], k.level1);
            for (int b = 0; b < 2; ++b) {
                if (pairs[p].block[b] != nullptr)
                    CVoiceRender::StepBlockOscillators(engine, *pairs[p].block[b], pairs[p].mask[b], samples,
                                                       k.vector[b], v[p][t] + 4 * b);
                else
                    _mm_store_ps(v[p][t] + 4 * b, _mm_setzero_ps());
            }
            for (int q = 0; q < N; ++q) {
                l[q].osc.pos = Load2(pairs[q].r[0]->oscPosition[0], pairs[q].r[1]->oscPosition[0]);
                l[q].osc.f = Load2(pairs[q].r[0]->oscFraction[0], pairs[q].r[1]->oscFraction[0]);
            }
        }
    }
    for (int p = 0; p < N; ++p) {
        VoiceRenderLanes& ra = *pairs[p].r[0];
        VoiceRenderLanes& rb = *pairs[p].r[1];
        const Lanes& k = l[p];
        StoreOscillator(ra, rb, k.osc);
        Store2(ra.oscLevelValue[0], rb.oscLevelValue[0], Select(k.active, k.level0, k.level0Was));
        Store2(ra.oscLevelValue[1], rb.oscLevelValue[1], Select(k.active, k.level1, k.level1Was));
        Store2(ra.env1Value, rb.env1Value, Select(k.active, k.env1, Load2(ra.env1Value, rb.env1Value)));
    }
}

// The filter half of G pairs over a stretch, their samples interleaved:
// FilterStretch of the SSE2 path, o[pair][sample][8] from v[pair][sample][8].
template <int G, bool kRamps>
AVX2 void FilterPairs(const Pair* pairs, int frames, const float (*v)[kMaxStretch][8], float (*o)[kMaxStretch][8])
{
    struct Lanes {
        Ramp8 poleRamp, compRamp, ampRamp;
        __m256 inputGain, resonanceGain, exciterAmount;
        __m256 pole, comp, amp, y1, y2, y3, y4, n, s, d;
    };
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 low = _mm256_set1_ps(-32767.0f), high = _mm256_set1_ps(32767.0f);
    Lanes l[G];
    for (int g = 0; g < G; ++g) {
        const VoiceRenderLanes& a = *pairs[g].r[0];
        const VoiceRenderLanes& b = *pairs[g].r[1];
        l[g].poleRamp = MakeRamp(a.poleStep, b.poleStep, a.poleTarget, b.poleTarget, false);
        l[g].compRamp = MakeRamp(a.compStep, b.compStep, a.compTarget, b.compTarget, false);
        l[g].ampRamp = MakeRamp(a.ampStep, b.ampStep, a.ampTarget, b.ampTarget, true);
        l[g].inputGain = Load2(a.inputGain, b.inputGain);
        l[g].resonanceGain = Load2(a.resonanceGain, b.resonanceGain);
        l[g].exciterAmount = Load2(a.exciterAmount, b.exciterAmount);
        l[g].pole = Load2(a.poleValue, b.poleValue);
        l[g].comp = Load2(a.compValue, b.compValue);
        l[g].amp = Load2(a.ampValue, b.ampValue);
        l[g].y1 = Load2(a.filterY1, b.filterY1);
        l[g].y2 = Load2(a.filterY2, b.filterY2);
        l[g].y3 = Load2(a.filterY3, b.filterY3);
        l[g].y4 = Load2(a.filterY4, b.filterY4);
        l[g].n = Load2(a.filterComp, b.filterComp);
        l[g].s = Load2(a.exciterPrev, b.exciterPrev);
        l[g].d = Load2(a.exciterDiff, b.exciterDiff);
    }
    for (int t = 0; t < frames; ++t) {
        for (int g = 0; g < G; ++g) {
            Lanes& k = l[g];
            if (kRamps) {
                k.pole = Advance(k.poleRamp, k.pole);
                k.comp = Advance(k.compRamp, k.comp);
                k.amp = Advance(k.ampRamp, k.amp);
            }
            const __m256 p = _mm256_xor_ps(k.comp, sign);
            const __m256 n2 = _mm256_add_ps(_mm256_mul_ps(p, k.n), k.y4);
            __m256 x = _mm256_sub_ps(_mm256_mul_ps(_mm256_load_ps(v[g][t]), k.inputGain),
                                     _mm256_mul_ps(_mm256_sub_ps(k.n, _mm256_mul_ps(p, n2)), k.resonanceGain));
            x = _mm256_min_ps(_mm256_max_ps(x, low), high);
            k.y1 = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(k.y1, x), k.pole), x);
            k.y2 = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(k.y2, k.y1), k.pole), k.y1);
            k.y3 = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(k.y3, k.y2), k.pole), k.y2);
            k.y4 = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(k.y4, k.y3), k.pole), k.y3);
            k.n = n2;
            const __m256 d2 = _mm256_sub_ps(k.y4, k.s);
            _mm256_store_ps(o[g][t], _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(d2, k.d), k.exciterAmount),
                                                                 k.s),
                                                   k.amp));
            k.s = k.y4;
            k.d = d2;
        }
    }
    for (int g = 0; g < G; ++g) {
        VoiceRenderLanes& a = *pairs[g].r[0];
        VoiceRenderLanes& b = *pairs[g].r[1];
        const __m256 active = ActiveLanes(pairs[g].mask[0], pairs[g].mask[1]);
        const Lanes& k = l[g];
        const __m256 keep[10] = {k.pole, k.comp, k.amp, k.y1, k.y2, k.y3, k.y4, k.n, k.s, k.d};
        float* fieldsA[10] = {a.poleValue, a.compValue, a.ampValue, a.filterY1, a.filterY2,
                              a.filterY3, a.filterY4, a.filterComp, a.exciterPrev, a.exciterDiff};
        float* fieldsB[10] = {b.poleValue, b.compValue, b.ampValue, b.filterY1, b.filterY2,
                              b.filterY3, b.filterY4, b.filterComp, b.exciterPrev, b.exciterDiff};
        for (int f = 0; f < 10; ++f)
            Store2(fieldsA[f], fieldsB[f], Select(active, keep[f], Load2(fieldsA[f], fieldsB[f])));
    }
}

// The filters of `count` pairs, as many interleaved as there are.
template <bool kRamps>
AVX2 void FilterGroup(const Pair* pairs, int count, int frames, const float (*v)[kMaxStretch][8],
                      float (*o)[kMaxStretch][8])
{
    int p = 0;
    if (count == kPairs) {
        FilterPairs<kPairs, kRamps>(pairs, frames, v, o);
        return;
    }
    for (; p + 4 <= count; p += 4)
        FilterPairs<4, kRamps>(pairs + p, frames, v + p, o + p);
    for (; p + 2 <= count; p += 2)
        FilterPairs<2, kRamps>(pairs + p, frames, v + p, o + p);
    for (; p < count; ++p)
        FilterPairs<1, kRamps>(pairs + p, frames, v + p, o + p);
}

// Adds the pairs' outputs (o[pair][sample][8], `padded` samples, a multiple
// of eight) to the buses, eight samples at a time; each sum takes blocks in
// order and lanes 0..3 within a block, as the SSE2 path does.
AVX2 void AddPairsToBuses(float (*bus)[kMaxStretch], const float (*o)[kMaxStretch][8], const Pair* pairs, int count,
                          int padded)
{
    struct Lane {
        int pair, column;
        __m256 panA, panB;
        bool c, d;
    };
    Lane lanes[CVoiceRenderAvx2::kGroup * 4];
    int n = 0;
    for (int p = 0; p < count; ++p)
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 4; ++j) {
                if (!(pairs[p].mask[k] >> j & 1u))
                    continue;
                const VoiceRenderLanes& r = *pairs[p].r[k];
                lanes[n++] = {p, 4 * k + j, _mm256_set1_ps(r.panA[j]), _mm256_set1_ps(r.panB[j]), r.busC[j] != 0,
                              r.busD[j] != 0};
            }
    for (int t = 0; t < padded; t += 8) {
        __m256 a = _mm256_load_ps(bus[0] + t), b = _mm256_load_ps(bus[1] + t);
        __m256 c = _mm256_load_ps(bus[2] + t), d = _mm256_load_ps(bus[3] + t);
        int done = 0;
        for (int p = 0; p < count; ++p) {
            // Eight samples of eight lanes, turned so that column j holds lane j.
            const float (*rows)[8] = o[p] + t;
            const __m256 t0 = _mm256_unpacklo_ps(_mm256_load_ps(rows[0]), _mm256_load_ps(rows[1]));
            const __m256 t1 = _mm256_unpackhi_ps(_mm256_load_ps(rows[0]), _mm256_load_ps(rows[1]));
            const __m256 t2 = _mm256_unpacklo_ps(_mm256_load_ps(rows[2]), _mm256_load_ps(rows[3]));
            const __m256 t3 = _mm256_unpackhi_ps(_mm256_load_ps(rows[2]), _mm256_load_ps(rows[3]));
            const __m256 t4 = _mm256_unpacklo_ps(_mm256_load_ps(rows[4]), _mm256_load_ps(rows[5]));
            const __m256 t5 = _mm256_unpackhi_ps(_mm256_load_ps(rows[4]), _mm256_load_ps(rows[5]));
            const __m256 t6 = _mm256_unpacklo_ps(_mm256_load_ps(rows[6]), _mm256_load_ps(rows[7]));
            const __m256 t7 = _mm256_unpackhi_ps(_mm256_load_ps(rows[6]), _mm256_load_ps(rows[7]));
            const __m256 s0 = _mm256_shuffle_ps(t0, t2, 0x44), s1 = _mm256_shuffle_ps(t0, t2, 0xEE);
            const __m256 s2 = _mm256_shuffle_ps(t1, t3, 0x44), s3 = _mm256_shuffle_ps(t1, t3, 0xEE);
            const __m256 s4 = _mm256_shuffle_ps(t4, t6, 0x44), s5 = _mm256_shuffle_ps(t4, t6, 0xEE);
            const __m256 s6 = _mm256_shuffle_ps(t5, t7, 0x44), s7 = _mm256_shuffle_ps(t5, t7, 0xEE);
            const __m256 column[8] = {
                _mm256_permute2f128_ps(s0, s4, 0x20), _mm256_permute2f128_ps(s1, s5, 0x20),
                _mm256_permute2f128_ps(s2, s6, 0x20), _mm256_permute2f128_ps(s3, s7, 0x20),
                _mm256_permute2f128_ps(s0, s4, 0x31), _mm256_permute2f128_ps(s1, s5, 0x31),
                _mm256_permute2f128_ps(s2, s6, 0x31), _mm256_permute2f128_ps(s3, s7, 0x31)};
            for (; done < n && lanes[done].pair == p; ++done) {
                const Lane& lane = lanes[done];
                const __m256 x = column[lane.column];
                a = _mm256_add_ps(a, _mm256_mul_ps(x, lane.panA));
                b = _mm256_add_ps(b, _mm256_mul_ps(x, lane.panB));
                if (lane.c)
                    c = _mm256_add_ps(c, x);
                if (lane.d)
                    d = _mm256_add_ps(d, x);
            }
        }
        _mm256_store_ps(bus[0] + t, a);
        _mm256_store_ps(bus[1] + t, b);
        _mm256_store_ps(bus[2] + t, c);
        _mm256_store_ps(bus[3] + t, d);
    }
}

}  // namespace

bool CVoiceRenderAvx2::Available()
{
    // Checks the system saves the AVX registers too, not only the CPU flag.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

AVX2 void CVoiceRenderAvx2::RenderGroup(CVoiceEngine& engine, VoiceBlock* const* blocks, const unsigned* masks,
                                        int count, const std::int16_t* samples, int frames,
                                        float (*bus)[CVoiceEngine::kMaxStretch])
{
    if (count <= 0 || frames <= 0)
        return;
    if (count > kGroup)
        count = kGroup;
    if (frames > kMaxStretch)
        frames = kMaxStretch;
    // An odd block pairs with a silent stand-in whose lanes are all off.
    alignas(32) VoiceRenderLanes spare;
    if (count & 1)
        std::memset(&spare, 0, sizeof(spare));
    Pair pairs[kPairs];
    const int pairCount = (count + 1) / 2;
    for (int p = 0; p < pairCount; ++p)
        for (int k = 0; k < 2; ++k) {
            const int i = 2 * p + k;
            pairs[p].block[k] = i < count ? blocks[i] : nullptr;
            pairs[p].r[k] = i < count ? &blocks[i]->render : &spare;
            pairs[p].mask[k] = i < count ? masks[i] & 0xFu : 0u;
        }
    const int padded = (frames + 7) & ~7;
    alignas(32) float v[kPairs][kMaxStretch][8];
    alignas(32) float o[kPairs][kMaxStretch][8];
    bool settled = true;
    int p = 0;
    for (; p + 2 <= pairCount; p += 2)
        OscillatorPairs<2>(engine, pairs + p, samples, frames, v + p);
    if (p < pairCount)
        OscillatorPairs<1>(engine, pairs + p, samples, frames, v + p);
    for (p = 0; p < pairCount; ++p) {
        const VoiceRenderLanes& a = *pairs[p].r[0];
        const VoiceRenderLanes& b = *pairs[p].r[1];
        const __m256 active = ActiveLanes(pairs[p].mask[0], pairs[p].mask[1]);
        settled = settled &&
                  Settled(MakeRamp(a.poleStep, b.poleStep, a.poleTarget, b.poleTarget, false),
                          Load2(a.poleValue, b.poleValue), active) &&
                  Settled(MakeRamp(a.compStep, b.compStep, a.compTarget, b.compTarget, false),
                          Load2(a.compValue, b.compValue), active) &&
                  Settled(MakeRamp(a.ampStep, b.ampStep, a.ampTarget, b.ampTarget, true),
                          Load2(a.ampValue, b.ampValue), active);
        std::memset(o[p][frames], 0, sizeof(o[p][0]) * static_cast<std::size_t>(padded - frames));
    }
    if (settled)
        FilterGroup<false>(pairs, pairCount, frames, v, o);
    else
        FilterGroup<true>(pairs, pairCount, frames, v, o);
    AddPairsToBuses(bus, o, pairs, pairCount, padded);
}

#else

bool CVoiceRenderAvx2::Available() { return false; }

void CVoiceRenderAvx2::RenderGroup(CVoiceEngine&, VoiceBlock* const*, const unsigned*, int, const std::int16_t*, int,
                                   float (*)[CVoiceEngine::kMaxStretch])
{
}

#endif
