// The patch list of the performance edit page: the list button asks the
// editor for it on the current part's patch ("No Patch" first, then the 35
// patches of a bank); the list follows the current part, sounds the patch
// pressed in it (one at a time, with the live updates held while it sounds)
// and gives the chosen patch to the current part.
//
// Part of the performance edit page (CVPLayerEditPerf): the page stays the
// list's client and hands it the list's calls.
#pragma once

class CBrnCtrlButton;
class CVPLayerEditPerf;
class CVPLayerList;

class CVPEditPerfPatchList {
public:
    explicit CVPEditPerfPatchList(CVPLayerEditPerf& page);
    CVPEditPerfPatchList(const CVPEditPerfPatchList&) = delete;
    CVPEditPerfPatchList& operator=(const CVPEditPerfPatchList&) = delete;

    // --- The list button --------------------------------------------------------------------
    bool CreateButton();
    void DestroyButton();
    CBrnCtrlButton* GetListButton() const { return listButton_; }
    // Odd: the list is open and closes; even: it opens on the current part's patch.
    void OnButtonChanged(int value);

    // --- The list -----------------------------------------------------------------------------
    // 255: the current part's patch.
    void SyncPatchList(int entry);
    void FillItems(CVPLayerList* list, int bank);
    void OnBankSelected(CVPLayerList* list, int bank);
    void OnItemPressed(CVPLayerList* list, int bank, int entry);
    void OnListButton(int button, int bank, int entry);
    void OnListCancelled();
    void OnListOpened();
    void OnListClosed();

    // --- Auditions ----------------------------------------------------------------------------
    void StartAudition(int bank, int patch);
    void StopAudition();
    bool IsAuditioning() const { return auditioning_; }

private:
    CVPLayerList* OpenPatchList() const;

    CVPLayerEditPerf& page_;
    CBrnCtrlButton* listButton_ = nullptr;
    bool auditioning_ = false;
};
