#include "CVPLayerSelectPerfWrite.h"

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

CVPLayerSelectPerfWrite::~CVPLayerSelectPerfWrite() = default;

void CVPLayerSelectPerfWrite::UpdateValues()
{
    GetOffscreen()->EraseRect(0, 0, GetPageWidth(), GetPageHeight());
    const int shown = GetShownBank();
    for (int b = 0; b < 18; ++b) {
        CBrnCtrlButton& button = bankButtons_[static_cast<std::size_t>(b)];
        button.SetValue(b == shown ? 1 : (IsWritable(b) ? 0 : 2), true);
        button.Update(true, false);
    }
    if (firstDraw_) {
        firstDraw_ = false;
        targetBank_ = shown;
    }
    Grid().DrawAll(shown, number_);
}

void CVPLayerSelectPerfWrite::RedrawStaleGrid()
{
    const int shown = GetShownBank();
    Grid().Redraw(shown, shown == targetBank_ ? number_ : -1);
    const int previous = previousShownBank_;
    if (previous >= 0 && previous < 18 && previous != shown)
        bankButtons_[static_cast<std::size_t>(previous)].SetValue(IsWritable(previous) ? 0 : 2, true);
    if (shown >= 0 && shown < 18)
        bankButtons_[static_cast<std::size_t>(shown)].SetValue(1, true);
}

bool CVPLayerSelectPerfWrite::OnLButtonDown(CBrnMouse*, int x, int y, int)
{
    const int n = CVPLayerSelectPerfGrid::HitTest(x, y);
    if (n < 0)
        return false;
    const int shown = GetShownBank();
    if (shown != targetBank_) {
        editor_->ShowBank(shown);
        editor_->ShowProgramNumber(n);
    } else if (n != number_) {
        editor_->ShowProgramNumber(n);
    }
    return true;
}

bool CVPLayerSelectPerfWrite::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    return CVPLayerSelectPerfGrid::HitTest(x, y) >= 0;
}

void CVPLayerSelectPerfWrite::ShowProgramNumber(int number)
{
    pendingNumber_ = number;
    targetBank_ = GetShownBank();
    numberPending_ = true;
}

void CVPLayerSelectPerfWrite::ShowBank(int bank)
{
    bankChanged_ = true;
    OnBankButton(bank);
}

void CVPLayerSelectPerfWrite::ApplyProgramChanged(int program)
{
    CVPLayerLowerLcd::ApplyProgramChanged(program);
    pendingNumber_ = program;
    numberPending_ = true;
    ResetEditorSelection();
}
