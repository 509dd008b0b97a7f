// The zone graphic of the performance edit page: each part's key window as a
// bar across the keys and its velocity window as a bar across the velocities,
// the current part's in its own colour (PerfZoneGeometry.h). A press on a bar
// selects the part and takes the nearer end of the window, a drag moves it
// (Shift: 20 times finer), Ctrl+press reverts the window, a double click
// opens it fully (Ctrl: reverts). Changes only ask for a redraw: the tick
// draws the asked bar (or all) once.
//
// Part of the performance edit page (CVPLayerEditPerf), which owns one and
// hands it the presses on the graphic.
#pragma once

#include "PerfEditParams.h"

#include <array>

class CBrnMouse;
class CVPLayerEditPerf;

class CVPEditPerfZones {
public:
    explicit CVPEditPerfZones(CVPLayerEditPerf& page);
    CVPEditPerfZones(const CVPEditPerfZones&) = delete;
    CVPEditPerfZones& operator=(const CVPEditPerfZones&) = delete;

    // Draws the zone graphic: -1 everything, 0..7 a key bar, 8..15 a velocity bar.
    void DrawZones(int target);
    // The same, at the next tick; -2 asks for nothing.
    void RequestRedraw(int target) { zoneRedraw_ = target; }
    int GetRedraw() const { return zoneRedraw_; }
    // The asked redraw, with the areas it changed invalidated.
    void Tick();

    // --- Presses on the graphic -----------------------------------------------------------
    bool OnBarDown(CBrnMouse* mouse, int x, int y, int modifiers);
    bool OnMouseMove(int x, int y, int modifiers);
    bool OnLButtonUp(CBrnMouse* mouse);
    void OnCaptureReleased() { dragTarget_ = -2; }
    bool OnBarDblClk(int x, int y, int modifiers);

private:
    void DrawBar(int target);
    void DragZone(float position, int target);
    void ResetWindow(int target);
    void RevertWindow(int target);

    CVPLayerEditPerf& page_;
    int zoneRedraw_ = -2;
    int dragTarget_ = -2;
    int lastDragX_ = 0, lastDragY_ = 0;
    std::array<float, perfedit::kParts> keyDragPosition_{};
    std::array<float, perfedit::kParts> velocityDragPosition_{};
};
