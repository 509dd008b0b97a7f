// Page mode 3, "Performance Edit": the eight parts of the current performance
// as a grid (speaker, number, bank, patch number, patch name, edited mark),
// the ten settings of the current part beside it, and below the key and
// velocity windows of all parts as bars that can be dragged, reset and
// reverted. The page is the patch list's client: it fills it, auditions the
// pressed patch and gives the chosen one to the current part.
//
// The page keeps no copy of a part setting: every field shows what the
// instrument holds, read back after each write. Notes played while a zone
// field is typed arrive on the audio thread and are only recorded there; the
// tick shows them.
#pragma once

#include "CVPLayerEditBase.h"
#include "CVPLayerListListener.h"
#include "PerfEditFields.h"

#include <array>
#include <atomic>
#include <cstdint>

class CBrnCtrlButton;
class CBrnCtrlCharEditText;
class CBrnCtrlSwitch;
class CBrnPopupMenu;
class CVPLayerList;

class CVPLayerEditPerf : public CVPLayerEditBase, public CVPLayerListListener {
public:
    static constexpr int kParts = 8;

    CVPLayerEditPerf() = default;
    ~CVPLayerEditPerf() override;

    // --- Page --------------------------------------------------------------------------
    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnPatchChanged(int part, int bank, int number, bool edited) override;
    void OnPartParamChanged(int field, int part, int value) override;
    bool RevertControl(CBrnControl* control, int modifiers) override;
    void GotoPatchEdit(int value) override;
    void GotoFxEdit(int value) override;
    void GotoWaveSeqEdit(int value) override;

    // --- Presses on the page outside its controls (rows and zone bars) --------------------
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonDown;
    using CBrnControlListener::OnLButtonUp;
    using CBrnControlListener::OnMouseMove;
    using CBrnControlListener::OnCaptureReleased;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnMouseMove(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnCaptureReleased(CBrnMouse* mouse) override;

    // --- Controls --------------------------------------------------------------------------
    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;
    void OnKeyFocusLost(CBrnControl* control) override;

    // --- Played notes (any thread) ----------------------------------------------------------
    void OnMidiEvent(CBrnAudioPlugin* plugin, int status, int data1, int data2, int delta,
                     bool internalSource) override;

    // --- The patch list ---------------------------------------------------------------------
    void FillItems(CVPLayerList* list, int bank) override;
    void OnBankSelected(CVPLayerList* list, int bank) override;
    void OnItemPressed(CVPLayerList* list, int bank, int entry) override;
    void OnItemReleased(CVPLayerList* list, int bank, int entry) override;
    void OnListButton(CVPLayerList* list, int button, int bank, int entry) override;
    void OnListCancelled(CVPLayerList* list) override;
    void OnListOpened(CVPLayerList* list) override;
    void OnListClosed(CVPLayerList* list) override;

    // --- Operations ---------------------------------------------------------------------------
    void SelectPart(int part);
    // 255: the current part's patch.
    void SyncPatchList(int entry);
    void UpdatePartRow(int part, int patch);
    // Ends every typing without committing it.
    void CancelTextEdits();
    // Draws the zone graphic: -1 everything, 0..7 a key bar, 8..15 a velocity bar.
    void DrawZones(int target);

    // --- For tests and benchmarks -------------------------------------------------------------
    int GetCurrentPartShown() const { return currentPart_; }
    CBrnCtrlCharEditText* GetField(int row) const;
    CBrnCtrlCharEditText* GetGridField(int column, int part) const;
    CBrnCtrlSwitch* GetSpeaker(int part) const;
    CBrnCtrlButton* GetListButton() const { return listButton_; }
    int GetZoneRedraw() const { return zoneRedraw_; }
    bool IsAuditioning() const { return auditioning_; }

protected:
    void ApplyProgramChanged(int program) override;

private:
    // Every write of the page goes through here: under the engine lock, the
    // answer whether the instrument took it.
    bool WritePartParam(int part, int param, int value);
    bool WriteMuteMask(int mask);
    int ReadPartParam(int part, int param, bool stored = false) const;
    int ReadMuteMask() const;
    bool PartHasPatch(int part) const;

    bool CreateControls();
    void DestroyControls();

    // Field rows (PerfEditFields.h).
    int RowOf(const CBrnControl* control) const;
    int FieldValue(int row, int param) const;  // the row's setting within its parameter
    void ShowField(int row, int value, bool dirty);
    // The row's setting as the instrument holds it, for the current part.
    void ShowFieldFromInstrument(int row, bool dirty);
    bool WriteRow(int row, int part, int value);
    void DragRow(int row, int proposal);
    void TypeRow(int row, const char* text);
    bool PressRow(int row);
    bool RevertRow(int row, int part);

    // The grid.
    bool GridCell(const CBrnControl* control, int* column, int* part) const;
    void ShowGridRow(int part, bool dirty);
    void ApplyRowFonts();
    int SpeakerState(int part, int mask) const;
    void PressSpeaker(int part, int modifiers);
    void DragPatchNumber(int part, int value);
    void TypePatchNumber(int part, const char* text);
    void ShowBankMenu(int part);
    void UpdateModeButtons(bool all);
    void RequestPatchPage();

    // Zones.
    void DragZone(float position, int target);
    void SetZoneValue(int value, int row, bool write, bool skipIfEqual);
    void PushOppositeEnd(int value, int row, int part, bool skipIfEqual);
    void ResetWindow(int target);
    void RevertWindow(int target);
    void DrawBar(int target);
    void ApplyLearnedNote();
    void StopLearning();

    // Pending NRPN changes, one value per field.
    void ApplyPendingChanges();

    // Auditions.
    void StartAudition(int bank, int patch);
    void StopAudition();
    CVPLayerList* OpenPatchList() const;

    CBrnCtrlButton* listButton_ = nullptr;
    std::array<CBrnCtrlSwitch*, kParts> speakers_{};
    std::array<std::array<CBrnCtrlCharEditText*, kParts>, perfedit::kGridColumns> grid_{};
    std::array<CBrnCtrlCharEditText*, perfedit::kRowCount> fields_{};
    CBrnPopupMenu* scaleMenu_ = nullptr;
    CBrnPopupMenu* rootKeyMenu_ = nullptr;

    int currentPart_ = 0;
    int previousPart_ = 7;
    bool partChanged_ = false;

    struct Pending {
        bool set = false;
        int value = 0;
    };
    // Level, bus, detune and transpose of the current part; patch and bank of any part.
    std::array<Pending, perfedit::kDetailRows> pendingDetail_{};
    std::array<Pending, kParts> pendingPatch_{};
    std::array<Pending, kParts> pendingBank_{};

    // Zone state.
    int zoneRedraw_ = -2;
    bool lowEndGrabbed_ = true;
    bool keyLearn_ = false;
    bool velocityLearn_ = false;
    int dragTarget_ = -2;
    int lastDragX_ = 0, lastDragY_ = 0;
    std::array<float, kParts> keyDragPosition_{};
    std::array<float, kParts> velocityDragPosition_{};
    // What the audio thread may record (kLearnKey / kLearnVelocity / none) and
    // the last note it recorded: bit 31 set, key << 8 | velocity.
    std::atomic<int> learnArmed_{perfedit::kNoLearn};
    std::atomic<std::uint32_t> learnedNote_{0};

    bool auditioning_ = false;
};
