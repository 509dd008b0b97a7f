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
#pragma once

#include "CVPLayerEditBase.h"
#include "CVPLayerListListener.h"
#include "CVPWaveSeqGraphGeometry.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnMouseListener.h"

#include <array>
#include <cstdint>

class CBrnCtrlButton;
class CBrnCtrlScrollBar;
class CBrnCtrlSwitch;
class CVPLayerList;

class CVPLayerEditWaveSeq : public CVPLayerEditBase, public CVPLayerListListener {
public:
    static constexpr int kRows = 4;
    static constexpr int kMaxSteps = 255;
    static constexpr int kHeaderFields = 5;
    static constexpr int kSeqFields = 9;
    static constexpr int kStepColumns = 9;
    static constexpr int kNone = 0xFFFF;  // the instrument's answer for nothing there
    static constexpr std::uint32_t kFrameColour = 0xFF3345A3u;
    static constexpr int kSnapCount = 16;

    CVPLayerEditWaveSeq();
    ~CVPLayerEditWaveSeq() override;

    // --- Page protocol -----------------------------------------------------------
    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnWaveSeqChanged(int bank, int number, bool edited) override;
    void OnPartParamChanged(int field, int part, int value) override;
    bool ApplyPendingChange() override;
    void OnWaveListModeChanged() override;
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

    // --- Wave list client ----------------------------------------------------------------
    void OnBankSelected(CVPLayerList* list, int bank) override;
    void OnItemPressed(CVPLayerList* list, int bank, int entry) override;
    void OnItemReleased(CVPLayerList* list, int bank, int entry) override;
    void OnListCancelled(CVPLayerList* list) override;
    void OnListButton(CVPLayerList* list, int button, int bank, int entry) override;
    void FillItems(CVPLayerList* list, int bank) override;
    void OnListOpened(CVPLayerList* list) override;
    void OnListClosed(CVPLayerList* list) override;

    // --- Operations (also what the tests drive) -------------------------------------
    // Bank and number of the edited sequence (the snapshot while a step audition runs).
    void GetCurrentSeq(int* bank, int* number) const;
    // Steps of the edited sequence; -1 without a sequence.
    int GetStepCount() const;
    int GetStepParam(int step, int param, bool stored = false) const;
    bool SelectRow(int row, int modifiers, bool fromGraph);
    void SelectAllSteps();
    bool IsSelected(int step) const { return step >= 0 && step <= kMaxSteps && selected_[step] != 0; }
    bool GetMark(int row) const { return row >= 0 && row <= kRows && marks_[row] != 0; }
    int GetFirstStep() const { return firstStep_; }
    bool HasWaveSeq() const { return hasWaveSeq_; }
    bool IsAuditioning() const { return auditioning_; }
    int GetZoom() const { return zoom_; }
    bool InsertStep(int position, int wave, bool useWave, bool redraw, int bank);
    // The new step's values: bank, wave, duration, crossfade, level, coarse, fine.
    std::array<int, 7> GetInsertDefaults(int position) const;
    // Deletes every selected step ("DELETE" of the step menu).
    void DeleteSelectedSteps();
    void OpenWaveListForSteps();
    void CloseWaveList();
    bool IsWaveListInsertMode() const;
    bool IsWaveListReplaceMode() const;
    void UpdateListApplyButtons();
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
    void DrawGraph();
    // One zoom level in (out false: twice as wide) or out, keeping the scroll fraction.
    void Zoom(bool out);
    // The graph scroll position that shows step s, or -1 when it is in the window.
    int GetGraphScrollForStep(int s) const;
    const Geometry& GetGraphGeometry() const { return geometry_; }
    Geometry::VisibleRange GetGraphRange() const { return range_; }
    int GetGraphScrollMax() const { return graphScrollMax_; }
    int GetDragStep() const { return dragStep_; }
    int GetDragMode() const { return dragMode_; }

protected:
    void ApplyProgramChanged(int program) override;

private:
    using Field = CBrnCtrlCharEditText;

    CVPLayerList* OpenList() const;
    bool ListOpen() const { return OpenList() != nullptr; }
    bool CreateControls();
    void DestroyControls();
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
    int RowOf(const CBrnControl* control) const;
    int StepOfRow(int row) const { return firstStep_ + row; }
    bool RowShowsStep(int row) const;
    void FormatField(CBrnControl* control, int value);
    void SetFieldValue(CBrnControl* control, int value);
    void ShowStepRow(int row, int step);
    void BlankRow(int row, bool end);
    void ShowWaveName(int row, int bank, int wave);
    void RefreshXFadeFields(bool dirty);
    bool SetStepXFade(int value, int step, bool onlyIfChanged);
    bool ClampLoopField(int index, int value, int* out) const;
    void DrawLabels();
    void DrawRowMarks();
    void SetEditedMark(bool edited);
    void UpdateModeButtons();

    // Selection.
    void SetSelected(int step, bool on);
    void SetRowMark(int row, bool on);
    void ClearRowMarks();
    void ClearSelection(int count);
    void MarkRowsFromSelection();
    bool IsInsertionRow(int row) const;
    bool HasSeveralSelectedSteps() const;
    bool AnySelected() const;
    void AdjustSelectionAfterInsertMode();
    void KeepCurrentStepVisible();
    void SetScrollBarPos(int bar, int position);
    void SyncRowsToScroll();
    void ToggleHighlightedStep(int row);

    // Editing: one loop over the selection, one writer per column.
    template <typename Writer>
    void ForEachTarget(int row, Writer&& write);
    void ApplyTyped(CBrnControl* control, const char* text);
    void ApplyTypedSeq(CBrnControl* control, const char* text);
    void Rename(const char* text);
    bool RevertSelectedSteps(CBrnControl* control);
    bool RevertField(CBrnControl* control, int step);
    void DragStepField(CBrnControl* control, int value);
    void DragSeqField(CBrnControl* control, int value);
    void ChooseBank(CBrnControl* control);
    void TrackFieldMenu(int kind, CBrnPopupMenu* menu, CBrnControl* control);
    void UpdateStepMenu(int row);
    void OpenStepMenu(int row, int x, int y);
    void EndAllTextEdits();

    // Wave list and auditions.
    void RefreshWaveList();
    void SetListApplyButtons(bool enabled);
    void StartAudition(int bank, int wave);
    void StopAudition();
    void AuditionStep(int step);

    // The graph.
    void LoadGraphScale();
    void StoreGraphScrollFraction();
    // The steps' values and places from x = 11 less scroll; count takes the
    // number of steps laid out.
    int LayoutSteps(int* count, int scroll);
    std::uint32_t StepColour(int step, int highlighted) const;
    void DrawStepShape(const Geometry::StepPlace& p, std::uint32_t colour);
    void DrawStepNumber(int step, int x, int highlighted);
    void DrawHandle(int x, int y, std::uint32_t colour, bool solid);
    void DrawInsertCursor(int x);
    void DrawGraphEdges(bool left, bool right);
    void UpdateGraphScrollBar(int rightEdge);
    void ClearGraphScrollBar();
    bool PressGraph(CBrnMouse* mouse, int x, int y, int modifiers, bool* answer);
    void ShowDragStep(int modifiers);
    void CaptureGraphDragStart();
    void SetDragReference(int x, int y);
    void AccumulateDrag(int x, int y, int modifiers);
    void ApplyGraphDrag();
    void DragSingleDuration();
    void SetXFadeFromX(float x);
    static int LevelFromGraph(float value);
    bool SetStepLevelFromGraph(float value, int step);
    bool SetStepDurationFromGraph(int value, int step);
    bool RevertStepToStored(int step);
    void ShowStepValue(int step, int column, int value);

    std::array<CBrnCtrlSwitch*, kRows> switches_{};
    std::array<Field, kHeaderFields> header_;
    std::array<std::array<Field, kRows>, kStepColumns> columns_;
    std::array<Field, kSeqFields> seq_;
    std::array<CBrnCtrlScrollBar*, 2> scrollBars_{};
    std::array<CBrnCtrlButton*, 4> buttons_{};
    CBrnPopupMenu* bankMenu_ = nullptr;
    CBrnPopupMenu* stepMenu_ = nullptr;
    CBrnPopupMenu* loopDirMenu_ = nullptr;
    CBrnPopupMenu* snapMenu_ = nullptr;
    bool built_ = false;

    // Audition snapshot.
    int savedPatchBank_ = 0, savedPatchNo_ = 0, savedSeqBank_ = 0, savedSeqNo_ = 0, savedStepCount_ = 0;
    bool auditioning_ = false;
    bool listAuditioning_ = false;

    bool firstRefreshDone_ = false;
    bool redrawPending_ = true;
    bool hasWaveSeq_ = false;
    int firstStep_ = 0;
    int anchorStep_ = 0;
    std::array<unsigned char, kMaxSteps + 1> selected_{};
    std::array<unsigned char, kRows + 1> marks_{};
    bool insertRowChosen_ = false;
    bool patchChanged_ = false;
    int patchNo_ = 0, patchBank_ = 0;
    bool graphDirty_ = false;
    bool graphDirtyToo_ = false;
    bool graphRescaled_ = false;
    bool drawGraphAgain_ = false;
    int zoom_ = 0;
    float graphScroll_ = 0.0f;
    bool ctrlPress_ = false;

    // Graph layout of the last drawing or press.
    Geometry geometry_;
    std::array<Geometry::StepValues, kMaxSteps + 1> stepValues_{};
    std::array<int, kMaxSteps + 1> durations_{};
    std::array<Geometry::StepPlace, kMaxSteps + 1> places_{};
    Geometry::VisibleRange range_;
    int graphScrollMax_ = 0;
    // Graph drag.
    int dragStep_ = -1;
    int dragMode_ = Geometry::kNone;
    int dragLastX_ = 0, dragLastY_ = 0;
    float dragX_ = 0.0f, dragY_ = 0.0f;
    int dragCount_ = 0, dragRef_ = 0, dragOrigin_ = 0, dragTotal_ = 0;
    // Values of the selected steps when a field drag started (duration, level: scaled).
    std::array<int, kMaxSteps + 1> dragStart_{};
    int dragRowStep_ = -1;
    std::int32_t dragId_ = 0;
};
