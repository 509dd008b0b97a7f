#include "CVPLayerSelectPerf.h"

#include "CVPEditorBase.h"
#include "CVPLayerListener.h"
#include "CVPLayerSelectPerfGrid.h"
#include "CVPPanelLayout.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

#include <utility>

namespace {

constexpr std::int32_t kBankButtonId = CVPLayerSelectPerfGrid::kBankButtonId;

}  // namespace

CVPLayerSelectPerf::~CVPLayerSelectPerf() = default;

bool CVPLayerSelectPerf::OnCreate()
{
    if (!CVPLayerLowerLcd::OnCreate())
        return false;
    if (!CVPLayerSelectPerfGrid::CreateBankButtons(this, bankButtons_, bitmaps_, this))
        return false;
    selected_ = core_->getProgram();
    SetShownBank(core_->getBank());
    return true;
}

bool CVPLayerSelectPerf::OnDestroy()
{
    CVPLayerSelectPerfGrid::DestroyBankButtons(bankButtons_);
    return CVPLayerLowerLcd::OnDestroy();
}

bool CVPLayerSelectPerf::CoreShowsShownBank() { return core_->getBank() == GetShownBank(); }

void CVPLayerSelectPerf::UpdateValues()
{
    const int width = GetPageWidth(), height = GetPageHeight();
    GetOffscreen()->EraseRect(0, 0, width, height);
    const int shown = GetShownBank();
    CVPLayerSelectPerfGrid grid(this, engine_, &core_->EngineLock(), bitmaps_);
    grid.DrawAll(shown, CoreShowsShownBank() ? selected_ : -1);
    for (CBrnCtrlButton& button : bankButtons_) {
        button.SetValue(0, true);
        button.Update(true, false);
    }
    if (shown >= 0 && shown < 18) {
        bankButtons_[static_cast<std::size_t>(shown)].SetValue(1, true);
        bankButtons_[static_cast<std::size_t>(shown)].Update(true, false);
    }
}

void CVPLayerSelectPerf::RedrawNameCell(int number)
{
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).RedrawCell(GetShownBank(), number);
}

void CVPLayerSelectPerf::Highlight(int number)
{
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).Highlight(GetShownBank(), number);
}

void CVPLayerSelectPerf::RedrawGrid(bool highlight)
{
    CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_).Redraw(GetShownBank(), highlight ? selected_ : -1);
}

void CVPLayerSelectPerf::OnTimer(std::uint32_t elapsed)
{
    CVPLayerLowerLcd::OnTimer(elapsed);
    if (std::exchange(gridStale_, false)) {
        RedrawGrid(CoreShowsShownBank());
        const int shown = GetShownBank();
        for (int b = 0; b < 18; ++b)
            bankButtons_[static_cast<std::size_t>(b)].SetValue(b == shown ? 1 : 0, true);
    }
    if (std::exchange(nameChanged_, false)) {
        RedrawNameCell(selected_);
        if (CoreShowsShownBank())
            Highlight(selected_);
    }
    if (std::exchange(selectionPending_, false)) {
        previousSelected_ = selected_;
        selected_ = pending_;
        MoveHighlight();
    }
    for (CBrnCtrlButton& button : bankButtons_)
        button.OnTick(static_cast<int>(elapsed));
}

void CVPLayerSelectPerf::MoveHighlight()
{
    if (CoreShowsShownBank() && !gridStale_ && !bankNotified_) {
        Highlight(selected_);
        if (previousSelected_ != selected_)
            RedrawNameCell(previousSelected_);
        return;
    }
    RedrawGrid(CoreShowsShownBank());
    gridStale_ = false;
    bankNotified_ = false;
}

bool CVPLayerSelectPerf::OnLButtonDown(CBrnMouse*, int x, int y, int)
{
    const int n = CVPLayerSelectPerfGrid::HitTest(x, y);
    if (n < 0)
        return false;
    const int shown = GetShownBank();
    const int bank = core_->getBank();
    if (bank == shown && n == selected_)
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

void CVPLayerSelectPerf::OnValueChanged(CBrnControl* control, int)
{
    if (control != nullptr && control->GetId() == kBankButtonId)
        OnBankButton(control->GetUserIndex());
}

void CVPLayerSelectPerf::OnBankButton(int bank)
{
    if (bank == GetShownBank())
        return;
    gridStale_ = true;
    previousShownBank_ = GetShownBank();
    SetShownBank(bank);
}

void CVPLayerSelectPerf::ApplyProgramChanged(int program)
{
    const int bank = core_->getBank();
    if (bank != GetShownBank())
        OnBankButton(bank);
    CVPLayerLowerLcd::ApplyProgramChanged(program);
    pending_ = program;
    selectionPending_ = true;
    ResetEditorSelection();
}

void CVPLayerSelectPerf::ApplyProgramNameChanged()
{
    CVPLayerLowerLcd::ApplyProgramNameChanged();
    nameChanged_ = true;
}

void CVPLayerSelectPerf::ApplyBankChanged(int bank)
{
    CVPLayerLowerLcd::ApplyBankChanged(bank);
    bankNotified_ = true;
    OnBankButton(bank);
}

void CVPLayerSelectPerf::SelectPerformance(int number)
{
    previousSelected_ = selected_;
    selectionPending_ = true;
    core_->setProgram(number);
    SetSelectedPoint(-1);
    ResetEditorSelection();
}
