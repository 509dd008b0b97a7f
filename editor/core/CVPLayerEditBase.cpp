#include "CVPLayerEditBase.h"

#include "CVPLayerListener.h"
#include "CVPPanelLayout.h"
#include "LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <climits>
#include <cstdlib>
#include <new>

namespace {

// The instrument's answer for an address that holds nothing.
constexpr int kNothingHeld = 0xFFFF;

// Wave parameters naming what an oscillator plays.
constexpr int kWaveBankParam = 2;
constexpr int kWaveNumberParam = 3;
// Part parameters naming the part's patch.
constexpr int kPartPatchBank = 0;
constexpr int kPartPatchNumber = 1;
constexpr int kStepDurationParam = 4;

// Bank popup: the bank names with separators before the cards and the last bank.
struct BankMenuItem {
    int identifier;  // bank + 1; 0 for a separator
    int bank;
};
constexpr BankMenuItem kBankMenu[CVPLayerEditBase::kBankMenuItems] = {
    {1, 0},   {2, 1},   {3, 2},   {4, 3},   {5, 4},   {6, 5},   {7, 6},   {8, 7},   {9, 8},  {10, 9},
    {11, 10}, {0, -1},  {12, 11}, {13, 12}, {14, 13}, {15, 14}, {16, 15}, {17, 16}, {0, -1}, {18, 17}};

}  // namespace

CVPLayerEditBase::~CVPLayerEditBase()
{
    // A page deleted without Destroy frees what it built all the same.
    if (bankMenu_ != nullptr) {
        bankMenu_->Destroy();
        delete bankMenu_;
        bankMenu_ = nullptr;
    }
    DestroyButtons();
}

// --- Creation ----------------------------------------------------------------------------------

bool CVPLayerEditBase::OnCreate()
{
    if (!CVPLayerLowerLcd::OnCreate())
        return false;
    for (int i = 0; i < kModeButtonCount; ++i) {
        const CVPPanelLayout::Placed& place = CVPPanelLayout::kEditModeButtons[i];
        CBrnCtrlButton* button = new (std::nothrow) CBrnCtrlButton();
        if (button == nullptr)
            return false;
        modeButtons_[i] = button;
        BrnButtonParam param;
        param.x = place.at.x;
        param.y = place.at.y;
        param.bitmap = GetBitmap(place.bitmap);
        param.states = 3;
        if (!button->Create(&param, kModeButtonId, i))
            return false;
        AddControl(button, false);
        button->Show(false);
        button->SetListener(this);
    }
    bankMenu_ = new (std::nothrow) CBrnPopupMenu();
    if (bankMenu_ == nullptr || !bankMenu_->Create())
        return false;
    for (int i = 0; i < kBankMenuItems; ++i) {
        const BankMenuItem& item = kBankMenu[i];
        if (item.identifier == 0)
            bankMenu_->InsertItem(i, 0, "", CBrnPopupMenu::kSeparator);
        else
            bankMenu_->InsertItem(i, item.identifier, kBankNames[item.bank], 0);
    }
    bankMenu_->EnableAll(true);
    return true;
}

bool CVPLayerEditBase::OnDestroy()
{
    if (bankMenu_ != nullptr) {
        bankMenu_->Destroy();
        delete bankMenu_;
        bankMenu_ = nullptr;
    }
    DestroyButtons();
    return CVPLayerLowerLcd::OnDestroy();
}

void CVPLayerEditBase::DestroyButtons()
{
    for (CBrnCtrlButton*& button : modeButtons_) {
        if (button == nullptr)
            continue;
        RemoveControl(button);
        button->Destroy();
        delete button;
        button = nullptr;
    }
}

// --- Tick and drawing ------------------------------------------------------------------------

void CVPLayerEditBase::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerLowerLcd::OnTimer(elapsedMs);
    for (CBrnCtrlButton* button : modeButtons_)
        if (button != nullptr)
            button->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerEditBase::UpdateValues()
{
    CVPLayerLowerLcd::UpdateValues();
    for (CBrnCtrlButton* button : modeButtons_)
        if (button != nullptr)
            button->Update(true, false);
}

void CVPLayerEditBase::SetModeButtonState(int index, int state, bool redraw)
{
    if (CBrnCtrlButton* button = GetModeButton(index))
        button->SetValue(state, redraw);
}

int CVPLayerEditBase::GetModeButtonState(int index) const
{
    const CBrnCtrlButton* button = GetModeButton(index);
    return button != nullptr ? button->GetValue() : -1;
}

CBrnCtrlButton* CVPLayerEditBase::GetModeButton(int index) const
{
    return index >= 0 && index < kModeButtonCount ? modeButtons_[index] : nullptr;
}

// --- Edit-mode buttons ---------------------------------------------------------------------

void CVPLayerEditBase::OnValueChanged(CBrnControl* control, int value)
{
    if (control == nullptr || control->GetId() != kModeButtonId)
        return;
    const int index = control->GetUserIndex();
    if (index < 0 || index >= kModeButtonCount)
        return;
    // Back leads to the page shown before, which must be an edit page.
    if (index == kBackButton && !IsEditPage(false))
        return;
    NotifyModeButton(index, value);
}

void CVPLayerEditBase::OnModeButton(int button, int value)
{
    int target = GetEditMode();
    const bool usable = value == kNormal || value == kLit;
    switch (button) {
    case kPerformButton:
        GotoPerfEdit(value);
        target = 3;
        break;
    case kPatchButton:
        if (usable && IsPatchEditEnabled()) {
            GotoPatchEdit(value);
            target = 4;
        }
        break;
    case kEffectsButton:
        GotoFxEdit(value);
        target = 19;
        break;
    case kWaveSeqButton:
        if (usable && IsWaveSeqEditEnabled()) {
            GotoWaveSeqEdit(value);
            target = 20;
        }
        break;
    case kBackButton:
        if (usable) {
            CBrnCtrlButton* back = GetModeButton(kBackButton);
            if (back != nullptr && back->GetValue() == kDisabled) {
                back->SetValue(value, true);
            } else if (listener_ != nullptr) {
                listener_->RequestPage(this, GetPreviousPage());
                target = GetPreviousPage();
            }
        } else if (value == kDisabled) {
            SetModeButtonState(kBackButton, kDisabled, true);
        }
        break;
    default:
        break;
    }
    SetEditMode(target);
}

// --- Records being edited ----------------------------------------------------------------

int CVPLayerEditBase::GetPartPatch(int* bank, int* number)
{
    int patchBank = -1, patchNumber = -1;
    if (core_ != nullptr && engine_ != nullptr) {
        // The host's thread and the audio thread change programs under this lock.
        CBrnLockGuard guard(core_->EngineLock());
        const int perfBank = core_->getBank(), perf = core_->getProgram(), part = GetCurrentPart();
        patchBank = engine_->GetPartParam(perfBank, perf, part, kPartPatchBank);
        patchNumber = engine_->GetPartParam(perfBank, perf, part, kPartPatchNumber);
    }
    if (bank != nullptr)
        *bank = patchBank;
    if (number != nullptr)
        *number = patchNumber;
    return patchNumber;
}

void CVPLayerEditBase::GetCurrentWaveSeq(int* bank, int* number)
{
    if (core_ == nullptr || engine_ == nullptr) {
        *bank = *number = -1;
        return;
    }
    CBrnLockGuard guard(core_->EngineLock());
    int patchBank = 0, patchNumber = 0;
    GetPartPatch(&patchBank, &patchNumber);
    *bank = engine_->GetWaveParam(patchBank, patchNumber, GetCurrentOsc(), kWaveBankParam);
    *number = engine_->GetWaveParam(patchBank, patchNumber, GetCurrentOsc(), kWaveNumberParam);
}

void CVPLayerEditBase::BeginTextEdit(CBrnCtrlCharEditText* field, bool dark)
{
    if (field == nullptr)
        return;
    const int font = CVPPanelLayout::kLcdChar0Invert + (dark ? 0 : 7);
    field->SetEditFont(GetBitmap(font));
    field->BeginEdit(nullptr);
}

// --- Writers -----------------------------------------------------------------------------------

int CVPLayerEditBase::ValueFromText(const char* text, int min, int max)
{
    long value = 0;
    if (text != nullptr) {
        // Out of long's range strtol answers its limit, which the clamp below takes.
        value = std::strtol(text, nullptr, 10);
    }
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return static_cast<int>(value);
}

void CVPLayerEditBase::ShowHeld(CBrnControl* field, bool written, int held, int width, bool isSigned, int scale)
{
    if (field == nullptr || (!written && held == kNothingHeld))
        return;
    char text[kLcdTextSize];
    if (isSigned)
        FormatSignedValue(held, text, width);
    else
        FormatNumber(text, width, held);
    field->SetValue(scale * held, true);
    field->SetText(text, true);
}

void CVPLayerEditBase::SetPerfParamFromText(const char* text, int min, int max, int part, int param,
                                            CBrnControl* field, int width, bool isSigned, int scale)
{
    if (core_ == nullptr || engine_ == nullptr)
        return;
    const int value = ValueFromText(text, min, max);
    bool written = false;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        const int bank = core_->getBank(), perf = core_->getProgram();
        written = engine.SetPartParam(bank, perf, part, param, value);
        held = engine.GetPartParam(bank, perf, part, param);
    });
    ShowHeld(field, written, held, width, isSigned, scale);
}

void CVPLayerEditBase::SetOscParamFromText(const char* text, int min, int max, int osc, int param,
                                           CBrnControl* field, int width, bool isSigned, int scale)
{
    if (core_ == nullptr || engine_ == nullptr)
        return;
    const int value = ValueFromText(text, min, max);
    bool written = false;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        written = engine.SetWaveParam(bank, patch, osc, param, value);
        held = engine.GetWaveParam(bank, patch, osc, param);
    });
    ShowHeld(field, written, held, width, isSigned, scale);
}

void CVPLayerEditBase::SetPatchParamFromText(const char* text, int min, int max, int param, CBrnControl* field,
                                             int width, bool isSigned, int scale)
{
    if (core_ == nullptr || engine_ == nullptr)
        return;
    const int value = ValueFromText(text, min, max);
    bool written = false;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        written = engine.SetPatchParam(bank, patch, param, value);
        held = engine.GetPatchParam(bank, patch, param);
    });
    ShowHeld(field, written, held, width, isSigned, scale);
}

bool CVPLayerEditBase::SetWaveSeqStepFromText(const char* text, int min, int max, int step, int param,
                                              CBrnControl* field, int width, bool isSigned, int scale)
{
    return SetWaveSeqStepFromDrag(ValueFromText(text, min, max), min, max, step, param, field, width, isSigned,
                                  scale);
}

bool CVPLayerEditBase::SetWaveSeqStepFromDrag(int value, int min, int max, int step, int param, CBrnControl* field,
                                              int width, bool isSigned, int scale)
{
    if (core_ == nullptr || engine_ == nullptr)
        return false;
    value = ClampValue(value, min, max);
    bool written = false;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentWaveSeq(&bank, &number);
        written = engine.SetWaveSeqStepParam(bank, number, step, param, value);
        held = engine.GetWaveSeqStepParam(bank, number, step, param);
    });
    // A refused duration leaves the field as it was.
    if (!written && param == kStepDurationParam)
        return false;
    ShowHeld(field, written, held, width, isSigned, scale);
    return written;
}

bool CVPLayerEditBase::SetWaveSeqParamFromText(const char* text, int min, int max, int param, CBrnControl* field,
                                               bool storeMinusOne, int width, bool isSigned, int scale)
{
    if (core_ == nullptr || engine_ == nullptr)
        return false;
    const int value = ValueFromText(text, min, max);
    const int offset = storeMinusOne ? 1 : 0;
    bool written = false;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentWaveSeq(&bank, &number);
        written = engine.SetWaveSeqParam(bank, number, param, value - offset);
        held = engine.GetWaveSeqParam(bank, number, param);
    });
    if (!written)
        return false;
    ShowHeld(field, written, held + offset, width, isSigned, scale);
    return true;
}

void CVPLayerEditBase::SetPatchParamFromMenu(const char* text, int value, int param, CBrnControl* field, int scale)
{
    if (core_ == nullptr || engine_ == nullptr)
        return;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        engine.SetPatchParam(bank, patch, param, value);
        held = engine.GetPatchParam(bank, patch, param);
    });
    if (field == nullptr || held != value)
        return;
    field->SetValue(scale * value, true);
    field->SetText(text, true);
}

void CVPLayerEditBase::SetOscParamFromMenu(const char* text, int value, int osc, int param, CBrnControl* field)
{
    if (core_ == nullptr || engine_ == nullptr)
        return;
    int held = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        engine.SetWaveParam(bank, patch, osc, param, value);
        held = engine.GetWaveParam(bank, patch, osc, param);
    });
    if (field == nullptr || held != value)
        return;
    field->SetValue(value * 10, true);
    field->SetText(text, true);
}

// --- The core's broadcasts -----------------------------------------------------------------

void CVPLayerEditBase::ApplyProgramChanged(int program)
{
    CVPLayerLowerLcd::ApplyProgramChanged(program);
    Redraw(false);
}

void CVPLayerEditBase::ApplyBankChanged(int bank)
{
    CVPLayerLowerLcd::ApplyBankChanged(bank);
    Redraw(false);
}
