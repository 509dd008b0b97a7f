// The four oscillator rows of the patch pages: per row the letter, wave bank,
// number, sequence marker, wave name, sequence-edited marker and level, and a
// speaker that mutes or solos the oscillator; the current row drawn
// highlighted. The structure decides which rows are in use. A row's wave is
// chosen from the bank menu, dragged or typed, its level dragged or typed,
// and a field reverts to the stored patch; a double click on a sequence row
// leads to the wave-sequence page.
//
// Part of the patch page (CVPLayerEditPatch), which owns one, creates its
// controls in the page's order and hands it the events of its controls.
#pragma once

#include <array>
#include <cstdint>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnCtrlSwitch;
class CVPLayerEditPatch;

class CVPEditPatchOscRows {
public:
    static constexpr std::int32_t kSpeakerId = 0x7377734F;  // 'swsO'
    static constexpr std::array<std::int32_t, 7> kRowIds = {
        0x7470616F /*'tpao'*/, 0x74706162 /*'tpab'*/, 0x7470616E /*'tpan'*/, 0x74706161 /*'tpaa'*/,
        0x74706177 /*'tpaw'*/, 0x7470616D /*'tpam'*/, 0x7470616C /*'tpal'*/};
    enum RowColumn { kLetter, kWaveBank, kWaveNumber, kSeqMark, kWaveName, kSeqEdited, kLevel, kRowColumns };
    static constexpr int kRows = 4;
    // Speaker states: muted, sounding, muted and current, sounding and current, row not in use.
    enum Speaker { kMuted, kSounding, kMutedCurrent, kSoundingCurrent, kUnused };

    explicit CVPEditPatchOscRows(CVPLayerEditPatch& page);
    CVPEditPatchOscRows(const CVPEditPatchOscRows&) = delete;
    CVPEditPatchOscRows& operator=(const CVPEditPatchOscRows&) = delete;

    // --- Controls (the page adds the speakers before its header, the fields after) ----
    bool CreateSpeakers();
    bool CreateFields();
    void DestroyFields();
    void DestroySpeakers();
    void TickSpeakers(int ms);
    void TickFields(int ms);
    // Ends every inline edit of the row fields without committing.
    void EndEdits();
    // Current and previous row as the editor keeps them.
    void ReadSelection();
    // A press changed the row since the last tick (cleared by asking).
    bool TakeRowChange();

    // --- Display ------------------------------------------------------------------------
    // The structure decides which rows are in use; no patch hides all.
    void FollowStructure(int structure, int patch);
    void ShowRows(int patchBank, int patch);
    void SelectOscRow(int row, bool fromPress);

    // --- Input (the page finds the row field first) ---------------------------------------
    void OnSpeakerDown(int row, int modifiers);
    bool OnFieldDown(int column, int row);
    bool OnFieldDblClk(int column, int row, bool ctrl);
    void OnFieldChanged(int column, int row, int value);
    void OnFieldText(CBrnControl* control, int column, int row, const char* text);
    bool RevertField(int column, int row);
    // Presses on the page's row bands outside the fields.
    bool OnBandDown(int x, int y);
    bool OnBandDblClk(int x, int y);

    // --- What the rows show ------------------------------------------------------------
    CBrnCtrlCharEditText* GetField(int column, int row) const;
    CBrnCtrlSwitch* GetSpeaker(int row) const;
    // Column and row of a row field; false for other controls.
    bool FieldOf(const CBrnControl* control, int* column, int* row) const;
    int GetCurrentRow() const { return currentRow_; }
    int GetStructure() const { return structure_; }
    bool IsRowHidden(int row) const { return row < 0 || row >= kRows || hiddenRows_[row]; }
    bool IsModRowEnabled(int row) const { return row >= 0 && row < kRows && modRowEnabled_[row]; }
    // The rows showed that the current part plays no patch.
    bool ShowsNoPatch() const { return noPatch_; }

private:
    void ShowRow(int row, int patchBank, int patch, int mask);
    void DrawHighlight();
    void ShowOscRowWave(int row);
    void MoveRowToRom11IfSequenceBank(int row);
    bool PressSpeaker(int row, int modifiers);
    bool PressWaveBank(int row);
    bool RevertRowField(int column, int row);
    void DragRowField(int column, int row, int value);
    bool DoubleClickRow(int row);

    CVPLayerEditPatch& page_;
    std::array<CBrnCtrlSwitch*, kRows> speakers_{};
    std::array<std::array<CBrnCtrlCharEditText*, kRows>, kRowColumns> rows_{};
    std::array<bool, kRows> modRowEnabled_{};
    int currentRow_ = 0;
    int previousRow_ = 3;
    int structure_ = 0;
    bool rowChanged_ = true;
    bool noPatch_ = false;
    std::array<bool, kRows> hiddenRows_{};
};
