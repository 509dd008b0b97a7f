#include "engine/CVpGlobalSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

void ExpectDefaults(const GlobalSettings& s) {
    EXPECT_EQ(s.masterLevel, 1.0f);
    EXPECT_EQ(s.a4Tuning, 440.0f);
    EXPECT_EQ(s.tuningRatio, 1.0f);
    const int controllers[4] = {1, 2, 16, 17};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.controllerNumbers[i], controllers[i]);
    EXPECT_EQ(s.controllerBipolar[0], 0);
    EXPECT_EQ(s.controllerBipolar[1], 0);
    for (int f : s.midiFilters) EXPECT_EQ(f, 0);
    EXPECT_EQ(s.transpose, 0);
    EXPECT_EQ(s.bendRange, 2);
    EXPECT_EQ(s.clockSync, 1);
    for (const auto& row : s.userScales)
        for (int v : row) EXPECT_EQ(v, 0);
    EXPECT_EQ(s.controllerPolarity, 0);
    EXPECT_EQ(s.outputGain, 1.0f);
}

TEST(CVpGlobalSettings, DefaultsInBothCopies) {
    CVpGlobalSettings settings;
    ExpectDefaults(settings.Live());
    ExpectDefaults(settings.Saved());
    settings.SetBendRange(7);
    settings.SetUserScaleNote(3, 4, 12);
    settings.SetDefaults();
    ExpectDefaults(settings.Live());
    ExpectDefaults(settings.Saved());
}

// Each setter either stores in both copies (true) or changes nothing (false).
struct SetterCase {
    const char* what;
    std::function<bool(CVpGlobalSettings&)> set;
    bool accepted;
    std::function<int(const GlobalSettings&)> field;
    int expected;   // the field afterwards in both copies
};

TEST(CVpGlobalSettings, SettersCheckTheirRanges) {
    const SetterCase cases[] = {
        {"controller 3 number 95", [](auto& s) { return s.SetControllerNumber(3, 95); }, true,
         [](const GlobalSettings& g) { return g.controllerNumbers[3]; }, 95},
        {"controller 0 number 0", [](auto& s) { return s.SetControllerNumber(0, 0); }, true,
         [](const GlobalSettings& g) { return g.controllerNumbers[0]; }, 0},
        {"controller number 96", [](auto& s) { return s.SetControllerNumber(1, 96); }, false,
         [](const GlobalSettings& g) { return g.controllerNumbers[1]; }, 2},
        {"controller number -1", [](auto& s) { return s.SetControllerNumber(1, -1); }, false,
         [](const GlobalSettings& g) { return g.controllerNumbers[1]; }, 2},
        {"controller 4", [](auto& s) { return s.SetControllerNumber(4, 5); }, false,
         [](const GlobalSettings& g) { return g.controllerNumbers[3]; }, 17},
        {"bipolar 1 with 5 stores 1", [](auto& s) { return s.SetControllerBipolar(1, 5); }, true,
         [](const GlobalSettings& g) { return g.controllerBipolar[1]; }, 1},
        {"bipolar 2", [](auto& s) { return s.SetControllerBipolar(2, 1); }, false,
         [](const GlobalSettings& g) { return g.controllerBipolar[1]; }, 0},
        {"filter 2 with -3 stores 1", [](auto& s) { return s.SetMidiFilter(2, -3); }, true,
         [](const GlobalSettings& g) { return g.midiFilters[2]; }, 1},
        {"filter 3", [](auto& s) { return s.SetMidiFilter(3, 1); }, false,
         [](const GlobalSettings& g) { return g.midiFilters[2]; }, 0},
        {"filter -1", [](auto& s) { return s.SetMidiFilter(-1, 1); }, false,
         [](const GlobalSettings& g) { return g.midiFilters[0]; }, 0},
        {"transpose -24", [](auto& s) { return s.SetTranspose(-24); }, true,
         [](const GlobalSettings& g) { return g.transpose; }, -24},
        {"transpose 24", [](auto& s) { return s.SetTranspose(24); }, true,
         [](const GlobalSettings& g) { return g.transpose; }, 24},
        {"transpose 25", [](auto& s) { return s.SetTranspose(25); }, false,
         [](const GlobalSettings& g) { return g.transpose; }, 0},
        {"transpose -25", [](auto& s) { return s.SetTranspose(-25); }, false,
         [](const GlobalSettings& g) { return g.transpose; }, 0},
        {"clock sync 0", [](auto& s) { return s.SetClockSync(0); }, true,
         [](const GlobalSettings& g) { return g.clockSync; }, 0},
        {"clock sync 9 stores 1", [](auto& s) { return s.SetClockSync(9); }, true,
         [](const GlobalSettings& g) { return g.clockSync; }, 1},
        {"bend range 0", [](auto& s) { return s.SetBendRange(0); }, true,
         [](const GlobalSettings& g) { return g.bendRange; }, 0},
        {"bend range 12", [](auto& s) { return s.SetBendRange(12); }, true,
         [](const GlobalSettings& g) { return g.bendRange; }, 12},
        {"bend range 13", [](auto& s) { return s.SetBendRange(13); }, false,
         [](const GlobalSettings& g) { return g.bendRange; }, 2},
        {"bend range -1", [](auto& s) { return s.SetBendRange(-1); }, false,
         [](const GlobalSettings& g) { return g.bendRange; }, 2},
        {"user scale 11/11 any value", [](auto& s) { return s.SetUserScaleNote(11, 11, -5000); }, true,
         [](const GlobalSettings& g) { return g.userScales[11][11]; }, -5000},
        {"user scale table 12", [](auto& s) { return s.SetUserScaleNote(12, 0, 5); }, false,
         [](const GlobalSettings& g) { return g.userScales[11][0]; }, 0},
        {"user scale note 12", [](auto& s) { return s.SetUserScaleNote(0, 12, 5); }, false,
         [](const GlobalSettings& g) { return g.userScales[1][0]; }, 0},
        {"user scale note -1", [](auto& s) { return s.SetUserScaleNote(0, -1, 5); }, false,
         [](const GlobalSettings& g) { return g.userScales[0][0]; }, 0},
        {"master level 0", [](auto& s) { return s.SetMasterLevel(0.0f); }, true,
         [](const GlobalSettings& g) { return static_cast<int>(g.masterLevel * 100); }, 0},
        {"master level 1.5", [](auto& s) { return s.SetMasterLevel(1.5f); }, false,
         [](const GlobalSettings& g) { return static_cast<int>(g.masterLevel * 100); }, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVpGlobalSettings settings;
        EXPECT_EQ(c.set(settings), c.accepted);
        EXPECT_EQ(c.field(settings.Live()), c.expected);
        EXPECT_EQ(c.field(settings.Saved()), c.expected);
        if (!c.accepted) {
            GlobalSettings defaults;
            EXPECT_EQ(std::memcmp(&settings.Live(), &defaults, sizeof defaults), 0);
        }
    }
}

TEST(CVpGlobalSettings, MasterTune) {
    const struct { float hertz; bool accepted; float stored; } cases[] = {
        {419.9f, false, 440.0f}, {460.1f, false, 440.0f}, {420.0f, true, 420.0f}, {460.0f, true, 460.0f},
        {std::numeric_limits<float>::quiet_NaN(), false, 440.0f},
        {std::numeric_limits<float>::infinity(), false, 440.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hertz);
        CVpGlobalSettings settings;
        EXPECT_EQ(settings.SetMasterTune(c.hertz), c.accepted);
        EXPECT_EQ(settings.GetMasterTune(), c.stored);
        EXPECT_EQ(settings.Saved().a4Tuning, c.stored);
        EXPECT_EQ(settings.GetTuningRatio(), c.stored / 440.0f);
    }
}

TEST(CVpGlobalSettings, PolarityKeepsTheValueLiveAndAFlagSaved) {
    CVpGlobalSettings settings;
    EXPECT_TRUE(settings.SetControllerPolarity(7));
    EXPECT_EQ(settings.GetControllerPolarity(), 7);
    EXPECT_EQ(settings.Saved().controllerPolarity, 1);
    EXPECT_TRUE(settings.SetControllerPolarity(0));
    EXPECT_EQ(settings.GetControllerPolarity(), 0);
    EXPECT_EQ(settings.Saved().controllerPolarity, 0);
}

TEST(CVpGlobalSettings, GettersAnswerBadSelectors) {
    CVpGlobalSettings settings;
    settings.SetUserScaleNote(11, 11, 42);
    const struct { const char* what; int value, expected; } cases[] = {
        {"controller 3", settings.GetControllerNumber(3), 17},
        {"controller 4", settings.GetControllerNumber(4), -1},
        {"controller -1", settings.GetControllerNumber(-1), -1},
        {"bipolar 2", settings.GetControllerBipolar(2), -1},
        {"bipolar -1", settings.GetControllerBipolar(-1), -1},
        {"filter 3", settings.GetMidiFilter(3), -1},
        {"filter 2", settings.GetMidiFilter(2), 0},
        {"scale 11/11", settings.GetUserScaleNote(11, 11), 42},
        {"scale 12/0", settings.GetUserScaleNote(12, 0), 0},
        {"scale 0/12", settings.GetUserScaleNote(0, 12), 0},
        {"scale -1/-1", settings.GetUserScaleNote(-1, -1), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

TEST(CVpGlobalSettings, AttachedLiveCopyReceivesEveryWrite) {
    CVpGlobalSettings settings;
    settings.SetBendRange(5);
    GlobalSettings engineCopy;
    engineCopy.bendRange = 99;
    settings.AttachLive(&engineCopy);
    EXPECT_EQ(engineCopy.bendRange, 5);   // current values handed over
    settings.SetTranspose(-3);
    settings.SetOutputGain(0.5f);
    EXPECT_EQ(engineCopy.transpose, -3);
    EXPECT_EQ(engineCopy.outputGain, 0.5f);
    EXPECT_EQ(settings.Saved().transpose, -3);
    EXPECT_EQ(settings.GetTranspose(), -3);
    settings.AttachLive(nullptr);         // ignored
    settings.SetBendRange(1);
    EXPECT_EQ(engineCopy.bendRange, 1);
}

}  // namespace
