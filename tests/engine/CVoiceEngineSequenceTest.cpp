// Notes of one performance after another on one engine: whatever a note left
// on its lanes must not change how a later note of another performance
// sounds. A note played after others must sound as it does on a fresh engine.
#include "CVoiceEngine.h"
#include "CVpDerivedFields.h"
#include "VoiceBlock.h"
#include "VoiceLaneTestSupport.h"
#include "VpRecordLayout.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using vplayout::PutBE16;

constexpr int kKey = 60;
constexpr int kPoly = 4, kMono = 8, kLegato = 12;
constexpr int kSeqStepLevel = 40;   // well below the plain wave's full level

// One performance whose part 0 plays a single-wave patch; the instrument's
// wave sequence 0 of bank 0 is the one given.
class SequenceOwner final : public CVoiceEngineOutput {
public:
    void SendModSourceValue(int, float, int) override {}
    void SendFootswitch(int, int) override {}
    void RequestProgramChange(int, int) override {}
    void RequestBankSelect(int, int) override {}
    void ReportBendRange(int, int, int) override {}
    void ReportPartParamNrpn(int, int, int) override {}
    bool SetMasterLevel(float) override { return true; }
    const unsigned char* PartPatchRecord(int part) const override { return part == 0 ? patch : nullptr; }
    const unsigned char* WaveSeqHeader(int bank, int number) const override
    {
        return bank == 0 && number == 0 ? header : nullptr;
    }
    const unsigned char* WaveSeqPool(int bank, int number) const override
    {
        return bank == 0 && number == 0 ? pool : nullptr;
    }
    const unsigned char* patch = nullptr;
    const unsigned char* header = nullptr;
    const unsigned char* pool = nullptr;
};

struct Performance {
    std::array<unsigned char, vplayout::kPerformanceSize> record{};
    std::array<unsigned char, vplayout::kPatchSize> patch{};
};

// Part 0 on with `mode`, the other parts off; wave A is `waveNumber` (0..31:
// a wave sequence) with an instant attack, full sustain and a quick release.
std::unique_ptr<Performance> MakePerformance(int mode, int waveNumber)
{
    using namespace vplayout;
    auto p = std::make_unique<Performance>();
    for (int part = 0; part < 8; ++part)
        p->record[PartOffset(part) + kPartPatchNumber] = 0xFF;
    unsigned char* part = p->record.data() + PartOffset(0);
    part[kPartPatchNumber] = 0;
    part[kPartLevel] = 99;
    part[kPartFxBus] = 50;
    part[kPartModeBits] = static_cast<unsigned char>(mode | 2);   // last-key priority
    part[kPartKeyHigh] = 127;
    part[kPartVelocityLow] = 1;
    part[kPartVelocityHigh] = 127;
    unsigned char* wave = p->patch.data() + WaveOffset(0);
    PutBE16(wave + kWaveNumber, static_cast<std::uint32_t>(waveNumber));
    wave[kWaveSlope] = 50;
    wave[kWaveLevel] = 99;
    wave[kWaveCutoff] = 99;
    wave[kWaveRampTime] = 100;
    for (int i = 0; i < 4; ++i)
        wave[kWaveAmpLevels + i] = 99;
    wave[kWaveAmpRates + 3] = 20;
    return p;
}

struct Sequence {
    unsigned char header[vplayout::kWaveSeqHeaderSize] = {};
    unsigned char pool[vplayout::kWaveSeqPoolSize] = {};
};

// Two steps of `wave` at a low level, `duration` ticks each, no crossfade.
std::unique_ptr<Sequence> MakeSequence(int wave, int duration)
{
    using namespace vplayout;
    auto q = std::make_unique<Sequence>();
    for (int i = 0; i < 2; ++i) {
        unsigned char* s = q->pool + (i + 1) * kWaveSeqStepSize;
        PutBE16(s + kStepNext, i == 0 ? 2 : 0);
        PutBE16(s + kStepPrevious, i == 0 ? 0 : 1);
        PutBE16(s + kStepWave, static_cast<std::uint32_t>(wave));
        PutBE16(s + kStepDuration, static_cast<std::uint32_t>(duration));
        s[kStepLevel] = kSeqStepLevel;
    }
    PutBE16(q->header + kSeqFirstStep, 1);
    CVpDerivedFields::UpdateWaveSeqAll(q->header, q->pool);
    return q;
}

class CVoiceEngineSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.InstallGenerated();
        wave_ = voicetest::FindRomWave("Triangle");
        ASSERT_GE(wave_, 32);
    }

    std::unique_ptr<CVoiceEngine> NewEngine()
    {
        auto engine = std::make_unique<CVoiceEngine>();
        engine->SetOutput(&owner_);
        engine->SetPerformanceSource(&current_);
        return engine;
    }

    void Select(const Performance& p)
    {
        current_ = p.record.data();
        owner_.patch = p.patch.data();
    }

    // Peak of bus A over `frames` samples.
    static float Render(CVoiceEngine& engine, int frames)
    {
        float peak = 0.0f;
        std::vector<float> buses[4];
        float* outputs[4];
        for (int b = 0; b < 4; ++b) {
            buses[b].assign(CVoiceEngine::kBlockFrames, 0.0f);
            outputs[b] = buses[b].data();
        }
        for (int done = 0; done < frames; done += CVoiceEngine::kBlockFrames) {
            engine.Render(outputs, CVoiceEngine::kBlockFrames);
            for (float v : buses[0])
                peak = std::fmax(peak, std::fabs(v));
        }
        return peak;
    }

    static bool AnyLaneActive(const CVoiceEngine& engine)
    {
        for (int lane = 0; lane < engine.laneCount; ++lane)
            if (engine.LaneActive(lane))
                return true;
        return false;
    }

    // Holds kKey for `frames` samples and returns the peak.
    static float PlayHeld(CVoiceEngine& engine, int frames)
    {
        engine.NoteOn(kKey, 100, 0);
        return Render(engine, frames);
    }

    WaveRomTestFolder folder_;
    SequenceOwner owner_;
    const unsigned char* current_ = nullptr;
    int wave_ = -1;
};

TEST_F(CVoiceEngineSequenceTest, PlainWaveAfterAWaveSequenceSoundsAsOnAFreshEngine)
{
    constexpr int kHeld = 16000;    // about 21 clock ticks
    struct Case {
        const char* name;
        int mode;                   // play mode of the later plain-wave part
        int stepTicks;              // the earlier sequence's step duration
    };
    // 4-tick steps end the sequence while its key is held; 1000-tick steps
    // still run when the lane has gone silent.
    const Case cases[] = {
        {"poly after an ended sequence", kPoly, 4},
        {"mono after an ended sequence", kMono, 4},
        {"legato after an ended sequence", kLegato, 4},
        {"poly after a running sequence", kPoly, 1000},
        {"mono after a running sequence", kMono, 1000},
        {"legato after a running sequence", kLegato, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sequence = MakeSequence(wave_, c.stepTicks);
        owner_.header = sequence->header;
        owner_.pool = sequence->pool;
        const auto seqPerf = MakePerformance(kPoly, 0);
        const auto plainPerf = MakePerformance(c.mode, wave_);

        auto fresh = NewEngine();
        Select(*plainPerf);
        const float reference = PlayHeld(*fresh, kHeld);
        ASSERT_GT(reference, 0.01f);

        auto engine = NewEngine();
        Select(*seqPerf);
        EXPECT_GT(PlayHeld(*engine, 4000), 0.0f);
        engine->NoteOff(kKey, 0);
        Render(*engine, 31250);
        ASSERT_FALSE(AnyLaneActive(*engine));

        Select(*plainPerf);
        const float later = PlayHeld(*engine, kHeld);
        // The later note reuses the lane the sequence played on.
        ASSERT_EQ(engine->activeList.head, 0);
        ASSERT_EQ(engine->allocNodes[0].next, -1);
        EXPECT_EQ(engine->BlockOf(0).render.crossfadeMode[0], 0);
        EXPECT_NEAR(later, reference, reference * 0.02f);
    }
}

}  // namespace
