#include "CVPLayerListWaveSeq.h"

#include "editor/core/CVPLayerListListener.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlScrollBar.h"

#include <algorithm>

namespace {
using L = CVPPanelLayout;
}

CVPLayerListWaveSeq::CVPLayerListWaveSeq() : CVPLayerListWaveSeq(kWaveSeq, "WAVESEQ/WAVE LIST") {}

CVPLayerListWaveSeq::CVPLayerListWaveSeq(int kind, const char* title) : CVPLayerList(kind, title)
{
    bankCount_ = kBankButtons;
    itemCount_ = kind == kWave ? 484 : 812;
}

CVPLayerListWaveSeq::~CVPLayerListWaveSeq() = default;

CBrnCtrlButton* CVPLayerListWaveSeq::GetBankButton(int bank) const
{
    return bank >= 0 && bank < kBankButtons ? banks_[static_cast<std::size_t>(bank)].get() : nullptr;
}

bool CVPLayerListWaveSeq::OnCreate()
{
    if (!CVPLayerList::OnCreate() || !MakeBankGrid(&banks_))
        return false;
    CBrnBmp* arrows = GetBitmap(L::kSBarButtonHorz);
    if (arrows == nullptr)
        return false;
    BrnScrollBarParam p;
    p.x = area_.x + L::kListScrollX;
    p.y = area_.y + frame_.y + frame_.h - 1;
    p.width = L::kListScrollSize.x;
    p.height = L::kListScrollSize.y;
    p.bitmap = arrows;
    p.minimum = 0;
    p.maximum = L::kListScrollMax;
    p.pageSize = L::kListScrollPage;
    p.lineStep = 1;
    p.pageStep = L::kListScrollPage;
    p.trackColor = L::kListFrameColour;
    p.secondColor = L::kListFrameColour;
    p.backColor = fillColour_;
    scroll_ = std::make_unique<CBrnCtrlScrollBar>();
    if (!scroll_->Create(&p, kIdScrollBar, 0) || !AddControl(scroll_.get(), false))
        return false;
    scroll_->Show(true);
    scroll_->SetListener(this);
    SetBankCount(1);
    SetItemCount(0);
    return true;
}

bool CVPLayerListWaveSeq::OnDestroy()
{
    RemoveAllControls();
    scroll_.reset();
    for (auto& b : banks_)
        b.reset();
    return CVPLayerList::OnDestroy();
}

void CVPLayerListWaveSeq::OnBankChanged()
{
    CVPLayerList::OnBankChanged();
    for (int b = 0; b < kBankButtons; ++b)
        if (CBrnCtrlButton* button = GetBankButton(b))
            button->SetValue(b == currentBank_ ? kLit : kUsable, true);
}

void CVPLayerListWaveSeq::OnItemCountChanged()
{
    if (!scroll_)
        return;
    // One step per column; the last two columns fill the view.
    const int columns = (itemCount_ + rows_ - 1) / rows_;
    scroll_->SetMax(std::max(0, columns - columns_));
    scroll_->SetDirty(true);
}

void CVPLayerListWaveSeq::OnSelectionChanged()
{
    if (selectedItem_ < topItem_ || selectedItem_ >= topItem_ + columns_ * rows_)
        SetTopItem(rows_ * (selectedItem_ / rows_));
}

void CVPLayerListWaveSeq::UpdateValues()
{
    CVPLayerList::UpdateValues();
    for (auto& b : banks_)
        if (b)
            b->Update(true, false);
    if (scroll_) {
        scroll_->SetValue(topItem_ / rows_, false);
        scroll_->Update(true, false);
    }
}

void CVPLayerListWaveSeq::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerList::OnTimer(elapsedMs);
    for (auto& b : banks_)
        if (b)
            b->OnTick(static_cast<int>(elapsedMs));
    if (scroll_)
        scroll_->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerListWaveSeq::OnValueChanged(CBrnControl* control, int value)
{
    if (control != nullptr && control->GetId() == kIdBankButton) {
        if (client_ != nullptr)
            client_->OnBankSelected(this, control->GetUserIndex());
        return;
    }
    if (control != nullptr && control->GetId() == kIdScrollBar) {
        SetTopItem(value * rows_);
        return;
    }
    CVPLayerList::OnValueChanged(control, value);
}
