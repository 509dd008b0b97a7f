// The wave list of the wave-sequence page and its auditions. The page asks the
// editor for the list on the current step's wave; in insert mode a chosen wave
// becomes a new step, in replace mode every selected step takes it. A wave
// pressed in the list, or with solo on a step pressed on the page, sounds
// until released, one at a time; while a step sounds the page keeps showing
// the sequence it showed before (the snapshot), with live updates held.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq): the page stays the
// list's client and hands it the list's calls.
#pragma once

class CVPLayerEditWaveSeq;
class CVPLayerList;

class CVPEditWaveSeqWaveList {
public:
    explicit CVPEditWaveSeqWaveList(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqWaveList(const CVPEditWaveSeqWaveList&) = delete;
    CVPEditWaveSeqWaveList& operator=(const CVPEditWaveSeqWaveList&) = delete;

    CVPLayerList* OpenList() const;
    bool IsInsertMode() const;
    bool IsReplaceMode() const;
    void OpenWaveListForSteps();
    void CloseWaveList();
    // The open list follows the current step's bank and wave.
    void RefreshWaveList();
    void UpdateListApplyButtons();
    void OnWaveListModeChanged();

    // --- The list's calls -----------------------------------------------------------------
    void OnBankSelected(CVPLayerList* list, int bank);
    void OnItemPressed(CVPLayerList* list, int bank, int entry);
    void OnItemReleased();
    void OnListButton(int button, int bank, int entry);
    void FillItems(CVPLayerList* list, int bank);
    void OnListOpened();
    void OnListClosed();

    // --- Auditions ---------------------------------------------------------------------------
    // With solo on, sounds the step's wave.
    void AuditionStep(int step);
    // Ends a step audition; true when one sounded.
    bool EndStepAudition();
    // Ends whatever sounds (the page closes).
    void EndAuditions();
    bool IsAuditioning() const { return auditioning_; }
    // The sequence and its step count when the step audition started.
    void GetSavedSeq(int* bank, int* number) const;
    int GetSavedStepCount() const { return savedStepCount_; }

private:
    void SetListApplyButtons(bool enabled);
    void StartAudition(int bank, int wave);
    void StopAudition();

    CVPLayerEditWaveSeq& page_;
    int savedPatchBank_ = 0, savedPatchNo_ = 0, savedSeqBank_ = 0, savedSeqNo_ = 0, savedStepCount_ = 0;
    bool auditioning_ = false;
    bool listAuditioning_ = false;
};
