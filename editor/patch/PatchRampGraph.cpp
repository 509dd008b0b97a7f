#include "PatchRampGraph.h"

#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

using L = CVPPanelLayout;

constexpr int kTopY = 167, kZeroY = 200;
constexpr int kStartX = 235, kEndX = 335;
constexpr int kHandleX = 233;
constexpr std::uint32_t kInk = 0xFF000000u;

}  // namespace

int PatchRampGraph::AmountY(int amount)
{
    return (kMaxAmount - std::clamp(amount, -kMaxAmount, kMaxAmount)) * 64 / 254 + kTopY;
}

bool PatchRampGraph::HitsAmount(int amount, int x, int y)
{
    const int at = AmountY(amount);
    return x >= 230 && x <= 240 && y >= at - 5 && y <= at + 5;
}

bool PatchRampGraph::HitsTime(int time, int x, int y)
{
    const int t = std::clamp(time, 0, kMaxTime);
    return x >= t + 230 && x <= t + 240 && y >= 195 && y <= 205;
}

int PatchRampGraph::AmountFromDrag(float y)
{
    const float a = (167.0f - y) * 127.0f * 0.03125f + 127.0f;
    if (!std::isfinite(a))
        return a > 0.0f ? kMaxAmount : -kMaxAmount;
    return static_cast<int>(std::clamp(std::trunc(a), -127.0f, 127.0f));
}

int PatchRampGraph::TimeFromDrag(float x)
{
    if (!std::isfinite(x))
        return x > 0.0f ? kMaxTime : 0;
    return static_cast<int>(std::clamp(std::trunc(x) - 233.0f, 0.0f, 100.0f));
}

void PatchRampGraph::Draw(CBrnDrawContext& context, bool hasRamp, int amount, int time, const CBrnBmp* picture,
                          int pictureX, int pictureY)
{
    const L::Rect erase = L::kRampGraphErase, frame = L::kRampGraphFrame;
    context.EraseRect(erase.x, erase.y, erase.w, erase.h);
    if (picture != nullptr) {
        // The picture's scale marks reach into the erased area: put them back.
        const int x0 = std::max(erase.x, pictureX), y0 = std::max(erase.y, pictureY);
        const int x1 = std::min(erase.x + erase.w, pictureX + picture->GetWidth());
        const int y1 = std::min(erase.y + erase.h, pictureY + picture->GetHeight());
        if (x1 > x0 && y1 > y0)
            context.DrawBitmap(x0, y0, x1 - x0, y1 - y0, picture, x0 - pictureX, y0 - pictureY);
    }
    context.SetPenWidth(1.0f);
    context.SetPenColor(L::kLcdAxisColour);
    context.MoveTo(kStartX, kZeroY);
    context.LineTo(kEndX, kZeroY);
    context.DrawRect(frame.x, frame.y, frame.w, frame.h);
    if (!hasRamp)
        return;
    const int y = AmountY(amount);
    const int t = std::clamp(time, 0, kMaxTime);
    context.SetPenColor(kInk);
    context.MoveTo(kStartX, y + 1);
    context.LineTo(kStartX + t, kZeroY);
    context.LineTo(kEndX, kZeroY);
    context.SetFillColor(kInk);
    context.FillRect(kHandleX, y - 1, kHandle, kHandle);
    context.FillRect(kHandleX + t, kZeroY - 2, kHandle, kHandle);
}
