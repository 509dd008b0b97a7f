#include "CVPUpperLcdWrite.h"

#include "CVPLayerUpperLcd.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnWindow.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"

#include <cstdint>
#include <cstdio>

namespace {

// Writable banks and the slots of a write list.
constexpr int kRamBanks = 3;
constexpr int kPatchSlots = 35;
constexpr int kWaveSeqSlots = 32;
// A write list's three buttons: beyond the disabled state, so they never act.
constexpr int kWriteListButtonState = 3;

}  // namespace

CVPUpperLcdWrite::CVPUpperLcdWrite(CVPLayerUpperLcd& lcd) : lcd_(lcd) {}

void CVPUpperLcdWrite::OpenPatchWriteList(int bank, int number)
{
    const int c = lcd_.core_->getBank(), p = lcd_.core_->getProgram(), part = lcd_.GetCurrentPart();
    {
        CBrnLockGuard guard(lcd_.core_->EngineLock());
        if (bank < 0)
            bank = lcd_.engine_->GetPartParam(c, p, part, 0);
        if (number < 0)
            number = lcd_.engine_->GetPartParam(c, p, part, 1);
    }
    // A patch in a read-only bank (or none) proposes RAM1; the list holds 35 slots.
    if (bank < 0 || bank >= kRamBanks)
        bank = 0;
    if (number < 0 || number >= kPatchSlots)
        number = 0;
    patchWriteBank_ = bank;
    patchWriteNumber_ = number;
    RequestWriteList(CVPLayerList::kPatchWrite, bank, kPatchSlots, number);
}

void CVPUpperLcdWrite::OpenWaveSeqWriteList(int bank, int number)
{
    int waveBank = 0, wave = 0;
    lcd_.GetOscWave(&waveBank, &wave);
    if (bank < 0)
        bank = waveBank;
    if (number < 0)
        number = wave;
    if (bank < 0 || bank >= kRamBanks)
        bank = 0;
    if (number < 0 || number >= kWaveSeqSlots)
        number = 0;
    waveSeqWriteBank_ = bank;
    waveSeqWriteNumber_ = number;
    RequestWriteList(CVPLayerList::kWaveSeqWrite, bank, kWaveSeqSlots, number);
}

void CVPUpperLcdWrite::RequestWriteList(int kind, int bank, int slots, int number)
{
    ListRequest request;
    request.client = &lcd_;
    request.kind = kind;
    request.bankCount = kRamBanks;
    request.bank = bank;
    request.itemCount = slots;
    request.selectedItem = number;
    for (std::int32_t& state : request.buttonStates)
        state = kWriteListButtonState;
    lcd_.editor_->RequestList(request);
}

bool CVPUpperLcdWrite::WritePatch(int bank, int number)
{
    const int c = lcd_.core_->getBank(), p = lcd_.core_->getProgram(), part = lcd_.GetCurrentPart();
    bool stored;
    {
        CBrnLockGuard guard(lcd_.core_->EngineLock());
        stored = lcd_.engine_->StorePartPatch(bank, number);
        if (stored) {
            lcd_.engine_->SetPartParam(c, p, part, 0, bank);
            lcd_.engine_->SetPartParam(c, p, part, 1, number);
        }
    }
    lcd_.editor_->RedrawAll(false);
    return stored;
}

bool CVPUpperLcdWrite::WriteWaveSeq(int bank, int number)
{
    const int c = lcd_.core_->getBank(), p = lcd_.core_->getProgram(), part = lcd_.GetCurrentPart(),
              osc = lcd_.GetCurrentOsc();
    bool stored;
    {
        CBrnLockGuard guard(lcd_.core_->EngineLock());
        const int patchBank = lcd_.engine_->GetPartParam(c, p, part, 0);
        const int patch = lcd_.engine_->GetPartParam(c, p, part, 1);
        const int waveBank = lcd_.engine_->GetWaveParam(patchBank, patch, osc, 2);
        const int wave = lcd_.engine_->GetWaveParam(patchBank, patch, osc, 3);
        stored = lcd_.engine_->StoreWaveSeqEdit(bank, number);
        if (stored) {
            if (waveBank != bank)
                lcd_.engine_->SetWaveParam(patchBank, patch, osc, 2, bank);
            if (wave != number)
                lcd_.engine_->SetWaveParam(patchBank, patch, osc, 3, number);
        }
    }
    lcd_.editor_->RedrawAll(false);
    return stored;
}

// A failed store is told and the write stays open, so the user can choose
// another slot or cancel; the store changed nothing.
void CVPUpperLcdWrite::ReportStoreFailure(const char* what, int bank, int number)
{
    char caption[64] = {};
    if (!lcd_.core_->getEffectName(caption, static_cast<int>(sizeof caption)) || caption[0] == '\0')
        std::snprintf(caption, sizeof caption, "Write");
    caption[sizeof caption - 1] = '\0';
    char text[200];
    if (bank >= 0 && bank < kRamBanks && number >= 0)
        std::snprintf(text, sizeof text,
                      "The %s could not be stored in RAM%d, number %d.\n\n"
                      "The RAM banks and the current sound are unchanged.",
                      what, bank + 1, number);
    else
        std::snprintf(text, sizeof text,
                      "The %s could not be stored: only RAM1 to RAM3 can be written.\n\n"
                      "The RAM banks and the current sound are unchanged.",
                      what);
    CBrnWindow* window = lcd_.GetWindow();
    ShowMessageBox(text, caption, window != nullptr ? window->GetHandle() : nullptr, 0, 4);
}

bool CVPUpperLcdWrite::IsWriteList(const CVPLayerList* list)
{
    return list != nullptr &&
           (list->GetKind() == CVPLayerList::kPatchWrite || list->GetKind() == CVPLayerList::kWaveSeqWrite);
}

bool CVPUpperLcdWrite::ConfirmListTarget(CVPLayerList* list, int bank, int entry)
{
    const bool patch = list->GetKind() == CVPLayerList::kPatchWrite;
    if (!(patch ? WritePatch(bank, entry) : WriteWaveSeq(bank, entry))) {
        ReportStoreFailure(patch ? "patch" : "wave sequence", bank, entry);
        return false;
    }
    // The list closes at the next idle.
    lcd_.editor_->requestedListKind = -1;
    return true;
}

// ---- The write lists' client ----

void CVPUpperLcdWrite::OnBankSelected(CVPLayerList* list, int bank)
{
    if (IsWriteList(list))
        list->SelectBank(bank);
}

void CVPUpperLcdWrite::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (!IsWriteList(list))
        return;
    if (list->GetKind() == CVPLayerList::kPatchWrite) {
        patchWriteBank_ = bank;
        patchWriteNumber_ = entry;
    } else {
        waveSeqWriteBank_ = bank;
        waveSeqWriteNumber_ = entry;
    }
    list->SelectItem(entry);
}

void CVPUpperLcdWrite::OnListCancelled(CVPLayerList* list)
{
    if (IsWriteList(list))
        lcd_.editor_->requestedListKind = -1;
}

void CVPUpperLcdWrite::OnTargetConfirmed(CVPLayerList* list)
{
    if (IsWriteList(list) && lcd_.IsWriteMode())
        ConfirmListTarget(list, list->GetCurrentBank(), list->GetSelectedItem());
}

void CVPUpperLcdWrite::OnListButton(CVPLayerList* list, int button, int bank, int entry)
{
    // Button 1 is also a double click on an entry; the others stay disabled.
    if (!IsWriteList(list) || button != 1 || !lcd_.IsWriteMode())
        return;
    if (entry >= 0)
        list->SelectItem(entry);
    ConfirmListTarget(list, bank, entry);
}

void CVPUpperLcdWrite::FillItems(CVPLayerList* list, int bank)
{
    if (!IsWriteList(list))
        return;
    const bool patch = list->GetKind() == CVPLayerList::kPatchWrite;
    const int count = patch ? kPatchSlots : kWaveSeqSlots;
    for (int i = 0; i < count; ++i) {
        char name[16] = {};
        {
            CBrnLockGuard guard(lcd_.core_->EngineLock());
            if (patch)
                lcd_.engine_->GetStoredPatchName(bank, i, name);
            else
                lcd_.engine_->GetWaveListName(bank, i, name);
        }
        name[15] = '\0';
        char text[CVPLayerList::kEntrySize];
        std::snprintf(text, sizeof text, "%03d:%s", i, name);
        list->SetItemText(i, text);
    }
}

void CVPUpperLcdWrite::OnListClosed(CVPLayerList* list)
{
    if (IsWriteList(list))
        lcd_.ModeButtonCancelProc(static_cast<int>(0x80000000u));
}
