#include "CVPLayerSelectPerfWrite.h"

#include "CVPEditorBase.h"
#include "CVPLayerSelectPerfGrid.h"
#include "CVPPanelLayout.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

#include <utility>

namespace {

constexpr std::int32_t kBankButtonId = CVPLayerSelectPerfGrid::kBankButtonId;

}  // namespace

CVPLayerSelectPerfWrite::~CVPLayerSelectPerfWrite() = default;

bool CVPLayerSelectPerfWrite::OnCreate()
{
    if (!CVPLayerLowerLcd::OnCreate())
        return false;
    if (!CVPLayerSelectPerfGrid::CreateBankButtons(this, bankButtons_, bitmaps_, this))
        return false;
    target_ = core_->getProgram();
    SetShownBank(core_->getBank());
    return true;
}

bool CVPLayerSelectPerfWrite::OnDestroy()
{
    CVPLayerSelectPerfGrid::DestroyBankButtons(bankButtons_);
    return CVPLayerLowerLcd::OnDestroy();
}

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
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).DrawAll(shown, target_);
}

void CVPLayerSelectPerfWrite::RedrawNameCell(int number)
{
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).RedrawCell(GetShownBank(), number);
}

void CVPLayerSelectPerfWrite::Highlight(int number)
{
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).Highlight(GetShownBank(), number);
}

void CVPLayerSelectPerfWrite::OnTimer(std::uint32_t elapsed)
{
    CVPLayerLowerLcd::OnTimer(elapsed);
    if (std::exchange(gridStale_, false)) {
        const int shown = GetShownBank();
        CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).Redraw(shown, shown == targetBank_ ? target_ : -1);
        const int previous = previousShownBank_;
        if (previous >= 0 && previous < 18 && previous != shown)
            bankButtons_[static_cast<std::size_t>(previous)].SetValue(IsWritable(previous) ? 0 : 2, true);
        if (shown >= 0 && shown < 18)
            bankButtons_[static_cast<std::size_t>(shown)].SetValue(1, true);
    }
    if (std::exchange(nameChanged_, false)) {
        RedrawNameCell(target_);
        Highlight(target_);
    }
    if (std::exchange(targetPending_, false)) {
        previousTarget_ = target_;
        target_ = pendingTarget_;
        MoveHighlight();
    }
    for (CBrnCtrlButton& button : bankButtons_)
        button.OnTick(static_cast<int>(elapsed));
}

void CVPLayerSelectPerfWrite::MoveHighlight()
{
    if (core_->getBank() == GetShownBank() && !gridStale_ && !bankRequested_) {
        Highlight(target_);
        if (previousTarget_ != target_)
            RedrawNameCell(previousTarget_);
        return;
    }
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).Redraw(GetShownBank(), target_);
    gridStale_ = false;
    bankRequested_ = false;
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
    } else if (n != target_) {
        editor_->ShowProgramNumber(n);
    }
    return true;
}

bool CVPLayerSelectPerfWrite::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    return CVPLayerSelectPerfGrid::HitTest(x, y) >= 0;
}

void CVPLayerSelectPerfWrite::OnValueChanged(CBrnControl* control, int)
{
    if (control != nullptr && control->GetId() == kBankButtonId && IsWritable(control->GetUserIndex()))
        OnBankButton(control->GetUserIndex());
}

void CVPLayerSelectPerfWrite::OnBankButton(int bank)
{
    if (bank == GetShownBank())
        return;
    gridStale_ = true;
    previousShownBank_ = GetShownBank();
    SetShownBank(bank);
}

void CVPLayerSelectPerfWrite::ShowProgramNumber(int number)
{
    pendingTarget_ = number;
    targetBank_ = GetShownBank();
    targetPending_ = true;
}

void CVPLayerSelectPerfWrite::ShowBank(int bank)
{
    bankRequested_ = true;
    OnBankButton(bank);
}

void CVPLayerSelectPerfWrite::ApplyProgramChanged(int program)
{
    CVPLayerLowerLcd::ApplyProgramChanged(program);
    pendingTarget_ = program;
    targetPending_ = true;
    ResetEditorSelection();
}

void CVPLayerSelectPerfWrite::ApplyProgramNameChanged()
{
    CVPLayerLowerLcd::ApplyProgramNameChanged();
    nameChanged_ = true;
}

void CVPLayerSelectPerfWrite::ApplyBankChanged(int bank)
{
    CVPLayerLowerLcd::ApplyBankChanged(bank);
    bankRequested_ = true;
    OnBankButton(bank);
}

void CVPLayerSelectPerfWrite::SelectPerformance(int number)
{
    previousTarget_ = target_;
    targetPending_ = true;
    core_->setProgram(number);
    SetSelectedPoint(-1);
    ResetEditorSelection();
}
