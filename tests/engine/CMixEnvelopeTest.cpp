// The mix envelope of dual and quad notes: the levels of the lanes from the
// joystick, the modulations and the envelope's point, and every loop mode.
#include "VoiceControlTestRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rig = VoiceControlTestRig;
namespace L = vplayout;

void Put16(std::uint8_t* r, int at, int v)
{
    r[at] = static_cast<std::uint8_t>(v >> 8);
    r[at + 1] = static_cast<std::uint8_t>(v);
}

void Put32(std::uint8_t* r, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void SetPoints(Rig& rig, std::initializer_list<int> xs, std::initializer_list<int> ys)
{
    int i = 0;
    for (int x : xs)
        rig.patch[L::kPatchMixX + i++] = static_cast<std::uint8_t>(x);
    i = 0;
    for (int y : ys)
        rig.patch[L::kPatchMixY + i++] = static_cast<std::uint8_t>(y);
}

// Every segment one period long, no movement within a segment.
void SetAllPeriods(Rig& rig, int periods)
{
    for (int at = L::kPatchMixRateValue1; at <= L::kPatchMixRateValue4; at += 2)
        Put16(rig.patch.data(), at, periods);
}

float Level(Rig& rig, int lane) { return rig.C(lane).mixLevel[Rig::E(lane)]; }
float FromQuad(std::uint16_t v) { return static_cast<float>(static_cast<std::uint32_t>(v) * 65537u) / 4294967296.0f; }

TEST(CMixEnvelope, QuadLevelsAtTheCentreAndTheEdges)
{
    struct Case {
        std::int32_t x, y;
        std::uint16_t a, b, c, d;
    } cases[] = {
        {0x7F00, 0x7F00, 16639, 16638, 16128, 16130},   // all points 127, joystick centred
        {0x0000, 0x7FFF, 65534, 0, 0, 1},               // X low: A
        {0x7FFF, 0x0000, 0, 65533, 0, 2},               // Y low: B
        {0xFFFF, 0x7FFF, 0, 0, 65534, 1},               // X high: C
        {0x7FFF, 0xFFFF, 0, 0, 0, 65535},               // Y high: D
    };
    for (const Case& c : cases) {
        std::uint16_t out[4];
        CMixEnvelope::QuadLevels(c.x, c.y, out);
        EXPECT_EQ(out[0], c.a) << c.x << "," << c.y;
        EXPECT_EQ(out[1], c.b) << c.x << "," << c.y;
        EXPECT_EQ(out[2], c.c) << c.x << "," << c.y;
        EXPECT_EQ(out[3], c.d) << c.x << "," << c.y;
    }
}

TEST(CMixEnvelope, QuadNoteAtTheCentreGivesEachLaneAQuarter)
{
    Rig rig;
    SetPoints(rig, {127, 127, 127, 127, 127}, {127, 127, 127, 127, 127});
    SetAllPeriods(rig, 10);
    rig.StartNote(4, 4);
    EXPECT_FLOAT_EQ(Level(rig, 4), FromQuad(16639));
    EXPECT_FLOAT_EQ(Level(rig, 5), FromQuad(16638));
    EXPECT_FLOAT_EQ(Level(rig, 6), FromQuad(16128));
    EXPECT_FLOAT_EQ(Level(rig, 7), FromQuad(16130));
    for (int lane = 4; lane < 8; ++lane)
        EXPECT_NEAR(Level(rig, lane), 0.25f, 0.005f);
    // The level reaches the lane's amplitude target.
    EXPECT_FLOAT_EQ(rig.R(6).oscLevelTarget[0][2], rig.C(6).baseLevel[2] * FromQuad(16128));
}

TEST(CMixEnvelope, DualNoteCrossfadesAlongTheJoystick)
{
    struct Case {
        int joystick;
        float second;
    } cases[] = {{64, 0x7F00 / 65536.0f}, {127, 0xFF00 / 65536.0f}, {0, 0.0f}, {96, (0x7F00 + 0x4000) / 65536.0f}};
    for (const Case& c : cases) {
        Rig rig;
        SetPoints(rig, {127, 127, 127, 127, 127}, {0, 0, 0, 0, 0});
        rig.engine->joystickX = static_cast<std::uint8_t>(c.joystick);
        rig.StartNote(0, 2);
        EXPECT_FLOAT_EQ(Level(rig, 1), c.second) << c.joystick;
        EXPECT_FLOAT_EQ(Level(rig, 0), 1.0f - c.second) << c.joystick;
    }
    // About 0.496 and 0.996 of the second wave.
    EXPECT_NEAR(0x7F00 / 65536.0f, 0.496f, 0.0005f);
    EXPECT_NEAR(0xFF00 / 65536.0f, 0.996f, 0.0005f);
}

TEST(CMixEnvelope, ModulationsOffsetTheAxes)
{
    Rig rig;
    SetPoints(rig, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    rig.patch[L::kPatchMixModX1Source] = kSourceWheel;
    rig.patch[L::kPatchMixModX1Amount] = 64;
    rig.patch[L::kPatchMixModY2Source] = kSourceVelocity;
    rig.patch[L::kPatchMixModY2Amount] = static_cast<std::uint8_t>(-32);
    rig.engine->modWheel = 127;
    rig.StartNote(0, 4, 60, 100);
    const std::int32_t x = CMixEnvelope::AxisPosition(64, 127 * 64, 0);
    const std::int32_t y = CMixEnvelope::AxisPosition(64, 100 * -32, 0);
    EXPECT_EQ(x, 127 * 64 * 2);
    EXPECT_EQ(y, 0);
    std::uint16_t out[4];
    CMixEnvelope::QuadLevels(x, y, out);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_FLOAT_EQ(Level(rig, lane), FromQuad(out[lane])) << lane;
}

TEST(CMixEnvelope, JoystickStillMovesTheLevelsWhileTheEnvelopeHolds)
{
    Rig rig;
    SetPoints(rig, {127, 127, 127, 127, 127}, {0, 0, 0, 0, 0});
    SetAllPeriods(rig, 1);
    rig.StartNote(0, 2);
    for (int i = 0; i < 4; ++i)
        CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
    ASSERT_EQ(rig.C(0).mixSegment[0], -1);
    rig.engine->joystickX = 127;
    CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
    EXPECT_FLOAT_EQ(Level(rig, 1), 0xFF00 / 65536.0f);
}

TEST(CMixEnvelope, SingleLaneNotesHaveFullMixLevel)
{
    Rig rig;
    rig.StartNote(0, 1);
    EXPECT_EQ(Level(rig, 0), 1.0f);
    rig.C(0).mixLevel[0] = 0.3f;
    CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
    EXPECT_EQ(Level(rig, 0), 1.0f);
}

// Segment after each of `updates` mix-envelope periods.
std::vector<int> SegmentTrace(Rig& rig, int updates)
{
    std::vector<int> out;
    for (int i = 0; i < updates; ++i) {
        CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
        out.push_back(rig.C(0).mixSegment[0]);
    }
    return out;
}

TEST(CMixEnvelope, EveryLoopMode)
{
    struct Case {
        const char* name;
        int mode, repeats;
        std::vector<int> trace;
    } cases[] = {
        {"OFF", 0, 5, {1, 2, -1, -1, -1}},
        {"0->3 once more", 1, 1, {1, 2, 0, 1, 2, -1, -1}},
        {"1->3 once more", 2, 1, {1, 2, 1, 2, -1, -1}},
        {"2->3 twice more", 3, 2, {1, 2, 2, 2, -1, -1}},
        {"0->3 endless", 1, 127, {1, 2, 0, 1, 2, 0, 1, 2, 0}},
        {"0<->3 endless", 4, 127, {1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1}},
        {"1<->3 endless", 5, 127, {1, 2, 3, 4, 1, 2, 3, 4, 1}},
        {"2<->3 endless", 6, 127, {1, 2, 3, 2, 3, 2, 3}},
        {"0<->3 once more", 4, 1, {1, 2, 3, 4, 5, 0, 1, 2, -1, -1}},
        {"no loop", 1, 0, {1, 2, -1, -1}},
        {"unknown mode plays as OFF", 9, 3, {1, 2, -1, -1}},
    };
    for (const Case& c : cases) {
        Rig rig;
        SetAllPeriods(rig, 1);
        rig.patch[L::kPatchLoop] = static_cast<std::uint8_t>(c.mode);
        rig.patch[L::kPatchRepeats] = static_cast<std::uint8_t>(c.repeats);
        rig.StartNote(0, 4);
        ASSERT_EQ(rig.C(0).mixSegment[0], 0);
        EXPECT_EQ(SegmentTrace(rig, static_cast<int>(c.trace.size())), c.trace) << c.name;
    }
}

TEST(CMixEnvelope, ForwardBackwardLoopVisitsThePointsInOrder)
{
    Rig rig;
    SetAllPeriods(rig, 1);
    SetPoints(rig, {10, 20, 30, 40, 50}, {1, 2, 3, 4, 5});
    rig.patch[L::kPatchLoop] = 4;
    rig.patch[L::kPatchRepeats] = 127;
    rig.StartNote(0, 4);
    std::vector<int> points = {static_cast<int>(rig.C(0).mixX[0] >> 24)};
    for (int i = 0; i < 7; ++i) {
        CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
        points.push_back(static_cast<int>(rig.C(0).mixX[0] >> 24));
    }
    const std::vector<int> expected = {10, 20, 30, 40, 30, 20, 10, 20};
    EXPECT_EQ(points, expected);
    EXPECT_EQ(rig.C(0).mixY[0] >> 24, 2u);
}

TEST(CMixEnvelope, SegmentsMoveByTheirIncrementsAndBackwardLegsSubtract)
{
    Rig rig;
    SetAllPeriods(rig, 3);
    SetPoints(rig, {0, 90, 120, 150, 0}, {0, 0, 0, 0, 0});
    Put32(rig.patch.data(), L::kPatchMixXIncrements + 0, 30u << 24);
    Put32(rig.patch.data(), L::kPatchMixXIncrements + 8, 10u << 24);
    rig.patch[L::kPatchLoop] = 6;
    rig.patch[L::kPatchRepeats] = 127;
    rig.StartNote(0, 2);
    std::vector<int> xs;
    for (int i = 0; i < 3 * 3 + 2; ++i) {
        CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
        xs.push_back(static_cast<int>(rig.C(0).mixX[0] >> 24));
    }
    // Segment 0: 30, 60, then point 1 (90); segment 1 has no increment: 90, 90,
    // then point 2 (120); segment 2: 130, 140, then point 3 (150); segment 3
    // subtracts segment 2's increment: 140, 130.
    const std::vector<int> expected = {30, 60, 90, 90, 90, 120, 130, 140, 150, 140, 130};
    EXPECT_EQ(xs, expected);
}

TEST(CMixEnvelope, NoteOffWhileHoldingPlaysTheFinalSegmentThenStops)
{
    Rig rig;
    SetAllPeriods(rig, 1);
    Put16(rig.patch.data(), L::kPatchMixRateValue4, 4);
    SetPoints(rig, {0, 0, 0, 100, 200}, {0, 0, 0, 0, 0});
    Put32(rig.patch.data(), L::kPatchMixXIncrements + 12, 25u << 24);
    rig.StartNote(0, 2);
    SegmentTrace(rig, 5);
    ASSERT_EQ(rig.C(0).mixSegment[0], -1);
    CVoiceControl::ReleaseLane(*rig.engine, 0);
    EXPECT_EQ(rig.C(0).mixSegment[0], 6);
    EXPECT_EQ(rig.C(0).mixX[0] >> 24, 100u);
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
        xs.push_back(static_cast<int>(rig.C(0).mixX[0] >> 24));
    }
    const std::vector<int> expected = {125, 150, 175, 200, 200, 200};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(rig.C(0).mixSegment[0], -1);
}

TEST(CMixEnvelope, ALoopEndingAfterReleaseGoesToTheFinalSegment)
{
    Rig rig;
    SetAllPeriods(rig, 1);
    rig.patch[L::kPatchLoop] = 1;
    rig.patch[L::kPatchRepeats] = 1;
    rig.StartNote(0, 4);
    CVoiceControl::ReleaseLane(*rig.engine, 0);
    EXPECT_EQ(rig.C(0).mixSegment[0], 0) << "a running loop is not cut short";
    const std::vector<int> expected = {1, 2, 0, 1, 2, 6, -1};
    EXPECT_EQ(SegmentTrace(rig, 7), expected);
}

TEST(CMixEnvelope, AStolenPartnerReceivesNothing)
{
    Rig rig;
    SetPoints(rig, {127, 127, 127, 127, 127}, {127, 127, 127, 127, 127});
    rig.StartNote(0, 4);
    CVoiceControl::DampLane(*rig.engine, 2);
    EXPECT_EQ(rig.C(0).partner[2][0], -1);
    EXPECT_EQ(rig.C(2).partner[0][2], -1);
    rig.C(2).mixLevel[2] = 0.75f;
    rig.engine->joystickX = 0;
    CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
    EXPECT_EQ(Level(rig, 2), 0.75f);
    EXPECT_NE(Level(rig, 0), FromQuad(16639)) << "the others still follow";
}

TEST(CMixEnvelope, AnyPatchBytesKeepLevelsInRange)
{
    Rig rig;
    for (std::size_t i = 0; i < rig.patch.size(); ++i)
        rig.patch[i] = static_cast<std::uint8_t>(i * 37 + 11);
    rig.StartNote(0, 4);
    for (int i = 0; i < 2000; ++i) {
        rig.engine->joystickX = static_cast<std::uint8_t>(i % 128);
        rig.engine->joystickY = static_cast<std::uint8_t>((i * 7) % 128);
        CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_GE(Level(rig, lane), 0.0f);
            EXPECT_LE(Level(rig, lane), 1.0f);
        }
        if (i == 1000)
            CVoiceControl::ReleaseLane(*rig.engine, 0);
    }
}

}  // namespace
