#include "CVPUpperLcdPerformance.h"

#include "CVPLayerUpperLcd.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/ValueFieldRow.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using L = CVPPanelLayout;

constexpr int kCtrl = 2;
constexpr int kBanks = 18;

// The bank field's names; the menu shows their first five characters.
constexpr char kBankNames[kBanks][8] = {"RAM1  ", "RAM2  ", "RAM3  ", "ROM4  ", "ROM5  ", "ROM6  ",
                                        "ROM7  ", "ROM8  ", "ROM9  ", "ROM10 ", "ROM11 ", "CARD1 ",
                                        "CARD2 ", "CARD3 ", "CARD4 ", "CARD5 ", "CARD6 ", "LYX   "};

const char* BankName(int bank) { return bank >= 0 && bank < kBanks ? kBankNames[bank] : "err   "; }

// Position of a bank in the bank menu, around its two separators.
int BankMenuPosition(int bank) { return bank <= 10 ? bank : (bank <= 16 ? bank + 1 : 19); }

}  // namespace

CVPUpperLcdPerformance::CVPUpperLcdPerformance(CVPLayerUpperLcd& lcd) : lcd_(lcd) {}

// --- Controls -----------------------------------------------------------------------------------

bool CVPUpperLcdPerformance::Create()
{
    for (int i = 0; i < kFields; ++i) {
        const L::UpperField& f = L::kUpperFields[static_cast<std::size_t>(i)];
        const ValueFieldRow row = {f.at.x, f.at.y, 0, 0, nullptr, nullptr, f.at.x, f.at.y, 0, 0, 1, f.columns,
                                   f.min, f.max, f.step, nullptr, BrnCharEditParam{}.colour, 0};
        if (!CreateValueField(&fields_[static_cast<std::size_t>(i)], row, lcd_.GetBitmap(f.font),
                              lcd_.GetBitmap(f.editFont), kFieldId, i, &lcd_, &lcd_))
            return false;
    }

    if (!bankMenu_.Create())
        return false;
    for (int b = 0; b < kBanks; ++b) {
        char text[6] = {};
        std::memcpy(text, kBankNames[b], 5);
        bankMenu_.InsertItem(BankMenuPosition(b), b + 1, text, 0);
    }
    bankMenu_.InsertItem(11, 0, "", CBrnPopupMenu::kSeparator);
    bankMenu_.InsertItem(18, 0, "", CBrnPopupMenu::kSeparator);
    bankMenu_.EnableAll(true);
    return true;
}

void CVPUpperLcdPerformance::Destroy()
{
    bankMenu_.Destroy();
    for (CBrnCtrlCharEditText& field : fields_)
        if (field.IsCreated())
            field.Destroy();
}

void CVPUpperLcdPerformance::Tick(int ms)
{
    for (CBrnCtrlCharEditText& field : fields_)
        field.OnTick(ms);
}

void CVPUpperLcdPerformance::ReadCurrentName()
{
    const int bank = lcd_.core_->getBank(), number = lcd_.core_->getProgram();
    char name[16] = {};
    ReadName(bank, number, name, 0);
    std::memcpy(name_, name, 15);
    name_[15] = '\0';
}

// The instrument is read and written under the core's engine lock: the
// audio thread and the host's calls change it under that lock.
bool CVPUpperLcdPerformance::ReadName(int bank, int number, char* name, int stored)
{
    CBrnLockGuard guard(lcd_.core_->EngineLock());
    return lcd_.core_->getProgramNameOf(bank, number, name, 15, stored) != 0;
}

float CVPUpperLcdPerformance::MasterLevel()
{
    CBrnLockGuard guard(lcd_.core_->EngineLock());
    return lcd_.engine_->GetMasterLevel();
}

// A program change ends any typing in the layer without applying the text.
void CVPUpperLcdPerformance::DropTextFocus()
{
    for (CBrnCtrlCharEditText& field : fields_)
        if (field.IsEditing() || field.HasKeyFocus())
            field.DropKeyFocus();
}

// --- Display ------------------------------------------------------------------------------------

void CVPUpperLcdPerformance::ShowVolume(int volume)
{
    char text[8];
    std::snprintf(text, sizeof text, "%2d", volume);
    fields_[kVolumeField].SetValue(volume * L::kUpperVolumeScale, true);
    fields_[kVolumeField].SetText(text, true);
}

void CVPUpperLcdPerformance::ReadPerformanceFields(int bank, int number)
{
    char text[8];
    fields_[kNumberField].SetValue(number * L::kUpperNumberScale, false);
    std::snprintf(text, sizeof text, "%2d", number);
    fields_[kNumberField].SetText(text, false);
    shownNumber_ = number;
    char name[16] = {};
    ReadName(bank, number, name, 0);
    std::memcpy(name_, name, 15);
    name_[15] = '\0';
    CVPEditorBase::TrimTrailingBlanks(name, 15);
    fields_[kNameField].SetText(name, false);
    const int volume = NormalizedToIndexCentered(MasterLevel(), 100, 0);
    fields_[kVolumeField].SetValue(volume * L::kUpperVolumeScale, false);
    std::snprintf(text, sizeof text, "%2d", volume);
    fields_[kVolumeField].SetText(text, false);
}

void CVPUpperLcdPerformance::ShowPerformance(int bank, int number)
{
    if (!showRam1Pending_) {
        fields_[kBankField].SetValue(bank, false);
        fields_[kBankField].SetText(BankName(bank), false);
    } else {
        showRam1Pending_ = false;
        lcd_.editor_->ShowBank(0);
        lcd_.editor_->ShowProgramNumber(fields_[kNumberField].GetValue() / L::kUpperNumberScale);
        fields_[kBankField].SetText(BankName(0), false);
    }
    ReadPerformanceFields(bank, number);
    bool unchanged;
    {
        CBrnLockGuard guard(lcd_.core_->EngineLock());
        unchanged = lcd_.engine_->IsPerformanceEditUnchanged();
    }
    fields_[kEditedMark].SetText(unchanged ? " " : "*", false);
}

void CVPUpperLcdPerformance::UpdateFields()
{
    for (CBrnCtrlCharEditText& field : fields_)
        field.Update(true, false);
}

void CVPUpperLcdPerformance::RefreshPerformanceFields()
{
    const int bank = lcd_.core_->getBank(), number = lcd_.core_->getProgram();
    fields_[kBankField].SetValue(bank, false);
    fields_[kBankField].SetText(BankName(bank), true);
    ReadPerformanceFields(bank, number);
    for (int i = kBankField; i <= kVolumeField; ++i)
        fields_[static_cast<std::size_t>(i)].SetDirty(true);
}

void CVPUpperLcdPerformance::EnableReadOnlyBankItems(bool enable)
{
    for (int b = 3; b < kBanks; ++b)
        bankMenu_.EnableItem(BankMenuPosition(b), enable);
}

void CVPUpperLcdPerformance::SelectProgramNumber(int number)
{
    shownNumber_ = number;
    const int fieldBank = fields_[kBankField].GetValue();
    const int shownBank = lcd_.GetShownBank();
    if (lcd_.Mode() == 2) {
        if (fieldBank != shownBank) {
            fields_[kBankField].SetValue(shownBank, false);
            fields_[kBankField].SetText(BankName(shownBank), true);
        }
        lcd_.editor_->ShowProgramNumber(number);
        return;
    }
    // The field's bank always goes first: the core selects from the bank it was last given.
    lcd_.core_->setBank(fieldBank);
    lcd_.core_->setProgram(number);
    lcd_.SetSelectedPoint(-1);
    lcd_.SetShownBank(fieldBank);
}

void CVPUpperLcdPerformance::ShowProgramNumber(int number)
{
    char text[8];
    std::snprintf(text, sizeof text, "%2d", number);
    fields_[kNumberField].SetValue(number * L::kUpperNumberScale, false);
    fields_[kNumberField].SetText(text, true);
}

void CVPUpperLcdPerformance::ShowBank(int bank)
{
    fields_[kBankField].SetValue(bank, false);
    fields_[kBankField].SetText(BankName(bank), true);
}

void CVPUpperLcdPerformance::ShowName()
{
    char name[16] = {};
    ReadName(lcd_.core_->getBank(), lcd_.core_->getProgram(), name, 0);
    std::memcpy(name_, name, 15);
    CVPEditorBase::TrimTrailingBlanks(name, 15);
    fields_[kNameField].SetText(name, true);
}

// --- Input --------------------------------------------------------------------------------------

void CVPUpperLcdPerformance::RevertField(CBrnControl* control)
{
    if (control == &fields_[kNameField]) {
        char name[16] = {};
        if (ReadName(lcd_.core_->getBank(), lcd_.core_->getProgram(), name, 1)) {
            lcd_.core_->setProgramName(name);
            std::memcpy(name_, name, 15);
            CVPEditorBase::TrimTrailingBlanks(name, 15);
            fields_[kNameField].SetText(name, true);
        }
    } else if (control == &fields_[kEditedMark]) {
        int bankBefore = 0, waveBefore = 0, bankAfter = 0, waveAfter = 0;
        lcd_.GetOscWave(&bankBefore, &waveBefore);
        {
            CBrnLockGuard guard(lcd_.core_->EngineLock());
            lcd_.engine_->RevertPerformance();
        }
        lcd_.GetOscWave(&bankAfter, &waveAfter);
        if (bankBefore != bankAfter || waveBefore != waveAfter)
            lcd_.ResetEditState();
        lcd_.UpdateWriteButton();
        lcd_.editor_->RedrawAll(false);
        // The patch and wave-sequence lists follow the reverted sound once they exist.
    }
}

bool CVPUpperLcdPerformance::OnBankFieldDown()
{
    const int current = fields_[kBankField].GetValue();
    bankMenu_.CheckAll(false);
    bankMenu_.CheckItem(BankMenuPosition(current), true);
    const BrnRect& layer = lcd_.GetRect();
    const int id = bankMenu_.TrackCommand(layer.left + L::kUpperBankField.x, layer.top + L::kUpperBankField.y,
                                          lcd_.GetWindow());
    if (id > 0 && id - 1 != current) {
        if (lcd_.Mode() == 2) {
            lcd_.editor_->ShowBank(id - 1);
            lcd_.editor_->ShowProgramNumber(fields_[kNumberField].GetValue() / L::kUpperNumberScale);
        } else {
            lcd_.core_->setBank(id - 1);
            lcd_.core_->setProgram(lcd_.core_->getProgram());
        }
    }
    return true;
}

// The volume drag is one host gesture, closed however it ends: release, lost
// capture, or the field destroyed with the editor.
void CVPUpperLcdPerformance::OnBeginEdit(CBrnControl* control)
{
    if (control == &fields_[kVolumeField] && lcd_.core_ != nullptr)
        lcd_.core_->beginEdit(0, 0);
}

void CVPUpperLcdPerformance::OnEndEdit(CBrnControl* control)
{
    if (control == &fields_[kVolumeField] && lcd_.core_ != nullptr)
        lcd_.core_->endEdit(0, 0);
}

bool CVPUpperLcdPerformance::OnFieldDblClk(CBrnControl* control, int modifiers)
{
    if (control == &fields_[kNumberField] || control == &fields_[kVolumeField]) {
        static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
        return true;
    }
    if (control == &fields_[kNameField]) {
        if (lcd_.Mode() != 2 && (modifiers & kCtrl) == 0)
            fields_[kNameField].BeginEdit(nullptr);
        return true;
    }
    return false;
}

void CVPUpperLcdPerformance::OnFieldChanged(CBrnControl* control, int value)
{
    if (control == &fields_[kNumberField]) {
        const int n = value / L::kUpperNumberScale;
        if (n != shownNumber_)
            SelectProgramNumber(n);
    } else if (control == &fields_[kVolumeField]) {
        const int v = value / L::kUpperVolumeScale;
        lcd_.core_->setParameterAutomated(0, 0, IndexToNormalized(v, 100, 0), 0);
        ShowVolume(v);
    }
}

void CVPUpperLcdPerformance::OnFieldText(CBrnControl* control, const char* text)
{
    if (text == nullptr)
        return;
    if (control == &fields_[kNumberField]) {
        const long n = std::strtol(text, nullptr, 10);
        SelectProgramNumber(n < 0 ? 0 : (n > 49 ? 49 : static_cast<int>(n)));
    } else if (control == &fields_[kNameField]) {
        lcd_.core_->setProgramName(text);
        fields_[kNameField].SetText(text, true);
        std::strncpy(name_, text, 15);
        name_[15] = '\0';
    } else if (control == &fields_[kVolumeField]) {
        const long n = std::strtol(text, nullptr, 10);
        const int v = n < 0 ? 0 : (n > 99 ? 99 : static_cast<int>(n));
        lcd_.core_->setParameterAutomated(0, 0, IndexToNormalized(v, 100, 0), 0);
        ShowVolume(v);
    }
}

// --- Reports ------------------------------------------------------------------------------------

void CVPUpperLcdPerformance::OnPerformanceChanged(bool edited)
{
    fields_[kEditedMark].SetText(edited ? "*" : " ", true);
}

void CVPUpperLcdPerformance::OnMasterVolumeChanged()
{
    ShowVolume(NormalizedToIndexCentered(MasterLevel(), 100, 0));
}

void CVPUpperLcdPerformance::RecordHostVolume(float value)
{
    hostVolume_.store(NormalizedToIndexCentered(value, 100, 0));
}

void CVPUpperLcdPerformance::ShowHostVolume()
{
    if (const int v = hostVolume_.exchange(-1); v >= 0)
        ShowVolume(v);
}
