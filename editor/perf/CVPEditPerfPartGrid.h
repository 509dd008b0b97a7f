// The part grid of the performance edit page: one row per part with a speaker
// that mutes or solos it, the part's number, the bank, number and name of the
// patch it plays and its edited mark, the current part's row highlighted.
// The bank comes from the bank menu, the patch number is dragged or typed
// (below 0: no patch), a cell reverts to the stored performance.
//
// Part of the performance edit page (CVPLayerEditPerf), which owns one, keeps
// the current part and hands it the events of its controls.
#pragma once

#include "PerfEditFields.h"
#include "PerfEditParams.h"

#include <array>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnCtrlSwitch;
class CVPLayerEditPerf;

class CVPEditPerfPartGrid {
public:
    explicit CVPEditPerfPartGrid(CVPLayerEditPerf& page);
    CVPEditPerfPartGrid(const CVPEditPerfPartGrid&) = delete;
    CVPEditPerfPartGrid& operator=(const CVPEditPerfPartGrid&) = delete;

    // --- Controls: the speakers, then the grid's fields column by column --------------
    bool Create();
    void Destroy();
    void Tick(int ms);
    // Ends every typing in the grid without committing it.
    void EndEdits();

    // --- Display ---------------------------------------------------------------------------
    // The previous row's band erased, the current part's filled.
    void DrawHighlight();
    // Every row's fields in the column's fonts: the current part's in the second.
    void ApplyRowFonts();
    void UpdatePartNumbers();
    // Every row and speaker set from the instrument (drawn by UpdateRows).
    void ShowRows();
    void UpdateRows();
    // Bank, patch number, name and edited mark of a part's row, from the instrument.
    void ShowGridRow(int part, bool dirty);
    void ShowSpeaker(int part);
    void ShowEditedMark(int part, bool edited);

    // --- Input --------------------------------------------------------------------------------
    // Column and part of a grid field; false for other controls.
    bool GridCell(const CBrnControl* control, int* column, int* part) const;
    void PressSpeaker(int part, int modifiers);
    bool OnCellDown(int column, int part);
    bool OnCellDblClk(int column, int part, bool ctrl);
    void DragPatchNumber(int part, int value);
    void TypePatchNumber(int part, const char* text);
    bool RevertCell(int column, int part);

    // --- What the grid shows ------------------------------------------------------------------
    CBrnCtrlCharEditText* GetGridField(int column, int part) const;
    CBrnCtrlSwitch* GetSpeaker(int part) const;

private:
    int SpeakerState(int part, int mask) const;
    void ShowBankMenu(int part);

    CVPLayerEditPerf& page_;
    std::array<CBrnCtrlSwitch*, perfedit::kParts> speakers_{};
    std::array<std::array<CBrnCtrlCharEditText*, perfedit::kParts>, perfedit::kGridColumns> grid_{};
};
