#include "CVPLayerUpperLcd.h"

#include "CVPEditorBase.h"
#include "CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"

#include <cstring>

void CVPLayerUpperLcd::SetMode(int mode)
{
    mode_ = mode;
    Redraw(false);
}

void CVPLayerUpperLcd::UpdateValues()
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    context->EraseRect(0, 0, kWidth, kHeight);
    const CBrnBmp* font = GetBitmap(CVPPanelLayout::kLcdChar0);
    if (font == nullptr)
        return;
    const char* title = CVPEditorBase::GetPageTitle(mode_);
    context->DrawCellText(CVPPanelLayout::kUpperTitle.x, CVPPanelLayout::kUpperTitle.y, title,
                          static_cast<int>(std::strlen(title)), font, font->GetWidth(), font->GetHeight() / 128);
}
