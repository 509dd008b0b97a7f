#include "CVPEditPerfPatchList.h"

#include "CVPLayerEditPerf.h"
#include "PerfEditFields.h"
#include "PerfEditParams.h"
#include "PerfEditTexts.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"

#include <algorithm>
#include <cstdio>
#include <new>

using namespace perfedit;
using L = CVPPanelLayout;

namespace {

constexpr int kPatchEntries = kLastPatch + 2;  // "No Patch" and 35 patches
constexpr int kBankCount = 18;
constexpr int kAuditionKey = 60;
constexpr int kAuditionVelocity = 127;

}  // namespace

CVPEditPerfPatchList::CVPEditPerfPatchList(CVPLayerEditPerf& page) : page_(page) {}

// --- The list button -------------------------------------------------------------------------

bool CVPEditPerfPatchList::CreateButton()
{
    listButton_ = new (std::nothrow) CBrnCtrlButton();
    if (listButton_ == nullptr)
        return false;
    BrnButtonParam button;
    button.x = L::kPerfListButton.at.x;
    button.y = L::kPerfListButton.at.y;
    button.bitmap = page_.GetBitmap(L::kPerfListButton.bitmap);
    button.states = 3;
    if (!listButton_->Create(&button, kListButtonId, 0))
        return false;
    page_.AddPageControl(listButton_);
    return true;
}

void CVPEditPerfPatchList::DestroyButton() { page_.DropControl(listButton_); }

void CVPEditPerfPatchList::OnButtonChanged(int value)
{
    if (page_.editor_ == nullptr)
        return;
    if ((value & 1) != 0) {
        page_.editor_->requestedListKind = -1;
        return;
    }
    ListRequest request;
    request.client = &page_;
    request.kind = CVPLayerList::kPatch;
    request.bankCount = kBankCount;
    request.bank = std::clamp(page_.ReadPartParam(page_.currentPart_, kBankParam), 0, kBankCount - 1);
    request.itemCount = kPatchEntries;
    const int patch = page_.ReadPartParam(page_.currentPart_, kPatchParam);
    request.selectedItem = IsPatch(patch) ? patch + 1 : 0;
    request.buttonStates[0] = request.buttonStates[1] = CVPLayerList::kDisabled;
    request.buttonStates[2] = CVPLayerList::kUsable;
    page_.editor_->RequestList(request);
}

// --- The patch list ------------------------------------------------------------------------------

CVPLayerList* CVPEditPerfPatchList::OpenPatchList() const
{
    if (page_.editor_ == nullptr || page_.editor_->GetListKind() != CVPLayerList::kPatch)
        return nullptr;
    return dynamic_cast<CVPLayerList*>(page_.editor_->GetList());
}

void CVPEditPerfPatchList::SyncPatchList(int entry)
{
    CVPLayerList* list = OpenPatchList();
    if (list == nullptr)
        return;
    const int bank = page_.ReadPartParam(page_.currentPart_, kBankParam);
    const int patch = page_.ReadPartParam(page_.currentPart_, kPatchParam);
    if (entry == 255)
        entry = IsPatch(patch) ? patch : -1;
    list->SelectBank(bank);
    list->SelectItem(entry + 1);
    const int state = entry == patch ? CVPLayerList::kDisabled : CVPLayerList::kUsable;
    list->SetButtonState(0, state);
    list->SetButtonState(1, state);
}

void CVPEditPerfPatchList::FillItems(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    list->SetItemCount(kPatchEntries);
    list->SetItemText(0, kListNoPatch);
    char name[16] = {};
    char text[CVPLayerList::kEntrySize];
    for (int patch = 0; patch <= kLastPatch; ++patch) {
        bool named = false;
        page_.WriteLocked([&](CVpHost& engine) { named = engine.GetPatchName(bank, patch, name, 0); });
        std::snprintf(text, sizeof text, "%03d:%.15s", patch, named ? name : "");
        list->SetItemText(patch + 1, text);
    }
}

void CVPEditPerfPatchList::OnBankSelected(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    const int partBank = page_.ReadPartParam(page_.currentPart_, kBankParam);
    const int patch = page_.ReadPartParam(page_.currentPart_, kPatchParam);
    list->SelectBank(bank);
    list->SelectItem(bank == partBank ? (IsPatch(patch) ? patch + 1 : 0) : -1);
    if (list == OpenPatchList()) {
        list->SetButtonState(0, CVPLayerList::kDisabled);
        list->SetButtonState(1, CVPLayerList::kDisabled);
    }
    if (bank != partBank)
        list->Redraw(false);
}

void CVPEditPerfPatchList::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (list == nullptr)
        return;
    list->SelectItem(entry);
    if (list == OpenPatchList()) {
        const bool same = bank == page_.ReadPartParam(page_.currentPart_, kBankParam) &&
                          entry - 1 == page_.ReadPartParam(page_.currentPart_, kPatchParam);
        list->SetButtonState(0, same ? CVPLayerList::kDisabled : CVPLayerList::kUsable);
        list->SetButtonState(1, same ? CVPLayerList::kDisabled : CVPLayerList::kUsable);
    }
    if (entry >= 1 && entry <= kLastPatch + 1)
        StartAudition(bank, entry - 1);
}

void CVPEditPerfPatchList::StartAudition(int bank, int patch)
{
    if (page_.EngineLock() == nullptr)
        return;
    // One audition at a time: a new start ends the one before.
    if (auditioning_)
        StopAudition();
    page_.EnableLiveUpdates(false);
    page_.WriteLocked([&](CVpHost& engine) { engine.AuditionPatch(bank, patch, kAuditionKey, kAuditionVelocity); });
    auditioning_ = true;
}

// The list's release sends it even when nothing was started (entry 0), which
// leaves the performance restored either way.
void CVPEditPerfPatchList::StopAudition()
{
    auditioning_ = false;
    page_.EnableLiveUpdates(true);
    page_.WriteLocked([](CVpHost& engine) { engine.AuditionPatch(0, 0, kAuditionKey, 0); });
}

void CVPEditPerfPatchList::OnListButton(int button, int bank, int entry)
{
    if (button < 0 || button > 2)
        return;
    if (button <= 1) {
        page_.WritePartParam(page_.currentPart_, kBankParam, bank);
        page_.WritePartParam(page_.currentPart_, kPatchParam, page_.ClampValue(entry - 1, -1, kLastPatch));
        page_.Redraw(false);
    }
    if (button >= 1 && page_.editor_ != nullptr)
        page_.editor_->requestedListKind = -1;
}

void CVPEditPerfPatchList::OnListCancelled()
{
    if (page_.editor_ != nullptr)
        page_.editor_->requestedListKind = -1;
}

void CVPEditPerfPatchList::OnListOpened()
{
    if (listButton_ != nullptr)
        listButton_->SetValue(1, true);
}

void CVPEditPerfPatchList::OnListClosed()
{
    if (listButton_ != nullptr)
        listButton_->SetValue(0, true);
}
