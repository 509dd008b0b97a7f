#include "CVPLayerUpperLcd.h"

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPLayerListener.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/CVPWaveDataNotice.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnWindow.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"

#include <cstdio>

namespace {

using L = CVPPanelLayout;

constexpr int kCtrl = 2;

// Which mode buttons the row shows after creation: the normal row.
constexpr bool kVisibleAtStart[CVPLayerUpperLcd::kModeButtons] = {true, true, true, true, true, true,
                                                                    false, false, false, false, false};

constexpr const char* kLoadItems[4] = {"Load All RAMs...", "Load RAM 1...", "Load RAM 2...", "Load RAM 3..."};
constexpr const char* kSaveItems[6] = {"Save All RAMs...", "Save RAM 1...", "Save RAM 2...", "Save RAM 3...", nullptr,
                                       "Make Current All RAMs Default"};

bool IsWritePage(int mode) { return mode == 1 || (mode >= 3 && mode <= 18) || mode == 20; }
bool IsPatchPageMode(int mode) { return mode >= 4 && mode <= 18; }

}  // namespace

CVPLayerUpperLcd::CVPLayerUpperLcd() : performance_(*this), write_(*this) {}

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
    if (!performance_.Create())
        return false;

    if (!phraseMenu_.Create() || !loadMenu_.Create() || !saveMenu_.Create())
        return false;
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
    performance_.ReadCurrentName();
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
    performance_.Destroy();
    if (title_.IsCreated())
        title_.Destroy();
    for (CBrnCtrlButton& button : buttons_)
        if (button.IsCreated())
            button.Destroy();
    return true;
}

void CVPLayerUpperLcd::OnTimer(std::uint32_t elapsed)
{
    performance_.ShowHostVolume();
    const int ms = static_cast<int>(elapsed);
    for (CBrnCtrlButton& button : buttons_)
        button.OnTick(ms);
    title_.OnTick(ms);
    performance_.Tick(ms);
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
    performance_.ShowPerformance(bank, number);
    UpdateWriteButton();
    performance_.UpdateFields();
    context->DrawCellText(L::kUpperVolumeLabel.x, L::kUpperVolumeLabel.y, "Master Volume:", 14,
                          bitmaps_[L::kUpperVolumeLabelFont], 0, 0);
    if (CVPWaveDataNotice::IsMissing(engine_))
        context->DrawCellText(L::kUpperWaveDataNote.x, L::kUpperWaveDataNote.y, CVPWaveDataNotice::kLcdNote,
                              CVPWaveDataNotice::kLcdNoteLength, bitmaps_[L::kUpperTitleFont], 0, 0);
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

void CVPLayerUpperLcd::EnableReadOnlyBankItems(bool enable) { performance_.EnableReadOnlyBankItems(enable); }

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

void CVPLayerUpperLcd::SelectProgramNumber(int number) { performance_.SelectProgramNumber(number); }

void CVPLayerUpperLcd::ShowProgramNumber(int number) { performance_.ShowProgramNumber(number); }

void CVPLayerUpperLcd::ShowBank(int bank) { performance_.ShowBank(bank); }

void CVPLayerUpperLcd::OnModeButton(int button, int value)
{
    if ((button == 0 || button == 2 || (button == 3 && (value == 0 || value == 1))) && writeMode_) {
        writeMode_ = false;
        LeaveWriteModeRow();
    }
}

bool CVPLayerUpperLcd::RevertControl(CBrnControl* control)
{
    performance_.RevertField(control);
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
            performance_.ShowRam1AtNextDraw();
    } else if (mode == 3) {
        cameFromPerfEdit_ = true;
        listener_->RequestPage(this, 2);
        if (GetField(kBankField)->GetValue() >= 3)
            performance_.ShowRam1AtNextDraw();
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

void CVPLayerUpperLcd::OpenPatchWriteList(int bank, int number) { write_.OpenPatchWriteList(bank, number); }

void CVPLayerUpperLcd::OpenWaveSeqWriteList(int bank, int number) { write_.OpenWaveSeqWriteList(bank, number); }

bool CVPLayerUpperLcd::WritePatch(int bank, int number) { return write_.WritePatch(bank, number); }

bool CVPLayerUpperLcd::WriteWaveSeq(int bank, int number) { return write_.WriteWaveSeq(bank, number); }

void CVPLayerUpperLcd::EndWrite()
{
    writeMode_ = false;
    LeaveWriteModeRow();
    Redraw(false);
    EnableLiveUpdates(true);
}

void CVPLayerUpperLcd::ModeButtonOkProc(int)
{
    const int mode = Mode();
    if (!writeMode_)
        return;
    if (mode == 2) {
        const int n = GetField(kNumberField)->GetValue() / L::kUpperNumberScale;
        const int b = GetField(kBankField)->GetValue();
        bool stored;
        {
            CBrnLockGuard guard(core_->EngineLock());
            stored = engine_->StorePerformance(b, n);
        }
        editor_->RedrawAll(false);
        if (!stored) {
            write_.ReportStoreFailure("performance", b, n);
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
        if (!write_.ConfirmListTarget(list, list->GetCurrentBank(), list->GetSelectedItem()))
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

void CVPLayerUpperLcd::OnBankSelected(CVPLayerList* list, int bank) { write_.OnBankSelected(list, bank); }

void CVPLayerUpperLcd::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    write_.OnItemPressed(list, bank, entry);
}

void CVPLayerUpperLcd::OnListCancelled(CVPLayerList* list) { write_.OnListCancelled(list); }

void CVPLayerUpperLcd::OnTargetConfirmed(CVPLayerList* list) { write_.OnTargetConfirmed(list); }

void CVPLayerUpperLcd::OnListButton(CVPLayerList* list, int button, int bank, int entry)
{
    write_.OnListButton(list, button, bank, entry);
}

void CVPLayerUpperLcd::FillItems(CVPLayerList* list, int bank) { write_.FillItems(list, bank); }

void CVPLayerUpperLcd::OnListClosed(CVPLayerList* list) { write_.OnListClosed(list); }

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
    if (control == GetField(kBankField))
        return performance_.OnBankFieldDown();
    return false;
}

void CVPLayerUpperLcd::OnBeginEdit(CBrnControl* control) { performance_.OnBeginEdit(control); }

void CVPLayerUpperLcd::OnEndEdit(CBrnControl* control) { performance_.OnEndEdit(control); }

bool CVPLayerUpperLcd::OnLButtonDblClk(CBrnControl* control, int, int, int modifiers)
{
    return performance_.OnFieldDblClk(control, modifiers);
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
    performance_.OnFieldChanged(control, value);
}

void CVPLayerUpperLcd::OnTextEntered(CBrnControl* control, const char* text)
{
    performance_.OnFieldText(control, text);
}

// ---- Notifications ----

void CVPLayerUpperLcd::OnPerformanceChanged(int, int, bool edited) { performance_.OnPerformanceChanged(edited); }

void CVPLayerUpperLcd::OnMasterVolumeChanged() { performance_.OnMasterVolumeChanged(); }

void CVPLayerUpperLcd::OnPartParamChanged(int, int, int) { UpdateWriteButton(); }

void CVPLayerUpperLcd::OnParameterChanged(CBrnAudioPlugin*, int group, int index, float value, int)
{
    if (group == 0 && index == 0) {
        performance_.RecordHostVolume(value);
        Redraw(false);
    }
}

void CVPLayerUpperLcd::ApplyProgramChanged(int program)
{
    CVPLayerBase::ApplyProgramChanged(program);
    performance_.DropTextFocus();
    UpdateWriteButton();
    performance_.SetShownNumber(program);
    Redraw(false);
}

void CVPLayerUpperLcd::ApplyProgramNameChanged()
{
    CVPLayerBase::ApplyProgramNameChanged();
    performance_.ShowName();
}

void CVPLayerUpperLcd::ApplyBankChanged(int bank)
{
    CVPLayerBase::ApplyBankChanged(bank);
    if (Mode() != 2)
        performance_.RefreshPerformanceFields();
}
