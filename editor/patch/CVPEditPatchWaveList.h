// The wave list of the patch pages: the page asks the editor for it on the
// current oscillator's wave, fills it with a bank's wave names, keeps it on
// that wave while the row or the patch changes, gives the chosen wave to the
// current oscillator and sounds the wave pressed in it (one at a time, with
// the live updates held while it sounds).
//
// Part of the patch page (CVPLayerEditPatch): the page stays the list's client
// and hands it the list's calls.
#pragma once

class CVPLayerEditPatch;
class CVPLayerList;

class CVPEditPatchWaveList {
public:
    explicit CVPEditPatchWaveList(CVPLayerEditPatch& page);
    CVPEditPatchWaveList(const CVPEditPatchWaveList&) = delete;
    CVPEditPatchWaveList& operator=(const CVPEditPatchWaveList&) = delete;

    // Odd: the list is open and closes; even: it opens on the current wave.
    void OpenWaveList(int value);
    // The open list follows the current oscillator's wave.
    void RefreshWaveList();

    // --- The list's calls -----------------------------------------------------------------
    void OnBankSelected(CVPLayerList* list, int bank);
    void OnItemPressed(CVPLayerList* list, int bank, int entry);
    void OnItemReleased();
    void OnListCancelled();
    void OnListButton(int button, int bank, int entry);
    void FillItems(CVPLayerList* list, int bank);
    void OnListOpened();
    void OnListClosed();

    // --- Audition ----------------------------------------------------------------------------
    void AuditionWave(int bank, int entry);
    void StopAudition();
    bool IsAuditioning() const { return auditioning_; }

private:
    void RequestWaveList(int bank, int entry);
    void SetWaveListApplyState();
    void SetOscWave(int osc, int bank, int entry);
    CVPLayerList* OpenList() const;
    void ClearListRequest();

    CVPLayerEditPatch& page_;
    bool auditioning_ = false;
};
