// The write of an edited patch or wave sequence from the upper LCD: a write
// list over the three RAM banks offers the slots (the current patch's or wave
// sequence's when it lies in RAM, else RAM1's first), a press on a slot
// chooses it and a confirmed slot stores the edit there and points the
// current part (oscillator) at the stored copy. A store that fails is told in
// a message box and changes nothing.
//
// Part of the upper LCD (CVPLayerUpperLcd): the layer stays the write lists'
// client and hands it their calls.
#pragma once

class CVPLayerList;
class CVPLayerUpperLcd;

class CVPUpperLcdWrite {
public:
    explicit CVPUpperLcdWrite(CVPLayerUpperLcd& lcd);
    CVPUpperLcdWrite(const CVPUpperLcdWrite&) = delete;
    CVPUpperLcdWrite& operator=(const CVPUpperLcdWrite&) = delete;

    // Write targets: -1 stands for the current part's patch (the current
    // oscillator's wave sequence); the list opens at the editor's next idle.
    void OpenPatchWriteList(int bank, int number);
    void OpenWaveSeqWriteList(int bank, int number);
    // Stores and points the current part (oscillator) at the stored copy;
    // false, with nothing changed, when the store failed.
    bool WritePatch(int bank, int number);
    bool WriteWaveSeq(int bank, int number);
    // Confirms the target of an open write list; false when the store failed.
    bool ConfirmListTarget(CVPLayerList* list, int bank, int entry);
    void ReportStoreFailure(const char* what, int bank, int number);
    int GetPatchWriteBank() const { return patchWriteBank_; }
    int GetPatchWriteNumber() const { return patchWriteNumber_; }
    int GetWaveSeqWriteBank() const { return waveSeqWriteBank_; }
    int GetWaveSeqWriteNumber() const { return waveSeqWriteNumber_; }

    // --- The write lists' calls -------------------------------------------------------------
    void OnBankSelected(CVPLayerList* list, int bank);
    void OnItemPressed(CVPLayerList* list, int bank, int entry);
    void OnListCancelled(CVPLayerList* list);
    void OnTargetConfirmed(CVPLayerList* list);
    void OnListButton(CVPLayerList* list, int button, int bank, int entry);
    void FillItems(CVPLayerList* list, int bank);
    void OnListClosed(CVPLayerList* list);

private:
    // The write list of a kind over the RAM banks, `slots` entries, `number` selected.
    void RequestWriteList(int kind, int bank, int slots, int number);
    static bool IsWriteList(const CVPLayerList* list);

    CVPLayerUpperLcd& lcd_;
    int patchWriteBank_ = 0, patchWriteNumber_ = 0;
    int waveSeqWriteBank_ = 0, waveSeqWriteNumber_ = 0;
};
