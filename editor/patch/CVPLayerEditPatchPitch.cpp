#include "CVPLayerEditPatchPitch.h"

#include "PatchGroupTexts.h"
#include "PatchRampGraph.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/core/SlopeText.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"

#include <cstdio>

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;
using P = CVPLayerEditPatchPitch;

constexpr float kFineDivisor = 20.0f;
constexpr int kBendRangeCount = 14;

// Semi, Fine and Slope stand apart from the macro; everything the macro sets
// turns it to USER when changed by hand, the bend range included.
const PatchGroupField kFieldRows[P::kFields] = {
    {.row = L::kPitchNumberFields[0], .index = 0, .param = 0, .kind = K::Signed, .min = -24, .max = 24, .scale = 40,
     .width = 5},
    {.row = L::kPitchNumberFields[1], .index = 1, .param = 1, .kind = K::Signed, .min = -99, .max = 99, .scale = 20,
     .width = 5},
    {.row = L::kPitchNumberFields[2], .index = 2, .param = 4, .kind = K::Signed, .min = -100, .max = 100, .scale = 20,
     .width = 5},
    {.row = L::kPitchNumberFields[3], .index = 3, .param = 49, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 6, .userRule = true},
    {.row = L::kPitchNumberFields[4], .index = 4, .param = 51, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 6, .userRule = true},
    {.row = L::kPitchNumberFields[5], .index = 5, .param = 70, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 4, .userRule = true},
    {.row = L::kPitchNumberFields[6], .index = 6, .param = 71, .kind = K::Number, .min = 0, .max = 100, .scale = 20,
     .width = 4, .userRule = true},
    {.row = L::kPitchNumberFields[7], .index = 7, .param = 72, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 4, .userRule = true},
    {.row = L::kPitchMenuFields[0], .menuId = true, .index = 0, .param = 41, .kind = K::Macro, .min = -1, .max = 6},
    {.row = L::kPitchMenuFields[1], .menuId = true, .index = 1, .param = 48, .kind = K::Menu, .min = 0, .max = 12,
     .menu = PatchMenu::ModSource, .userRule = true},
    {.row = L::kPitchMenuFields[2], .menuId = true, .index = 2, .param = 50, .kind = K::Menu, .min = 0, .max = 12,
     .menu = PatchMenu::ModSource, .userRule = true},
    // Its menu is the page's own (item = range + 1), so the form leaves it alone.
    {.row = L::kPitchMenuFields[3], .menuId = true, .index = 3, .param = 47, .kind = K::Menu, .min = -1, .max = 12,
     .userRule = true},
};

const PatchGroupTable kTable = {.group = CVPLayerEditPatch::kPitch,
                                .fields = kFieldRows,
                                .fieldCount = P::kFields,
                                .labels = kPitchLabels,
                                .labelCount = 12,
                                .macro = &kPitchMacroTable};

bool IsGraphField(int i) { return i == P::kRampAmount || i == P::kRampTime || i == P::kMacro; }

}  // namespace

CVPLayerEditPatchPitch::CVPLayerEditPatchPitch() : CVPLayerEditPatchGroup(kTable, 0, kNumberId, kMenuId) {}

CVPLayerEditPatchPitch::~CVPLayerEditPatchPitch()
{
    EndDrag();
    if (bendMenu_ != nullptr) {
        bendMenu_->Destroy();
        delete bendMenu_;
    }
}

bool CVPLayerEditPatchPitch::OnCreate()
{
    if (!CVPLayerEditPatchGroup::OnCreate())
        return false;
    return BuildMenu(&bendMenu_, kBendRangeMenu, kBendRangeCount);
}

bool CVPLayerEditPatchPitch::OnDestroy()
{
    EndDrag();
    if (bendMenu_ != nullptr) {
        bendMenu_->Destroy();
        delete bendMenu_;
        bendMenu_ = nullptr;
    }
    return CVPLayerEditPatchGroup::OnDestroy();
}

void CVPLayerEditPatchPitch::FieldText(int i, int value, char* text, int size) const
{
    const std::size_t n = static_cast<std::size_t>(size);
    switch (i) {
    case kSlope:
        FormatSlope(value, text, n);
        return;
    case kRampTime:
        if (value == kRampOn)
            std::snprintf(text, n, "%s", "  ON");
        else
            FormatNumber(text, n, 4, value);
        return;
    case kBendRange:
        std::snprintf(text, n, "%s", value >= -1 && value < kBendRangeCount - 1 ? kBendRangeTexts[value + 1] : "err");
        return;
    default:
        CVPLayerEditPatchGroup::FieldText(i, value, text, size);
    }
}

int CVPLayerEditPatchPitch::ShownRampAmount() const
{
    const CBrnCtrlCharEditText* f = GetField(kRampAmount);
    return f != nullptr ? f->GetValue() / kFieldRows[kRampAmount].scale : 0;
}

int CVPLayerEditPatchPitch::ShownRampTime() const
{
    const CBrnCtrlCharEditText* f = GetField(kRampTime);
    return f != nullptr ? f->GetValue() / kFieldRows[kRampTime].scale : 0;
}

// --- Graph ----------------------------------------------------------------------------------------

void CVPLayerEditPatchPitch::DrawGraph()
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    ++graphDraws_;
    PatchRampGraph::Draw(*context, PartHasPatch(), ShownRampAmount(), ShownRampTime(), GetBitmap(L::kEditPatchPitch),
                         L::kEditPatchPitchAt.x, L::kEditPatchPitchAt.y);
}

void CVPLayerEditPatchPitch::UpdateValues()
{
    CVPLayerEditPatchGroup::UpdateValues();
    if (CBrnOffscreenContext* context = GetOffscreen(); context != nullptr) {
        if (const CBrnBmp* picture = GetBitmap(L::kEditPatchPitch); picture != nullptr)
            context->DrawBitmap(L::kEditPatchPitchAt.x, L::kEditPatchPitchAt.y, picture->GetWidth(),
                                picture->GetHeight(), picture, 0, 0);
    }
    graphDirty_ = false;
    DrawGraph();
}

void CVPLayerEditPatchPitch::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditPatchGroup::OnTimer(elapsedMs);
    if (!graphDirty_)
        return;
    // However many values changed since the last tick, the graph is drawn once.
    graphDirty_ = false;
    DrawGraph();
    const L::Rect a = L::kRampGraphArea;
    InvalidateArea(a.x, a.y, a.w, a.h);
}

// --- Fields -----------------------------------------------------------------------------------------

void CVPLayerEditPatchPitch::OnValueChanged(CBrnControl* control, int value)
{
    CVPLayerEditPatchGroup::OnValueChanged(control, value);
    if (IsGraphField(FieldIndex(control)))
        graphDirty_ = true;
}

void CVPLayerEditPatchPitch::OnTextEntered(CBrnControl* control, const char* text)
{
    const int i = FieldIndex(control);
    if (i != kSlope) {
        CVPLayerEditPatchGroup::OnTextEntered(control, text);
        if (i == kRampTime && PartHasPatch())
            ShowFieldValue(i, ReadField(i, false), true);  // 100 reads "  ON"
        if (IsGraphField(i))
            graphDirty_ = true;
        return;
    }
    // The slope is typed as its factor: a decimal fraction, read without the locale.
    CVPLayerEditPatch::OnTextEntered(control, text);
    if (!PartHasPatch())
        return;
    WriteField(i, SlopeFromText(text), false);
    ShowFieldValue(i, ReadField(i, false), true);
}

bool CVPLayerEditPatchPitch::OnLButtonDown(CBrnControl* control, int x, int y, int modifiers)
{
    const int i = FieldIndex(control);
    if (i == kBendRange) {
        if (CVPLayerEditPatch::OnLButtonDown(control, x, y, modifiers)) {
            Redraw(false);
            return true;
        }
        return PartHasPatch() && PressBendRange();
    }
    const bool handled = CVPLayerEditPatchGroup::OnLButtonDown(control, x, y, modifiers);
    if (IsGraphField(i))
        graphDirty_ = true;
    return handled;
}

bool CVPLayerEditPatchPitch::PressBendRange()
{
    CBrnCtrlCharEditText* field = GetField(kBendRange);
    if (field == nullptr || bendMenu_ == nullptr)
        return true;
    const int current = field->GetValue();
    bendMenu_->CheckAll(false);
    bendMenu_->CheckItem(current + 1, true);
    const BrnRect& layer = GetRect();
    const int choice = bendMenu_->Track(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                        GetWindow());
    if (choice < 0 || choice == current + 1)
        return true;
    WriteField(kBendRange, choice - 1, false);
    ShowFieldValue(kBendRange, ReadField(kBendRange, false), true);
    return true;
}

bool CVPLayerEditPatchPitch::RevertControl(CBrnControl* control, int modifiers)
{
    const bool reverted = CVPLayerEditPatchGroup::RevertControl(control, modifiers);
    if (reverted)
        graphDirty_ = true;
    return reverted;
}

// --- Handle presses and drags ------------------------------------------------------------------------

bool CVPLayerEditPatchPitch::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (CVPLayerEditPatchGroup::OnLButtonDown(mouse, x, y, modifiers))
        return true;
    return PressGraph(x, y, modifiers, false);
}

bool CVPLayerEditPatchPitch::OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (CVPLayerEditPatchGroup::OnLButtonDblClk(mouse, x, y, modifiers))
        return true;
    return PressGraph(x, y, modifiers, true);
}

bool CVPLayerEditPatchPitch::PressGraph(int x, int y, int modifiers, bool timeFirst)
{
    if (!PartHasPatch())
        return false;
    const bool amount = PatchRampGraph::HitsAmount(ShownRampAmount(), x, y);
    const bool time = PatchRampGraph::HitsTime(ShownRampTime(), x, y);
    int mode = kNoDrag;
    if (timeFirst)
        mode = time ? kDragTime : amount ? kDragAmount : kNoDrag;
    else
        mode = amount ? kDragAmount : time ? kDragTime : kNoDrag;
    if (mode == kNoDrag)
        return false;
    const int field = mode == kDragAmount ? kRampAmount : kRampTime;
    if ((modifiers & kCtrl) != 0)
        return RevertControl(GetField(field), 0);
    dragMode_ = mode;
    last_ = mode == kDragAmount ? y : x;
    (mode == kDragAmount ? dragAmount_ : dragTime_) = static_cast<float>(last_);
    if (CBrnMouse* mouse = CBrnMouse::Get(); mouse != nullptr)
        mouse->SetCapture(this, GetWindow());
    return true;
}

bool CVPLayerEditPatchPitch::HoldsCapture() const
{
    const CBrnMouse* mouse = CBrnMouse::Get();
    return mouse != nullptr && mouse->GetCaptureOwner() == this;
}

bool CVPLayerEditPatchPitch::OnMouseMove(CBrnMouse*, int x, int y, int modifiers)
{
    if (!HoldsCapture() || dragMode_ == kNoDrag)
        return false;
    const int at = dragMode_ == kDragAmount ? y : x;
    float delta = static_cast<float>(at - last_);
    if ((modifiers & kShift) != 0)
        delta /= kFineDivisor;
    last_ = at;
    if (dragMode_ == kDragAmount) {
        dragAmount_ += delta;
        SetFromDrag(kRampAmount, PatchRampGraph::AmountFromDrag(dragAmount_));
    } else {
        dragTime_ += delta;
        SetFromDrag(kRampTime, PatchRampGraph::TimeFromDrag(dragTime_));
    }
    graphDirty_ = true;
    return true;
}

bool CVPLayerEditPatchPitch::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (!HoldsCapture())
        return false;
    EndDrag();
    return true;
}

void CVPLayerEditPatchPitch::EndDrag()
{
    dragMode_ = kNoDrag;
    if (HoldsCapture())
        CBrnMouse::Get()->ReleaseCapture();
}

void CVPLayerEditPatchPitch::SetFromDrag(int field, int value)
{
    // Every move writes, also an unchanged value; a refused write leaves the
    // macro alone, and the field shows what the instrument holds.
    WriteField(field, value, false);
    ShowFieldValue(field, ReadField(field, false), true);
}
