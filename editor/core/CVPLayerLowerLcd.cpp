#include "CVPLayerLowerLcd.h"

#include "LcdText.h"

#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <new>

namespace {

void FreeMenu(CBrnPopupMenu*& menu)
{
    if (menu == nullptr)
        return;
    menu->Destroy();
    delete menu;
    menu = nullptr;
}

}  // namespace

CVPLayerLowerLcd::~CVPLayerLowerLcd()
{
    // A page deleted without Destroy still leaves the core's list.
    if (registered_ && core_ != nullptr)
        core_->RemoveListener(this);
    for (CBrnPopupMenu** menu : {&onOffMenu_, &lfoShapeMenu_, &envPresetMenu_, &repeatsMenu_, &loopMenu_, &modSourceMenu_})
        FreeMenu(*menu);
}

bool CVPLayerLowerLcd::BuildMenu(CBrnPopupMenu** menu, const char* const* items, int count)
{
    *menu = new (std::nothrow) CBrnPopupMenu();
    if (*menu == nullptr || !(*menu)->Create())
        return false;
    for (int i = 0; i < count; ++i)
        (*menu)->InsertItem(i, i + 1, items[i], 0);
    (*menu)->EnableAll(true);
    return true;
}

bool CVPLayerLowerLcd::OnCreate()
{
    auto build = [](CBrnPopupMenu** menu, const auto& items) {
        return BuildMenu(menu, items.data(), static_cast<int>(items.size()));
    };
    if (!build(&modSourceMenu_, kModSourceMenuItems) || !build(&loopMenu_, kLoopMenuItems) ||
        !build(&repeatsMenu_, kRepeatsMenuItems) || !build(&envPresetMenu_, kEnvPresetMenuItems) ||
        !build(&lfoShapeMenu_, kLfoShapeMenuItems) || !build(&onOffMenu_, kOnOffMenuItems))
        return false;
    if (core_ != nullptr && !registered_)
        registered_ = core_->AddListener(this);
    return true;
}

bool CVPLayerLowerLcd::OnDestroy()
{
    // Once removed, no broadcast of another thread reaches this page any more.
    if (registered_ && core_ != nullptr)
        core_->RemoveListener(this);
    registered_ = false;
    core_ = nullptr;
    for (CBrnPopupMenu** menu : {&onOffMenu_, &lfoShapeMenu_, &envPresetMenu_, &repeatsMenu_, &loopMenu_, &modSourceMenu_})
        FreeMenu(*menu);
    return true;
}

void CVPLayerLowerLcd::UpdateValues()
{
    if (CBrnOffscreenContext* context = GetOffscreen(); context != nullptr)
        context->EraseRect(0, 0, kWidth, kHeight);
}

void CVPLayerLowerLcd::DrawLcdText(int row, int column, const char* text, int length, int font, int yOffset)
{
    CBrnOffscreenContext* context = GetOffscreen();
    const CBrnBmp* bitmap = GetBitmap(font);
    if (context == nullptr || bitmap == nullptr)
        return;
    context->DrawCellText(CellX(column), CellY(row) + yOffset, text, length, bitmap, bitmap->GetWidth(),
                          bitmap->GetHeight() / 128);
}
