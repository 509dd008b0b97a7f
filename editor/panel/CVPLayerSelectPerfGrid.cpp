#include "CVPLayerSelectPerfGrid.h"

#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnWindowLayer.h"

#include <cstdio>
#include <cstring>

namespace {

using L = CVPPanelLayout;

}  // namespace

bool CVPLayerSelectPerfGrid::CreateBankButtons(CBrnWindowLayer* layer, BankButtons& buttons, CBrnBmp* const* bitmaps,
                                               CBrnControlListener* listener)
{
    for (int b = 0; b < 18; ++b) {
        BrnButtonParam p;
        p.x = p.backgroundX = L::kSelectBankButtons[static_cast<std::size_t>(b)].x;
        p.y = p.backgroundY = L::kSelectBankButtons[static_cast<std::size_t>(b)].y;
        p.bitmap = bitmaps[L::BankButtonBitmap(b)];
        p.states = 3;
        CBrnCtrlButton& button = buttons[static_cast<std::size_t>(b)];
        if (!button.Create(&p, kBankButtonId, b) || !layer->AddControl(&button, false))
            return false;
        button.Show(false);
        button.SetListener(listener);
    }
    return true;
}

void CVPLayerSelectPerfGrid::DestroyBankButtons(BankButtons& buttons)
{
    for (CBrnCtrlButton& button : buttons)
        if (button.IsCreated())
            button.Destroy();
}

int CVPLayerSelectPerfGrid::HitTest(int x, int y)
{
    if (!L::kSelectGrid.Contains(x, y))
        return -1;
    const int n = (x - L::kSelectGrid.x) / L::kSelectColumnPitch * L::kSelectRows +
                  (y - L::kSelectGrid.y) / L::kSelectCell.y;
    return n < kPerformances ? n : -1;
}

void CVPLayerSelectPerfGrid::DrawName(int bank, int number, int font, bool invalidate)
{
    CBrnOffscreenContext* context = layer_->GetOffscreen();
    if (context == nullptr || number < 0 || number >= kPerformances)
        return;
    char name[16] = {};
    if (engine_ != nullptr && engineLock_ != nullptr) {
        CBrnLockGuard guard(*engineLock_);
        if (!engine_->GetStoredPerformanceName(bank, number, name))
            name[0] = '\0';
    }
    name[15] = '\0';
    char text[24];
    std::snprintf(text, sizeof text, "%2d %-15s", number, name);
    const L::Rect cell = L::SelectCell(number);
    const CBrnBmp* glyphs = bitmaps_[font];
    context->DrawCellText(cell.x + L::kSelectTextOffset.x, cell.y + L::kSelectTextOffset.y, text, 19, glyphs, 0, 0);
    if (invalidate)
        layer_->InvalidateArea(cell.x, cell.y, cell.w, cell.h, false);
}

void CVPLayerSelectPerfGrid::RedrawCell(int bank, int number)
{
    CBrnOffscreenContext* context = layer_->GetOffscreen();
    if (context == nullptr || number < 0 || number >= kPerformances)
        return;
    const L::Rect cell = L::SelectCell(number);
    context->EraseRect(cell.x, cell.y, cell.w, cell.h);
    DrawName(bank, number, L::kLcdChar0WG, true);
}

void CVPLayerSelectPerfGrid::Highlight(int bank, int number)
{
    CBrnOffscreenContext* context = layer_->GetOffscreen();
    if (context == nullptr || number < 0 || number >= kPerformances)
        return;
    const L::Rect cell = L::SelectCell(number);
    context->SetFillColor(L::kLcdLineColour);
    context->FillRect(cell.x, cell.y, cell.w, cell.h);
    DrawName(bank, number, L::kLcdChar0 + 7, true);
}

void CVPLayerSelectPerfGrid::DrawColumnLines()
{
    CBrnOffscreenContext* context = layer_->GetOffscreen();
    if (context == nullptr)
        return;
    context->SetPenColor(L::kLcdLineColour);
    context->SetPenWidth(1.0f);
    for (int x : L::kSelectColumnLines) {
        context->MoveTo(x, L::kSelectLineTop);
        context->LineTo(x, L::kSelectLineBottom);
    }
}

void CVPLayerSelectPerfGrid::Redraw(int bank, int highlighted)
{
    CBrnOffscreenContext* context = layer_->GetOffscreen();
    if (context == nullptr)
        return;
    context->EraseRect(L::kSelectGrid.x, L::kSelectGrid.y, L::kSelectGrid.w - 1, L::kSelectGrid.h);
    for (int n = 0; n < kPerformances; ++n)
        DrawName(bank, n, L::kLcdChar0WG, true);
    if (highlighted >= 0)
        Highlight(bank, highlighted);
    DrawColumnLines();
}

void CVPLayerSelectPerfGrid::DrawAll(int bank, int highlighted)
{
    DrawColumnLines();
    for (int n = 0; n < kPerformances; ++n)
        DrawName(bank, n, L::kLcdChar0WG, false);
    if (highlighted >= 0)
        Highlight(bank, highlighted);
}
