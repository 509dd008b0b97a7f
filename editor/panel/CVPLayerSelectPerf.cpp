#include "CVPLayerSelectPerf.h"

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerListener.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

CVPLayerSelectPerf::~CVPLayerSelectPerf() = default;

void CVPLayerSelectPerf::UpdateValues()
{
    const int width = GetPageWidth(), height = GetPageHeight();
    GetOffscreen()->EraseRect(0, 0, width, height);
    const int shown = GetShownBank();
    Grid().DrawAll(shown, CoreShowsShownBank() ? number_ : -1);
    for (CBrnCtrlButton& button : bankButtons_) {
        button.SetValue(0, true);
        button.Update(true, false);
    }
    if (shown >= 0 && shown < 18) {
        bankButtons_[static_cast<std::size_t>(shown)].SetValue(1, true);
        bankButtons_[static_cast<std::size_t>(shown)].Update(true, false);
    }
}

void CVPLayerSelectPerf::RedrawStaleGrid()
{
    Grid().Redraw(GetShownBank(), RedrawnHighlight());
    const int shown = GetShownBank();
    for (int b = 0; b < 18; ++b)
        bankButtons_[static_cast<std::size_t>(b)].SetValue(b == shown ? 1 : 0, true);
}

bool CVPLayerSelectPerf::OnLButtonDown(CBrnMouse*, int x, int y, int)
{
    const int n = CVPLayerSelectPerfGrid::HitTest(x, y);
    if (n < 0)
        return false;
    const int shown = GetShownBank();
    const int bank = core_->getBank();
    if (bank == shown && n == number_)
        return true;
    if (bank != shown)
        core_->setBank(shown);
    core_->setProgram(n);
    return true;
}

bool CVPLayerSelectPerf::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    if (CVPLayerSelectPerfGrid::HitTest(x, y) < 0)
        return false;
    listener_->RequestPage(this, 3);
    SetEditMode(3);
    return true;
}

void CVPLayerSelectPerf::ApplyProgramChanged(int program)
{
    const int bank = core_->getBank();
    if (bank != GetShownBank())
        OnBankButton(bank);
    CVPLayerLowerLcd::ApplyProgramChanged(program);
    pendingNumber_ = program;
    numberPending_ = true;
    ResetEditorSelection();
}
