#include "CVPLayerListWave.h"

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerListListener.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlLed.h"

namespace {
using L = CVPPanelLayout;

// Wave banks are step bank codes: 10 ROM and 11..16 CARD1..CARD6 are shown.
constexpr int kRomBank = 10;
constexpr int kFirstCard = 11;
constexpr int kLastCard = 16;

int WaveBankBitmap(int bank)
{
    if (bank < kRomBank)
        return L::kButtonRam1 + bank;
    if (bank == kRomBank)
        return L::kButtonRom;
    if (bank <= kLastCard)
        return L::kButtonCard1 + (bank - kFirstCard);
    return L::kButtonLyx1;
}

L::Point WaveBankAt(int bank)
{
    if (bank == kRomBank)
        return L::kListRomButton;
    if (bank >= kFirstCard && bank <= kLastCard)
        return {L::kListBankColumns[static_cast<std::size_t>(bank - kFirstCard)], L::kListCardRow};
    return {0, 0};
}

bool IsShownWaveBank(int bank) { return bank >= kRomBank && bank <= kLastCard; }
}  // namespace

CVPLayerListWave::CVPLayerListWave() : CVPLayerListWaveSeq(kWave, "WAVE LIST") {}

CVPLayerListWave::~CVPLayerListWave() = default;

CBrnCtrlButton* CVPLayerListWave::GetWaveBankButton(int bank) const
{
    return bank >= 0 && bank < kBankButtons ? waveBanks_[static_cast<std::size_t>(bank)].get() : nullptr;
}

CBrnCtrlLed* CVPLayerListWave::GetOptionLed(int index) const
{
    return index >= 0 && index < 2 ? leds_[static_cast<std::size_t>(index)].get() : nullptr;
}

bool CVPLayerListWave::OnCreate()
{
    if (!CVPLayerListWaveSeq::OnCreate())
        return false;
    for (int b = 0; b < kBankButtons; ++b) {
        // Hidden buttons stand at the layer's origin, as the others do in the grid.
        const L::Point at = WaveBankAt(b);
        const int x = IsShownWaveBank(b) ? area_.x + at.x : 0;
        const int y = IsShownWaveBank(b) ? area_.y + at.y : 0;
        waveBanks_[static_cast<std::size_t>(b)] =
            MakeButton(WaveBankBitmap(b), x, y, kIdWaveBankButton, b, IsShownWaveBank(b));
        if (!waveBanks_[static_cast<std::size_t>(b)])
            return false;
    }
    for (int i = 0; i < 2; ++i) {
        const L::Placed& place = L::kListOptionLeds[static_cast<std::size_t>(i)];
        CBrnBmp* strip = GetBitmap(place.bitmap);
        if (strip == nullptr)
            return false;
        BrnLedParam p;
        p.x = area_.x + place.at.x;
        p.y = area_.y + place.at.y;
        p.bitmap = strip;
        p.backgroundX = p.x;
        p.backgroundY = p.y;
        p.frames = L::Bitmaps()[static_cast<std::size_t>(place.bitmap)].frames;
        auto led = std::make_unique<CBrnCtrlLed>();
        if (!led->Create(&p, kIdOptionLed, i) || !AddControl(led.get(), false))
            return false;
        led->SetBackColor(fillColour_, true);
        led->Show(true);
        led->SetListener(this);
        leds_[static_cast<std::size_t>(i)] = std::move(led);
    }
    for (auto& b : banks_)
        b->Hide(false);
    return true;
}

bool CVPLayerListWave::OnDestroy()
{
    RemoveAllControls();
    for (auto& led : leds_)
        led.reset();
    for (auto& b : waveBanks_)
        b.reset();
    return CVPLayerListWaveSeq::OnDestroy();
}

void CVPLayerListWave::SetOption(int flag)
{
    option_ = flag != 0 ? 1 : 0;
    if (editor_ != nullptr)
        editor_->SetWaveReplaceMode(option_);
    for (int i = 0; i < 2; ++i)
        if (CBrnCtrlLed* led = GetOptionLed(i))
            led->SetValue(i == option_ ? 1 : 0, true);
}

void CVPLayerListWave::OnBankChanged()
{
    CVPLayerList::OnBankChanged();
    for (int b = 0; b < kBankButtons; ++b)
        if (CBrnCtrlButton* button = GetWaveBankButton(b))
            button->SetValue(b == currentBank_ ? kLit : kUsable, true);
}

void CVPLayerListWave::UpdateValues()
{
    CVPLayerListWaveSeq::UpdateValues();
    for (int i = 0; i < 2; ++i)
        if (CBrnCtrlLed* led = GetOptionLed(i)) {
            led->SetValue(i == option_ ? 1 : 0, false);
            led->Update(true, false);
        }
    for (auto& b : waveBanks_)
        if (b)
            b->Update(true, false);
}

void CVPLayerListWave::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerListWaveSeq::OnTimer(elapsedMs);
    for (auto& b : waveBanks_)
        if (b)
            b->OnTick(static_cast<int>(elapsedMs));
    for (auto& led : leds_)
        if (led)
            led->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerListWave::OnValueChanged(CBrnControl* control, int value)
{
    if (control != nullptr && control->GetId() == kIdWaveBankButton) {
        if (client_ != nullptr)
            client_->OnBankSelected(this, control->GetUserIndex());
        return;
    }
    if (control != nullptr && control->GetId() == kIdOptionLed) {
        SetOption(control->GetUserIndex());
        return;
    }
    CVPLayerListWaveSeq::OnValueChanged(control, value);
}
