// A plucked wave held through the built plug-in: the factory Finger Bass, held
// at C4 with its effects off, falls steadily from its attack into the loop
// that sustains it, never swells back and still sounds while the key is held.
#include "CAudioMeasure.h"
#include "CPluginHarness.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "effects/FxBlockCodec.h"
#include "effects/FxSettings.h"
#include "engine/FactoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 31250.0f;
constexpr int kBlock = 512;
constexpr int kPrograms = 50;
// The bank chunk holds the RAM banks' performance records from byte 16 on,
// 181 bytes each: the name in the first 16 bytes, the effect block from byte 16.
constexpr int kChunkPerformances = 16;
constexpr int kPerformanceSize = 181;
constexpr int kNameLength = 16;
constexpr int kFxBlock = 16;
constexpr int kNoEffectCode = 2;   // effect type 0 + 2

// The factory performance of that name, copied into RAM1 performance 0 with
// both effects set to No Effect, so the wave is heard alone.
bool CopyWithoutEffects(CPluginHarness& host, const char* name)
{
    void* data = nullptr;
    const auto size = host.Dispatch(vst::effGetChunk, 0, 0, &data);
    if (size < kChunkPerformances + kPerformanceSize)
        return false;
    std::vector<std::uint8_t> chunk(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    // Names are padded with blanks or zeros.
    auto named = [name](const unsigned char* record) {
        const std::size_t length = std::strlen(name);
        if (std::memcmp(record, name, length) != 0)
            return false;
        for (std::size_t i = length; i < static_cast<std::size_t>(kNameLength); ++i)
            if (record[i] != ' ' && record[i] != 0)
                return false;
        return true;
    };
    for (int bank = 0; bank < factory::kBanks; ++bank)
        for (int n = 0; n < kPrograms; ++n) {
            const unsigned char* factoryRecord = factory::kPerformances[bank] + n * kPerformanceSize;
            if (!named(factoryRecord))
                continue;
            std::uint8_t* record = chunk.data() + kChunkPerformances;
            std::memcpy(record, factoryRecord, kPerformanceSize);
            FxSettings s{};
            DecodeFxBlock(record + kFxBlock, s);
            s.fx1Code = s.fx2Code = kNoEffectCode;
            EncodeFxBlock(record + kFxBlock, s);
            host.Dispatch(vst::effSetChunk, 0, size, chunk.data());
            return true;
        }
    return false;
}

TEST(HeldPluck, FactoryFingerBassFallsSteadilyAndSustainsWhileHeld)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    CPluginHarness host{testpaths::kPlugin};
    ASSERT_NE(host.Create(), nullptr);
    host.Start(kRate, kBlock);
    ASSERT_TRUE(CopyWithoutEffects(host, "Finger Bass"));
    host.Render(kBlock, kBlock, {CPluginHarness::MidiEvent(0, 0xB0, 32, 0)});   // bank select: RAM1
    host.Dispatch(vst::effSetProgram, 0, 0);
    ASSERT_EQ(host.Text(vst::effGetProgramName).rfind("Finger Bass", 0), 0u);
    host.Render(static_cast<int>(kRate * 0.2f), kBlock);   // the effect switch settles

    const auto out = host.Render(static_cast<int>(kRate * 1.5f), kBlock, {CPluginHarness::MidiEvent(0, 0x90, 60, 100)});
    ASSERT_GE(out.size(), 2u);
    // Level of both main channels in 10 ms windows (three periods of C4 and more).
    const std::size_t window = static_cast<std::size_t>(kRate * 0.01f);
    std::vector<double> db;
    for (std::size_t start = 0; start + window <= out[0].size(); start += window) {
        const double l = CAudioMeasure::Rms(out[0], start, start + window);
        const double r = CAudioMeasure::Rms(out[1], start, start + window);
        db.push_back(CAudioMeasure::Dbfs(std::sqrt((l * l + r * r) / 2)));
    }
    const std::size_t loudest = static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
    ASSERT_GT(db[loudest], -40.0) << "the bass does not sound";
    // From its loudest window on the level only falls (3 dB of ripple allowed)
    // and, held by its loop and its amplifier's sustain, stays within 30 dB
    // of its loudest.
    double lowest = db[loudest];
    for (std::size_t k = loudest + 1; k < db.size(); ++k) {
        EXPECT_LE(db[k], lowest + 3.0) << "swells back at " << k * 10 << " ms, from " << lowest << " dB";
        lowest = std::min(lowest, db[k]);
    }
    EXPECT_GT(db.back(), db[loudest] - 30.0) << "no longer sounding while held";
}

}  // namespace
