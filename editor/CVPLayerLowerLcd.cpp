#include "CVPLayerLowerLcd.h"

#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <new>

namespace {

const char* const kModSources[] = {"LINEAR KEYBOARD", "CENTERED KEYBOARD", "LINEAR VELOCITY", "EXPONENTIAL VELOCITY",
                                   "LFO 1",           "LFO 2",             "ENV 1",           "AFTERTOUCH",
                                   "AFTERTOUCH + MODWHEEL", "MOD WHEEL",   "MIDI 1",          "MIDI 2",
                                   "MOD PEDAL"};
const char* const kLoops[] = {"OFF", "0->3", "1->3", "2->3", "0<->3", "1<->3", "2<->3"};
const char* const kRepeats[] = {"OFF", "1 - 126", "INF"};
const char* const kEnvPresets[] = {"DEFAULT", "PIANO", "ORGAN", "ORGAN RELEASE", "BRASS", "STRING",
                                   "CLAV",    "DRUM",  "RAMP",  "ON",            "OFF"};
const char* const kLfoShapes[] = {"TRIANGLE", "SQUARE", "SAWTOOTH", "RAMP", "RANDOM"};
const char* const kOnOff[] = {"OFF", "ON"};

template <std::size_t N>
constexpr int Count(const char* const (&)[N])
{
    return static_cast<int>(N);
}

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
    if (!BuildMenu(&modSourceMenu_, kModSources, Count(kModSources)) || !BuildMenu(&loopMenu_, kLoops, Count(kLoops)) ||
        !BuildMenu(&repeatsMenu_, kRepeats, Count(kRepeats)) ||
        !BuildMenu(&envPresetMenu_, kEnvPresets, Count(kEnvPresets)) ||
        !BuildMenu(&lfoShapeMenu_, kLfoShapes, Count(kLfoShapes)) || !BuildMenu(&onOffMenu_, kOnOff, Count(kOnOff)))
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
