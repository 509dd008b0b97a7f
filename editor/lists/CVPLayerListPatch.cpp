#include "CVPLayerListPatch.h"

#include "editor/core/CVPLayerListListener.h"
#include "framework/CBrnCtrlButton.h"

CVPLayerListPatch::CVPLayerListPatch() : CVPLayerListPatch(kPatch, "PATCH LIST") {}

CVPLayerListPatch::CVPLayerListPatch(int kind, const char* title) : CVPLayerList(kind, title)
{
    bankCount_ = kBankButtons;
    itemCount_ = 36;
}

CBrnCtrlButton* CVPLayerListPatch::GetBankButton(int bank) const
{
    return bank >= 0 && bank < kBankButtons ? banks_[static_cast<std::size_t>(bank)].get() : nullptr;
}

bool CVPLayerListPatch::OnCreate()
{
    if (!CVPLayerList::OnCreate() || !MakeBankGrid(&banks_))
        return false;
    SetBankCount(1);
    SetItemCount(0);
    return true;
}

bool CVPLayerListPatch::OnDestroy()
{
    RemoveAllControls();
    for (auto& b : banks_)
        b.reset();
    return CVPLayerList::OnDestroy();
}

void CVPLayerListPatch::SetBankStates(bool lightCurrent)
{
    for (int b = 0; b < kBankButtons; ++b)
        if (CBrnCtrlButton* button = GetBankButton(b))
            button->SetValue(b < bankCount_ ? kUsable : kDisabled, true);
    if (lightCurrent && currentBank_ < bankCount_)
        if (CBrnCtrlButton* button = GetBankButton(currentBank_))
            button->SetValue(kLit, true);
}

void CVPLayerListPatch::OnBankChanged()
{
    CVPLayerList::OnBankChanged();
    SetBankStates(true);
}

void CVPLayerListPatch::UpdateValues()
{
    CVPLayerList::UpdateValues();
    for (auto& b : banks_)
        if (b)
            b->Update(true, false);
}

void CVPLayerListPatch::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerList::OnTimer(elapsedMs);
    for (auto& b : banks_)
        if (b)
            b->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerListPatch::OnValueChanged(CBrnControl* control, int value)
{
    if (control != nullptr && control->GetId() == kIdBankButton) {
        if (value != kDisabled && client_ != nullptr)
            client_->OnBankSelected(this, control->GetUserIndex());
        return;
    }
    CVPLayerList::OnValueChanged(control, value);
}
