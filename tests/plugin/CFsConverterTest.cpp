// Rate converter: filter response and latency against a model computed here from
// the formulas, soft clip, MIDI re-timing, channel switching and odd host blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/vst/VstAbi.h"
#include "plugin/CFsConvListener.h"
#include "plugin/CFsConverter.h"

namespace {

constexpr int kCh = 4;
constexpr double kPi = 3.14159265358979323846;

// Plays a function of the engine-sample index into each engine block and records
// everything the converter tells it.
class TestListener : public CFsConvListener {
public:
    struct Midi {
        std::uint32_t message;
        std::int32_t time;
        int block;  // engine blocks rendered before it arrived
    };

    std::function<float(int channel, std::int64_t n)> signal = [](int, std::int64_t) { return 0.0f; };
    std::int64_t rendered = 0;
    int blocks = 0;
    std::vector<Midi> midi;
    int midiSinceRender = 0;
    int maxMidiBetweenRenders = 0;
    std::vector<std::string> calls;
    bool logCalls = false;
    bool sawSeparateBuffers = false;

    void RenderAdd(float**, float**, std::int32_t) override { calls.push_back("RenderAdd"); }
    void RenderReplace(float** inputs, float** outputs, std::int32_t frames) override
    {
        if (inputs != outputs) {
            sawSeparateBuffers = true;
        }
        for (int c = 0; c < kCh; ++c) {
            for (int j = 0; j < frames; ++j) {
                outputs[c][j] = signal(c, rendered + j);
            }
        }
        rendered += frames;
        ++blocks;
        midiSinceRender = 0;
        if (logCalls) {
            calls.push_back("RenderReplace " + std::to_string(frames));
        }
    }
    void ProcessEvents(vst::VstEvents*) override { calls.push_back("ProcessEvents"); }
    void SetSampleRate(float rate) override { calls.push_back("SetSampleRate " + std::to_string(rate)); }
    void SetBlockSize(std::int32_t frames) override { calls.push_back("SetBlockSize " + std::to_string(frames)); }
    void MidiShortMessage(std::uint32_t message, std::int32_t time) override
    {
        midi.push_back({message, time, blocks});
        ++midiSinceRender;
        maxMidiBetweenRenders = std::max(maxMidiBetweenRenders, midiSinceRender);
    }
    void BlockBegin() override { calls.push_back("BlockBegin"); }
    void BlockEnd() override { calls.push_back("BlockEnd"); }
    void SetHostBlockSize(std::int32_t frames) override { calls.push_back("SetHostBlockSize " + std::to_string(frames)); }
};

// Four output channels with a guard zone after each, to catch writes past the block.
class Outputs {
public:
    static constexpr int kGuard = 16;
    explicit Outputs(int frames, float fill = 0.0f) : m_frames(frames)
    {
        for (int c = 0; c < kCh; ++c) {
            m_data[c].assign(static_cast<size_t>(frames) + kGuard, fill);
            for (int g = 0; g < kGuard; ++g) {
                m_data[c][static_cast<size_t>(frames) + g] = 12345.0f;
            }
            m_ptr[c] = m_data[c].data();
        }
    }
    float** ptrs() { return m_ptr; }
    const std::vector<float>& channel(int c) const { return m_data[c]; }
    float at(int c, int i) const { return m_data[c][static_cast<size_t>(i)]; }
    bool guardIntact() const
    {
        for (int c = 0; c < kCh; ++c) {
            for (int g = 0; g < kGuard; ++g) {
                if (m_data[c][static_cast<size_t>(m_frames) + g] != 12345.0f) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    int m_frames;
    std::vector<float> m_data[kCh];
    float* m_ptr[kCh];
};

// ---- Independent model of the converter, from the formulas -------------------

float RefSoftClip(float x)
{
    if (x >= 1.0f) {
        return 1.0f;
    }
    if (x <= -1.0f) {
        return -1.0f;
    }
    const float s = x < 0.0f ? -1.0f : 1.0f;
    const float t = std::max(0.0f, s * x - 0.42264974f);
    const float u = s * (t * t * t) - x;
    return u * -0.23831275f - u;
}

struct RefTable {
    float t[17][24];
    RefTable()
    {
        for (int p = 0; p <= 16; ++p) {
            for (int k = 0; k < 24; ++k) {
                const int m = std::abs(16 * (k - 11) - p);
                const double x = kPi * m / 16.0;
                const float s = m == 0 ? 1.0f : static_cast<float>(std::sin(x) / x);
                const int j = 192 - m;
                const double w = 0.3635819 - 0.4891775 * std::cos(2.0 * kPi * j / 386.0) +
                                 0.1365995 * std::cos(4.0 * kPi * j / 386.0) -
                                 0.0106411 * std::cos(6.0 * kPi * j / 386.0);
                t[p][k] = s * static_cast<float>(w);
            }
        }
    }
};

// Output of one channel for a sequence of host blocks, straight after construction
// (histories silent, read position 1, first engine sample at history index 56).
std::vector<float> ReferenceOutput(float hostRate, const std::vector<int>& blocks,
                                   const std::function<float(std::int64_t)>& engine)
{
    static const RefTable table;
    const float ratio = 31250.0f / hostRate;
    auto history = [&](std::int64_t absolute) -> double {
        return absolute < 56 ? 0.0 : static_cast<double>(RefSoftClip(engine(absolute - 56)));
    };
    std::vector<float> out;
    std::int64_t origin = 0;  // absolute index of history slot 0
    float r = 1.0f;
    for (int frames : blocks) {
        const float end = static_cast<float>(frames) * ratio + r;
        int endIndex = static_cast<int>(end);
        if (static_cast<float>(endIndex) == end) {
            --endIndex;
        }
        for (int i = 0; i < frames; ++i) {
            const int base = static_cast<int>(r);
            const float f = r - static_cast<float>(base);
            const int p = static_cast<int>(16.0f * f);
            const float g = 16.0f * f - static_cast<float>(p);
            double a = 0.0;
            double b = 0.0;
            for (int k = 0; k < 24; ++k) {
                const double h = history(origin + base + k);
                a += h * table.t[p][k];
                b += h * table.t[p + 1][k];
            }
            const double y = (b - a) * g + a;
            out.push_back(static_cast<float>(std::clamp(y, -1.0, 1.0)));
            r += ratio;
        }
        r -= static_cast<float>(endIndex);
        origin += endIndex;
        while (r <= 0.0f) {
            r += 1.0f;
            --origin;
        }
        while (r > 1.0f) {
            r -= 1.0f;
            ++origin;
        }
    }
    return out;
}

std::vector<float> RunConverter(CFsConverter& conv, const std::vector<int>& blocks, int channel)
{
    std::vector<float> out;
    for (int frames : blocks) {
        Outputs o(frames, -9.0f);
        conv.processReplacing(nullptr, o.ptrs(), frames);
        EXPECT_TRUE(o.guardIntact());
        out.insert(out.end(), o.channel(channel).begin(), o.channel(channel).begin() + frames);
    }
    return out;
}

int ArgMaxAbs(const std::vector<float>& v)
{
    int best = 0;
    for (int i = 1; i < static_cast<int>(v.size()); ++i) {
        if (std::fabs(v[static_cast<size_t>(i)]) > std::fabs(v[static_cast<size_t>(best)])) {
            best = i;
        }
    }
    return best;
}

vst::VstMidiEvent MidiEvent(int delta, unsigned char status, unsigned char d1, unsigned char d2)
{
    vst::VstMidiEvent e{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof(vst::VstMidiEvent);
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(d1);
    e.midiData[2] = static_cast<char>(d2);
    return e;
}

// A host event list of any length.
class EventList {
public:
    void add(const vst::VstMidiEvent& e) { m_events.push_back(e); }
    vst::VstEvents* get()
    {
        m_storage.assign(sizeof(vst::VstEvents) + m_events.size() * sizeof(vst::VstEvent*), 0);
        auto* list = reinterpret_cast<vst::VstEvents*>(m_storage.data());
        list->numEvents = static_cast<vst::int32>(m_events.size());
        for (size_t i = 0; i < m_events.size(); ++i) {
            list->events[i] = reinterpret_cast<vst::VstEvent*>(&m_events[i]);
        }
        return list;
    }
    void clear() { m_events.clear(); }

private:
    std::vector<vst::VstMidiEvent> m_events;
    std::vector<unsigned char> m_storage;
};

// Unique, decodable message for event number id.
std::uint32_t IdMessage(int id)
{
    return (0x90u << 24) | (static_cast<std::uint32_t>(id & 0x7F) << 16) | (static_cast<std::uint32_t>((id >> 7) & 0x7F) << 8);
}
int IdOf(std::uint32_t message) { return static_cast<int>(((message >> 16) & 0x7F) | (((message >> 8) & 0x7F) << 7)); }

}  // namespace

// ---- Soft clip -----------------------------------------------------------------

TEST(CFsConverterSoftClip, NamedValuesAndSaturation)
{
    struct Case {
        float in;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.5f, 0.6186f, 5e-5f},
        {-0.5f, -0.6186f, 5e-5f},
        {0.2f, 0.2f * 1.23831275f, 1e-7f},  // plain gain below the knee
        {1.0f, 1.0f, 0.0f},
        {-1.0f, -1.0f, 0.0f},
        {2.0f, 1.0f, 0.0f},  // the bare formula folds back to about -2.38
        {-2.0f, -1.0f, 0.0f},
        {1.0001f, 1.0f, 0.0f},
        {1e30f, 1.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CFsConverter::SoftClip(c.in), c.expected, c.tolerance) << "x = " << c.in;
    }
    EXPECT_EQ(CFsConverter::SoftClip(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(CFsConverterSoftClip, BelowFullScaleFollowsTheCurveAndIsMonotonic)
{
    float previous = -2.0f;
    for (int i = -99999; i <= 99999; ++i) {
        const float x = static_cast<float>(i) / 100000.0f;
        const float s = x < 0.0f ? -1.0f : 1.0f;
        const float t = std::max(0.0f, s * x - 0.42264974f);
        const float u = s * (t * t * t) - x;
        const float formula = u * -0.23831275f - u;
        const float y = CFsConverter::SoftClip(x);
        ASSERT_EQ(y, formula) << "x = " << x;
        ASSERT_GE(y, previous) << "x = " << x;
        ASSERT_LE(std::fabs(y), 1.0f);
        previous = y;
    }
}

// ---- Filter, latency, resampling ------------------------------------------------

class CFsConverterRate : public ::testing::TestWithParam<float> {};

TEST_P(CFsConverterRate, ImpulseResponseAndLatencyMatchTheModel)
{
    const float rate = GetParam();
    const float ratio = 31250.0f / rate;
    // Irregular host blocks, so compaction happens at many different points.
    std::vector<int> blocks = {32, 17, 1, 0, 300, 64, 511, 33, 128, 1000, 7, 256};
    // ...and enough of them to hear the latest impulse well after its latency.
    int total = 0;
    for (int b : blocks) {
        total += b;
    }
    while (total < (44 + 777 + 100) / ratio) {
        blocks.push_back(509);
        total += 509;
    }
    for (int impulseAt : {0, 5, 100, 777}) {
        const float amplitude = 0.25f;
        auto engine = [=](std::int64_t n) { return n == impulseAt ? amplitude : 0.0f; };
        // Loud noise on another channel: every tap matters, so a stale or missing
        // history sample anywhere in the window shows.
        auto noise = [](std::int64_t n) {
            const std::uint32_t h = static_cast<std::uint32_t>(n) * 2654435761u + 977u;
            return (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * 2.4f;
        };
        TestListener listener;
        listener.signal = [&](int c, std::int64_t n) { return c == 0 ? engine(n) : (c == 1 ? noise(n) : 0.0f); };
        CFsConverter conv(&listener);
        conv.setSampleRate(rate);
        std::vector<float> got;
        std::vector<float> gotNoise;
        for (int frames : blocks) {
            Outputs o(frames, -9.0f);
            conv.processReplacing(nullptr, o.ptrs(), frames);
            ASSERT_TRUE(o.guardIntact());
            got.insert(got.end(), o.channel(0).begin(), o.channel(0).begin() + frames);
            gotNoise.insert(gotNoise.end(), o.channel(1).begin(), o.channel(1).begin() + frames);
        }
        const std::vector<float> want = ReferenceOutput(rate, blocks, engine);
        const std::vector<float> wantNoise = ReferenceOutput(rate, blocks, noise);
        ASSERT_EQ(got.size(), want.size());
        ASSERT_EQ(gotNoise.size(), wantNoise.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_NEAR(got[i], want[i], 2e-6) << "rate " << rate << " impulse " << impulseAt << " frame " << i;
            ASSERT_NEAR(gotNoise[i], wantNoise[i], 1e-5) << "rate " << rate << " noise frame " << i;
        }
        // The engine sample at history index 56 + e is heard when base + 11 + f reaches
        // it, that is 44 + e engine samples after the first output frame.
        const int peak = ArgMaxAbs(got);
        const double expectedPeak = (44.0 + impulseAt) / ratio;
        EXPECT_LE(std::fabs(peak - expectedPeak), 1.0) << "rate " << rate << " impulse " << impulseAt;
    }
}

TEST_P(CFsConverterRate, LatencyDoesNotDependOnTheHostBlockSize)
{
    const float rate = GetParam();
    const int impulseAt = 3000;
    std::vector<int> peaks;
    for (int blockSize : {1, 32, 100, 512, 4096}) {
        TestListener listener;
        listener.signal = [&](int, std::int64_t n) { return n == impulseAt ? 0.3f : 0.0f; };
        CFsConverter conv(&listener);
        conv.setSampleRate(rate);
        conv.setBlockSize(blockSize);
        const int total = static_cast<int>((impulseAt + 500) * rate / 31250.0f);
        std::vector<int> blocks(static_cast<size_t>((total + blockSize - 1) / blockSize), blockSize);
        peaks.push_back(ArgMaxAbs(RunConverter(conv, blocks, 0)));
    }
    for (int p : peaks) {
        EXPECT_EQ(p, peaks.front()) << "rate " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(HostRates, CFsConverterRate, ::testing::Values(31250.0f, 44100.0f, 48000.0f, 96000.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::to_string(static_cast<int>(info.param));
                         });

TEST(CFsConverter, AtTheEngineRateEachFrameIsTheClippedSampleTimesThePeakTap)
{
    // Deterministic noise that also crosses full scale.
    auto engine = [](std::int64_t n) {
        const std::uint32_t h = static_cast<std::uint32_t>(n) * 2654435761u + 12345u;
        return (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * 3.0f;
    };
    TestListener listener;
    listener.signal = [&](int c, std::int64_t n) { return c == 2 ? engine(n) : 0.0f; };
    CFsConverter conv(&listener);
    conv.setSampleRate(31250.0f);
    const std::vector<int> blocks = {64, 1, 31, 33, 500, 0, 2048};
    const std::vector<float> got = RunConverter(conv, blocks, 2);
    for (size_t i = 0; i < got.size(); ++i) {
        const double want = i < 44 ? 0.0 : CFsConverter::SoftClip(engine(static_cast<std::int64_t>(i) - 44)) * 0.99985;
        ASSERT_NEAR(got[i], want, 2e-6) << "frame " << i;
    }
}

// ---- Odd host blocks at every rate ------------------------------------------------

TEST(CFsConverter, AnyBlockSizeAtAnyRateGivesTheSameCleanSine)
{
    // Off any simple ratio to the host rates, so the samples sweep every phase.
    const double freqs[kCh] = {441.37, 1003.71, 2011.93, 2987.31};
    const float amplitude = 0.3f;
    // Soft clip gain below the knee, times the peak tap.
    const double level = amplitude * 1.23831275 * 0.99985;
    const float rates[] = {8000.0f, 11025.0f, 22050.0f, 31250.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
    const int sizes[] = {0, 1, 31, 32, 33, 512, 4096, 65536};
    for (float rate : rates) {
        for (int size : sizes) {
            SCOPED_TRACE("rate " + std::to_string(rate) + " block " + std::to_string(size));
            TestListener listener;
            listener.signal = [&](int c, std::int64_t n) {
                return static_cast<float>(amplitude * std::sin(2.0 * kPi * freqs[c] * static_cast<double>(n) / 31250.0));
            };
            CFsConverter conv(&listener);
            conv.setSampleRate(rate);
            conv.setBlockSize(size);
            std::vector<int> blocks;
            if (size == 0) {
                for (int i = 0; i < 600; ++i) {
                    blocks.push_back(0);
                    blocks.push_back(37);
                }
            } else {
                const int total = std::max(size * 2, 20000);
                blocks.assign(static_cast<size_t>((total + size - 1) / size), size);
            }
            std::vector<float> out[kCh];
            for (int frames : blocks) {
                Outputs o(frames, -9.0f);
                conv.processReplacing(nullptr, o.ptrs(), frames);
                ASSERT_TRUE(o.guardIntact());
                for (int c = 0; c < kCh; ++c) {
                    out[c].insert(out[c].end(), o.channel(c).begin(), o.channel(c).begin() + frames);
                }
            }
            const int total = static_cast<int>(out[0].size());
            const int warmup = static_cast<int>(std::ceil(120.0 * rate / 31250.0));
            for (int c = 0; c < kCh; ++c) {
                const std::vector<float>& y = out[c];
                const double w = 2.0 * kPi * freqs[c] / rate;
                double peak = 0.0;
                int crossings = 0;
                double worstCurvature = 0.0;
                for (int i = 0; i < total; ++i) {
                    ASSERT_TRUE(std::isfinite(y[static_cast<size_t>(i)]));
                    ASSERT_LE(std::fabs(y[static_cast<size_t>(i)]), 1.0f);
                    if (i <= warmup || i + 1 >= total) {
                        continue;
                    }
                    const double prev = y[static_cast<size_t>(i) - 1];
                    const double cur = y[static_cast<size_t>(i)];
                    const double next = y[static_cast<size_t>(i) + 1];
                    peak = std::max(peak, std::fabs(cur));
                    if ((prev < 0.0) != (cur < 0.0)) {
                        ++crossings;
                    }
                    // A pure sine bends by at most level * w^2 per frame, plus the
                    // filter's small images; a seam or a stale history sample bends far more.
                    worstCurvature = std::max(worstCurvature, std::fabs(next - 2.0 * cur + prev));
                }
                EXPECT_NEAR(peak, level, 0.01 * level) << "channel " << c;
                EXPECT_LE(worstCurvature, level * w * w * 1.02 + 4e-3) << "channel " << c;
                const double expectedCrossings = 2.0 * freqs[c] * (total - warmup - 2) / rate;
                EXPECT_NEAR(crossings, expectedCrossings, 2.5) << "channel " << c;
            }
        }
    }
}

TEST(CFsConverter, ABlockLargerThanAnnouncedKeepsThePositions)
{
    // One converter told the truth, one told 32; the bigger block must not restart
    // the second one (no jump, and the same sound as the first).
    auto signal = [](int, std::int64_t n) { return static_cast<float>(0.4 * std::sin(0.05 * static_cast<double>(n))); };
    TestListener honestListener;
    TestListener smallListener;
    honestListener.signal = signal;
    smallListener.signal = signal;
    CFsConverter honest(&honestListener);
    CFsConverter small(&smallListener);
    for (CFsConverter* c : {&honest, &small}) {
        c->setSampleRate(48000.0f);
    }
    honest.setBlockSize(4096);
    small.setBlockSize(32);
    const std::vector<int> blocks = {32, 32, 32, 4096, 32, 4096};
    const std::vector<float> a = RunConverter(honest, blocks, 0);
    const std::vector<float> b = RunConverter(small, blocks, 0);
    ASSERT_EQ(a, b);
    EXPECT_EQ(small.getBlockSize(), 4096);
    EXPECT_EQ(smallListener.rendered, honestListener.rendered);
}

// ---- Restarts and channels ---------------------------------------------------------

TEST(CFsConverter, RestartsThatSilenceTheStartOfTheHistory)
{
    struct Case {
        const char* name;
        float rateAfter;
        std::function<void(CFsConverter&)> restart;
    };
    const Case cases[] = {
        {"Reset", 31250.0f, [](CFsConverter& c) { c.Reset(); }},
        {"same rate again", 31250.0f, [](CFsConverter& c) { c.setSampleRate(31250.0f); }},
        // Material from before a rate change belongs to another time base.
        {"another rate", 48000.0f, [](CFsConverter& c) { c.setSampleRate(48000.0f); }},
        {"a lower rate", 22050.0f, [](CFsConverter& c) { c.setSampleRate(22050.0f); }},
    };
    for (const Case& k : cases) {
        TestListener listener;
        listener.signal = [](int, std::int64_t) { return 0.3f; };
        CFsConverter conv(&listener);
        conv.setSampleRate(31250.0f);
        RunConverter(conv, {256, 256}, 0);
        k.restart(conv);
        Outputs o(64);
        conv.processReplacing(nullptr, o.ptrs(), 64);
        // Frames whose 24 taps stay below history index 56 (the first new engine
        // sample) read only what the restart silenced.
        const float ratio = 31250.0f / k.rateAfter;
        for (int c = 0; c < kCh; ++c) {
            for (int i = 0; 1.0f + static_cast<float>(i) * ratio + 23.0f < 56.0f; ++i) {
                ASSERT_EQ(o.at(c, i), 0.0f) << k.name << " channel " << c << " frame " << i;
            }
            if (k.rateAfter == 31250.0f) {  // frame 44 on is new sound
                EXPECT_NEAR(o.at(c, 50), CFsConverter::SoftClip(0.3f) * 0.99985f, 1e-5) << k.name;
            }
        }
    }
}

TEST(CFsConverter, RateChangeClearsTheWholeHistoryAndRefusesBadRates)
{
    TestListener listener;
    CFsConverter conv(&listener);
    conv.setSampleRate(48000.0f);
    listener.calls.clear();
    for (float bad : {0.0f, -44100.0f, 999.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        conv.setSampleRate(bad);
        EXPECT_EQ(conv.getSampleRate(), 48000.0f) << bad;
    }
    EXPECT_TRUE(listener.calls.empty());
    conv.setSampleRate(96000.0f);
    EXPECT_EQ(conv.getSampleRate(), 96000.0f);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0], "SetSampleRate " + std::to_string(31250.0f));
}

TEST(CFsConverter, DisabledChannelsAreSilentWhenReplacingAndUntouchedWhenAdding)
{
    auto signal = [](int c, std::int64_t n) { return static_cast<float>(0.3 * std::sin(0.01 * (c + 1) * static_cast<double>(n))); };
    TestListener replaceListener;
    TestListener addListener;
    replaceListener.signal = signal;
    addListener.signal = signal;
    CFsConverter replacing(&replaceListener);
    CFsConverter adding(&addListener);
    for (CFsConverter* c : {&replacing, &adding}) {
        c->setSampleRate(44100.0f);
        c->SetChannelCount(4);
        c->EnableChannel(1, false);
        c->EnableChannel(3, false);
    }
    for (int block = 0; block < 5; ++block) {
        Outputs r(512, 7.0f);
        Outputs a(512, 7.0f);
        replacing.processReplacing(nullptr, r.ptrs(), 512);
        adding.process(nullptr, a.ptrs(), 512);
        for (int i = 0; i < 512; ++i) {
            ASSERT_EQ(r.at(1, i), 0.0f);
            ASSERT_EQ(r.at(3, i), 0.0f);
            ASSERT_EQ(a.at(1, i), 7.0f);
            ASSERT_EQ(a.at(3, i), 7.0f);
            ASSERT_NEAR(a.at(0, i), 7.0f + r.at(0, i), 1e-6);
            ASSERT_NEAR(a.at(2, i), 7.0f + r.at(2, i), 1e-6);
        }
        if (block > 0) {
            EXPECT_GT(std::fabs(r.at(0, 300)) + std::fabs(r.at(0, 400)), 0.01f);
        }
    }
    EXPECT_FALSE(replacing.IsChannelEnabled(1));
    EXPECT_TRUE(replacing.IsChannelEnabled(2));
}

TEST(CFsConverter, SwitchingAChannelBackOnStartsWithoutStaleSound)
{
    TestListener listener;
    float level = 0.3f;
    listener.signal = [&](int, std::int64_t) { return level; };
    CFsConverter conv(&listener);
    conv.setSampleRate(31250.0f);
    RunConverter(conv, {512, 512}, 0);
    conv.EnableChannel(2, false);
    level = 0.9f;  // what the channel's history collects while nobody listens
    RunConverter(conv, {512, 100}, 0);
    level = 0.0f;
    conv.EnableChannel(2, true);
    Outputs o(64, 5.0f);
    conv.processReplacing(nullptr, o.ptrs(), 64);
    // 56 cleared samples from the read position: frames 0..32 read only those.
    for (int i = 0; i <= 32; ++i) {
        ASSERT_EQ(o.at(2, i), 0.0f) << "frame " << i;
    }
    for (int i = 33; i < 64; ++i) {
        ASSERT_NEAR(o.at(2, i), 0.0f, 1e-6) << "frame " << i;
    }
    // A channel that stayed on still plays the 0.9 it was given.
    EXPECT_NEAR(o.at(0, 10), CFsConverter::SoftClip(0.9f) * 0.99985f, 1e-5);
}

TEST(CFsConverter, ChannelCountAndBadArgumentsAreRefused)
{
    TestListener listener;
    listener.signal = [](int, std::int64_t) { return 0.3f; };
    CFsConverter conv(&listener);
    conv.setSampleRate(31250.0f);

    conv.SetChannelCount(9);
    EXPECT_EQ(conv.GetChannelCount(), 4);
    conv.SetChannelCount(-1);
    EXPECT_EQ(conv.GetChannelCount(), 4);
    conv.SetChannelCount(2);
    EXPECT_EQ(conv.GetChannelCount(), 2);
    EXPECT_FALSE(conv.IsChannelEnabled(2));
    conv.EnableChannel(3, true);  // outside the count: ignored
    conv.EnableChannel(-1, true);
    EXPECT_FALSE(conv.IsChannelEnabled(3));
    EXPECT_FALSE(conv.IsChannelEnabled(-1));

    // Channels beyond the count are not written at all.
    Outputs o(256, 3.0f);
    conv.processReplacing(nullptr, o.ptrs(), 256);
    EXPECT_EQ(o.at(2, 100), 3.0f);
    EXPECT_EQ(o.at(3, 100), 3.0f);
    EXPECT_NEAR(o.at(0, 100), CFsConverter::SoftClip(0.3f) * 0.99985f, 1e-5);

    // Negative frames and missing outputs: nothing happens at all.
    listener.calls.clear();
    const std::int64_t rendered = listener.rendered;
    conv.processReplacing(nullptr, o.ptrs(), -5);
    conv.process(nullptr, o.ptrs(), -1);
    conv.processReplacing(nullptr, nullptr, 64);
    conv.process(nullptr, nullptr, 64);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(listener.rendered, rendered);

    // A missing channel pointer only skips that channel.
    conv.SetChannelCount(4);
    conv.EnableChannel(2, true);
    conv.EnableChannel(3, true);
    Outputs p(64, 3.0f);
    float* ptrs[4] = {p.ptrs()[0], nullptr, p.ptrs()[2], nullptr};
    conv.processReplacing(nullptr, ptrs, 64);
    EXPECT_NEAR(p.at(0, 60), CFsConverter::SoftClip(0.3f) * 0.99985f, 1e-5);
    EXPECT_EQ(p.at(1, 60), 3.0f);
}

TEST(CFsConverter, ListenerHearsTheEngineRateAndBlockSize)
{
    TestListener listener;
    listener.logCalls = true;
    CFsConverter conv(&listener);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"SetBlockSize 32", "SetHostBlockSize 32"}));
    EXPECT_EQ(conv.getBlockSize(), 32);

    listener.calls.clear();
    conv.setBlockSize(10);
    conv.setBlockSize(512);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"SetBlockSize 32", "SetHostBlockSize 32", "SetBlockSize 32",
                                                        "SetHostBlockSize 512"}));
    EXPECT_EQ(conv.getBlockSize(), 512);

    conv.setSampleRate(31250.0f);
    listener.calls.clear();
    Outputs o(80);
    conv.processReplacing(nullptr, o.ptrs(), 80);
    // 80 frames from position 1 read up to index 80 + 23: engine blocks at 56 and 88.
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"BlockBegin", "RenderReplace 32", "RenderReplace 32", "BlockEnd"}));
    EXPECT_FALSE(listener.sawSeparateBuffers);

    listener.calls.clear();
    Outputs z(1);
    conv.processReplacing(nullptr, z.ptrs(), 0);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"BlockBegin", "BlockEnd"}));
}

TEST(CFsConverter, AnEmptyHostBlockNeverRendersAnEngineBlock)
{
    for (float rate : {8000.0f, 22050.0f, 31250.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        TestListener listener;
        CFsConverter conv(&listener);
        conv.setSampleRate(rate);
        std::uint32_t h = 12345u;
        for (int i = 0; i < 3000; ++i) {
            h = h * 1664525u + 1013904223u;
            const int frames = 1 + static_cast<int>((h >> 16) % 300u);
            Outputs o(frames);
            conv.processReplacing(nullptr, o.ptrs(), frames);
            const int before = listener.blocks;
            Outputs none(0);
            conv.processReplacing(nullptr, none.ptrs(), 0);
            ASSERT_EQ(listener.blocks, before) << "rate " << rate << " after block " << i << " of " << frames;
        }
    }
}

// ---- MIDI ----------------------------------------------------------------------------

TEST(CFsConverterMidi, EventsLandOnTheEngineBlockGrid)
{
    for (float rate : {31250.0f, 44100.0f, 48000.0f, 96000.0f, 8000.0f}) {
        for (int hostBlock : {32, 64, 100, 512}) {
            SCOPED_TRACE("rate " + std::to_string(rate) + " block " + std::to_string(hostBlock));
            TestListener listener;
            CFsConverter conv(&listener);
            conv.setSampleRate(rate);
            conv.setBlockSize(hostBlock);
            const float ratio = 31250.0f / rate;
            struct Expect {
                int id;
                int earliest;
            };
            std::vector<Expect> expected;
            int id = 0;
            for (int block = 0; block < 12; ++block) {
                EventList list;
                std::vector<int> deltas = {0, 1, hostBlock / 3, hostBlock / 2, hostBlock - 1, hostBlock};
                for (int d : deltas) {
                    list.add(MidiEvent(d, 0x90, static_cast<unsigned char>(id & 0x7F), static_cast<unsigned char>((id >> 7) & 0x7F)));
                    const int time = static_cast<int>(static_cast<float>(d) * ratio);
                    expected.push_back({id, listener.blocks + time / 32});
                    ++id;
                }
                EXPECT_EQ(conv.processEvents(list.get()), 1);
                Outputs o(hostBlock);
                conv.processReplacing(nullptr, o.ptrs(), hostBlock);
            }
            for (int i = 0; i < 20; ++i) {
                Outputs o(hostBlock);
                conv.processReplacing(nullptr, o.ptrs(), hostBlock);
            }
            ASSERT_EQ(listener.midi.size(), expected.size());
            int previousBlock = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                const TestListener::Midi& m = listener.midi[i];
                EXPECT_EQ(IdOf(m.message), expected[i].id) << "order";
                EXPECT_EQ(m.time, 0);
                // Released before the engine block holding floor(d * r), unless an earlier
                // event is still waiting (the queue keeps host order).
                const int want = std::max(expected[i].earliest, previousBlock);
                EXPECT_EQ(m.block, want) << "event " << expected[i].id;
                previousBlock = m.block;
            }
        }
    }
}

TEST(CFsConverterMidi, MessagesArePackedAndOddEventsAreHandled)
{
    TestListener listener;
    CFsConverter conv(&listener);
    conv.setSampleRate(44100.0f);
    EventList list;
    list.add(MidiEvent(0, 0x93, 0x3C, 0x7F));
    list.add(MidiEvent(-500, 0xB0, 0x07, 0x00));              // late: goes with the next block
    list.add(MidiEvent(std::numeric_limits<vst::int32>::max(), 0xE0, 0x00, 0x40));  // absurdly far: waits, no overflow
    vst::VstMidiEvent sysex = MidiEvent(0, 0xF0, 1, 2);
    sysex.type = vst::kVstSysExType;
    list.add(sysex);
    EXPECT_EQ(conv.processEvents(list.get()), 1);
    EXPECT_EQ(conv.GetQueuedEventCount(), 3);

    // A missing list or a negative count is refused.
    EXPECT_EQ(conv.processEvents(nullptr), 0);
    vst::VstEvents bad{};
    bad.numEvents = -3;
    EXPECT_EQ(conv.processEvents(&bad), 0);
    // A missing event pointer is skipped.
    vst::VstEvents holes{};
    holes.numEvents = 2;
    EXPECT_EQ(conv.processEvents(&holes), 1);
    EXPECT_EQ(conv.GetQueuedEventCount(), 3);

    Outputs o(64);
    conv.processReplacing(nullptr, o.ptrs(), 64);
    ASSERT_EQ(listener.midi.size(), 2u);
    EXPECT_EQ(listener.midi[0].message, 0x933C7F00u);
    EXPECT_EQ(listener.midi[1].message, 0xB0070000u);
    EXPECT_EQ(listener.midi[0].block, 0);
    EXPECT_EQ(listener.midi[1].block, 0);
    for (int i = 0; i < 100; ++i) {
        conv.processReplacing(nullptr, o.ptrs(), 64);
    }
    EXPECT_EQ(conv.GetQueuedEventCount(), 1);  // the far one counts down without wrapping

    CFsConverter::Event e{};
    ASSERT_TRUE(conv.TakeEvent(&e));
    EXPECT_EQ(e.message, 0xE0004000u);
    EXPECT_EQ(e.kind, 0u);
    EXPECT_GT(e.time, 1000000);
    EXPECT_FALSE(conv.TakeEvent(&e));
}

TEST(CFsConverterMidi, AFullQueueReleasesItsOldestHalfEarlyInOrder)
{
    TestListener listener;
    CFsConverter conv(&listener);
    conv.setSampleRate(31250.0f);
    for (int id = 0; id < 1024; ++id) {
        ASSERT_TRUE(conv.QueueMidiMessage(IdMessage(id), 100000 + id));
    }
    EXPECT_TRUE(listener.midi.empty());
    ASSERT_TRUE(conv.QueueMidiMessage(IdMessage(1024), 200000));
    ASSERT_EQ(listener.midi.size(), 512u);
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(IdOf(listener.midi[static_cast<size_t>(i)].message), i);
        EXPECT_EQ(listener.midi[static_cast<size_t>(i)].time, 100000 + i);  // sent with its time
    }
    EXPECT_EQ(conv.GetQueuedEventCount(), 513);
    EXPECT_EQ(conv.GetDroppedEventCount(), 0u);
}

TEST(CFsConverterMidi, NeverMoreThanTheInstrumentRingBetweenEngineBlocks)
{
    // 2,049 events at once before anything is rendered: two early releases of 512
    // fill the instrument's ring; the last event has nowhere to go.
    TestListener listener;
    CFsConverter conv(&listener);
    conv.setSampleRate(48000.0f);
    EventList list;
    const int count = 2049;
    for (int id = 0; id < count; ++id) {
        list.add(MidiEvent(0, 0x90, static_cast<unsigned char>(id & 0x7F), static_cast<unsigned char>((id >> 7) & 0x7F)));
    }
    conv.processEvents(list.get());
    EXPECT_EQ(listener.midi.size(), 1024u);
    EXPECT_EQ(conv.GetDroppedEventCount(), 1u);
    EXPECT_EQ(conv.GetQueuedEventCount(), 1024);

    for (int i = 0; i < 8; ++i) {
        Outputs o(256);
        conv.processReplacing(nullptr, o.ptrs(), 256);
    }
    EXPECT_LE(listener.maxMidiBetweenRenders, 1024);
    ASSERT_EQ(listener.midi.size(), static_cast<size_t>(count - 1));
    for (size_t i = 0; i < listener.midi.size(); ++i) {
        ASSERT_EQ(IdOf(listener.midi[i].message), static_cast<int>(i));
    }
    // The first engine block found the ring already full; the rest went before the next.
    EXPECT_EQ(listener.midi[1023].block, 0);
    EXPECT_EQ(listener.midi[1024].block, 1);
    EXPECT_EQ(listener.midi[2047].block, 1);

    // Once blocks are rendered between lists, heavy but sorted traffic loses nothing.
    const size_t before = listener.midi.size();
    for (int round = 0; round < 6; ++round) {
        EventList burst;
        for (int id = 0; id < 1500; ++id) {
            burst.add(MidiEvent(id * 256 / 1500, 0x80, static_cast<unsigned char>(id & 0x7F), 0));
        }
        conv.processEvents(burst.get());
        Outputs o(256);
        conv.processReplacing(nullptr, o.ptrs(), 256);
    }
    for (int i = 0; i < 20; ++i) {
        Outputs o(256);
        conv.processReplacing(nullptr, o.ptrs(), 256);
    }
    EXPECT_EQ(listener.midi.size() - before, 6u * 1500u);
    EXPECT_EQ(conv.GetDroppedEventCount(), 1u);
    EXPECT_LE(listener.maxMidiBetweenRenders, 1024);
}

// The closed-form advance equals the sum taken step by step, bit for bit,
// over read positions, ratios (halfway ties among them) and step counts.
TEST(CFsConverter, AdvancedPositionIsTheStepwiseSumToTheBit)
{
    const float ratios[] = {31250.0f / 44100.0f, 31250.0f / 48000.0f, 31250.0f / 96000.0f, 31250.0f / 192000.0f,
                            31250.0f / 22050.0f, 0.5f, 0.375f, 1.0f + 0.5f / 8388608.0f, 3.0f / 16777216.0f, 7.25f};
    const float starts[] = {1.0f, 0.0001f, 0.37f, 0.999999f, 13.5f, 100.0f};
    const int counts[] = {0, 1, 2, 31, 512, 4096, 100000};
    for (float r : ratios)
        for (float p : starts)
            for (int n : counts) {
                float stepwise = p;
                for (int i = 0; i < n; ++i)
                    stepwise += r;
                const float advanced = CFsConverter::AdvancePosition(p, r, n);
                EXPECT_EQ(std::memcmp(&stepwise, &advanced, sizeof(float)), 0)
                    << "p " << p << " ratio " << r << " n " << n << ": " << stepwise << " vs " << advanced;
            }
}
