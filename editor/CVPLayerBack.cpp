#include "CVPLayerBack.h"

#include "CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"

int CVPLayerBack::GetPageWidth()
{
    const CBrnBmp* back = GetBitmap(CVPPanelLayout::kVpBack);
    return back != nullptr ? back->GetWidth() : CVPPanelLayout::kEditor.w;
}

int CVPLayerBack::GetPageHeight()
{
    const CBrnBmp* back = GetBitmap(CVPPanelLayout::kVpBack);
    return back != nullptr ? back->GetHeight() : CVPPanelLayout::kEditor.h;
}

void CVPLayerBack::UpdateValues()
{
    const CBrnBmp* back = GetBitmap(CVPPanelLayout::kVpBack);
    if (back == nullptr || GetOffscreen() == nullptr)
        return;
    GetOffscreen()->DrawBitmap(0, 0, back->GetWidth(), back->GetHeight(), back, 0, 0);
}

bool CVPLayerBack::AttachAndShow(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps)
{
    if (!Attach(x, y, window, core, bitmaps))
        return false;
    // Shown at once: the panel is there before the first tick.
    UpdateValues();
    Show(true);
    return true;
}
