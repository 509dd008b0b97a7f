#include "CVPEditPatchWaveList.h"

#include "CVPLayerEditPatch.h"
#include "PatchEditParams.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "engine/CVpHost.h"

#include <cstdio>

using namespace patchedit;

namespace {

constexpr int kWaveSeqListKind = CVPLayerList::kWaveSeq;

}  // namespace

CVPEditPatchWaveList::CVPEditPatchWaveList(CVPLayerEditPatch& page) : page_(page) {}

CVPLayerList* CVPEditPatchWaveList::OpenList() const
{
    if (page_.editor_ == nullptr)
        return nullptr;
    auto* list = dynamic_cast<CVPLayerList*>(page_.editor_->GetList());
    return list != nullptr && list->GetKind() == kWaveSeqListKind ? list : nullptr;
}

void CVPEditPatchWaveList::ClearListRequest()
{
    if (page_.editor_ != nullptr)
        page_.editor_->requestedListKind = -1;
}

void CVPEditPatchWaveList::OpenWaveList(int value)
{
    if (value % 2 != 0)
        ClearListRequest();
    else
        RequestWaveList(-1, -1);
}

void CVPEditPatchWaveList::RequestWaveList(int bank, int entry)
{
    if (page_.editor_ == nullptr)
        return;
    int b = 0, n = 0;
    page_.GetOscWave(page_.GetCurrentRow(), &b, &n);
    ListRequest request;
    request.client = &page_;
    request.kind = kWaveSeqListKind;
    request.bankCount = CVPLayerList::kBankButtons;
    request.bank = bank < 0 ? b : bank;
    request.itemCount = CVPLayerEditPatch::WaveEntryCount(request.bank, true);
    request.selectedItem = entry < 0 ? n : entry;
    request.buttonStates[0] = CVPLayerList::kDisabled;
    request.buttonStates[1] = CVPLayerList::kDisabled;
    request.buttonStates[2] = CVPLayerList::kUsable;
    page_.editor_->RequestList(request);
}

void CVPEditPatchWaveList::OnListOpened() { page_.SetGroupButtonState(CVPLayerEditPatch::kListButton, 1, true); }

void CVPEditPatchWaveList::OnListClosed() { page_.SetGroupButtonState(CVPLayerEditPatch::kListButton, 0, true); }

void CVPEditPatchWaveList::FillItems(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    const int count = CVPLayerEditPatch::WaveEntryCount(bank, true);
    if (list->GetItemCount() != count)
        list->SetItemCount(count);
    page_.WriteLocked([&](CVpHost& engine) {
        char name[kWaveNameLength + 1];
        char text[CVPLayerList::kEntrySize];
        for (int i = 0; i < count; ++i) {
            name[0] = '\0';
            if (!engine.GetWaveName(bank, i, name, 0))
                name[0] = '\0';
            std::snprintf(text, sizeof text, "%03d:%s", i, name);
            list->SetItemText(i, text);
        }
    });
}

void CVPEditPatchWaveList::OnBankSelected(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    int b = 0, n = 0;
    page_.GetOscWave(page_.GetCurrentRow(), &b, &n);
    if (bank <= kLastRamBank)
        list->SetTopItem(0);
    list->SetItemCount(CVPLayerEditPatch::WaveEntryCount(bank, true));
    list->SelectBank(bank);
    list->SelectItem(bank == b ? n : -1);
    if (list->GetKind() == kWaveSeqListKind) {
        list->SetButtonState(0, CVPLayerList::kDisabled);
        list->SetButtonState(1, CVPLayerList::kDisabled);
    }
    if (bank != b)
        list->Redraw(false);
}

void CVPEditPatchWaveList::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (list == nullptr)
        return;
    list->SelectItem(entry);
    int b = 0, n = 0;
    page_.GetOscWave(page_.GetCurrentRow(), &b, &n);
    const int state = bank == b && entry == n ? CVPLayerList::kDisabled : CVPLayerList::kUsable;
    list->SetButtonState(0, state);
    list->SetButtonState(1, state);
    AuditionWave(bank, entry);
}

void CVPEditPatchWaveList::OnItemReleased() { StopAudition(); }

void CVPEditPatchWaveList::OnListCancelled() { ClearListRequest(); }

void CVPEditPatchWaveList::OnListButton(int button, int bank, int entry)
{
    if (button < 0)
        return;
    if (button == 0 || button == 1) {
        SetOscWave(page_.GetCurrentOsc(), bank, entry);
        // The applied entry is now the oscillator's own wave: nothing left to apply.
        SetWaveListApplyState();
        if (entry <= kLastSequence)
            page_.ResetEditState();
        page_.Redraw(false);
    }
    if (button == 1 || button == 2)
        ClearListRequest();
}

void CVPEditPatchWaveList::SetOscWave(int osc, int bank, int entry)
{
    page_.WriteLocked([&](CVpHost& engine) {
        int patchBank = 0, patch = 0;
        page_.GetPartPatch(&patchBank, &patch);
        engine.SetWaveParam(patchBank, patch, osc, kWaveBankParam, bank);
        engine.SetWaveParam(patchBank, patch, osc, kWaveNumberParam, entry);
    });
}

// The open list follows the current oscillator's wave, in that bank's own
// entries (a card bank is never shown as another bank's list).
void CVPEditPatchWaveList::RefreshWaveList()
{
    CVPLayerList* list = OpenList();
    if (list == nullptr)
        return;
    int b = 0, n = 0;
    page_.GetOscWave(page_.GetCurrentRow(), &b, &n);
    if (b < 0 || b >= CVPLayerList::kBankButtons)
        return;
    const int count = CVPLayerEditPatch::WaveEntryCount(b, true);
    const bool bankChanged = list->GetCurrentBank() != b;
    list->SetItemCount(count);
    list->SelectBank(b);
    list->SelectItem(n >= 0 && n < count ? n : -1);
    if (b <= kLastRamBank)
        list->SetTopItem(0);
    SetWaveListApplyState();
    if (bankChanged)
        list->Redraw(false);
}

void CVPEditPatchWaveList::SetWaveListApplyState()
{
    CVPLayerList* list = OpenList();
    if (list == nullptr)
        return;
    int b = 0, n = 0;
    page_.GetOscWave(page_.GetCurrentRow(), &b, &n);
    const bool current = list->GetCurrentBank() == b && list->GetSelectedItem() == n;
    const int state = current ? CVPLayerList::kDisabled : CVPLayerList::kUsable;
    list->SetButtonState(0, state);
    list->SetButtonState(1, state);
}

// --- Audition -----------------------------------------------------------------------------------

void CVPEditPatchWaveList::AuditionWave(int bank, int entry)
{
    // One wave at a time: a press that was never released ends here.
    if (auditioning_)
        StopAudition();
    page_.EnableLiveUpdates(false);
    page_.WriteLocked([&](CVpHost& engine) { engine.AuditionWave(bank, entry, 60, 127); });
    auditioning_ = true;
}

void CVPEditPatchWaveList::StopAudition()
{
    auditioning_ = false;
    page_.EnableLiveUpdates(true);
    page_.WriteLocked([&](CVpHost& engine) { engine.AuditionWave(0, 0, 60, 0); });
}
