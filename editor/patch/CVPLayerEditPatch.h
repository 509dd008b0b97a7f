// The common part of the fourteen patch pages (modes 5 to 18): the current
// part and the patch it plays (bank, number, name, edited marker), the
// patch's structure and hard sync, the four oscillator rows (wave bank,
// number, name, level, sequence markers, a speaker that mutes or solos the
// oscillator), the group and view buttons that move between the patch pages,
// and the wave list with audition. A group page derives it and fills the
// rows below the group buttons; a final page class adds the navigation.
//
// The page keeps the buttons, the frame and the reads and writes of the
// instrument, and hands its parts the events of their controls: the header
// (CVPEditPatchHeader), the oscillator rows (CVPEditPatchOscRows) and the wave
// list (CVPEditPatchWaveList).
//
// Everything shown is read from the instrument on each redisplay and every
// change is written straight into its edit buffers, under the engine lock,
// with the field then showing what the instrument holds.
#pragma once

#include "CVPEditPatchHeader.h"
#include "CVPEditPatchOscRows.h"
#include "CVPEditPatchWaveList.h"
#include "CVPPatchMacro.h"
#include "editor/core/CVPLayerEditBase.h"
#include "editor/core/CVPLayerListListener.h"

#include <array>
#include <cstdint>

class CBrnCtrlButton;
class CBrnCtrlCharEditText;
class CBrnCtrlSwitch;
class CVPLayerList;
struct ValueFieldRow;

class CVPLayerEditPatch : public CVPLayerEditBase, public CVPLayerListListener {
    // The panels of the two views read and write through the page's services.
    friend class CVPEditPatchMixEnvBase;
    friend class CVPEditPatchMixEnvModBase;
    // So do the page's own parts.
    friend class CVPEditPatchHeader;
    friend class CVPEditPatchOscRows;
    friend class CVPEditPatchWaveList;

public:
    static constexpr std::int32_t kViewButtonId = 0x6D657662;   // 'mevb'
    static constexpr std::int32_t kGroupButtonId = 0x65706274;  // 'epbt'
    // The fields, ids and speaker states of the header and the rows, named as the page's.
    static constexpr std::int32_t kSpeakerId = CVPEditPatchOscRows::kSpeakerId;
    static constexpr std::int32_t kHeaderId = CVPEditPatchHeader::kHeaderId;
    static constexpr std::array<std::int32_t, 7> kRowIds = CVPEditPatchOscRows::kRowIds;
    using HeaderField = CVPEditPatchHeader::HeaderField;
    using enum CVPEditPatchHeader::HeaderField;
    using RowColumn = CVPEditPatchOscRows::RowColumn;
    using enum CVPEditPatchOscRows::RowColumn;
    enum Group { kPitch, kFilter, kAmp, kPan, kEnv1, kLfo1, kLfo2, kGroupCount };
    static constexpr int kListButton = 7;
    static constexpr int kRows = CVPEditPatchOscRows::kRows;
    static constexpr int kLastPatch = 34;
    using Speaker = CVPEditPatchOscRows::Speaker;
    using enum CVPEditPatchOscRows::Speaker;

    CVPLayerEditPatch();
    ~CVPLayerEditPatch() override;

    // A part plays a patch only with a number 0..34 (-1 and stray bytes: none).
    static bool HasPatch(int number) { return number >= 0 && number <= kLastPatch; }
    // Entries of wave bank 0..17; another bank counts 516 for typing and
    // dragging, 32 in the wave list.
    static int WaveEntryCount(int bank, bool inList);

    // --- Layer ------------------------------------------------------------------------
    using CBrnControlListener::OnLButtonDown;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonUp;
    using CBrnControlListener::OnMouseMove;
    using CBrnMouseListener::OnLButtonUp;
    using CBrnMouseListener::OnMouseMove;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnCreate() override;
    bool OnDestroy() override;
    void OnPatchChanged(int part, int bank, int number, bool edited) override;
    void OnPartParamChanged(int field, int part, int value) override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void UpdateValues() override;
    bool RevertControl(CBrnControl* control, int modifiers) override;
    void GotoPerfEdit(int value) override;
    void GotoPatchEdit(int value) override;
    void GotoFxEdit(int value) override;
    void GotoWaveSeqEdit(int value) override;

    // --- Control listener -------------------------------------------------------------
    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;

    // --- Wave list ----------------------------------------------------------------------
    void OnBankSelected(CVPLayerList* list, int bank) override;
    void OnItemPressed(CVPLayerList* list, int bank, int entry) override;
    void OnItemReleased(CVPLayerList* list, int bank, int entry) override;
    void OnListCancelled(CVPLayerList* list) override;
    void OnListButton(CVPLayerList* list, int button, int bank, int entry) override;
    void FillItems(CVPLayerList* list, int bank) override;
    void OnListOpened(CVPLayerList* list) override;
    void OnListClosed(CVPLayerList* list) override;

    // --- Page switches (the final page classes implement the first three) -------------
    virtual void ShowMixEnvView(int /*value*/) {}
    virtual void ShowMixEnvModView(int /*value*/) {}
    virtual void ShowGroupPage(int /*group*/, int /*value*/) {}
    // Odd: the list is open and closes; even: it opens on the current wave.
    virtual void OpenWaveList(int value);
    // Ends every inline edit of the page's fields without committing.
    virtual void EndFieldEdits();

    // --- Services for the group pages --------------------------------------------------
    void SetViewButtonState(int index, int state, bool redraw);
    void SetGroupButtonState(int index, int state, bool redraw);
    // Wave parameters 2 and 3 of an oscillator of the current part's patch.
    void GetOscWave(int osc, int* bank, int* number);
    // The current oscillator of the current part's patch (read under the engine lock).
    WaveAddress CurrentWave();
    // The current part plays a patch.
    bool PartHasPatch() { return HasPatch(GetPartPatch(nullptr, nullptr)); }
    void AuditionWave(int bank, int entry);
    void StopAudition();
    bool IsAuditioning() const { return waveList_.IsAuditioning(); }

    // --- What the page shows (tests and the panels) ------------------------------------
    CBrnCtrlCharEditText* GetHeaderField(int i) const;
    CBrnCtrlCharEditText* GetRowField(int column, int row) const;
    CBrnCtrlSwitch* GetSpeaker(int row) const;
    CBrnCtrlButton* GetGroupButton(int k) const;
    CBrnCtrlButton* GetViewButton(int i) const;
    int GetCurrentRow() const { return oscRows_.GetCurrentRow(); }
    int GetStructure() const { return oscRows_.GetStructure(); }
    bool IsRowHidden(int row) const { return oscRows_.IsRowHidden(row); }
    // Whether mix-modulation bar (0 X1, 1 X2, 2 Y1, 3 Y2) lies under the
    // layer point. The X bands do not look at the structure; callers do.
    bool HitTestModBar(int bar, int x, int y) const;
    bool IsModRowEnabled(int row) const { return oscRows_.IsModRowEnabled(row); }

protected:
    void ApplyProgramChanged(int program) override;
    // The page's own field of a control, or -1.
    int HeaderIndex(const CBrnControl* control) const;
    // Column and row of an oscillator row field; false for other controls.
    bool RowField(const CBrnControl* control, int* column, int* row) const;
    // Shows a value field: value and text, drawn at once.
    static void ShowField(CBrnControl* field, int value, const char* text);
    // Requests a page after ending the inline edits.
    void LeaveFor(int mode);

private:
    bool CreateControls();
    void DestroyControls();
    // A value field of the page from its creation row, moved down by yOffset.
    bool CreateField(CBrnCtrlCharEditText** slot, const ValueFieldRow& row, int font, int editFont, std::int32_t id,
                     int index, int yOffset);
    // Takes a control off the page and deletes it.
    template <typename Control>
    void DropControl(Control*& control)
    {
        if (control == nullptr)
            return;
        RemoveControl(control);
        control->Destroy();
        delete control;
        control = nullptr;
    }
    void DrawStatics();
    void UpdateModeButton(int button);
    void RefreshWaveList() { waveList_.RefreshWaveList(); }
    // Writes a wave parameter of the current part's patch and answers what the instrument holds.
    int WriteWave(int osc, int param, int value);
    int WritePatch(int param, int value);
    int WritePart(int param, int value);
    int ReadWave(int osc, int param, bool stored);
    int ReadPatch(int param, bool stored);
    int ReadPart(int param, bool stored);

    std::array<CBrnCtrlButton*, 2> viewButtons_{};
    std::array<CBrnCtrlButton*, 8> groupButtons_{};
    CVPEditPatchHeader patchHeader_;
    CVPEditPatchOscRows oscRows_;
    CVPEditPatchWaveList waveList_;
};
