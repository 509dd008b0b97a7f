// The effect page on a plug-in instance's editor on the headless platform,
// driven as a user drives it: clicks, drags, double-clicks and typing in the
// editor window, popup answers by item, GUI ticks on the test's thread. The
// instrument's effect settings are read back from its edit buffer.
#pragma once

#include "editor/core/CVPPanelLayout.h"
#include "editor/fx/CVPFxContainer.h"
#include "editor/fx/CVPLayerEditFx.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/platform/PlatformDialogs.h"
#include "tests/editor/FrontPanelRig.h"
#include "tests/editor/LcdReader.h"

#include <string>
#include <vector>

namespace fxpage {

using L = CVPPanelLayout;
using Msg = platform::MouseMessage;

class Rig : public frontpanel::Panel {
public:
    Rig()
    {
        // One program runs every test on Windows: no popup asked or answer
        // left over from an earlier test counts here.
        platform::TakePopupMenuRecords();
        platform::ScriptPopupMenuAnswers({});
        editor->RequestPage(nullptr, 19);
        Tick(2);
    }

    CVPLayerEditFx* Page() const { return PageAs<CVPLayerEditFx>(); }
    CVpHost* Engine() const { return core->GetInstrument(); }

    // --- The instrument ------------------------------------------------------------
    int Common(int field, bool stored = false) const
    {
        CBrnLockGuard guard(core->EngineLock());
        return Engine()->GetEffectCommon(core->getBank(), core->getProgram(), field, stored);
    }
    int Param(int slot, int field, bool revert = false) const
    {
        CBrnLockGuard guard(core->EngineLock());
        return Engine()->GetEffectParam(core->getBank(), core->getProgram(), slot, field, revert);
    }
    // Behind the page's back, then a full redraw.
    void SetCommon(int field, int value)
    {
        {
            CBrnLockGuard guard(core->EngineLock());
            Engine()->SetEffectCommon(core->getBank(), core->getProgram(), field, value);
        }
        Redraw();
    }
    void SetParam(int slot, int field, int value)
    {
        {
            CBrnLockGuard guard(core->EngineLock());
            Engine()->SetEffectParam(core->getBank(), core->getProgram(), slot, field, value);
        }
        Redraw();
    }
    void Redraw()
    {
        Page()->Redraw(false);
        Tick(2);
    }
    // Both slots' effects, as the page would choose them.
    void Effects(int effect1, int effect2)
    {
        SetCommon(1, effect1);
        SetCommon(2, effect2);
    }

    // --- What the page shows ---------------------------------------------------------
    std::string Main(int index) { return Page()->GetMainField(index)->GetText(); }
    std::string Amount(int index) { return Page()->GetAmountField(index)->GetText(); }
    CVPFxContainer* FxPanel(int slot) const { return Page()->GetPanel(slot); }
    CBrnCtrlCharEditText* Control(int slot, int index) const { return FxPanel(slot)->GetControl(index); }
    std::string ControlText(int slot, int index) const { return Control(slot, index)->GetText(); }
    // LCD text read back from the page's pixels.
    std::string Lcd(int row, int column, int length) const { return lcdreader::ReadLcd(Page(), row, column, length); }

    // --- Points in the window ---------------------------------------------------------
    static L::Point At(const CBrnControl* c)
    {
        const BrnRect& r = c->GetRect();
        return {L::kLowerLcd.x + r.left + 3, L::kLowerLcd.y + r.top + 4};
    }
    L::Point MainPoint(int index) { return At(Page()->GetMainField(index)); }
    L::Point AmountPoint(int index) { return At(Page()->GetAmountField(index)); }
    L::Point ControlPoint(int slot, int index) { return At(Control(slot, index)); }

    // --- Gestures ------------------------------------------------------------------------
    // A press, a vertical drag up by each of dys in turn (pixels, 10 units each
    // at the fields' step), then the release.
    void Drag(L::Point p, const std::vector<int>& dys, std::vector<int>* shown = nullptr,
              const CBrnControl* watch = nullptr)
    {
        Mouse(Msg::LButtonDown, p.x, p.y);
        int y = p.y;
        for (int dy : dys) {
            y -= dy;
            Mouse(Msg::Move, p.x, y);
            if (shown != nullptr && watch != nullptr)
                shown->push_back(watch->GetValue());
        }
        Mouse(Msg::LButtonUp, p.x, y);
        Tick(2);
    }
    void TypeAt(L::Point p, const std::string& text)
    {
        DoubleClick(p);
        for (int i = 0; i < 30; ++i)
            Key(8);
        Type(text);
        Key(13);
        Tick(2);
    }
    // Answers the next popup with the item at positions (sub-menu items after
    // the first), then clicks p.
    void Choose(L::Point p, const std::vector<int>& positions, int modifiers = 0)
    {
        platform::ScriptPopupMenuPath(positions);
        Click(p, modifiers);
    }
    void ChooseId(L::Point p, int id)
    {
        platform::ScriptPopupMenuAnswers({id});
        Click(p);
    }
};

}  // namespace fxpage
