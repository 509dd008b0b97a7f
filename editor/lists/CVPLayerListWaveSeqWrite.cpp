#include "CVPLayerListWaveSeqWrite.h"

#include "editor/core/CVPLayerListListener.h"
#include "framework/CBrnCtrlButton.h"

CVPLayerListWaveSeqWrite::CVPLayerListWaveSeqWrite() : CVPLayerList(kWaveSeqWrite, "WRITE WAVESEQ")
{
    bankCount_ = kRamBanks;
    itemCount_ = 32;
}

CBrnCtrlButton* CVPLayerListWaveSeqWrite::GetBankButton(int bank) const
{
    return bank >= 0 && bank < kBankButtons ? banks_[static_cast<std::size_t>(bank)].get() : nullptr;
}

bool CVPLayerListWaveSeqWrite::OnCreate()
{
    if (!CVPLayerList::OnCreate() || !MakeBankGrid(&banks_))
        return false;
    SetBankCount(1);
    SetItemCount(0);
    return true;
}

bool CVPLayerListWaveSeqWrite::OnDestroy()
{
    RemoveAllControls();
    for (auto& b : banks_)
        b.reset();
    return CVPLayerList::OnDestroy();
}

void CVPLayerListWaveSeqWrite::UpdateBankButtons()
{
    for (int b = 0; b < kBankButtons; ++b)
        if (CBrnCtrlButton* button = GetBankButton(b))
            button->SetValue(b < bankCount_ ? kUsable : kDisabled, true);
}

void CVPLayerListWaveSeqWrite::OnBankChanged()
{
    CVPLayerList::OnBankChanged();
    for (int b = 0; b < kBankButtons; ++b) {
        CBrnCtrlButton* button = GetBankButton(b);
        if (button != nullptr && button->GetValue() != kDisabled)
            button->SetValue(b == currentBank_ ? kLit : kUsable, true);
    }
}

void CVPLayerListWaveSeqWrite::UpdateValues()
{
    CVPLayerList::UpdateValues();
    if (CBrnCtrlButton* button = GetBankButton(currentBank_))
        button->SetValue(kLit, false);
    for (auto& b : banks_)
        if (b)
            b->Update(true, false);
}

void CVPLayerListWaveSeqWrite::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerList::OnTimer(elapsedMs);
    for (auto& b : banks_)
        if (b)
            b->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerListWaveSeqWrite::OnValueChanged(CBrnControl* control, int value)
{
    if (control != nullptr && control->GetId() == kIdBankButton) {
        if (control->GetUserIndex() < kRamBanks && client_ != nullptr)
            client_->OnBankSelected(this, control->GetUserIndex());
        return;
    }
    CVPLayerList::OnValueChanged(control, value);
}
