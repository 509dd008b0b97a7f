// The wave-sequence edit page (mode 20): the sequence the current oscillator
// plays, as a header (bank, number, name), four step rows, the sequence
// settings and a graph of the whole sequence. Steps are selected by rows,
// typed or dragged values go to every selected step, the step menu inserts
// and deletes, and the wave list chooses step waves with this page as its
// client; waves are auditioned from the list or, with solo on, from a row.
//
// The view state that must outlast the page (first and current step,
// selection, row marks, scroll positions, zoom, snap, solo) lives in the
// editor; the page mirrors it and writes every change there at once.
// Every write to the instrument goes through WriteLocked, and a field then
// shows what the instrument holds. Reads take the engine lock too (ReadLocked):
// MIDI program changes and host chunk loads change the instrument on other
// threads.
//
// The page keeps the frame, the scroll bars and buttons, the menus, the reads
// and writes of the instrument and the dispatch of events, and owns the parts
// that do the rest: the step rows (CVPEditWaveSeqStepRows), the header and
// sequence settings (CVPEditWaveSeqSettings), the selection
// (CVPEditWaveSeqSelection), the graph (CVPEditWaveSeqGraph) and its drags
// (CVPEditWaveSeqGraphDrag), inserting and deleting steps
// (CVPEditWaveSeqStepMenu) and the wave list with auditions
// (CVPEditWaveSeqWaveList).
#pragma once

#include "CVPEditWaveSeqFieldText.h"
#include "CVPEditWaveSeqGraph.h"
#include "CVPEditWaveSeqGraphDrag.h"
#include "CVPEditWaveSeqSelection.h"
#include "CVPEditWaveSeqSettings.h"
#include "CVPEditWaveSeqStepMenu.h"
#include "CVPEditWaveSeqStepRows.h"
#include "CVPEditWaveSeqWaveList.h"
#include "CVPWaveSeqGraphGeometry.h"
#include "WaveSeqEditParams.h"
#include "editor/core/CVPLayerEditBase.h"
#include "editor/core/CVPLayerListListener.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnMouseListener.h"

#include <array>
#include <cstdint>

class CBrnCtrlButton;
class CBrnCtrlScrollBar;
class CVPLayerList;

class CVPLayerEditWaveSeq : public CVPLayerEditBase, public CVPLayerListListener {
    // The page's parts read and write through its services.
    friend class CVPEditWaveSeqGraph;
    friend class CVPEditWaveSeqGraphDrag;
    friend class CVPEditWaveSeqSelection;
    friend class CVPEditWaveSeqSettings;
    friend class CVPEditWaveSeqStepMenu;
    friend class CVPEditWaveSeqStepRows;
    friend class CVPEditWaveSeqWaveList;

public:
    static constexpr int kRows = waveseqedit::kRows;
    static constexpr int kMaxSteps = waveseqedit::kMaxSteps;
    static constexpr int kHeaderFields = waveseqedit::kHeaderFields;
    static constexpr int kSeqFields = waveseqedit::kSeqFields;
    static constexpr int kStepColumns = waveseqedit::kStepColumns;
    static constexpr int kNone = waveseqedit::kNone;  // the instrument's answer for nothing there
    static constexpr std::uint32_t kFrameColour = waveseqedit::kFrameColour;
    static constexpr int kSnapCount = waveseqedit::kSnapCount;

    CVPLayerEditWaveSeq();
    ~CVPLayerEditWaveSeq() override;

    // --- Page protocol -----------------------------------------------------------
    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnWaveSeqChanged(int bank, int number, bool edited) override;
    void OnPartParamChanged(int field, int part, int value) override;
    // Ends a step audition; true when one sounded.
    bool ApplyPendingChange() override { return waveList_.EndStepAudition(); }
    void OnWaveListModeChanged() override { waveList_.OnWaveListModeChanged(); }
    bool RevertControl(CBrnControl* control, int modifiers) override;
    void GotoPerfEdit(int value) override;
    void GotoPatchEdit(int value) override;
    void GotoFxEdit(int value) override;
    void GotoWaveSeqEdit(int) override {}

    // --- Mouse on the page (layer coordinates) ------------------------------------
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnRButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnMouseMove(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnCaptureReleased(CBrnMouse* mouse) override;
    using CBrnControlListener::OnMouseMove;

    // --- Controls ---------------------------------------------------------------------
    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonUp(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnRButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnCaptureReleased(CBrnControl* control) override;

    // --- Wave list client (handed to the wave list part) ---------------------------------
    void OnBankSelected(CVPLayerList* list, int bank) override { waveList_.OnBankSelected(list, bank); }
    void OnItemPressed(CVPLayerList* list, int bank, int entry) override
    {
        waveList_.OnItemPressed(list, bank, entry);
    }
    void OnItemReleased(CVPLayerList*, int, int) override { waveList_.OnItemReleased(); }
    void OnListCancelled(CVPLayerList*) override { waveList_.CloseWaveList(); }
    void OnListButton(CVPLayerList*, int button, int bank, int entry) override
    {
        waveList_.OnListButton(button, bank, entry);
    }
    void FillItems(CVPLayerList* list, int bank) override { waveList_.FillItems(list, bank); }
    void OnListOpened(CVPLayerList*) override { waveList_.OnListOpened(); }
    void OnListClosed(CVPLayerList*) override { waveList_.OnListClosed(); }

    // --- Operations (also what the tests drive) -------------------------------------
    // Bank and number of the edited sequence (the snapshot while a step audition runs).
    void GetCurrentSeq(int* bank, int* number) const;
    // Steps of the edited sequence; -1 without a sequence.
    int GetStepCount() const;
    int GetStepParam(int step, int param, bool stored = false) const;
    bool SelectRow(int row, int modifiers, bool fromGraph) { return selection_.SelectRow(row, modifiers, fromGraph); }
    void SelectAllSteps() { selection_.SelectAllSteps(); }
    bool IsSelected(int step) const { return selection_.IsSelected(step); }
    bool GetMark(int row) const { return selection_.GetMark(row); }
    int GetFirstStep() const { return selection_.GetFirstStep(); }
    bool HasWaveSeq() const { return hasWaveSeq_; }
    bool IsAuditioning() const { return waveList_.IsAuditioning(); }
    int GetZoom() const { return graph_.GetZoom(); }
    bool InsertStep(int position, int wave, bool useWave, bool redraw, int bank)
    {
        return steps_.InsertStep(position, wave, useWave, redraw, bank);
    }
    // The new step's values: bank, wave, duration, crossfade, level, coarse, fine.
    std::array<int, 7> GetInsertDefaults(int position) const { return steps_.GetInsertDefaults(position); }
    // Deletes every selected step ("DELETE" of the step menu).
    void DeleteSelectedSteps() { steps_.DeleteSelectedSteps(); }
    void OpenWaveListForSteps() { waveList_.OpenWaveListForSteps(); }
    void CloseWaveList() { waveList_.CloseWaveList(); }
    bool IsWaveListInsertMode() const { return waveList_.IsInsertMode(); }
    bool IsWaveListReplaceMode() const { return waveList_.IsReplaceMode(); }
    void UpdateListApplyButtons() { waveList_.UpdateListApplyButtons(); }
    int SnapDuration(int duration) const;
    void ResetView(int bank, int number, int count);
    void OnScrollBar(int bar, int position);
    // 'ewbt' 0 zoom in, 1 zoom out, 2 wave list, 3 solo, with the button's value.
    void OnButton(int button, int value);

    CBrnCtrlCharEditText* GetField(std::int32_t id, int index);
    CBrnCtrlScrollBar* GetScrollBar(int bar) const { return bar >= 0 && bar < 2 ? scrollBars_[bar] : nullptr; }
    CBrnCtrlButton* GetButton(int b) const { return b >= 0 && b < 4 ? buttons_[b] : nullptr; }

    // --- The graph --------------------------------------------------------------------
    using Geometry = CVPWaveSeqGraphGeometry;
    // Draws the graph into the page's offscreen and sets the graph scroll bar's range.
    void DrawGraph() { graph_.DrawGraph(); }
    // One zoom level in (out false: twice as wide) or out, keeping the scroll fraction.
    void Zoom(bool out) { graph_.Zoom(out); }
    // The graph scroll position that shows step s, or -1 when it is in the window.
    int GetGraphScrollForStep(int s) const { return graph_.GetGraphScrollForStep(s); }
    const Geometry& GetGraphGeometry() const { return graph_.GetGeometry(); }
    Geometry::VisibleRange GetGraphRange() const { return graph_.GetRange(); }
    int GetGraphScrollMax() const { return graph_.GetScrollMax(); }
    int GetDragStep() const { return drag_.GetStep(); }
    int GetDragMode() const { return drag_.GetMode(); }

protected:
    void ApplyProgramChanged(int program) override;

private:
    using Field = CBrnCtrlCharEditText;

    CVPLayerList* OpenList() const { return waveList_.OpenList(); }
    bool ListOpen() const { return OpenList() != nullptr; }
    bool CreateControls();
    void DestroyControls();
    // A value field of the page at place, moved down by yOffset.
    bool MakeField(Field* field, const waveseqedit::FieldPlace& place, int index, int yOffset);
    void DropField(Field& field);
    void RedrawLater() { redrawPending_ = true; }

    // Instrument access.
    // Runs read(engine) under the engine lock; nothing without an instrument.
    template <typename Read>
    void ReadLocked(Read&& read) const
    {
        CBrnCriticalSection* lock = EngineLock();
        if (lock == nullptr)
            return;
        CBrnLockGuard guard(*lock);
        read(*engine_);
    }
    // The step the instrument highlights (1-based), -1 for none.
    int HighlightedStep() const;
    bool WriteStep(int step, int param, int value);
    // One parameter of several steps in one gesture: written in order as by
    // WriteStep, under one hold of the engine lock, the sequence's derived
    // values brought up to date once. Fills `written`; returns how many were.
    int WriteSteps(int param, const int* steps, const int* values, int count, bool stopAtRefusal, bool* written);
    bool WriteSeqParam(int param, int value);
    int GetSeqParam(int param, bool stored = false) const;
    void WaveName(int bank, int wave, char* out) const;

    // Fields.
    void SetFieldValue(CBrnControl* control, int value) { CVPEditWaveSeqFieldText::Show(control, value); }
    bool RevertField(CBrnControl* control, int step);
    void DrawLabels();
    void UpdateModeButtons();
    void SetScrollBarPos(int bar, int position);
    void EndAllTextEdits();

    std::array<CBrnCtrlScrollBar*, 2> scrollBars_{};
    std::array<CBrnCtrlButton*, 4> buttons_{};
    // The menus the parts track: a step's bank (rows), insert and delete
    // (step menu), loop direction and snap (settings).
    CBrnPopupMenu* bankMenu_ = nullptr;
    CBrnPopupMenu* stepMenu_ = nullptr;
    CBrnPopupMenu* loopDirMenu_ = nullptr;
    CBrnPopupMenu* snapMenu_ = nullptr;
    bool built_ = false;

    bool firstRefreshDone_ = false;
    bool redrawPending_ = true;
    bool hasWaveSeq_ = false;
    bool patchChanged_ = false;
    int patchNo_ = 0, patchBank_ = 0;

    CVPEditWaveSeqSelection selection_{*this};
    CVPEditWaveSeqStepRows rows_{*this};
    CVPEditWaveSeqSettings settings_{*this};
    CVPEditWaveSeqGraph graph_{*this};
    CVPEditWaveSeqGraphDrag drag_{*this};
    CVPEditWaveSeqStepMenu steps_{*this};
    CVPEditWaveSeqWaveList waveList_{*this};
};
