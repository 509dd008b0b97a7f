// The layers the factory performances take their level from, through the
// built plug-in: identical parts add up exactly, a part panned to one side
// plays in that channel alone at 255/181 of its level in the middle, and the
// factory performances keep their layers within the voices a chord needs.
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
constexpr int kPatchesPerBank = 35;
constexpr int kChunkPerformances = 16;   // RAM1's performance records in the bank chunk
constexpr int kPerformanceSize = 181;
constexpr int kPatchSize = 426;
constexpr int kFxBlock = 16;
constexpr int kParts = 37, kPartSize = 18, kPartCount = 8;
constexpr int kPatchNumber = 1, kLevel = 2, kPan = 3, kMode = 4, kKeyLow = 5, kKeyHigh = 6, kVelocityLow = 7, kVelocityHigh = 8,
              kDetune = 10, kDelay = 16;
constexpr int kPanByWave = 105;
// The factory's sides: each keeps a fifth of its level in the other channel.
constexpr int kSideLeft = 4, kSideRight = 96;
constexpr int kPatchStructure = 86;   // 0 one wave, 1 two, 2 four
constexpr int kOffPatch = 0xFF;
constexpr int kNoEffectCode = 2;

struct Part {
    int level, pan;
};

// RAM1's first performance, with its effects off, playing `parts` copies of
// the first part of RAM1's first single-patch performance; C4 held 0.4 s.
std::vector<std::vector<float>> Play(const std::vector<Part>& parts)
{
    CPluginHarness host{testpaths::kPlugin};
    if (host.Create() == nullptr)
        return {};
    host.Start(kRate, kBlock);
    void* data = nullptr;
    const auto size = host.Dispatch(vst::effGetChunk, 0, 0, &data);
    if (size < kChunkPerformances + kPerformanceSize)
        return {};
    std::vector<std::uint8_t> chunk(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    std::uint8_t* record = chunk.data() + kChunkPerformances;
    // The last performance of a bank plays one patch on its own.
    std::memcpy(record, factory::kPerformances[0] + (kPrograms - 1) * kPerformanceSize, kPerformanceSize);
    FxSettings s{};
    DecodeFxBlock(record + kFxBlock, s);
    s.fx1Code = s.fx2Code = kNoEffectCode;
    EncodeFxBlock(record + kFxBlock, s);
    std::uint8_t first[kPartSize];
    std::memcpy(first, record + kParts, kPartSize);
    for (int p = 0; p < kPartCount; ++p) {
        std::uint8_t* q = record + kParts + p * kPartSize;
        std::memcpy(q, first, kPartSize);
        if (p < static_cast<int>(parts.size())) {
            q[kLevel] = static_cast<std::uint8_t>(parts[static_cast<std::size_t>(p)].level);
            q[kPan] = static_cast<std::uint8_t>(parts[static_cast<std::size_t>(p)].pan);
            q[kDetune] = 0;
        } else {
            q[kPatchNumber] = kOffPatch;
        }
    }
    host.Dispatch(vst::effSetChunk, 0, size, chunk.data());
    host.Render(kBlock, kBlock, {CPluginHarness::MidiEvent(0, 0xB0, 32, 0)});
    host.Dispatch(vst::effSetProgram, 0, 0);
    host.Render(static_cast<int>(kRate * 0.2f), kBlock);
    return host.Render(static_cast<int>(kRate * 0.4f), kBlock, {CPluginHarness::MidiEvent(0, 0x90, 60, 100)});
}

double Rms(const std::vector<float>& x) { return CAudioMeasure::Rms(x, 0, x.size()); }

TEST(PartLayers, IdenticalPartsAddUpAndASidePartPlaysInItsChannelAlone)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    const auto one = Play({{40, 50}});
    ASSERT_GE(one.size(), 2u);   // the main pair first, then the sub pair
    ASSERT_GT(Rms(one[0]), 1e-4) << "the part does not sound";
    struct Case {
        const char* what;
        std::vector<Part> parts;
        double left, right;   // expected level against the one part in the middle
    };
    const double side = 255.0 / 181.0;
    const Case cases[] = {
        {"two identical parts", {{40, 50}, {40, 50}}, 2.0, 2.0},
        {"four identical parts", {{40, 50}, {40, 50}, {40, 50}, {40, 50}}, 4.0, 4.0},
        {"one part at half the level", {{20, 50}}, 0.5, 0.5},
        {"one part on the left", {{40, 0}}, side, 0.0},
        {"one part on each side", {{40, 0}, {40, 100}}, side, side},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = Play(c.parts);
        ASSERT_GE(out.size(), 2u);
        const double expected[2] = {c.left, c.right};
        for (int ch = 0; ch < 2; ++ch) {
            const auto& ref = one[static_cast<std::size_t>(ch)];
            const auto& got = out[static_cast<std::size_t>(ch)];
            ASSERT_EQ(got.size(), ref.size());
            // Sample by sample: the layers are the one part scaled, not merely as loud.
            double worst = 0;
            for (std::size_t i = 0; i < ref.size(); ++i)
                worst = std::max(worst, std::fabs(got[i] - expected[ch] * ref[i]));
            EXPECT_LE(worst, 0.01 * CAudioMeasure::Peak(ref, 0, ref.size()) * std::max(1.0, expected[ch]))
                << "channel " << ch;
        }
    }
}

// A factory performance's parts, as the voice allocator sees them.
struct FactoryPart {
    int patch, level, pan, mode, keyLow, keyHigh, velocityLow, velocityHigh, detune, delay;
};

std::vector<FactoryPart> PartsOf(int bank, int program)
{
    std::vector<FactoryPart> out;
    const unsigned char* r = factory::kPerformances[bank] + program * kPerformanceSize;
    for (int p = 0; p < kPartCount; ++p) {
        const unsigned char* q = r + kParts + p * kPartSize;
        if (q[kPatchNumber] >= kPatchesPerBank)
            continue;
        out.push_back({q[kPatchNumber], q[kLevel], q[kPan], q[kMode] >> 2 & 3, q[kKeyLow], q[kKeyHigh], q[kVelocityLow],
                       q[kVelocityHigh], static_cast<signed char>(q[kDetune]), q[kDelay] << 8 | q[kDelay + 1]});
    }
    return out;
}

TEST(PartLayers, FactoryPerformancesLayerWithinTheVoicesOfEightNotes)
{
    constexpr int kLanesPerKey = 4;   // eight keys within the instrument's 32 voices
    for (int bank = 0; bank < factory::kBanks; ++bank)
        for (int program = 0; program < kPrograms; ++program) {
            SCOPED_TRACE("bank " + std::to_string(bank) + " performance " + std::to_string(program));
            const std::vector<FactoryPart> parts = PartsOf(bank, program);
            int left = 0, right = 0;
            // Every part that a key and velocity reach starts its waves, a
            // monophonic one too.
            int most = 0, mostKey = 0, mostVelocity = 0;
            for (int key = 0; key < 128; ++key)
                for (int velocity = 1; velocity < 128; ++velocity) {
                    int lanes = 0;
                    for (const FactoryPart& p : parts)
                        if (key >= p.keyLow && key <= p.keyHigh && velocity >= p.velocityLow && velocity <= p.velocityHigh) {
                            const int structure = factory::kPatches[bank][p.patch * kPatchSize + kPatchStructure];
                            lanes += structure == 0 ? 1 : (structure == 1 ? 2 : 4);
                        }
                    if (lanes > most)
                        most = lanes, mostKey = key, mostVelocity = velocity;
                }
            EXPECT_LE(most, kLanesPerKey) << "at key " << mostKey << ", velocity " << mostVelocity;
            for (const FactoryPart& p : parts) {
                // The middle sends each wave to both main buses at full gain;
                // a side keeps a little of itself in the other, and a delayed
                // part may answer from one side on its own.
                EXPECT_TRUE(p.pan == kSideLeft || p.pan == kSideRight || p.pan == kPanByWave || (p.pan == 100 && p.delay > 0))
                    << "pan " << p.pan;
                left += p.pan == kSideLeft && p.delay == 0;
                right += p.pan == kSideRight && p.delay == 0;
            }
            // Sides come in pairs: detuned against each other, or at one pitch
            // (a steady sound's, which must not beat).
            EXPECT_EQ(left, right);
            for (std::size_t i = 0; i + 1 < parts.size(); ++i)
                if (parts[i].pan == kSideLeft && parts[i + 1].pan == kSideRight) {
                    EXPECT_EQ(parts[i].patch, parts[i + 1].patch);
                    // A doubling leans to its left part, so the two never beat to silence.
                    EXPECT_GE(parts[i].level, parts[i + 1].level);
                    EXPECT_LE(parts[i].detune, parts[i + 1].detune);
                }
        }
}

}  // namespace
