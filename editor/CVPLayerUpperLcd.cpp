#include "CVPLayerUpperLcd.h"

#include "CVPEditorBase.h"
#include "CVPLayerList.h"
#include "CVPLayerListener.h"
#include "CVPPanelLayout.h"
#include "CVPWaveDataNotice.h"
#include "ValueFieldRow.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnWindow.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using L = CVPPanelLayout;

constexpr int kCtrl = 2;
constexpr int kBanks = 18;

// Which mode buttons the row shows after creation: the normal row.
constexpr bool kVisibleAtStart[CVPLayerUpperLcd::kModeButtons] = {true, true, true, true, true, true,
                                                                    false, false, false, false, false};

// The bank field's names; the menu shows their first five characters.
constexpr char kBankNames[kBanks][8] = {"RAM1  ", "RAM2  ", "RAM3  ", "ROM4  ", "ROM5  ", "ROM6  ",
                                        "ROM7  ", "ROM8  ", "ROM9  ", "ROM10 ", "ROM11 ", "CARD1 ",
                                        "CARD2 ", "CARD3 ", "CARD4 ", "CARD5 ", "CARD6 ", "LYX   "};

const char* BankName(int bank) { return bank >= 0 && bank < kBanks ? kBankNames[bank] : "err   "; }

// Position of a bank in the bank menu, around its two separators.
int BankMenuPosition(int bank) { return bank <= 10 ? bank : (bank <= 16 ? bank + 1 : 19); }

constexpr const char* kLoadItems[4] = {"Load All RAMs...", "Load RAM 1...", "Load RAM 2...", "Load RAM 3..."};
constexpr const char* kSaveItems[6] = {"Save All RAMs...", "Save RAM 1...", "Save RAM 2...", "Save RAM 3...", nullptr,
                                       "Make Current All RAMs Default"};

bool IsWritePage(int mode) { return mode == 1 || (mode >= 3 && mode <= 18) || mode == 20; }
bool IsPatchPageMode(int mode) { return mode >= 4 && mode <= 18; }

// Writable banks and the slots of a write list.
constexpr int kRamBanks = 3;
constexpr int kPatchSlots = 35;
constexpr int kWaveSeqSlots = 32;
// A write list's three buttons: beyond the disabled state, so they never act.
constexpr int kWriteListButtonState = 3;

}  // namespace

CVPLayerUpperLcd::CVPLayerUpperLcd() = default;

CVPLayerUpperLcd::~CVPLayerUpperLcd() = default;

bool CVPLayerUpperLcd::OnCreate()
{
    for (int i = 0; i < kModeButtons; ++i) {
        const L::Placed& place = L::kModeButtons[static_cast<std::size_t>(i)];
        BrnButtonParam p;
        p.x = p.backgroundX = place.at.x;
        p.y = p.backgroundY = place.at.y;
        p.bitmap = bitmaps_[place.bitmap];
        p.states = L::Bitmaps()[static_cast<std::size_t>(place.bitmap)].states;
        CBrnCtrlButton& button = buttons_[static_cast<std::size_t>(i)];
        if (!button.Create(&p, kModeButtonId, i) || !AddControl(&button, false)) {
            for (CBrnCtrlButton& b : buttons_)
                if (b.IsCreated())
                    b.Destroy();
            return false;
        }
        if (kVisibleAtStart[i])
            button.Show(false);
        else
            button.Hide(false);
        button.SetListener(this);
    }

    BrnCharTextParam t;
    t.x = t.backgroundX = L::kUpperTitle.x;
    t.y = t.backgroundY = L::kUpperTitle.y;
    t.bitmap = bitmaps_[L::kUpperTitleFont];
    t.lines = 1;
    t.columns = L::kUpperTitleColumns;
    if (!title_.Create(&t, kTitleId, 0) || !AddControl(&title_, false))
        return false;
    title_.Show(false);
    title_.SetListener(this);
    for (int i = 0; i < kFields; ++i) {
        const L::UpperField& f = L::kUpperFields[static_cast<std::size_t>(i)];
        const ValueFieldRow row = {f.at.x, f.at.y, 0, 0, nullptr, nullptr, f.at.x, f.at.y, 0, 0, 1, f.columns,
                                   f.min, f.max, f.step, nullptr, BrnCharEditParam{}.colour, 0};
        if (!CreateValueField(&fields_[static_cast<std::size_t>(i)], row, GetBitmap(f.font), GetBitmap(f.editFont),
                              kFieldId, i, this, this))
            return false;
    }

    if (!bankMenu_.Create() || !phraseMenu_.Create() || !loadMenu_.Create() || !saveMenu_.Create())
        return false;
    for (int b = 0; b < kBanks; ++b) {
        char text[6] = {};
        std::memcpy(text, kBankNames[b], 5);
        bankMenu_.InsertItem(BankMenuPosition(b), b + 1, text, 0);
    }
    bankMenu_.InsertItem(11, 0, "", CBrnPopupMenu::kSeparator);
    bankMenu_.InsertItem(18, 0, "", CBrnPopupMenu::kSeparator);
    bankMenu_.EnableAll(true);
    for (int i = 0; i < CVPCore::kNumPhrases; ++i) {
        char text[64] = {};
        core_->getPhraseName(i, text, static_cast<int>(sizeof text));
        text[18] = '\0';
        phraseMenu_.InsertItem(i, i + 1, text, 0);
    }
    phraseMenu_.EnableAll(true);
    for (int i = 0; i < 4; ++i)
        loadMenu_.InsertItem(i, i + 1, kLoadItems[i], 0);
    for (int i = 0; i < 6; ++i)
        saveMenu_.InsertItem(i, i + 1, kSaveItems[i] != nullptr ? kSaveItems[i] : "",
                             kSaveItems[i] != nullptr ? 0 : CBrnPopupMenu::kSeparator);
    loadMenu_.EnableAll(true);
    saveMenu_.EnableAll(true);

    registered_ = core_->AddListener(this);
    const int bank = core_->getBank(), number = core_->getProgram();
    char name[16] = {};
    ReadName(bank, number, name, 0);
    std::memcpy(name_, name, 15);
    name_[15] = '\0';
    return true;
}

bool CVPLayerUpperLcd::OnDestroy()
{
    // An editor closed in write mode must not leave MIDI program changes blocked.
    if (writeMode_ && core_ != nullptr && engine_ != nullptr) {
        CBrnLockGuard guard(core_->EngineLock());
        engine_->SetProgramChangeBlock(1);
    }
    if (writeMode_)
        EnableLiveUpdates(true);
    writeMode_ = false;
    if (core_ != nullptr && registered_)
        core_->RemoveListener(this);
    registered_ = false;
    saveMenu_.Destroy();
    loadMenu_.Destroy();
    phraseMenu_.Destroy();
    bankMenu_.Destroy();
    for (CBrnCtrlCharEditText& field : fields_)
        if (field.IsCreated())
            field.Destroy();
    if (title_.IsCreated())
        title_.Destroy();
    for (CBrnCtrlButton& button : buttons_)
        if (button.IsCreated())
            button.Destroy();
    return true;
}

void CVPLayerUpperLcd::OnTimer(std::uint32_t elapsed)
{
    if (const int v = hostVolume_.exchange(-1); v >= 0)
        ShowVolume(v);
    const int ms = static_cast<int>(elapsed);
    for (CBrnCtrlButton& button : buttons_)
        button.OnTick(ms);
    title_.OnTick(ms);
    for (CBrnCtrlCharEditText& field : fields_)
        field.OnTick(ms);
}

// The instrument is read and written under the core's engine lock: the
// audio thread and the host's calls change it under that lock.
bool CVPLayerUpperLcd::ReadName(int bank, int number, char* name, int stored)
{
    CBrnLockGuard guard(core_->EngineLock());
    return core_->getProgramNameOf(bank, number, name, 15, stored) != 0;
}

float CVPLayerUpperLcd::MasterLevel()
{
    CBrnLockGuard guard(core_->EngineLock());
    return engine_->GetMasterLevel();
}

// A program change ends any typing in the layer without applying the text.
void CVPLayerUpperLcd::DropTextFocus()
{
    for (CBrnCtrlCharEditText& field : fields_)
        if (field.IsEditing() || field.HasKeyFocus())
            field.DropKeyFocus();
}

void CVPLayerUpperLcd::ShowVolume(int volume)
{
    char text[8];
    std::snprintf(text, sizeof text, "%2d", volume);
    fields_[kVolumeField].SetValue(volume * L::kUpperVolumeScale, true);
    fields_[kVolumeField].SetText(text, true);
}

void CVPLayerUpperLcd::ReadPerformanceFields(int bank, int number)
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

void CVPLayerUpperLcd::UpdateValues()
{
    CBrnOffscreenContext* context = GetOffscreen();
    context->EraseRect(0, 0, GetPageWidth(), GetPageHeight());
    const int bank = core_->getBank(), number = core_->getProgram();
    for (CBrnCtrlButton& button : buttons_)
        button.Update(true, false);
    title_.SetText(CVPEditorBase::GetPageTitle(Mode()), false);
    title_.Update(true, false);
    if (!showRam1Pending_) {
        fields_[kBankField].SetValue(bank, false);
        fields_[kBankField].SetText(BankName(bank), false);
    } else {
        showRam1Pending_ = false;
        editor_->ShowBank(0);
        editor_->ShowProgramNumber(fields_[kNumberField].GetValue() / L::kUpperNumberScale);
        fields_[kBankField].SetText(BankName(0), false);
    }
    ReadPerformanceFields(bank, number);
    bool unchanged;
    {
        CBrnLockGuard guard(core_->EngineLock());
        unchanged = engine_->IsPerformanceEditUnchanged();
    }
    fields_[kEditedMark].SetText(unchanged ? " " : "*", false);
    UpdateWriteButton();
    for (CBrnCtrlCharEditText& field : fields_)
        field.Update(true, false);
    context->DrawCellText(L::kUpperVolumeLabel.x, L::kUpperVolumeLabel.y, "Master Volume:", 14,
                          bitmaps_[L::kUpperVolumeLabelFont], 0, 0);
    if (CVPWaveDataNotice::IsMissing(engine_))
        context->DrawCellText(L::kUpperWaveDataNote.x, L::kUpperWaveDataNote.y, CVPWaveDataNotice::kLcdNote,
                              CVPWaveDataNotice::kLcdNoteLength, bitmaps_[L::kUpperTitleFont], 0, 0);
}

void CVPLayerUpperLcd::RefreshPerformanceFields()
{
    const int bank = core_->getBank(), number = core_->getProgram();
    fields_[kBankField].SetValue(bank, false);
    fields_[kBankField].SetText(BankName(bank), true);
    ReadPerformanceFields(bank, number);
    for (int i = kBankField; i <= kVolumeField; ++i)
        fields_[static_cast<std::size_t>(i)].SetDirty(true);
}

void CVPLayerUpperLcd::SetMode(int mode)
{
    title_.SetText(CVPEditorBase::GetPageTitle(mode), true);
    for (CBrnCtrlButton& button : buttons_)
        button.SetValue(0, true);
    buttons_[kPreview].SetValue(GetPreviewPlaying(), true);
    if (mode < 1 || mode > 21)
        return;
    const bool fileMode = GetFileMode();
    switch (mode) {
    case 1:
        if (!fileMode)
            buttons_[kWrite].Show(true);
        buttons_[kSelect].SetValue(1, true);
        break;
    case 2:
        EnableReadOnlyBankItems(false);
        buttons_[kWrite].SetValue(1, true);
        buttons_[kSelect].SetValue(1, true);
        break;
    case 4:
        return;
    case 19:
        if (!fileMode)
            buttons_[kWrite].Hide(false);
        buttons_[kEdit].SetValue(1, true);
        break;
    case 21:
        if (!fileMode)
            buttons_[kWrite].Hide(false);
        buttons_[kGlobal].SetValue(1, true);
        break;
    default:  // 3, 5..18, 20
        if (!fileMode)
            buttons_[kWrite].Show(false);
        buttons_[kEdit].SetValue(1, true);
        break;
    }
    Redraw(false);
}

void CVPLayerUpperLcd::SetModeButtonValue(int button, int value)
{
    if (button < 0 || button >= kModeButtons)
        return;
    buttons_[static_cast<std::size_t>(button)].SetValue(value, true);
    Redraw(false);
}

void CVPLayerUpperLcd::LeaveWriteModeRow()
{
    buttons_[kWrite].SetValue(0, true);
    buttons_[kOk].Hide(false);
    buttons_[kCancel].Hide(false);
    buttons_[kFile].Show(false);
    buttons_[kPreview].Show(false);
    // A write list still asked for has no write left to serve.
    if (editor_ != nullptr && (editor_->requestedListKind == CVPLayerList::kPatchWrite ||
                               editor_->requestedListKind == CVPLayerList::kWaveSeqWrite))
        editor_->requestedListKind = -1;
    CBrnLockGuard guard(core_->EngineLock());
    engine_->SetProgramChangeBlock(1);
}

void CVPLayerUpperLcd::LeaveFileModeRow()
{
    buttons_[kFile].SetValue(0, true);
    for (int i : {kLoad, kSave, kImport, kCancel})
        buttons_[static_cast<std::size_t>(i)].Hide(false);
    SetFileMode(false);
    if (IsWritePage(Mode()))
        buttons_[kWrite].Show(false);
    else
        buttons_[kWrite].Hide(false);
    buttons_[kFile].Show(false);
    buttons_[kPreview].Show(false);
}

void CVPLayerUpperLcd::EnableReadOnlyBankItems(bool enable)
{
    for (int b = 3; b < kBanks; ++b)
        bankMenu_.EnableItem(BankMenuPosition(b), enable);
}

void CVPLayerUpperLcd::UpdateWriteButton()
{
    const int mode = Mode();
    const int bank = core_->getBank(), number = core_->getProgram(), part = GetCurrentPart();
    int state = writeMode_ ? 1 : 0;
    int patch;
    {
        CBrnLockGuard guard(core_->EngineLock());
        patch = engine_->GetPartParam(bank, number, part, 1);
    }
    if (mode >= 4 && mode <= 18 && patch == -1) {
        state = 2;
    } else if (mode == 20) {
        int waveBank = 0, wave = 0;
        GetOscWave(&waveBank, &wave);
        if (wave > 31)
            state = 2;
    }
    buttons_[kWrite].SetValue(state, true);
}

void CVPLayerUpperLcd::GetOscWave(int* bank, int* number)
{
    const int b = core_->getBank(), n = core_->getProgram(), part = GetCurrentPart();
    CBrnLockGuard guard(core_->EngineLock());
    const int patchBank = engine_->GetPartParam(b, n, part, 0);
    const int patch = engine_->GetPartParam(b, n, part, 1);
    *bank = engine_->GetWaveParam(patchBank, patch, GetCurrentOsc(), 2);
    *number = engine_->GetWaveParam(patchBank, patch, GetCurrentOsc(), 3);
}

void CVPLayerUpperLcd::SelectProgramNumber(int number)
{
    shownNumber_ = number;
    const int fieldBank = fields_[kBankField].GetValue();
    const int shownBank = GetShownBank();
    if (Mode() == 2) {
        if (fieldBank != shownBank) {
            fields_[kBankField].SetValue(shownBank, false);
            fields_[kBankField].SetText(BankName(shownBank), true);
        }
        editor_->ShowProgramNumber(number);
        return;
    }
    // The field's bank always goes first: the core selects from the bank it was last given.
    core_->setBank(fieldBank);
    core_->setProgram(number);
    SetSelectedPoint(-1);
    SetShownBank(fieldBank);
}

void CVPLayerUpperLcd::ShowProgramNumber(int number)
{
    char text[8];
    std::snprintf(text, sizeof text, "%2d", number);
    fields_[kNumberField].SetValue(number * L::kUpperNumberScale, false);
    fields_[kNumberField].SetText(text, true);
}

void CVPLayerUpperLcd::ShowBank(int bank)
{
    fields_[kBankField].SetValue(bank, false);
    fields_[kBankField].SetText(BankName(bank), true);
}

void CVPLayerUpperLcd::OnModeButton(int button, int value)
{
    if ((button == 0 || button == 2 || (button == 3 && (value == 0 || value == 1))) && writeMode_) {
        writeMode_ = false;
        LeaveWriteModeRow();
    }
}

bool CVPLayerUpperLcd::RevertControl(CBrnControl* control)
{
    if (control == &fields_[kNameField]) {
        char name[16] = {};
        if (ReadName(core_->getBank(), core_->getProgram(), name, 1)) {
            core_->setProgramName(name);
            std::memcpy(name_, name, 15);
            CVPEditorBase::TrimTrailingBlanks(name, 15);
            fields_[kNameField].SetText(name, true);
        }
    } else if (control == &fields_[kEditedMark]) {
        int bankBefore = 0, waveBefore = 0, bankAfter = 0, waveAfter = 0;
        GetOscWave(&bankBefore, &waveBefore);
        {
            CBrnLockGuard guard(core_->EngineLock());
            engine_->RevertPerformance();
        }
        GetOscWave(&bankAfter, &waveAfter);
        if (bankBefore != bankAfter || waveBefore != waveAfter)
            ResetEditState();
        UpdateWriteButton();
        editor_->RedrawAll(false);
        // The patch and wave-sequence lists follow the reverted sound once they exist.
    }
    return false;
}

// ---- Mode buttons ----

void CVPLayerUpperLcd::ModeButtonSelectProc(int)
{
    if (Mode() == 2)
        return;
    if (writeMode_) {
        writeMode_ = false;
        LeaveWriteModeRow();
    }
    if (Mode() != 1)
        listener_->RequestPage(this, 1);
}

void CVPLayerUpperLcd::LeaveWriteModeForPage()
{
    writeMode_ = false;
    cameFromPerfEdit_ = false;
    LeaveWriteModeRow();
    EnableReadOnlyBankItems(true);
    EnableLiveUpdates(true);
}

void CVPLayerUpperLcd::ModeButtonEditProc(int)
{
    const int mode = Mode();
    if (mode == 2)
        LeaveWriteModeForPage();
    if (mode != 3 && !(mode >= 5 && mode <= 20))
        listener_->RequestPage(this, GetEditMode());
}

void CVPLayerUpperLcd::ModeButtonGlobalProc(int)
{
    const int mode = Mode();
    if (mode == 2) {
        LeaveWriteModeForPage();
    } else if (mode >= 4 && mode <= 18 && writeMode_) {
        writeMode_ = false;
        LeaveWriteModeRow();
    }
    listener_->RequestPage(this, 21);
}

void CVPLayerUpperLcd::ModeButtonWriteProc(int value)
{
    if (value != 0)
        return;
    const int mode = Mode();
    if (mode == 1) {
        listener_->RequestPage(this, 2);
        if (core_->getBank() >= 3)
            showRam1Pending_ = true;
    } else if (mode == 3) {
        cameFromPerfEdit_ = true;
        listener_->RequestPage(this, 2);
        if (fields_[kBankField].GetValue() >= 3)
            showRam1Pending_ = true;
    } else if (IsPatchPageMode(mode)) {
        OpenPatchWriteList(-1, -1);
    } else if (mode == 20) {
        OpenWaveSeqWriteList(-1, -1);
    }
    EnableLiveUpdates(false);
    buttons_[kWrite].SetValue(1, true);
    writeMode_ = true;
    buttons_[kFile].Hide(false);
    buttons_[kPreview].Hide(false);
    buttons_[kOk].Show(false);
    buttons_[kCancel].Show(false);
    // MIDI program change and bank select could replace the performance being written.
    {
        CBrnLockGuard guard(core_->EngineLock());
        engine_->SetProgramChangeBlock(0);
    }
    Redraw(false);
}

void CVPLayerUpperLcd::ModeButtonFileProc(int value)
{
    if (value != 0)
        return;
    buttons_[kFile].SetValue(1, true);
    writeMode_ = false;
    for (int i : {kWrite, kFile, kPreview})
        buttons_[static_cast<std::size_t>(i)].Hide(false);
    for (int i : {kLoad, kSave, kImport, kCancel})
        buttons_[static_cast<std::size_t>(i)].Show(false);
    SetFileMode(true);
    Redraw(false);
}

void CVPLayerUpperLcd::ModeButtonPreviewProc(int value)
{
    if (value == 0) {
        buttons_[kPreview].SetValue(1, true);
        SetPreviewPlaying(1);
        core_->loadPhrase(GetPreviewPhrase());
        core_->startPhrase();
    } else if (value == 1) {
        buttons_[kPreview].SetValue(0, true);
        SetPreviewPlaying(0);
        core_->stopPhrase();
    }
}

// The file row: the Load and Save menus open at their buttons and lead to the
// editor's file dialogs.
void CVPLayerUpperLcd::ModeButtonLoadProc(int)
{
    const L::Point at = L::kModeButtons[kLoad].at;
    const int choice = loadMenu_.Track(L::kUpperLcd.x + at.x, L::kUpperLcd.y + at.y, GetWindow());
    if (choice < 0 || choice > 3 || editor_ == nullptr)
        return;
    editor_->OpenBankFileDialog(choice - 1);
    LeaveFileModeRow();
    editor_->RedrawAll(false);
}

void CVPLayerUpperLcd::ModeButtonSaveProc(int)
{
    const L::Point at = L::kModeButtons[kSave].at;
    const int choice = saveMenu_.Track(L::kUpperLcd.x + at.x, L::kUpperLcd.y + at.y, GetWindow());
    if (editor_ == nullptr)
        return;
    if (choice >= 0 && choice <= 3) {
        EnableLiveUpdates(false);
        editor_->SaveBankFileDialog(choice - 1);
        LeaveFileModeRow();
        EnableLiveUpdates(true);
        Redraw(false);
    } else if (choice == 5) {
        char caption[64] = {};
        core_->getEffectName(caption, sizeof caption);
        caption[sizeof caption - 1] = '\0';
        void* owner = GetWindow() != nullptr ? GetWindow()->GetHandle() : nullptr;
        if (ShowMessageBox("Are you sure to overwrite the default bank?", caption, owner, 2, 2) == 1 &&
            !core_->saveDefaultBank())
            ShowMessageBox("Failed to save the default bank.", caption, owner, 0, 0);
    }
}

void CVPLayerUpperLcd::ModeButtonImportProc(int)
{
    if (editor_ == nullptr)
        return;
    editor_->ImportSysExDialog();
    LeaveFileModeRow();
    editor_->RedrawAll(false);
}

void CVPLayerUpperLcd::ModeButtonSaveProgramProc(int)
{
    if (editor_ == nullptr)
        return;
    editor_->SaveProgramFileDialog();
    LeaveFileModeRow();
    Redraw(false);
}

// ---- Writing ----

void CVPLayerUpperLcd::OpenPatchWriteList(int bank, int number)
{
    const int c = core_->getBank(), p = core_->getProgram(), part = GetCurrentPart();
    {
        CBrnLockGuard guard(core_->EngineLock());
        if (bank < 0)
            bank = engine_->GetPartParam(c, p, part, 0);
        if (number < 0)
            number = engine_->GetPartParam(c, p, part, 1);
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

void CVPLayerUpperLcd::OpenWaveSeqWriteList(int bank, int number)
{
    int waveBank = 0, wave = 0;
    GetOscWave(&waveBank, &wave);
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

void CVPLayerUpperLcd::RequestWriteList(int kind, int bank, int slots, int number)
{
    ListRequest request;
    request.client = this;
    request.kind = kind;
    request.bankCount = kRamBanks;
    request.bank = bank;
    request.itemCount = slots;
    request.selectedItem = number;
    for (std::int32_t& state : request.buttonStates)
        state = kWriteListButtonState;
    editor_->RequestList(request);
}

bool CVPLayerUpperLcd::WritePatch(int bank, int number)
{
    const int c = core_->getBank(), p = core_->getProgram(), part = GetCurrentPart();
    bool stored;
    {
        CBrnLockGuard guard(core_->EngineLock());
        stored = engine_->StorePartPatch(bank, number);
        if (stored) {
            engine_->SetPartParam(c, p, part, 0, bank);
            engine_->SetPartParam(c, p, part, 1, number);
        }
    }
    editor_->RedrawAll(false);
    return stored;
}

bool CVPLayerUpperLcd::WriteWaveSeq(int bank, int number)
{
    const int c = core_->getBank(), p = core_->getProgram(), part = GetCurrentPart(), osc = GetCurrentOsc();
    bool stored;
    {
        CBrnLockGuard guard(core_->EngineLock());
        const int patchBank = engine_->GetPartParam(c, p, part, 0);
        const int patch = engine_->GetPartParam(c, p, part, 1);
        const int waveBank = engine_->GetWaveParam(patchBank, patch, osc, 2);
        const int wave = engine_->GetWaveParam(patchBank, patch, osc, 3);
        stored = engine_->StoreWaveSeqEdit(bank, number);
        if (stored) {
            if (waveBank != bank)
                engine_->SetWaveParam(patchBank, patch, osc, 2, bank);
            if (wave != number)
                engine_->SetWaveParam(patchBank, patch, osc, 3, number);
        }
    }
    editor_->RedrawAll(false);
    return stored;
}

// A failed store is told and the write stays open, so the user can choose
// another slot or cancel; the store changed nothing.
void CVPLayerUpperLcd::ReportStoreFailure(const char* what, int bank, int number)
{
    char caption[64] = {};
    if (!core_->getEffectName(caption, static_cast<int>(sizeof caption)) || caption[0] == '\0')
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
    CBrnWindow* window = GetWindow();
    ShowMessageBox(text, caption, window != nullptr ? window->GetHandle() : nullptr, 0, 4);
}

void CVPLayerUpperLcd::EndWrite()
{
    writeMode_ = false;
    LeaveWriteModeRow();
    Redraw(false);
    EnableLiveUpdates(true);
}

bool CVPLayerUpperLcd::IsWriteList(const CVPLayerList* list)
{
    return list != nullptr &&
           (list->GetKind() == CVPLayerList::kPatchWrite || list->GetKind() == CVPLayerList::kWaveSeqWrite);
}

bool CVPLayerUpperLcd::ConfirmListTarget(CVPLayerList* list, int bank, int entry)
{
    const bool patch = list->GetKind() == CVPLayerList::kPatchWrite;
    if (!(patch ? WritePatch(bank, entry) : WriteWaveSeq(bank, entry))) {
        ReportStoreFailure(patch ? "patch" : "wave sequence", bank, entry);
        return false;
    }
    // The list closes at the next idle.
    editor_->requestedListKind = -1;
    return true;
}

void CVPLayerUpperLcd::ModeButtonOkProc(int)
{
    const int mode = Mode();
    if (!writeMode_)
        return;
    if (mode == 2) {
        const int n = fields_[kNumberField].GetValue() / L::kUpperNumberScale;
        const int b = fields_[kBankField].GetValue();
        bool stored;
        {
            CBrnLockGuard guard(core_->EngineLock());
            stored = engine_->StorePerformance(b, n);
        }
        editor_->RedrawAll(false);
        if (!stored) {
            ReportStoreFailure("performance", b, n);
            return;
        }
        // The stored copy becomes the current program.
        if (core_->getBank() != b || core_->getProgram() != n) {
            core_->setBank(b);
            core_->setProgram(n);
        }
        listener_->RequestPage(this, cameFromPerfEdit_ ? 3 : 1);
        cameFromPerfEdit_ = false;
        EnableReadOnlyBankItems(true);
    } else if (IsPatchPageMode(mode) || mode == 20) {
        // The write list opens at the editor's idle after Write: until it
        // exists there is no target to confirm.
        auto* list = dynamic_cast<CVPLayerList*>(editor_->GetList());
        const int kind = IsPatchPageMode(mode) ? CVPLayerList::kPatchWrite : CVPLayerList::kWaveSeqWrite;
        if (list == nullptr || list->GetKind() != kind || list->GetClient() != this)
            return;
        if (!ConfirmListTarget(list, list->GetCurrentBank(), list->GetSelectedItem()))
            return;
    } else {
        Trace("CVPLayerUpperLcd: OK in write mode on a page without a write");
        return;
    }
    EndWrite();
}

void CVPLayerUpperLcd::ModeButtonCancelProc(int)
{
    if (writeMode_) {
        const int mode = Mode();
        if (mode == 2) {
            writeMode_ = false;
            listener_->RequestPage(this, cameFromPerfEdit_ ? 3 : 1);
            cameFromPerfEdit_ = false;
            EnableReadOnlyBankItems(true);
            LeaveWriteModeRow();
        } else if (IsPatchPageMode(mode) || mode == 20) {
            writeMode_ = false;
            editor_->requestedListKind = -1;
            LeaveWriteModeRow();
        } else {
            Trace("CVPLayerUpperLcd: Cancel in write mode on a page without a write");
            return;
        }
    } else {
        LeaveFileModeRow();
    }
    Redraw(false);
    EnableLiveUpdates(true);
}

// ---- The write lists' client ----

void CVPLayerUpperLcd::OnBankSelected(CVPLayerList* list, int bank)
{
    if (IsWriteList(list))
        list->SelectBank(bank);
}

void CVPLayerUpperLcd::OnItemPressed(CVPLayerList* list, int bank, int entry)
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

void CVPLayerUpperLcd::OnListCancelled(CVPLayerList* list)
{
    if (IsWriteList(list))
        editor_->requestedListKind = -1;
}

void CVPLayerUpperLcd::OnTargetConfirmed(CVPLayerList* list)
{
    if (IsWriteList(list) && writeMode_)
        ConfirmListTarget(list, list->GetCurrentBank(), list->GetSelectedItem());
}

void CVPLayerUpperLcd::OnListButton(CVPLayerList* list, int button, int bank, int entry)
{
    // Button 1 is also a double click on an entry; the others stay disabled.
    if (!IsWriteList(list) || button != 1 || !writeMode_)
        return;
    if (entry >= 0)
        list->SelectItem(entry);
    ConfirmListTarget(list, bank, entry);
}

void CVPLayerUpperLcd::FillItems(CVPLayerList* list, int bank)
{
    if (!IsWriteList(list))
        return;
    const bool patch = list->GetKind() == CVPLayerList::kPatchWrite;
    const int count = patch ? kPatchSlots : kWaveSeqSlots;
    for (int i = 0; i < count; ++i) {
        char name[16] = {};
        {
            CBrnLockGuard guard(core_->EngineLock());
            if (patch)
                engine_->GetStoredPatchName(bank, i, name);
            else
                engine_->GetWaveListName(bank, i, name);
        }
        name[15] = '\0';
        char text[CVPLayerList::kEntrySize];
        std::snprintf(text, sizeof text, "%03d:%s", i, name);
        list->SetItemText(i, text);
    }
}

void CVPLayerUpperLcd::OnListClosed(CVPLayerList* list)
{
    if (IsWriteList(list))
        ModeButtonCancelProc(static_cast<int>(0x80000000u));
}

// ---- Input ----

bool CVPLayerUpperLcd::ShowPhraseMenu()
{
    const int selected = GetPreviewPhrase();
    phraseMenu_.CheckAll(false);
    if (selected >= 0)
        phraseMenu_.CheckItem(selected, true);
    const int choice = phraseMenu_.Track(L::kPhraseMenuAt.x, L::kPhraseMenuAt.y, GetWindow());
    if (choice < 0 || choice == selected)
        return true;
    SetPreviewPhrase(choice);
    core_->loadPhrase(choice);
    if (buttons_[kPreview].GetValue() != 0)
        core_->startPhrase();
    return true;
}

bool CVPLayerUpperLcd::OnLButtonDown(CBrnMouse*, int, int, int)
{
    ApplyPendingChange();
    return false;
}

bool CVPLayerUpperLcd::OnRButtonDown(CBrnMouse*, int x, int y, int)
{
    const L::Rect& zone = L::kPreviewMenuRightZone;
    if (!zone.Contains(x, y) || writeMode_ || GetFileMode())
        return false;
    return ShowPhraseMenu();
}

bool CVPLayerUpperLcd::OnLButtonDown(CBrnControl* control, int x, int y, int modifiers)
{
    if (Mode() != 2 && (modifiers & kCtrl) != 0) {
        RevertControlValue(control, -1);
        return true;
    }
    if (control == &buttons_[kPreview])
        return L::kPreviewMenuTab.Contains(x, y) && ShowPhraseMenu();
    if (control == &fields_[kBankField]) {
        const int current = fields_[kBankField].GetValue();
        bankMenu_.CheckAll(false);
        bankMenu_.CheckItem(BankMenuPosition(current), true);
        const BrnRect& layer = GetRect();
        const int id = bankMenu_.TrackCommand(layer.left + L::kUpperBankField.x, layer.top + L::kUpperBankField.y,
                                              GetWindow());
        if (id > 0 && id - 1 != current) {
            if (Mode() == 2) {
                editor_->ShowBank(id - 1);
                editor_->ShowProgramNumber(fields_[kNumberField].GetValue() / L::kUpperNumberScale);
            } else {
                core_->setBank(id - 1);
                core_->setProgram(core_->getProgram());
            }
        }
        return true;
    }
    return false;
}

// The volume drag is one host gesture, closed however it ends: release, lost
// capture, or the field destroyed with the editor.
void CVPLayerUpperLcd::OnBeginEdit(CBrnControl* control)
{
    if (control == &fields_[kVolumeField] && core_ != nullptr)
        core_->beginEdit(0, 0);
}

void CVPLayerUpperLcd::OnEndEdit(CBrnControl* control)
{
    if (control == &fields_[kVolumeField] && core_ != nullptr)
        core_->endEdit(0, 0);
}

bool CVPLayerUpperLcd::OnLButtonDblClk(CBrnControl* control, int, int, int modifiers)
{
    if (control == &fields_[kNumberField] || control == &fields_[kVolumeField]) {
        static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
        return true;
    }
    if (control == &fields_[kNameField]) {
        if (Mode() != 2 && (modifiers & kCtrl) == 0)
            fields_[kNameField].BeginEdit(nullptr);
        return true;
    }
    return false;
}

void CVPLayerUpperLcd::OnValueChanged(CBrnControl* control, int value)
{
    if (control == nullptr)
        return;
    if (control->GetId() == kModeButtonId) {
        switch (control->GetUserIndex()) {
        case kSelect: ModeButtonSelectProc(value); break;
        case kEdit: ModeButtonEditProc(value); break;
        case kGlobal: ModeButtonGlobalProc(value); break;
        case kWrite: ModeButtonWriteProc(value); break;
        case kFile: ModeButtonFileProc(value); break;
        case kPreview: ModeButtonPreviewProc(value); break;
        case kLoad: ModeButtonLoadProc(value); break;
        case kSave: ModeButtonSaveProc(value); break;
        case kImport: ModeButtonImportProc(value); break;
        case kOk: ModeButtonOkProc(value); break;
        case kCancel: ModeButtonCancelProc(value); break;
        default: break;
        }
        return;
    }
    if (control == &fields_[kNumberField]) {
        const int n = value / L::kUpperNumberScale;
        if (n != shownNumber_)
            SelectProgramNumber(n);
    } else if (control == &fields_[kVolumeField]) {
        const int v = value / L::kUpperVolumeScale;
        core_->setParameterAutomated(0, 0, IndexToNormalized(v, 100, 0), 0);
        ShowVolume(v);
    }
}

void CVPLayerUpperLcd::OnTextEntered(CBrnControl* control, const char* text)
{
    if (text == nullptr)
        return;
    if (control == &fields_[kNumberField]) {
        const long n = std::strtol(text, nullptr, 10);
        SelectProgramNumber(n < 0 ? 0 : (n > 49 ? 49 : static_cast<int>(n)));
    } else if (control == &fields_[kNameField]) {
        core_->setProgramName(text);
        fields_[kNameField].SetText(text, true);
        std::strncpy(name_, text, 15);
        name_[15] = '\0';
    } else if (control == &fields_[kVolumeField]) {
        const long n = std::strtol(text, nullptr, 10);
        const int v = n < 0 ? 0 : (n > 99 ? 99 : static_cast<int>(n));
        core_->setParameterAutomated(0, 0, IndexToNormalized(v, 100, 0), 0);
        ShowVolume(v);
    }
}

// ---- Notifications ----

void CVPLayerUpperLcd::OnPerformanceChanged(int, int, bool edited)
{
    fields_[kEditedMark].SetText(edited ? "*" : " ", true);
}

void CVPLayerUpperLcd::OnMasterVolumeChanged()
{
    ShowVolume(NormalizedToIndexCentered(MasterLevel(), 100, 0));
}

void CVPLayerUpperLcd::OnPartParamChanged(int, int, int) { UpdateWriteButton(); }

void CVPLayerUpperLcd::OnParameterChanged(CBrnAudioPlugin*, int group, int index, float value, int)
{
    if (group == 0 && index == 0) {
        hostVolume_.store(NormalizedToIndexCentered(value, 100, 0));
        Redraw(false);
    }
}

void CVPLayerUpperLcd::ApplyProgramChanged(int program)
{
    CVPLayerBase::ApplyProgramChanged(program);
    DropTextFocus();
    UpdateWriteButton();
    shownNumber_ = program;
    Redraw(false);
}

void CVPLayerUpperLcd::ApplyProgramNameChanged()
{
    CVPLayerBase::ApplyProgramNameChanged();
    char name[16] = {};
    ReadName(core_->getBank(), core_->getProgram(), name, 0);
    std::memcpy(name_, name, 15);
    CVPEditorBase::TrimTrailingBlanks(name, 15);
    fields_[kNameField].SetText(name, true);
}

void CVPLayerUpperLcd::ApplyBankChanged(int bank)
{
    CVPLayerBase::ApplyBankChanged(bank);
    if (Mode() != 2)
        RefreshPerformanceFields();
}
