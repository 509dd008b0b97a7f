// One panel class checked from a table, through the effect page of a real
// plug-in editor: stored values and the text each control shows for them,
// typed text and what it stores and shows, and the Ctrl-press revert (equal
// values write nothing; after an effect change the new effect's default).
#pragma once

#include "tests/editor/FxPageRig.h"

#include "framework/platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fxcheck {

struct Shown {
    int control, field, value;
    const char* text;
};
struct Typed {
    int control, field;
    const char* typed;
    int stored;
    const char* text;
};
struct PanelCase {
    int effect;
    std::vector<Shown> shown;
    std::vector<Typed> typed;
    int revertControl, revertField;
    int otherEffect;  // another effect of the same panel, or the same effect
};

// A rig on RAM1's first performance, so the test can store what it sets up.
class StoreRig : public fxpage::Rig {
public:
    StoreRig()
    {
        core->setBank(0);
        core->setProgram(0);
        Tick(2);
    }
    void Store()
    {
        {
            CBrnLockGuard guard(core->EngineLock());
            Engine()->StorePerformance(0, 0);
        }
        Redraw();
    }
};

// Shift-drags move one control unit per pixel; up is positive.
inline void ShiftDrag(fxpage::Rig& rig, fxpage::L::Point p, const std::vector<int>& to,
                      const std::function<void(int)>& each = {})
{
    rig.Mouse(fxpage::Msg::LButtonDown, p.x, p.y, platform::kModShift);
    int last = 0;
    for (int units : to) {
        rig.Mouse(fxpage::Msg::Move, p.x, p.y - units, platform::kModShift);
        last = units;
        if (each)
            each(units);
    }
    rig.Mouse(fxpage::Msg::LButtonUp, p.x, p.y - last, platform::kModShift);
    rig.Tick(2);
}

inline std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

inline void CheckPanel(const PanelCase& p)
{
    StoreRig rig;
    rig.Effects(p.effect, 0);
    for (const Shown& s : p.shown) {
        rig.SetParam(0, s.field, s.value);
        EXPECT_EQ(rig.ControlText(0, s.control), s.text) << "effect " << p.effect << " field " << s.field << " = "
                                                         << s.value;
    }
    for (const Typed& t : p.typed) {
        rig.TypeAt(rig.ControlPoint(0, t.control), t.typed);
        EXPECT_EQ(rig.Param(0, t.field), t.stored) << "effect " << p.effect << " control " << t.control << " typed "
                                                   << t.typed;
        EXPECT_EQ(rig.ControlText(0, t.control), t.text) << "effect " << p.effect << " typed " << t.typed;
    }
    // Ctrl-press on a field equal to the stored one writes nothing.
    rig.Store();
    ASSERT_TRUE(rig.Engine()->IsPerformanceEditUnchanged());
    rig.Click(rig.ControlPoint(0, p.revertControl), platform::kModCtrl);
    EXPECT_TRUE(rig.Engine()->IsPerformanceEditUnchanged()) << "effect " << p.effect;
    // After an effect change it writes the new effect's default.
    rig.Effects(p.otherEffect, 0);
    const int fallback = rig.Param(0, p.revertField);
    rig.Drag(rig.ControlPoint(0, p.revertControl), {-30});
    if (rig.Param(0, p.revertField) == fallback)  // at the bottom of its range
        rig.Drag(rig.ControlPoint(0, p.revertControl), {30});
    ASSERT_NE(rig.Param(0, p.revertField), fallback) << "effect " << p.effect;
    rig.Click(rig.ControlPoint(0, p.revertControl), platform::kModCtrl);
    EXPECT_EQ(rig.Param(0, p.revertField), fallback) << "effect " << p.effect;
}

}  // namespace fxcheck
