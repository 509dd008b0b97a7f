// A plug-in instance with its editor open on a patch page, and short ways to
// read and set the current part's patch in the instrument, to reach a
// control's window point and to read the page's LCD text back.
#pragma once

#include "editor/core/CVPEditorBase.h"
#include "editor/patch/CVPLayerEditPatch.h"
#include "engine/CVpHost.h"
#include "framework/CBrnControl.h"
#include "plugin/CVPCore.h"
#include "tests/editor/FrontPanelRig.h"
#include "tests/editor/LcdReader.h"

#include <string>

namespace patchtest {

using L = CVPPanelLayout;

class PatchRig : public frontpanel::Panel {
public:
    // Shows page mode on the lower LCD; false when it is no patch page.
    bool Open(int mode)
    {
        if (!opened)
            return false;
        Goto(mode);
        return Page() != nullptr;
    }
    void Goto(int mode)
    {
        editor->SetRequestedPage(mode);
        Tick(3);
    }
    CVPLayerEditPatch* Page() const { return PageAs<CVPLayerEditPatch>(); }
    template <typename T>
    T* PageOf() const { return PageAs<T>(); }
    // Redraws everything from the instrument.
    void Refresh()
    {
        editor->RedrawAll(false);
        Tick(2);
    }

    CVpHost* Engine() const { return editor->GetEngine(); }
    int PerfBank() const { return core->getBank(); }
    int Perf() const { return core->getProgram(); }
    int PartParam(int part, int param, bool stored = false) const
    {
        return Engine()->GetPartParam(PerfBank(), Perf(), part, param, stored);
    }
    void PartPatch(int* bank, int* number) const
    {
        const int part = editor->GetCurrentPart();
        *bank = PartParam(part, 0);
        *number = PartParam(part, 1);
    }
    int Wave(int osc, int param, bool stored = false) const
    {
        int b = 0, n = 0;
        PartPatch(&b, &n);
        return Engine()->GetWaveParam(b, n, osc, param, stored);
    }
    bool SetWave(int osc, int param, int value)
    {
        int b = 0, n = 0;
        PartPatch(&b, &n);
        return Engine()->SetWaveParam(b, n, osc, param, value);
    }
    int PatchParam(int param) const
    {
        int b = 0, n = 0;
        PartPatch(&b, &n);
        return Engine()->GetPatchParam(b, n, param);
    }
    bool SetPatchParam(int param, int value)
    {
        int b = 0, n = 0;
        PartPatch(&b, &n);
        return Engine()->SetPatchParam(b, n, param, value);
    }

    // The window point (dx, dy) into a control of the page.
    L::Point At(const CBrnControl* control, int dx = 3, int dy = 4) const
    {
        const BrnRect& r = control->GetRect();
        return {L::kLowerLcd.x + r.left + dx, L::kLowerLcd.y + r.top + dy};
    }
    static L::Point PagePoint(int x, int y) { return {L::kLowerLcd.x + x, L::kLowerLcd.y + y}; }
    // Text on the page's character grid, as drawn.
    std::string Lcd(int row, int column, int length) const { return lcdreader::ReadLcd(Page(), row, column, length); }
    // Double-clicks a field, clears its text, types and commits with Enter.
    void TypeIntoControl(const CBrnControl* control, const std::string& text)
    {
        DoubleClick(At(control));
        for (int i = 0; i < 20; ++i)
            Key(8);
        Type(text);
        Key(13);
        Tick(2);
    }
};

}  // namespace patchtest
