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
//
// The page keeps the current part, the reads and writes of the instrument and
// the page switches, and hands its parts the events of their controls: the
// part grid (CVPEditPerfPartGrid), the fields of the current part
// (CVPEditPerfFields), the zone graphic (CVPEditPerfZones) and the patch list
// (CVPEditPerfPatchList).
#pragma once

#include "CVPEditPerfFields.h"
#include "CVPEditPerfPartGrid.h"
#include "CVPEditPerfPatchList.h"
#include "CVPEditPerfZones.h"
#include "PerfEditFields.h"
#include "PerfEditParams.h"
#include "editor/core/CVPLayerEditBase.h"
#include "editor/core/CVPLayerListListener.h"

#include <array>
#include <cstdint>

class CBrnCtrlButton;
class CBrnCtrlCharEditText;
class CBrnCtrlSwitch;
class CBrnPopupMenu;
class CVPLayerList;

class CVPLayerEditPerf : public CVPLayerEditBase, public CVPLayerListListener {
    // The page's parts read and write through its services.
    friend class CVPEditPerfFields;
    friend class CVPEditPerfPartGrid;
    friend class CVPEditPerfPatchList;
    friend class CVPEditPerfZones;

public:
    static constexpr int kParts = perfedit::kParts;

    CVPLayerEditPerf();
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
    CBrnCtrlButton* GetListButton() const { return patchList_.GetListButton(); }
    int GetZoneRedraw() const { return zones_.GetRedraw(); }
    bool IsAuditioning() const { return patchList_.IsAuditioning(); }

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
    // Adds a control to the page, shown, with the page as its listener.
    void AddPageControl(CBrnControl* control);
    // Takes a control off the page and deletes it; a typing ended by its
    // destruction reports nothing back to the page.
    template <typename Control>
    void DropControl(Control*& control)
    {
        if (control == nullptr)
            return;
        control->SetListener(nullptr);
        RemoveControl(control);
        control->Destroy();
        delete control;
        control = nullptr;
    }

    void UpdateModeButtons(bool all);
    void RequestPatchPage();
    // Pending NRPN changes, one value per field.
    void ApplyPendingChanges();

    CVPEditPerfPatchList patchList_;
    CVPEditPerfPartGrid grid_;
    CVPEditPerfFields fields_;
    CVPEditPerfZones zones_;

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
};
