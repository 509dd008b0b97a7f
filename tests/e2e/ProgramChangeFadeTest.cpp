// Program changes through the built plug-in while keys are held: the effect
// section fades from one performance's routing and effects to the next, so no
// output moves from one sample to the next by more than the fade allows.
#include "CAudioMeasure.h"
#include "CPluginHarness.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "effects/FxBlockCodec.h"
#include "effects/FxSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 31250.0f;
constexpr int kBlock = 32;
// The section's levels glide by y = 0.995 y + 0.005 target per sample: a
// level moves by at most 0.005 of its span from one sample to the next.
constexpr double kFadeStep = 1.0 - 0.995;

// The bank chunk holds the RAM banks' 150 performance records from byte 16 on,
// 181 bytes each, with the effect block at byte 16 of a record.
constexpr int kChunkPerformances = 16;
constexpr int kPerformanceSize = 181;
constexpr int kFxBlock = 16;
// Eight part records of 18 bytes from byte 37 on; part byte 3 is the FX bus.
constexpr int kParts = 37;
constexpr int kPartSize = 18;
constexpr int kPartFxBus = 3;
constexpr std::uint8_t kAllBuses = 104;
// The editing state's sub-output flag.
constexpr int kSubOutputs = 468085;

std::uint8_t* RecordOf(std::vector<std::uint8_t>& chunk, int performance)
{
    return chunk.data() + kChunkPerformances + performance * kPerformanceSize;
}

double MaxStep(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double step = 0.0;
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < std::min(end, x.size()); ++i)
        step = std::max(step, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
    return step;
}

void Append(std::vector<std::vector<float>>& to, const std::vector<std::vector<float>>& from)
{
    to.resize(from.size());
    for (std::size_t c = 0; c < from.size(); ++c)
        to[c].insert(to[c].end(), from[c].begin(), from[c].end());
}

TEST(ProgramChangeFade, ChangingBetweenRoutingsWithKeysHeldStepsNoFurtherThanTheFade)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    CPluginHarness host{testpaths::kPlugin};
    ASSERT_NE(host.Create(), nullptr);
    host.Start(kRate, kBlock);

    // RAM1 performance 1 in PARALLEL (Mix3 LEFT, Mix4 RIGHT), performance 0 in
    // SERIES, every part of both on all four buses, so the sub pair sounds too.
    void* data = nullptr;
    const auto size = host.Dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, kSubOutputs);
    std::vector<std::uint8_t> chunk(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    const int parallel = 1, series = 0;
    for (int n : {parallel, series}) {
        std::uint8_t* record = RecordOf(chunk, n);
        FxSettings s{};
        DecodeFxBlock(record + kFxBlock, s);
        s.routing = n == parallel ? 0 : 1;
        s.mix3Level = n == parallel ? 1 : 11;
        s.mix4Level = 11;
        EncodeFxBlock(record + kFxBlock, s);
        for (int part = 0; part < 8; ++part)
            record[kParts + kPartSize * part + kPartFxBus] = kAllBuses;
    }
    chunk[kSubOutputs] = 1;
    host.Dispatch(vst::effSetChunk, 0, size, chunk.data());
    host.Render(kBlock, kBlock, {CPluginHarness::MidiEvent(0, 0xB0, 32, 0)});  // bank select: RAM1

    // One held key: its steady sample-to-sample change is small beside a
    // path switched at full level.
    const int settle = static_cast<int>(kRate * 0.4f);   // past the attack
    const int steady = static_cast<int>(kRate * 0.4f);   // measured before and after each change
    const int change = static_cast<int>(kRate * 0.1f);   // the fade out, the switch and the fade in
    // Between the routings both ways, then to a performance as the factory made it.
    const int order[] = {parallel, series, parallel, 2, series};
    host.Dispatch(vst::effSetProgram, 0, order[0]);
    host.Render(settle, kBlock, {CPluginHarness::MidiEvent(0, 0x90, 48, 100)});
    for (std::size_t k = 1; k < std::size(order); ++k) {
        SCOPED_TRACE("RAM1 performance " + std::to_string(order[k - 1]) + " to " + std::to_string(order[k]));
        std::vector<std::vector<float>> run;
        Append(run, host.Render(steady, kBlock));
        host.Dispatch(vst::effSetProgram, 0, order[k]);
        Append(run, host.Render(change, kBlock));
        Append(run, host.Render(steady, kBlock));
        ASSERT_EQ(run.size(), 4u);
        for (std::size_t c = 0; c < 4; ++c) {
            const std::vector<float>& x = run[c];
            ASSERT_TRUE(CAudioMeasure::AllFinite(x));
            const double held = std::max(MaxStep(x, 0, steady), MaxStep(x, steady + change, x.size()));
            const double around = MaxStep(x, steady - 1, steady + change);
            const double peak = CAudioMeasure::Peak(x, 0, x.size());
            EXPECT_GT(peak, 0.01) << "output " << c << " is silent";
            EXPECT_LE(around, held + kFadeStep * peak + 1e-4) << "output " << c << ", steady step " << held;
        }
    }
}

}  // namespace
