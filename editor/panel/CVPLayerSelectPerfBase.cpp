#include "CVPLayerSelectPerfBase.h"

#include "plugin/CVPCore.h"

#include <utility>

CVPLayerSelectPerfBase::~CVPLayerSelectPerfBase() = default;

bool CVPLayerSelectPerfBase::OnCreate()
{
    if (!CVPLayerLowerLcd::OnCreate())
        return false;
    if (!CVPLayerSelectPerfGrid::CreateBankButtons(this, bankButtons_, bitmaps_, this))
        return false;
    number_ = core_->getProgram();
    SetShownBank(core_->getBank());
    return true;
}

bool CVPLayerSelectPerfBase::OnDestroy()
{
    CVPLayerSelectPerfGrid::DestroyBankButtons(bankButtons_);
    return CVPLayerLowerLcd::OnDestroy();
}

CVPLayerSelectPerfGrid CVPLayerSelectPerfBase::Grid()
{
    return CVPLayerSelectPerfGrid(this, engine_, &core_->EngineLock(), bitmaps_);
}

bool CVPLayerSelectPerfBase::CoreShowsShownBank() { return core_->getBank() == GetShownBank(); }

void CVPLayerSelectPerfBase::RedrawNameCell(int number) { Grid().RedrawCell(GetShownBank(), number); }

void CVPLayerSelectPerfBase::Highlight(int number) { Grid().Highlight(GetShownBank(), number); }

void CVPLayerSelectPerfBase::OnTimer(std::uint32_t elapsed)
{
    CVPLayerLowerLcd::OnTimer(elapsed);
    if (std::exchange(gridStale_, false))
        RedrawStaleGrid();
    if (std::exchange(nameChanged_, false)) {
        RedrawNameCell(number_);
        if (HighlightsRenamed())
            Highlight(number_);
    }
    if (std::exchange(numberPending_, false)) {
        previousNumber_ = number_;
        number_ = pendingNumber_;
        MoveHighlight();
    }
    for (CBrnCtrlButton& button : bankButtons_)
        button.OnTick(static_cast<int>(elapsed));
}

void CVPLayerSelectPerfBase::MoveHighlight()
{
    if (CoreShowsShownBank() && !gridStale_ && !bankChanged_) {
        Highlight(number_);
        if (previousNumber_ != number_)
            RedrawNameCell(previousNumber_);
        return;
    }
    Grid().Redraw(GetShownBank(), RedrawnHighlight());
    gridStale_ = false;
    bankChanged_ = false;
}

void CVPLayerSelectPerfBase::OnValueChanged(CBrnControl* control, int)
{
    if (control != nullptr && control->GetId() == CVPLayerSelectPerfGrid::kBankButtonId &&
        AcceptsBank(control->GetUserIndex()))
        OnBankButton(control->GetUserIndex());
}

void CVPLayerSelectPerfBase::OnBankButton(int bank)
{
    if (bank == GetShownBank())
        return;
    gridStale_ = true;
    previousShownBank_ = GetShownBank();
    SetShownBank(bank);
}

void CVPLayerSelectPerfBase::ApplyProgramNameChanged()
{
    CVPLayerLowerLcd::ApplyProgramNameChanged();
    nameChanged_ = true;
}

void CVPLayerSelectPerfBase::ApplyBankChanged(int bank)
{
    CVPLayerLowerLcd::ApplyBankChanged(bank);
    bankChanged_ = true;
    OnBankButton(bank);
}

void CVPLayerSelectPerfBase::SelectPerformance(int number)
{
    previousNumber_ = number_;
    numberPending_ = true;
    core_->setProgram(number);
    SetSelectedPoint(-1);
    ResetEditorSelection();
}
