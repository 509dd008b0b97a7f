#include "CVPEditWaveSeqWaveList.h"

#include "CVPLayerEditWaveSeq.h"
#include "WaveSeqEditParams.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/ListRequest.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"

#include <cstdio>

using namespace waveseqedit;

CVPEditWaveSeqWaveList::CVPEditWaveSeqWaveList(CVPLayerEditWaveSeq& page) : page_(page) {}

CVPLayerList* CVPEditWaveSeqWaveList::OpenList() const
{
    if (page_.editor_ == nullptr || page_.editor_->GetListKind() != CVPLayerList::kWave)
        return nullptr;
    return dynamic_cast<CVPLayerList*>(page_.editor_->GetList());
}

bool CVPEditWaveSeqWaveList::IsInsertMode() const
{
    return OpenList() != nullptr && page_.editor_->GetWaveReplaceMode() == 0;
}

bool CVPEditWaveSeqWaveList::IsReplaceMode() const
{
    return OpenList() != nullptr && page_.editor_->GetWaveReplaceMode() == 1;
}

void CVPEditWaveSeqWaveList::OpenWaveListForSteps()
{
    CVPEditorBase* editor = page_.editor_;
    if (editor == nullptr)
        return;
    const int count = page_.GetStepCount();
    int entry = page_.GetStepParam(page_.GetCurrentStep(), kStepWave) - wavebanks::kFirstWave;
    if (count <= 0) {
        editor->SetWaveReplaceMode(0);
        entry = 0;
    } else if (count >= kMaxSteps) {
        editor->SetWaveReplaceMode(1);
    }
    if (entry < 0 || entry > 483)
        entry = 0;
    const int reference = page_.selection_.LastSelected(page_.GetCurrentStep());
    int bank = page_.GetStepParam(reference, kStepBank);
    if (bank < wavebanks::kFirstCardCode || bank > wavebanks::kLastCardCode)
        bank = wavebanks::kRomCode;
    ListRequest request;
    request.client = &page_;
    request.kind = CVPLayerList::kWave;
    request.bankCount = 17;
    request.bank = bank;
    request.itemCount = wavebanks::ListEntries(bank);
    request.selectedItem = entry;
    request.buttonStates[0] = 2;
    request.buttonStates[1] = 2;
    request.buttonStates[2] = 0;
    editor->RequestList(request);
    page_.buttons_[2]->SetValue(1, true);
    page_.selection_.KeepCurrentStepVisible();
}

void CVPEditWaveSeqWaveList::CloseWaveList()
{
    if (IsInsertMode()) {
        page_.selection_.AdjustSelectionAfterInsertMode();
        page_.redrawPending_ = true;
    }
    if (page_.editor_ != nullptr)
        page_.editor_->requestedListKind = -1;
    page_.buttons_[2]->SetValue(0, true);
}

void CVPEditWaveSeqWaveList::OnListButton(int button, int bank, int entry)
{
    if (button < 0 || !page_.hasWaveSeq_)
        return;
    if (button <= 1) {
        const int wave = entry + wavebanks::kFirstWave;
        if (IsReplaceMode()) {
            const int count = page_.GetStepCount();
            for (int s = 0; s < count && s < kMaxSteps; ++s) {
                if (!page_.selection_.IsSelected(s))
                    continue;
                page_.WriteStep(s, kStepBank, bank);
                page_.WriteStep(s, kStepWave, wavebanks::ClampWave(bank, wave));
            }
            page_.Redraw(false);
        } else {
            page_.InsertStep(page_.selection_.AnySelected() ? page_.GetCurrentStep() : -1, wave, true, true, bank);
        }
    }
    if (button >= 1)
        CloseWaveList();
}

void CVPEditWaveSeqWaveList::FillItems(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    const int n = wavebanks::ListEntries(bank);
    char name[kLcdTextSize], text[64];
    for (int i = 0; i < n; ++i) {
        page_.WaveName(bank, i + wavebanks::kFirstWave, name);
        std::snprintf(text, sizeof text, "%03d:%s", i + wavebanks::kFirstWave, name);
        list->SetItemText(i, text);
    }
}

void CVPEditWaveSeqWaveList::OnBankSelected(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    if (bank >= wavebanks::kFirstCardCode)
        list->SetTopItem(0);
    list->SetItemCount(wavebanks::ListEntries(bank));
    list->SelectBank(bank);
    const int current = page_.GetCurrentStep();
    if (bank == page_.GetStepParam(current, kStepBank))
        list->SelectItem(page_.GetStepParam(current, kStepWave) - wavebanks::kFirstWave);
    else {
        list->SelectItem(-1);
        page_.Redraw(false);
    }
    // The apply buttons follow the selection, whatever bank the list shows.
    UpdateListApplyButtons();
}

void CVPEditWaveSeqWaveList::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (list == nullptr)
        return;
    list->SelectItem(entry);
    UpdateListApplyButtons();
    StartAudition(bank, entry + wavebanks::kFirstWave);
    listAuditioning_ = true;
}

void CVPEditWaveSeqWaveList::OnItemReleased()
{
    listAuditioning_ = false;
    StopAudition();
}

void CVPEditWaveSeqWaveList::OnListOpened() { page_.buttons_[2]->SetValue(1, true); }

void CVPEditWaveSeqWaveList::OnListClosed() { page_.buttons_[2]->SetValue(0, true); }

void CVPEditWaveSeqWaveList::RefreshWaveList()
{
    CVPLayerList* list = OpenList();
    if (list == nullptr)
        return;
    const int s = page_.selection_.AnySelected() ? page_.GetCurrentStep() : -1;
    const int bank = s >= 0 ? page_.GetStepParam(s, kStepBank) : kNone;
    const int wave = s >= 0 ? page_.GetStepParam(s, kStepWave) : kNone;
    list->SetItemCount(bank == kNone ? 484 : wavebanks::ListEntries(bank));
    if (bank != kNone && list->SelectBank(bank))
        FillItems(list, bank);
    list->SelectItem(bank == kNone ? -1 : wave - wavebanks::kFirstWave);
    list->Redraw(false);
}

void CVPEditWaveSeqWaveList::SetListApplyButtons(bool enabled)
{
    if (CVPLayerList* list = OpenList(); list != nullptr) {
        list->SetButtonState(0, enabled ? 0 : 2);
        list->SetButtonState(1, enabled ? 0 : 2);
    }
}

void CVPEditWaveSeqWaveList::UpdateListApplyButtons()
{
    if (OpenList() == nullptr)
        return;
    const int count = page_.GetStepCount();
    bool enabled = IsReplaceMode() ? count > 0 : count < kMaxSteps;
    if (count > 0 && !page_.selection_.AnySelected())
        enabled = false;
    if (!page_.hasWaveSeq_)
        enabled = false;
    SetListApplyButtons(enabled);
}

void CVPEditWaveSeqWaveList::OnWaveListModeChanged()
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    if (!page_.hasWaveSeq_)
        return;
    const int row = page_.GetCurrentStep() - sel.GetFirstStep();
    if (IsInsertMode()) {
        UpdateListApplyButtons();
        if (row >= 0 && row <= kRows)
            sel.SelectRow(row, 0, false);
        return;
    }
    UpdateListApplyButtons();
    sel.AdjustSelectionAfterInsertMode();
    if (!sel.AnySelected() && row >= 0 && row < kRows)
        sel.SelectRow(row, 0, false);
    page_.RedrawLater();
}

// --- Auditions --------------------------------------------------------------------------------

void CVPEditWaveSeqWaveList::GetSavedSeq(int* bank, int* number) const
{
    *bank = savedSeqBank_;
    *number = savedSeqNo_;
}

void CVPEditWaveSeqWaveList::StartAudition(int bank, int wave)
{
    // A new audition ends the one before it.
    EndAuditions();
    page_.EnableLiveUpdates(false);
    page_.GetPartPatch(&savedPatchBank_, &savedPatchNo_);
    page_.GetCurrentSeq(&savedSeqBank_, &savedSeqNo_);
    savedStepCount_ = page_.GetStepCount();
    page_.WriteLocked([&](CVpHost& engine) { engine.AuditionWave(bank, wave, 60, 127); });
}

void CVPEditWaveSeqWaveList::EndAuditions()
{
    if (auditioning_ || listAuditioning_) {
        auditioning_ = false;
        listAuditioning_ = false;
        StopAudition();
    }
}

void CVPEditWaveSeqWaveList::StopAudition()
{
    page_.EnableLiveUpdates(true);
    page_.WriteLocked([](CVpHost& engine) { engine.AuditionWave(0, 0, 60, 0); });
}

void CVPEditWaveSeqWaveList::AuditionStep(int step)
{
    const int count = page_.GetStepCount();
    if (!page_.GetSoloAudition() || count <= 0 || step >= count)
        return;
    const int bank = page_.GetStepParam(step, kStepBank), wave = page_.GetStepParam(step, kStepWave);
    StartAudition(bank, wave);
    auditioning_ = true;
}

bool CVPEditWaveSeqWaveList::EndStepAudition()
{
    if (!auditioning_)
        return false;
    auditioning_ = false;
    StopAudition();
    return true;
}
