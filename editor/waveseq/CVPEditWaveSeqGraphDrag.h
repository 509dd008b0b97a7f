// Presses and drags on the wave-sequence graph: a press near a step's level,
// duration or crossfade handle (or on its number) selects the step and starts
// a drag that moves that value of every selected step in proportion (Shift:
// twenty times finer; Ctrl: the stored values back); in wave-list insert mode
// a press picks the step boundary to insert at and a drag moves one step. The
// values every selected step had when a drag started, from the graph or from
// a row field, are kept here too.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq), which owns one and
// hands it the page's mouse events on the graph.
#pragma once

#include "CVPWaveSeqGraphGeometry.h"
#include "WaveSeqEditParams.h"

#include <array>
#include <cstdint>

class CBrnMouse;
class CVPLayerEditWaveSeq;

class CVPEditWaveSeqGraphDrag {
public:
    using Geometry = CVPWaveSeqGraphGeometry;
    static constexpr int kMaxSteps = waveseqedit::kMaxSteps;

    explicit CVPEditWaveSeqGraphDrag(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqGraphDrag(const CVPEditWaveSeqGraphDrag&) = delete;
    CVPEditWaveSeqGraphDrag& operator=(const CVPEditWaveSeqGraphDrag&) = delete;

    // A press at page point x, y: true when it lay on the graph's gesture
    // area, answer then holds what the press answers.
    bool Press(CBrnMouse* mouse, int x, int y, int modifiers, bool* answer);
    // A move of the captured mouse: true when a drag took it.
    bool IsDragging() const { return dragMode_ != Geometry::kNone && !ctrlPress_; }
    void Move(int x, int y, int modifiers);
    void End();
    // A row press ends any handle mode.
    void ClearMode() { dragMode_ = Geometry::kNone; }
    int GetStep() const { return dragStep_; }
    int GetMode() const { return dragMode_; }
    // The dragged handle's value of step back to the stored one; true when a
    // duration changed.
    bool RevertStepToStored(int step);

    // --- Field drags --------------------------------------------------------------------
    // A row field press on rowStep's field id: the selected steps' values of its parameter.
    void CaptureFieldDragStart(int rowStep, std::int32_t id, int count);
    bool IsFieldDragFrom(int rowStep, std::int32_t id) const { return dragRowStep_ == rowStep && dragId_ == id; }
    int GetDragStart(int step) const { return dragStart_[step]; }

private:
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

    CVPLayerEditWaveSeq& page_;
    int dragStep_ = -1;
    int dragMode_ = Geometry::kNone;
    int dragLastX_ = 0, dragLastY_ = 0;
    float dragX_ = 0.0f, dragY_ = 0.0f;
    int dragCount_ = 0, dragRef_ = 0, dragOrigin_ = 0, dragTotal_ = 0;
    bool ctrlPress_ = false;
    // Values of the selected steps when a field drag started (duration, level: scaled).
    std::array<int, kMaxSteps + 1> dragStart_{};
    int dragRowStep_ = -1;
    std::int32_t dragId_ = 0;
};
