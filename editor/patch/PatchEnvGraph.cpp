#include "PatchEnvGraph.h"

#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

using L = CVPPanelLayout;

constexpr int kLevelSpan = 42, kTimeSpan = 82;
constexpr int kOriginX = 138, kBaseY = 204;
constexpr int kLineEndX = 467;
constexpr int kHandle = 5;
constexpr std::uint32_t kInk = 0xFF000000u;

int Clamp99(int v) { return std::clamp(v, 0, PatchEnvGraph::kMaxValue); }

int ClampedTruncate(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= static_cast<float>(PatchEnvGraph::kMaxValue))
        return PatchEnvGraph::kMaxValue;
    return static_cast<int>(v);
}

}  // namespace

int PatchEnvGraph::ScaledLevel(int level) { return Clamp99(level) * kLevelSpan / kMaxValue; }

int PatchEnvGraph::ScaledStart(const Values& v, int point)
{
    int sum = 0;
    for (int i = 1; i <= point && i < kPoints; ++i)
        sum += Clamp99(v.times[static_cast<std::size_t>(i - 1)]);
    return sum * kTimeSpan / kMaxValue;
}

int PatchEnvGraph::PointX(const Values& v, int point) { return kOriginX + ScaledStart(v, point); }

int PatchEnvGraph::PointY(const Values& v, int point)
{
    return kBaseY - ScaledLevel(v.levels[static_cast<std::size_t>(std::clamp(point, 0, kPoints - 1))]);
}

int PatchEnvGraph::HitX(const Values& v, int point)
{
    return point == 0 ? kOriginX : point == 1 ? 137 + ScaledStart(v, 1) : 136 + ScaledStart(v, point);
}

int PatchEnvGraph::HitY(const Values& v, int point) { return point == 0 ? PointY(v, 0) : PointY(v, point) - 1; }

int PatchEnvGraph::HitPoint(const Values& v, int x, int y, bool fromFirst)
{
    for (int n = 0; n < kPoints; ++n) {
        const int i = fromFirst ? n : kPoints - 1 - n;
        if (std::abs(x - HitX(v, i)) <= kHitRadius && std::abs(y - HitY(v, i)) <= kHitRadius)
            return i;
    }
    return -1;
}

int PatchEnvGraph::DragLocalX(const Values& v, int x, int point)
{
    switch (point) {
    case 2: return x - ScaledStart(v, 1) + 1;
    case 3: return x - ScaledStart(v, 2) - 1;
    case 4: return x - ScaledStart(v, 3) - 1;
    default: return x;
    }
}

int PatchEnvGraph::TimeFromDrag(float x) { return ClampedTruncate((x - 136.0f) * 99.0f / 82.0f); }

int PatchEnvGraph::LevelFromDrag(float y) { return ClampedTruncate((203.0f - y) * 99.0f / 42.0f); }

void PatchEnvGraph::Draw(CBrnDrawContext& context, const Values* values)
{
    const L::Rect area = L::kEnvGraphArea, frame = L::kEnvGraphFrame;
    context.EraseRect(area.x, area.y, area.w, area.h);
    context.SetPenWidth(1.0f);
    context.SetPenColor(L::kLcdAxisColour);
    context.DrawRect(frame.x, frame.y, frame.w, frame.h);
    if (values == nullptr)
        return;
    context.SetPenColor(kInk);
    context.MoveTo(PointX(*values, 0), PointY(*values, 0));
    for (int i = 1; i < kPoints; ++i)
        context.LineTo(PointX(*values, i), PointY(*values, i));
    if (values->runsOn)
        context.LineTo(kLineEndX, PointY(*values, kPoints - 1));
    context.SetFillColor(kInk);
    for (int i = 0; i < kPoints; ++i)
        context.FillRect(PointX(*values, i) - 2, PointY(*values, i) - 2, kHandle, kHandle);
}
