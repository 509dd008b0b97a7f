// Where the zone graphic of the performance edit page puts each part's key
// and velocity bar, which bar a point hits and which key or velocity a
// pointer position stands for. Targets: 0..7 the key bar of part n, 8..15
// the velocity bar of part n - 8.
#pragma once

#include "PerfEditFields.h"
#include "editor/core/CVPPanelLayout.h"

#include <algorithm>

namespace perfedit {

inline constexpr int kZoneParts = 8;

struct BarRect {
    float x, y, w, h;
};

// The bar of a target over the window low..high (0..127 each).
inline BarRect ZoneBar(int target, int low, int high)
{
    const CVPPanelLayout::Rect keys = CVPPanelLayout::kZoneKeyArea, velocities = CVPPanelLayout::kZoneVelocityArea;
    if (target < kZoneParts)
        return {static_cast<float>(keys.x) + static_cast<float>(low) * keys.w / kKeyCount,
                static_cast<float>(keys.y + kBarPitch * target),
                static_cast<float>(high - low + 1) * keys.w / kKeyCount, static_cast<float>(kBarThickness)};
    return {static_cast<float>(velocities.x + kBarPitch * (target - kZoneParts)),
            static_cast<float>(velocities.y) + static_cast<float>(127 - high) * velocities.h / 127.0f,
            static_cast<float>(kBarThickness), static_cast<float>(high - low + 1) * velocities.h / 127.0f};
}

// The strip a single bar's redraw erases.
inline CVPPanelLayout::Rect ZoneStrip(int target)
{
    const CVPPanelLayout::Rect keys = CVPPanelLayout::kZoneKeyArea, velocities = CVPPanelLayout::kZoneVelocityArea;
    if (target < kZoneParts)
        return {keys.x, keys.y + kBarPitch * target, keys.w, kBarThickness};
    return {velocities.x + kBarPitch * (target - kZoneParts), velocities.y, kBarThickness, velocities.h};
}

// The part whose key bar (rows of the given height from its top) or velocity
// bar (columns of the given width) holds the point, -1 for none; the area's
// far edge counts as inside.
inline int HitKeyBar(int x, int y, int height)
{
    const CVPPanelLayout::Rect area = CVPPanelLayout::kZoneKeyArea;
    if (x < area.x || x > area.x + area.w)
        return -1;
    for (int part = 0; part < kZoneParts; ++part)
        if (y >= area.y + kBarPitch * part && y < area.y + kBarPitch * part + height)
            return part;
    return -1;
}

inline int HitVelocityBar(int x, int y, int width)
{
    const CVPPanelLayout::Rect area = CVPPanelLayout::kZoneVelocityArea;
    if (y < area.y || y > area.y + area.h)
        return -1;
    for (int part = 0; part < kZoneParts; ++part)
        if (x >= area.x + kBarPitch * part && x < area.x + kBarPitch * part + width)
            return part;
    return -1;
}

// The key (0..127) under a horizontal position and the velocity (1..127)
// under a vertical one, truncated toward zero before the clamp.
inline int KeyAt(float x)
{
    const CVPPanelLayout::Rect area = CVPPanelLayout::kZoneKeyArea;
    return std::clamp(static_cast<int>((x - static_cast<float>(area.x)) * kKeyCount / area.w), 0, 127);
}

inline int VelocityAt(float y)
{
    const CVPPanelLayout::Rect area = CVPPanelLayout::kZoneVelocityArea;
    return std::clamp(127 - static_cast<int>((y - static_cast<float>(area.y)) * 127.0f / area.h), 1, 127);
}

}  // namespace perfedit
