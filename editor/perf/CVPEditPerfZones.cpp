#include "CVPEditPerfZones.h"

#include "CVPLayerEditPerf.h"
#include "PerfZoneGeometry.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"

#include <algorithm>

using namespace perfedit;
using L = CVPPanelLayout;

CVPEditPerfZones::CVPEditPerfZones(CVPLayerEditPerf& page) : page_(page) {}

// --- Drawing -------------------------------------------------------------------------------------

void CVPEditPerfZones::DrawZones(int target)
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (context == nullptr || target < -1 || target >= 2 * kParts)
        return;
    if (target == -1) {
        for (const L::Rect& area : {L::kZoneKeyArea, L::kZoneVelocityArea})
            context->EraseRect(area.x, area.y, area.w, area.h);
        for (int bar = 0; bar < 2 * kParts; ++bar)
            DrawBar(bar);
        return;
    }
    const L::Rect strip = ZoneStrip(target);
    context->EraseRect(strip.x, strip.y, strip.w, strip.h);
    DrawBar(target);
}

void CVPEditPerfZones::DrawBar(int target)
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (context == nullptr)
        return;
    const bool keys = target < kParts;
    const int part = target % kParts;
    const int low = std::clamp(page_.ReadPartParam(part, keys ? kKeyLowParam : kVelocityLowParam), 0, 127);
    const int high = std::clamp(page_.ReadPartParam(part, keys ? kKeyHighParam : kVelocityHighParam), 0, 127);
    if (high < low)
        return;
    const BarRect bar = ZoneBar(target, low, high);
    context->SetFillColor(part == page_.currentPart_ ? kCurrentBarColour : kBarColour);
    context->FillRect(bar.x, bar.y, bar.w, bar.h);
}

void CVPEditPerfZones::Tick()
{
    if (zoneRedraw_ != -2) {
        const int target = zoneRedraw_;
        zoneRedraw_ = -2;
        DrawZones(target);
        const L::Rect keys = L::kZoneKeyArea, velocities = L::kZoneVelocityArea;
        if (target == -1 || (target >= 0 && target < kParts))
            page_.InvalidateArea(keys.x, keys.y, keys.w, keys.h);
        if (target == -1 || (target >= kParts && target < 2 * kParts))
            page_.InvalidateArea(velocities.x, velocities.y, velocities.w, velocities.h);
    }
}

// --- Windows -------------------------------------------------------------------------------------

void CVPEditPerfZones::DragZone(float position, int target)
{
    if (target < 0 || target >= 2 * kParts)
        return;
    const bool keys = target < kParts;
    const int value = keys ? KeyAt(position) : VelocityAt(position);
    const int part = target % kParts;
    const bool lowEndGrabbed = page_.fields_.IsLowEndGrabbed();
    const int row = keys ? (lowEndGrabbed ? kKeyLowRow : kKeyHighRow)
                         : (lowEndGrabbed ? kVelocityLowRow : kVelocityHighRow);
    page_.fields_.WriteRow(row, part, value);
    page_.fields_.PushOppositeEnd(value, kFields[static_cast<std::size_t>(row)].partner, part, false);
}

void CVPEditPerfZones::ResetWindow(int target)
{
    const bool keys = target < kParts;
    const int part = target % kParts;
    if (part != page_.currentPart_)
        page_.SelectPart(part);
    page_.fields_.WriteRow(keys ? kKeyLowRow : kVelocityLowRow, part, keys ? 0 : 1);
    page_.fields_.WriteRow(keys ? kKeyHighRow : kVelocityHighRow, part, 127);
    zoneRedraw_ = target;
}

void CVPEditPerfZones::RevertWindow(int target)
{
    const bool keys = target < kParts;
    const int part = target % kParts;
    page_.fields_.RevertRow(keys ? kKeyLowRow : kVelocityLowRow, part);
    page_.fields_.RevertRow(keys ? kKeyHighRow : kVelocityHighRow, part);
    zoneRedraw_ = target;
}

// --- Mouse ---------------------------------------------------------------------------------------

bool CVPEditPerfZones::OnBarDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    int target = -1;
    if (const int part = HitKeyBar(x, y, kBarPitch); part >= 0)
        target = part;
    else if (const int v = HitVelocityBar(x, y, kBarPitch); v >= 0)
        target = v + kParts;
    if (target < 0)
        return false;
    const int part = target % kParts;
    const bool keys = target < kParts;
    dragTarget_ = target;
    if (part != page_.currentPart_) {
        page_.SelectPart(part);
        page_.SyncPatchList(255);
    }
    if ((modifiers & kCtrl) != 0) {
        RevertWindow(target);
        return false;
    }
    const int low = page_.ReadPartParam(part, keys ? kKeyLowParam : kVelocityLowParam);
    const int high = page_.ReadPartParam(part, keys ? kKeyHighParam : kVelocityHighParam);
    float position = 0.0f;
    if (keys) {
        lastDragX_ = x;
        position = keyDragPosition_[static_cast<std::size_t>(part)] = static_cast<float>(x);
        const int k = (x - L::kZoneKeyArea.x) * kKeyCount / L::kZoneKeyArea.w;
        page_.fields_.GrabEnd(2 * k < low + high);
    } else {
        lastDragY_ = y;
        position = velocityDragPosition_[static_cast<std::size_t>(part)] = static_cast<float>(y);
        const int v = 127 - (y - L::kZoneVelocityArea.y) * 127 / L::kZoneVelocityArea.h;
        page_.fields_.GrabEnd(2 * v < low + high);
    }
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->SetCapture(&page_, page_.GetWindow());
    zoneRedraw_ = target;
    DragZone(position, target);
    return false;
}

bool CVPEditPerfZones::OnMouseMove(int x, int y, int modifiers)
{
    if (!page_.IsCaptureOwner() || dragTarget_ < 0)
        return false;
    const int part = dragTarget_ % kParts;
    const float slow = (modifiers & kShift) != 0 ? 20.0f : 1.0f;
    float position = 0.0f;
    if (dragTarget_ < kParts) {
        position = keyDragPosition_[static_cast<std::size_t>(part)] += static_cast<float>(x - lastDragX_) / slow;
        lastDragX_ = x;
    } else {
        position = velocityDragPosition_[static_cast<std::size_t>(part)] += static_cast<float>(y - lastDragY_) / slow;
        lastDragY_ = y;
    }
    zoneRedraw_ = dragTarget_;
    DragZone(position, dragTarget_);
    return true;
}

bool CVPEditPerfZones::OnLButtonUp(CBrnMouse* mouse)
{
    if (!page_.IsCaptureOwner())
        return false;
    dragTarget_ = -2;
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->ReleaseCapture();
    return true;
}

bool CVPEditPerfZones::OnBarDblClk(int x, int y, int modifiers)
{
    int target = -1;
    if (const int part = HitKeyBar(x, y, kBarDoubleClickSpan); part >= 0)
        target = part;
    else if (const int v = HitVelocityBar(x, y, kBarDoubleClickSpan); v >= 0)
        target = v + kParts;
    if (target < 0)
        return false;
    if ((modifiers & kCtrl) != 0)
        RevertWindow(target);
    else
        ResetWindow(target);
    return true;
}
