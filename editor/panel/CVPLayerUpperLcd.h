// The instrument's upper display and the row of mode buttons under it: the
// page title, the current performance's bank, number and name with an edited
// mark, and the master volume. The user picks the bank from a menu, drags or
// types the number, renames, changes the volume (host automation), reverts with
// Ctrl+click, switches pages and previews a built-in phrase.
//
// The core's broadcasts arrive on the thread that caused them (a MIDI program
// change on the audio thread): the base records them and this layer applies
// them on the GUI tick, where it also ends any typing; the host's parameter
// changes are recorded the same way.
//
// Write mode stores the edited performance, patch or wave sequence into a RAM
// slot: the performance write page chooses a performance's slot, a write list
// (of which this layer is the client) a patch's or a wave sequence's.
//
// The layer keeps the title and the mode buttons with what they do, and
// hands its parts their work: the performance's fields and the bank menu
// (CVPUpperLcdPerformance), the write of a patch or wave sequence and the
// write lists (CVPUpperLcdWrite).
#pragma once

#include "CVPUpperLcdPerformance.h"
#include "CVPUpperLcdWrite.h"
#include "editor/core/CVPLayerListListener.h"
#include "editor/core/CVPLayerUpperLcdBase.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlCharStaticText.h"
#include "framework/CBrnPopupMenu.h"

#include <array>

class CVPLayerUpperLcd : public CVPLayerUpperLcdBase, public CVPLayerListListener {
    // The layer's parts read and write through its services.
    friend class CVPUpperLcdPerformance;
    friend class CVPUpperLcdWrite;

public:
    enum ModeButton { kSelect, kEdit, kGlobal, kWrite, kFile, kPreview, kLoad, kSave, kImport, kOk, kCancel, kModeButtons };
    using Field = CVPUpperLcdPerformance::Field;
    using enum CVPUpperLcdPerformance::Field;
    static constexpr std::int32_t kModeButtonId = 0x6D646274;  // 'mdbt'
    static constexpr std::int32_t kFieldId = CVPUpperLcdPerformance::kFieldId;
    static constexpr std::int32_t kTitleId = 0x73747874;       // 'stxt'

    CVPLayerUpperLcd();
    ~CVPLayerUpperLcd() override;

    int GetPageWidth() override { return 487; }
    int GetPageHeight() override { return 53; }
    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsed) override;
    void UpdateValues() override;

    // Title and lamps of a page mode; the editor calls it on every page switch.
    void SetMode(int mode) override;
    // Mode button 0..10 set to value, with a redraw.
    void SetModeButtonValue(int button, int value) override;

    void ShowProgramNumber(int number) override;
    void ShowBank(int bank) override;
    void OnModeButton(int button, int value) override;
    bool RevertControl(CBrnControl* control) override;
    virtual void ModeButtonSelectProc(int value);
    virtual void ModeButtonEditProc(int value);
    virtual void ModeButtonGlobalProc(int value);
    virtual void ModeButtonWriteProc(int value);
    virtual void ModeButtonFileProc(int value);
    virtual void ModeButtonPreviewProc(int value);
    virtual void ModeButtonLoadProc(int value);
    virtual void ModeButtonSaveProc(int value);
    virtual void ModeButtonImportProc(int value);
    virtual void ModeButtonSaveProgramProc(int value);
    virtual void ModeButtonOkProc(int value);
    virtual void ModeButtonCancelProc(int value);

    void LeaveWriteModeRow();
    void LeaveFileModeRow();
    void EnableReadOnlyBankItems(bool enable);
    void UpdateWriteButton();
    void SelectProgramNumber(int number);

    // Write targets: -1 stands for the current part's patch (the current
    // oscillator's wave sequence); the list opens at the editor's next idle.
    void OpenPatchWriteList(int bank, int number);
    void OpenWaveSeqWriteList(int bank, int number);
    // Stores and points the current part (oscillator) at the stored copy;
    // false, with nothing changed, when the store failed.
    bool WritePatch(int bank, int number);
    bool WriteWaveSeq(int bank, int number);
    int GetPatchWriteBank() const { return write_.GetPatchWriteBank(); }
    int GetPatchWriteNumber() const { return write_.GetPatchWriteNumber(); }
    int GetWaveSeqWriteBank() const { return write_.GetWaveSeqWriteBank(); }
    int GetWaveSeqWriteNumber() const { return write_.GetWaveSeqWriteNumber(); }

    // The write lists' client (patch write and wave-sequence write only).
    void OnBankSelected(CVPLayerList* list, int bank) override;
    void OnItemPressed(CVPLayerList* list, int bank, int entry) override;
    void OnListCancelled(CVPLayerList* list) override;
    void OnTargetConfirmed(CVPLayerList* list) override;
    void OnListButton(CVPLayerList* list, int button, int bank, int entry) override;
    void FillItems(CVPLayerList* list, int bank) override;
    void OnListClosed(CVPLayerList* list) override;

    // The layer's own presses (outside its controls).
    using CBrnControlListener::OnRButtonDown;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnRButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    // Control hooks and proposals.
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;
    void OnBeginEdit(CBrnControl* control) override;
    void OnEndEdit(CBrnControl* control) override;
    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    using CBrnWindowLayer::OnLButtonDblClk;

    // Change hooks (GUI tick).
    void OnPerformanceChanged(int bank, int number, bool edited) override;
    void OnMasterVolumeChanged() override;
    void OnPartParamChanged(int field, int part, int value) override;
    // The host's parameter call (any thread): recorded for the tick.
    void OnParameterChanged(CBrnAudioPlugin* plugin, int group, int index, float value, int offset) override;

    CBrnCtrlButton* GetModeButton(int index) { return &buttons_[static_cast<std::size_t>(index)]; }
    CBrnCtrlCharEditText* GetField(int index) { return performance_.GetField(index); }
    CBrnCtrlCharStaticText* GetTitleControl() { return &title_; }
    CBrnPopupMenu* GetBankMenu() { return performance_.GetBankMenu(); }
    bool IsWriteMode() const { return writeMode_; }
    int GetShownNumber() const { return performance_.GetShownNumber(); }
    const char* GetName() const { return performance_.GetName(); }

protected:
    void ApplyProgramChanged(int program) override;
    void ApplyProgramNameChanged() override;
    void ApplyBankChanged(int bank) override;

private:
    bool ShowPhraseMenu();
    void GetOscWave(int* bank, int* number);
    void LeaveWriteModeForPage();
    void EndWrite();
    int Mode() { return GetPageMode(); }

    CBrnCtrlCharStaticText title_;
    std::array<CBrnCtrlButton, kModeButtons> buttons_;
    CVPUpperLcdPerformance performance_;
    CBrnPopupMenu phraseMenu_;
    bool writeMode_ = false;
    bool cameFromPerfEdit_ = false;
    CVPUpperLcdWrite write_;
    CBrnPopupMenu loadMenu_;
    CBrnPopupMenu saveMenu_;
    bool registered_ = false;
};
