#include "plugin/CFsConverter.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define CFSCONV_SSE 1
#endif

#include "framework/SystemServices.h"

namespace {

constexpr float kKnee = 0.42264974f;
constexpr float kGainTerm = -0.23831275f;
constexpr std::int32_t kTableRows = CFsConverter::kPhases + 1;
constexpr std::int32_t kSincHalf = 192;
// Engine blocks are rendered until the history reaches this far past the last
// whole index a host block reads.
constexpr std::int32_t kRenderAhead = 24;
// Keeps converted event times far from the ends of int32 while they count down.
constexpr float kEventTimeLimit = 1073741824.0f;
constexpr std::int32_t kEventTimeFloor = -1073741824;

inline std::uint32_t FloatBitsOf(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// 2^k for the exponents of normal floats.
inline double PowerOfTwo(int k)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace

struct CFsConverter::Work {
    float readPosition;
    float hostRate;
    std::int32_t hostBlockSize;
    std::int32_t endIndex;
    float ratio;
    std::int32_t writeIndex;
    // From here up to writeIndex every enabled channel's history is exactly zero.
    std::int32_t silentFrom;
    std::int32_t channelCount;
    alignas(16) float table[kTableRows][kTaps];
    alignas(16) float history[kChannels][kHistoryLength];
    float* render[kChannels];
    std::uint32_t enabled[kChannels];
};

CFsConverter::CFsConverter(CFsConvListener* listener)
    : m_listener(listener),
      m_cpuFeatures(GetCpuFeatures()),
      m_channelCount(kChannels),
      m_workBlock(nullptr),
      m_work(nullptr),
      m_maxSliceFrames(1),
      m_queue(nullptr),
      m_queueRead(0),
      m_queueWrite(0),
      m_queueCount(0),
      m_releasedSinceRender(0),
      m_droppedEvents(0)
{
    (void)m_cpuFeatures;
    const std::size_t workBytes = sizeof(Work) + 15;
    m_workBlock = MemAlloc(workBytes);
    if (m_workBlock == nullptr) {
        throw std::bad_alloc();
    }
    std::memset(m_workBlock, 0, workBytes);
    const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(m_workBlock) + 15) & ~std::uintptr_t(15);
    m_work = new (reinterpret_cast<void*>(aligned)) Work();

    BuildFilterTable();
    m_work->hostBlockSize = kEngineBlock;
    // Hosts normally announce their rate before the first block; until then run as
    // at the common default rather than with no ratio at all.
    m_work->hostRate = 44100.0f;
    m_work->ratio = kEngineRate / m_work->hostRate;
    m_maxSliceFrames = static_cast<std::int32_t>(static_cast<double>(kMaxSliceEngineSamples) / m_work->ratio);
    ResetPositions();
    if (m_listener != nullptr) {
        m_listener->SetBlockSize(kEngineBlock);
        m_listener->SetHostBlockSize(kEngineBlock);
    }
    m_work->channelCount = kChannels;
    for (std::int32_t c = 0; c < kChannels; ++c) {
        m_work->enabled[c] = 1;
    }

    m_queue = static_cast<Event*>(MemAlloc(sizeof(Event) * kQueueSize));
    if (m_queue == nullptr) {
        MemFree(m_workBlock);
        throw std::bad_alloc();
    }
    std::memset(m_queue, 0, sizeof(Event) * kQueueSize);
}

CFsConverter::~CFsConverter()
{
    MemFree(m_queue);
    MemFree(m_workBlock);
}

void CFsConverter::BuildFilterTable()
{
    const double pi = 3.14159265358979323846;
    float sinc[kSincHalf + 1];
    float window[kSincHalf + 1];
    for (std::int32_t m = 0; m <= kSincHalf; ++m) {
        const double x = pi * m / 16.0;
        sinc[m] = m == 0 ? 1.0f : static_cast<float>(std::sin(x) / x);
    }
    // Four-term Blackman-Nuttall over 386 points; j = 192 is one step short of the centre.
    for (std::int32_t j = 0; j <= kSincHalf; ++j) {
        const double w = 0.3635819 + 0.4891775 * std::cos(2.0 * j * pi / 386.0 - pi) +
                         0.1365995 * std::cos(4.0 * j * pi / 386.0 - 2.0 * pi) +
                         0.0106411 * std::cos(6.0 * j * pi / 386.0 - 3.0 * pi);
        window[j] = static_cast<float>(w);
    }
    for (std::int32_t p = 0; p < kTableRows; ++p) {
        for (std::int32_t k = 0; k < kTaps; ++k) {
            std::int32_t m = 16 * (k - 11) - p;
            if (m < 0) {
                m = -m;
            }
            m_work->table[p][k] = sinc[m] * window[kSincHalf - m];
        }
    }
}

float CFsConverter::SoftClip(float x)
{
    if (x >= 1.0f) {
        return 1.0f;
    }
    if (x <= -1.0f) {
        return -1.0f;
    }
    if (std::isnan(x)) {
        return 0.0f;  // a NaN from the instrument must not reach the host
    }
    const float s = x < 0.0f ? -1.0f : 1.0f;
    float t = s * x - kKnee;
    if (t < 0.0f) {
        t = 0.0f;
    }
    const float u = s * (t * t * t) - x;
    return u * kGainTerm - u;
}

float CFsConverter::AdvancePosition(float position, float ratio, std::int32_t n)
{
    float p = position;
    if (!(p >= std::numeric_limits<float>::min()) || !(ratio > 0.0f) || !std::isfinite(p) || !std::isfinite(ratio)) {
        for (std::int32_t i = 0; i < n; ++i) {
            p += ratio;
        }
        return p;
    }
    // Within one binade every sum p + ratio that stays below the binade's top
    // rounds by the same step (a multiple of the binade's ulp), unless ratio
    // sits exactly halfway between two multiples, where the tie goes to even.
    while (n > 0) {
        // p lies in [2^(e - 1), 2^e), where its ulp is 2^(e - 24).
        const int e = static_cast<int>((FloatBitsOf(p) >> 23) & 0xFFu) - 126;
        const double limit = PowerOfTwo(e) - static_cast<double>(ratio);
        const float next = p + ratio;
        // The step that leaves the binade is taken alone; tested first, as it
        // needs nothing of the rest.
        if (!(static_cast<double>(p) < limit)) {
            p = next;
            --n;
            continue;
        }
        // Scaling by a power of two is exact: the quotient by ulp, without the division.
        const double inUlps = static_cast<double>(ratio) * PowerOfTwo(24 - e);
        if (inUlps - std::floor(inUlps) == 0.5) {
            p = next;
            --n;
            continue;
        }
        const double step = static_cast<double>(next) - static_cast<double>(p);
        if (step == 0.0) {
            return p;
        }
        // Steps j = 0, 1, ... stay in the binade while p + j * step < limit.
        double j = std::ceil((limit - static_cast<double>(p)) / step);
        while (j > 0.0 && static_cast<double>(p) + (j - 1.0) * step >= limit) {
            j -= 1.0;
        }
        while (static_cast<double>(p) + j * step < limit) {
            j += 1.0;
        }
        const double taken = j < static_cast<double>(n) ? j : static_cast<double>(n);
        p = static_cast<float>(static_cast<double>(p) + taken * step);
        n -= static_cast<std::int32_t>(taken);
    }
    return p;
}

void CFsConverter::ResetPositions()
{
    m_work->readPosition = 1.0f;
    m_work->writeIndex = kStartWriteIndex;
    // What lies below the restart point is not known to be silent.
    m_work->silentFrom = kStartWriteIndex;
}

void CFsConverter::ClearHistories(std::int32_t start, std::int32_t count)
{
    for (std::int32_t c = 0; c < kChannels; ++c) {
        std::memset(&m_work->history[c][start], 0, sizeof(float) * static_cast<std::size_t>(count));
    }
    if (start <= m_work->silentFrom && start + count >= m_work->silentFrom) {
        m_work->silentFrom = start;
    }
}

void CFsConverter::setSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate < kMinHostRate) {
        return;
    }
    m_work->hostRate = rate;
    m_work->ratio = kEngineRate / rate;
    const double slice = static_cast<double>(kMaxSliceEngineSamples) / m_work->ratio;
    m_maxSliceFrames = slice < 1.0 ? 1 : (slice > 1073741824.0 ? 1073741824 : static_cast<std::int32_t>(slice));
    ResetPositions();
    // Old material belongs to another time base.
    ClearHistories(0, kHistoryLength);
    if (m_listener != nullptr) {
        m_listener->SetSampleRate(kEngineRate);
    }
}

void CFsConverter::setBlockSize(std::int32_t frames)
{
    m_work->hostBlockSize = frames > kEngineBlock ? frames : kEngineBlock;
    ResetPositions();
    if (m_listener != nullptr) {
        m_listener->SetBlockSize(kEngineBlock);
        m_listener->SetHostBlockSize(m_work->hostBlockSize);
    }
}

float CFsConverter::getSampleRate() { return m_work->hostRate; }

std::int32_t CFsConverter::getBlockSize() { return m_work->hostBlockSize; }

void CFsConverter::Reset()
{
    ResetPositions();
    ClearHistories(0, kStartWriteIndex);
}

void CFsConverter::SetChannelCount(std::int32_t count)
{
    if (count < 0) {
        return;
    }
    if (count > kChannels) {
        count = kChannels;
    }
    m_channelCount = count;
    m_work->channelCount = count;
    for (std::int32_t c = count; c < kChannels; ++c) {
        m_work->enabled[c] = 0;
    }
}

void CFsConverter::EnableChannel(std::int32_t channel, bool on)
{
    if (channel < 0 || channel >= m_channelCount) {
        return;
    }
    if (on && (m_work->enabled[channel] & 1u) == 0) {
        // While off the channel was neither clipped nor compacted: silence what the
        // next reads would find before fresh engine blocks arrive.
        const std::int32_t start = static_cast<std::int32_t>(m_work->readPosition);
        std::int32_t end = start + kStartWriteIndex;
        if (end < m_work->writeIndex) {
            end = m_work->writeIndex;
        }
        std::memset(&m_work->history[channel][start], 0, sizeof(float) * static_cast<std::size_t>(end - start));
    }
    m_work->enabled[channel] = on ? 1u : 0u;
}

bool CFsConverter::IsChannelEnabled(std::int32_t channel) const
{
    return channel >= 0 && channel < kChannels && (m_work->enabled[channel] & 1u) != 0;
}

std::int32_t CFsConverter::GetChannelCount() const { return m_channelCount; }

void CFsConverter::process(float** inputs, float** outputs, std::int32_t frames)
{
    HostBlock(inputs, outputs, frames, true);
}

void CFsConverter::processReplacing(float** inputs, float** outputs, std::int32_t frames)
{
    HostBlock(inputs, outputs, frames, false);
}

void CFsConverter::HostBlock(float** inputs, float** outputs, std::int32_t frames, bool add)
{
    if (frames < 0 || (frames > 0 && outputs == nullptr)) {
        return;
    }
    // A bigger block than announced is only noted: slicing copes with any size, and
    // restarting the positions here would put a jump into the sound.
    if (frames > m_work->hostBlockSize) {
        m_work->hostBlockSize = frames;
    }
    if (m_listener != nullptr) {
        m_listener->BlockBegin();
    }
    if (add) {
        RenderAdd(inputs, outputs, frames);
    } else {
        RenderReplace(inputs, outputs, frames);
    }
    if (m_listener != nullptr) {
        m_listener->BlockEnd();
    }
}

void CFsConverter::RenderAdd(float** /*inputs*/, float** outputs, std::int32_t frames)
{
    if (frames < 0 || (frames > 0 && outputs == nullptr)) {
        return;
    }
    std::int32_t done = 0;
    do {
        const std::int32_t n = frames - done < m_maxSliceFrames ? frames - done : m_maxSliceFrames;
        RenderSlice(outputs, done, n, true);
        done += n;
    } while (done < frames);
}

void CFsConverter::RenderReplace(float** /*inputs*/, float** outputs, std::int32_t frames)
{
    if (frames < 0 || (frames > 0 && outputs == nullptr)) {
        return;
    }
    std::int32_t done = 0;
    do {
        const std::int32_t n = frames - done < m_maxSliceFrames ? frames - done : m_maxSliceFrames;
        RenderSlice(outputs, done, n, false);
        done += n;
    } while (done < frames);
}

namespace {

// Both neighbouring phases over 24 taps in three groups of eight. Lane l collects
// taps l, 8 + l and 16 + l; the lanes are then summed as
// ((l0 + l4) + (l2 + l6)) + ((l1 + l5) + (l3 + l7)).
inline void FilterPair(const float* h, const float* rowA, const float* rowB, float* a, float* b)
{
#if defined(CFSCONV_SSE)
    __m128 h0 = _mm_loadu_ps(h);
    __m128 h1 = _mm_loadu_ps(h + 4);
    __m128 aLo = _mm_mul_ps(h0, _mm_load_ps(rowA));
    __m128 aHi = _mm_mul_ps(h1, _mm_load_ps(rowA + 4));
    __m128 bLo = _mm_mul_ps(h0, _mm_load_ps(rowB));
    __m128 bHi = _mm_mul_ps(h1, _mm_load_ps(rowB + 4));
    for (int g = 8; g < 24; g += 8) {
        h0 = _mm_loadu_ps(h + g);
        h1 = _mm_loadu_ps(h + g + 4);
        aLo = _mm_add_ps(aLo, _mm_mul_ps(h0, _mm_load_ps(rowA + g)));
        aHi = _mm_add_ps(aHi, _mm_mul_ps(h1, _mm_load_ps(rowA + g + 4)));
        bLo = _mm_add_ps(bLo, _mm_mul_ps(h0, _mm_load_ps(rowB + g)));
        bHi = _mm_add_ps(bHi, _mm_mul_ps(h1, _mm_load_ps(rowB + g + 4)));
    }
    __m128 sa = _mm_add_ps(aLo, aHi);
    __m128 sb = _mm_add_ps(bLo, bHi);
    sa = _mm_add_ps(sa, _mm_movehl_ps(sa, sa));
    sb = _mm_add_ps(sb, _mm_movehl_ps(sb, sb));
    sa = _mm_add_ss(sa, _mm_shuffle_ps(sa, sa, 1));
    sb = _mm_add_ss(sb, _mm_shuffle_ps(sb, sb, 1));
    *a = _mm_cvtss_f32(sa);
    *b = _mm_cvtss_f32(sb);
#else
    float la[8];
    float lb[8];
    for (int l = 0; l < 8; ++l) {
        la[l] = h[l] * rowA[l];
        lb[l] = h[l] * rowB[l];
    }
    for (int g = 8; g < 24; g += 8) {
        for (int l = 0; l < 8; ++l) {
            la[l] = la[l] + h[g + l] * rowA[g + l];
            lb[l] = lb[l] + h[g + l] * rowB[g + l];
        }
    }
    *a = ((la[0] + la[4]) + (la[2] + la[6])) + ((la[1] + la[5]) + (la[3] + la[7]));
    *b = ((lb[0] + lb[4]) + (lb[2] + lb[6])) + ((lb[1] + lb[5]) + (lb[3] + lb[7]));
#endif
}

}  // namespace

void CFsConverter::RenderSlice(float** outputs, std::int32_t offset, std::int32_t frames, bool add)
{
    Work& w = *m_work;
    const std::int32_t channels = m_channelCount;

    const float end = static_cast<float>(frames) * w.ratio + w.readPosition;
    std::int32_t endIndex = static_cast<std::int32_t>(end);
    if (static_cast<float>(endIndex) == end) {
        endIndex -= 1;
    }
    w.endIndex = endIndex;
    // The stepped read position can drift a little past the product above over a long
    // slice; render far enough for where the reads really go. An empty block reads
    // nothing and so renders nothing.
    std::int32_t needIndex = endIndex;
    float last = w.readPosition;  // where the slice's last frame reads
    if (frames > 0) {
        last = AdvancePosition(w.readPosition, w.ratio, frames - 1);
        if (static_cast<std::int32_t>(last) > needIndex) {
            needIndex = static_cast<std::int32_t>(last);
        }
    }

    while (w.writeIndex <= needIndex + kRenderAhead) {
        for (std::int32_t c = 0; c < kChannels; ++c) {
            w.render[c] = &w.history[c][w.writeIndex];
        }
        DispatchEvents(kEngineBlock);
        if (m_listener != nullptr) {
            m_listener->RenderReplace(w.render, w.render, kEngineBlock);
        } else {
            for (std::int32_t c = 0; c < kChannels; ++c) {
                std::memset(w.render[c], 0, sizeof(float) * kEngineBlock);
            }
        }
        m_releasedSinceRender = 0;
        if (ClipBlock(w.render, w.enabled)) {
            w.silentFrom = w.writeIndex + kEngineBlock;
        }
        w.writeIndex += kEngineBlock;
    }

    float* out[kChannels] = {};
    bool on[kChannels] = {};
    for (std::int32_t c = 0; c < channels; ++c) {
        out[c] = outputs[c] != nullptr ? outputs[c] + offset : nullptr;
        on[c] = (w.enabled[c] & 1u) != 0 && out[c] != nullptr;
    }

    float position = w.readPosition;
    std::int32_t i = 0;
    for (; i < frames; ++i) {
        const std::int32_t base = static_cast<std::int32_t>(position);
        if (base >= w.silentFrom && m_idleSkipping) {
            break;  // this read and every later one fall on silence
        }
        const float f = position - static_cast<float>(base);
        const float scaled = 16.0f * f;
        std::int32_t p = static_cast<std::int32_t>(scaled);
        if (p > kPhases - 1) {
            p = kPhases - 1;  // f can round up to 1 only through float error
        }
        const float g = scaled - static_cast<float>(p);
        const float* rowA = w.table[p];
        const float* rowB = w.table[p + 1];
        for (std::int32_t c = 0; c < channels; ++c) {
            if (!on[c]) {
                continue;
            }
            float a;
            float b;
            FilterPair(&w.history[c][base], rowA, rowB, &a, &b);
            float y = (b - a) * g + a;
            y = y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
            if (add) {
                out[c][i] += y;
            } else {
                out[c][i] = y;
            }
        }
        position += w.ratio;
    }
    if (i < frames) {
        // Taps over nothing but zeros (of either sign) interpolate to +0.
        for (std::int32_t c = 0; c < channels; ++c) {
            if (!on[c]) {
                continue;
            }
            float* o = out[c];
            if (add) {
                for (std::int32_t j = i; j < frames; ++j) {
                    o[j] += 0.0f;
                }
            } else {
                std::memset(o + i, 0, sizeof(float) * static_cast<std::size_t>(frames - i));
            }
        }
        // From the slice's start the walk to its last frame is already done.
        position = i == 0 ? last + w.ratio : AdvancePosition(position, w.ratio, frames - i);
    }
    w.readPosition = position;

    if (!add) {
        for (std::int32_t c = 0; c < channels; ++c) {
            if ((w.enabled[c] & 1u) == 0 && out[c] != nullptr) {
                std::memset(out[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
            }
        }
    }
    Compact();
}

void CFsConverter::Compact()
{
    Work& w = *m_work;
    std::int32_t shift = w.endIndex;
    std::int32_t keep = w.writeIndex - w.endIndex;
    w.readPosition -= static_cast<float>(shift);
    w.writeIndex -= shift;
    while (w.readPosition <= 0.0f) {
        w.readPosition += 1.0f;
        keep += 1;
        shift -= 1;
        w.writeIndex += 1;
    }
    while (w.readPosition > 1.0f) {
        w.readPosition -= 1.0f;
        keep -= 1;
        shift += 1;
        w.writeIndex -= 1;
    }
    if (shift <= 0 || keep <= 0) {
        // Nothing moves (a zero-frame block, or nothing left to keep).
        if (shift != 0) {
            w.silentFrom = w.writeIndex;
        }
        return;
    }
    for (std::int32_t c = 0; c < kChannels; ++c) {
        if ((w.enabled[c] & 1u) != 0) {
            std::memmove(&w.history[c][0], &w.history[c][shift], sizeof(float) * static_cast<std::size_t>(keep));
        }
    }
    w.silentFrom = w.silentFrom > shift ? w.silentFrom - shift : 0;
}

bool CFsConverter::ClipBlock(float* const* render, const std::uint32_t* enabled)
{
    // A block of zeros clips to one constant: found with a cheap test rather
    // than the curve per sample.
    static const float clippedZero = SoftClip(0.0f);
    static const bool zerosAgree = FloatBitsOf(SoftClip(-0.0f)) == FloatBitsOf(clippedZero);
    bool sounding = false;
    for (std::int32_t c = 0; c < kChannels; ++c) {
        if ((enabled[c] & 1u) == 0) {
            continue;
        }
        float* s = render[c];
        std::uint32_t bits = 0;
        for (std::int32_t i = 0; i < kEngineBlock; ++i) {
            bits |= FloatBitsOf(s[i]);
        }
        const std::uint32_t any = bits & 0x7FFFFFFFu;
        if (any == 0 && zerosAgree) {
            // Nothing to write when the block holds +0 only and that is what it clips to.
            if (bits != 0 || FloatBitsOf(clippedZero) != 0) {
                for (std::int32_t i = 0; i < kEngineBlock; ++i) {
                    s[i] = clippedZero;
                }
            }
            continue;
        }
        sounding = sounding || any != 0;
        for (std::int32_t i = 0; i < kEngineBlock; ++i) {
            s[i] = SoftClip(s[i]);
        }
    }
    return sounding;
}

void CFsConverter::ReleaseEvent(const Event& event, std::int32_t time)
{
    ++m_releasedSinceRender;
    if (event.kind == 0 && m_listener != nullptr) {
        m_listener->MidiShortMessage(event.message, time);
    }
}

void CFsConverter::DispatchEvents(std::int32_t n)
{
    while (m_queueCount > 0 && m_releasedSinceRender < kInstrumentRingSize) {
        const Event& oldest = m_queue[m_queueRead];
        if ((oldest.time > 0 ? oldest.time : 0) >= n) {
            break;
        }
        const Event event = oldest;
        m_queueRead = (m_queueRead + 1) % kQueueSize;
        --m_queueCount;
        ReleaseEvent(event, 0);
    }
    for (std::int32_t i = 0, j = m_queueRead; i < m_queueCount; ++i, j = (j + 1) % kQueueSize) {
        // Held-back events only ever fall further behind; keep them clear of int32's floor.
        if (m_queue[j].time > kEventTimeFloor) {
            m_queue[j].time -= n;
        }
    }
}

void CFsConverter::ReleaseEarly(std::int32_t count)
{
    while (count > 0 && m_queueCount > 0 && m_releasedSinceRender < kInstrumentRingSize) {
        const Event event = m_queue[m_queueRead];
        m_queueRead = (m_queueRead + 1) % kQueueSize;
        --m_queueCount;
        ReleaseEvent(event, event.time);
        --count;
    }
}

bool CFsConverter::AppendEvent(std::uint32_t message, std::int32_t time)
{
    if (m_queueCount >= kQueueSize) {
        ReleaseEarly(kOverflowRelease);
    }
    if (m_queueCount >= kQueueSize) {
        // Last resort: the instrument's ring already took all it can before the next
        // engine block, so this event has nowhere to go.
        ++m_droppedEvents;
        return false;
    }
    Event& entry = m_queue[m_queueWrite];
    entry.time = time;
    entry.kind = 0;
    entry.message = message;
    m_queueWrite = (m_queueWrite + 1) % kQueueSize;
    ++m_queueCount;
    return true;
}

bool CFsConverter::QueueMidiMessage(std::uint32_t message, std::int32_t time)
{
    return AppendEvent(message, time);
}

bool CFsConverter::TakeEvent(Event* out)
{
    if (m_queueCount == 0) {
        return false;
    }
    if (out != nullptr) {
        *out = m_queue[m_queueRead];
    }
    m_queueRead = (m_queueRead + 1) % kQueueSize;
    --m_queueCount;
    return true;
}

std::int32_t CFsConverter::GetQueuedEventCount() const { return m_queueCount; }

std::uint32_t CFsConverter::GetDroppedEventCount() const { return m_droppedEvents; }

std::int32_t CFsConverter::processEvents(vst::VstEvents* events)
{
    if (events == nullptr || events->numEvents < 0) {
        return 0;
    }
    const float ratio = m_work->ratio;
    for (vst::int32 i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* e = events->events[i];
        if (e == nullptr || e->type != vst::kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(e);
        float t = static_cast<float>(midi->deltaFrames) * ratio;
        if (t > kEventTimeLimit) {
            t = kEventTimeLimit;
        } else if (t < -kEventTimeLimit) {
            t = -kEventTimeLimit;
        }
        const std::uint32_t message = (static_cast<std::uint32_t>(static_cast<unsigned char>(midi->midiData[0])) << 24) |
                                      (static_cast<std::uint32_t>(static_cast<unsigned char>(midi->midiData[1])) << 16) |
                                      (static_cast<std::uint32_t>(static_cast<unsigned char>(midi->midiData[2])) << 8);
        AppendEvent(message, static_cast<std::int32_t>(t));
    }
    return 1;
}
