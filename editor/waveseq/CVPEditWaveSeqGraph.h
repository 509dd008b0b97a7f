// The wave-sequence page's graph: every step drawn as its outline with
// level, duration and crossfade handles and its number, the selected steps
// solid, the insertion point as a cursor, scrolled by the graph's scroll bar
// and zoomed in and out. The places come from CVPWaveSeqGraphGeometry, laid
// out from the instrument's values; the drags (CVPEditWaveSeqGraphDrag) hit
// test the places of the last layout.
//
// Moves and edits only mark the graph dirty: the page's tick draws it. Zoom
// and scroll fraction outlast the page in the editor.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq), which owns one.
#pragma once

#include "CVPWaveSeqGraphGeometry.h"
#include "WaveSeqEditParams.h"

#include <array>
#include <cstdint>

class CVPLayerEditWaveSeq;

class CVPEditWaveSeqGraph {
public:
    using Geometry = CVPWaveSeqGraphGeometry;
    static constexpr int kMaxSteps = waveseqedit::kMaxSteps;

    explicit CVPEditWaveSeqGraph(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqGraph(const CVPEditWaveSeqGraph&) = delete;
    CVPEditWaveSeqGraph& operator=(const CVPEditWaveSeqGraph&) = delete;

    // Zoom and scroll fraction as the editor kept them.
    void RestoreView(float scroll, int zoom);
    void LoadGraphScale();
    // Draws the graph into the page's offscreen and sets the graph scroll bar's range.
    void DrawGraph();
    // One zoom level in (out false: twice as wide) or out, keeping the scroll fraction.
    void Zoom(bool out);
    void ResetZoom() { zoom_ = 0; }
    // No steps left: zoom and scroll range back to nothing.
    void ClearForNoSteps();
    // The graph scroll bar moved to position.
    void OnScroll(int position);
    // The graph scroll position that shows step s, or -1 when it is in the window.
    int GetGraphScrollForStep(int s) const;

    // Drawing is left to the tick: once, twice after a zoom, once more when asked.
    void MarkDirty() { dirty_ = true; }
    void MarkDirtyToo() { dirtyToo_ = true; }
    // A refresh draws the graph a second time (the range moved under it).
    void DrawAgainOnRefresh(bool again) { drawAgain_ = again; }
    void DrawAgainIfAsked();
    void OnTick();

    // The steps' values and places from x = 11 less scroll; count takes the
    // number of steps laid out. Answers the running x after the last step.
    int LayoutSteps(int* count, int scroll);
    const Geometry::StepPlace* GetPlaces() const { return places_.data(); }
    const Geometry& GetGeometry() const { return geometry_; }
    Geometry::VisibleRange GetRange() const { return range_; }
    int GetScrollMax() const { return graphScrollMax_; }
    int GetZoom() const { return zoom_; }

private:
    void StoreGraphScrollFraction();
    std::uint32_t StepColour(int step, int highlighted) const;
    void DrawStepShape(const Geometry::StepPlace& p, std::uint32_t colour);
    void DrawStepNumber(int step, int x, int highlighted);
    void DrawHandle(int x, int y, std::uint32_t colour, bool solid);
    void DrawInsertCursor(int x);
    void DrawGraphEdges(bool left, bool right);
    void UpdateGraphScrollBar(int rightEdge);
    void ClearGraphScrollBar();

    CVPLayerEditWaveSeq& page_;
    bool dirty_ = false;
    bool dirtyToo_ = false;
    bool rescaled_ = false;
    bool drawAgain_ = false;
    int zoom_ = 0;
    float graphScroll_ = 0.0f;

    // Layout of the last drawing or press.
    Geometry geometry_;
    std::array<Geometry::StepValues, kMaxSteps + 1> stepValues_{};
    std::array<int, kMaxSteps + 1> durations_{};
    std::array<Geometry::StepPlace, kMaxSteps + 1> places_{};
    Geometry::VisibleRange range_;
    int graphScrollMax_ = 0;
};
