#include "CVPEditPatchMixEnvModBase.h"

#include "CVPLayerEditPatch.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/core/ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "framework/platform/PlatformWindow.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

using L = CVPPanelLayout;

constexpr int kSourceParam = 16;  // + 2 row; the amount follows its source
constexpr int kAmountScale = 20;
constexpr int kAmountLimit = 127;
constexpr L::Rect kPlot = L::kMixEnvPlot;
constexpr int kAxisX = 423;
constexpr int kAxisY = 80;
constexpr std::uint32_t kAxisColour = 0xFF6E7CC4u;
constexpr std::uint32_t kFrameColour = L::kLcdLineColour;
enum Bar { kX1, kX2, kY1, kY2 };

struct BarLook {
    int at;  // y of an X bar, x of a Y bar
    std::uint32_t strong, weak;
};
constexpr BarLook kBars[4] = {
    {75, 0xC0050BF3u, 0x80050BF3u}, {81, 0xC01F41B1u, 0x801F41B1u}, {424, 0xE00171FCu, 0xA00171FCu},
    {418, 0xE02C6BB9u, 0xA02C6BB9u}};
constexpr const char* kLabels[4] = {"X-Source1:       Amount:", "X-Source2:       Amount:",
                                    "Y-Source1:       Amount:", "Y-Source2:       Amount:"};

int AmountParam(int row) { return kSourceParam + 2 * row + 1; }
int SourceParam(int row) { return kSourceParam + 2 * row; }
bool IsXBar(int bar) { return bar == kX1 || bar == kX2; }
// Routes that exist with a structure: two X with two oscillators, all four with four.
int RoutesOf(int structure) { return structure == 1 ? 2 : (structure == 2 ? 4 : 0); }

}  // namespace

CVPEditPatchMixEnvModBase::CVPEditPatchMixEnvModBase(CVPLayerEditPatch& page, const Ids& ids) : page_(page), ids_(ids)
{
}

CVPEditPatchMixEnvModBase::~CVPEditPatchMixEnvModBase() { OnDestroy(); }

bool CVPEditPatchMixEnvModBase::OnCreate()
{
    for (int amount = 1; amount >= 0; --amount)
        for (int i = 0; i < kRows; ++i) {
            CBrnCtrlCharEditText*& field = (amount != 0 ? amounts_ : sources_)[static_cast<std::size_t>(i)];
            field = new (std::nothrow) CBrnCtrlCharEditText();
            const ValueFieldRow row = amount != 0
                ? L::LcdField({.x = 328, .y = 53 + 24 * i, .columns = 6, .min = -2559, .max = 2559, .step = 10})
                : L::LcdField({.x = 226, .y = 53 + 24 * i, .columns = 15, .min = 0, .max = 1, .step = 1});
            if (field == nullptr ||
                !CreateValueField(field, row, page_.GetBitmap(L::kLcdChar0WG), page_.GetBitmap(L::kLcdChar0Invert),
                                  amount != 0 ? ids_.amount : ids_.source, i, &page_, &page_))
                return false;
        }
    return true;
}

void CVPEditPatchMixEnvModBase::OnDestroy()
{
    for (auto* fields : {&sources_, &amounts_})
        for (CBrnCtrlCharEditText*& f : *fields) {
            if (f == nullptr)
                continue;
            page_.RemoveControl(f);
            f->Destroy();
            delete f;
            f = nullptr;
        }
}

CBrnCtrlCharEditText* CVPEditPatchMixEnvModBase::GetAmountField(int row) const
{
    return row >= 0 && row < kRows ? amounts_[static_cast<std::size_t>(row)] : nullptr;
}
CBrnCtrlCharEditText* CVPEditPatchMixEnvModBase::GetSourceField(int row) const
{
    return row >= 0 && row < kRows ? sources_[static_cast<std::size_t>(row)] : nullptr;
}

int CVPEditPatchMixEnvModBase::AmountRow(const CBrnControl* control) const
{
    for (int i = 0; i < kRows; ++i)
        if (control != nullptr && amounts_[static_cast<std::size_t>(i)] == control)
            return i;
    return -1;
}
int CVPEditPatchMixEnvModBase::SourceRow(const CBrnControl* control) const
{
    for (int i = 0; i < kRows; ++i)
        if (control != nullptr && sources_[static_cast<std::size_t>(i)] == control)
            return i;
    return -1;
}

bool CVPEditPatchMixEnvModBase::Editable()
{
    const int s = page_.GetStructure();
    return (s == 1 || s == 2) && page_.PartHasPatch();
}

// --- Display ---------------------------------------------------------------------------------

void CVPEditPatchMixEnvModBase::UpdateValues()
{
    int bank = 0, patch = 0;
    page_.GetPartPatch(&bank, &patch);
    if (CVPLayerEditPatch::HasPatch(patch)) {
        const int routes = RoutesOf(page_.GetStructure());
        std::array<int, kRows> amounts{}, sources{};
        page_.WriteLocked([&](CVpHost& engine) {
            for (int i = 0; i < kRows; ++i) {
                amounts[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, AmountParam(i));
                sources[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, SourceParam(i));
            }
        });
        for (int i = 0; i < kRows; ++i) {
            const auto r = static_cast<std::size_t>(i);
            char text[24];
            if (CBrnCtrlCharEditText* f = amounts_[r]) {
                if (i < routes)
                    FormatSignedValue(amounts[r], text, 6);
                else
                    std::strcpy(text, "   ");
                f->SetValue(i < routes ? amounts[r] * kAmountScale : -kAmountScale, false);
                f->SetText(text, false);
                f->Update(true, false);
            }
            if (CBrnCtrlCharEditText* f = sources_[r]) {
                if (i < routes)
                    FormatModSourceName(sources[r], text, false);
                else
                    std::strcpy(text, "   ");
                f->SetValue(sources[r], false);
                f->SetText(text, false);
                f->Update(true, false);
            }
        }
    }
    DrawMixModLabels();
    DrawMixModPlot();
}

void CVPEditPatchMixEnvModBase::OnTimer(std::uint32_t elapsedMs)
{
    for (auto* fields : {&amounts_, &sources_})
        for (CBrnCtrlCharEditText* f : *fields)
            if (f != nullptr)
                f->OnTick(static_cast<int>(elapsedMs));
    if (!plotDirty_)
        return;
    plotDirty_ = false;
    DrawMixModPlot();
    page_.InvalidateArea(kPlot.x, kPlot.y, kPlot.w, kPlot.h);
}

void CVPEditPatchMixEnvModBase::DrawMixModLabels()
{
    for (int i = 0; i < kRows; ++i)
        page_.DrawLcdText(1 + 2 * i, 36, kLabels[i], 24, L::kLcdChar0 + 1);
}

void CVPEditPatchMixEnvModBase::DrawMixModPlot()
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (context == nullptr)
        return;
    ++plotDrawings_;
    context->EraseRect(kPlot.x, kPlot.y, kPlot.w, kPlot.h);
    context->SetPenWidth(1.0f);
    context->SetPenColor(kAxisColour);
    context->MoveTo(kPlot.x, kAxisY);
    context->LineTo(kPlot.Right() - 1, kAxisY);
    context->MoveTo(kAxisX, kPlot.y);
    context->LineTo(kAxisX, kPlot.Bottom() - 1);
    context->SetPenColor(kFrameColour);
    context->DrawRect(kPlot.x, kPlot.y, kPlot.w, kPlot.h);
    if (Editable()) {
        const int routes = RoutesOf(page_.GetStructure());
        std::array<int, kRows> amounts{};
        page_.WriteLocked([&](CVpHost& engine) {
            int bank = 0, patch = 0;
            page_.GetPartPatch(&bank, &patch);
            for (int i = 0; i < kRows; ++i)
                amounts[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, AmountParam(i));
        });
        for (int bar : {kY1, kY2, kX1, kX2}) {
            if (bar >= routes)
                continue;
            const int v = amounts[static_cast<std::size_t>(bar)];
            const float l50 = static_cast<float>(std::abs(v)) * 50.0f / 127.0f;
            const float l51 = static_cast<float>(std::abs(v)) * 51.0f / 127.0f;
            const BarLook& look = kBars[bar];
            // The side the sign points to is strong; 0 counts as positive.
            const std::uint32_t positive = v >= 0 ? look.strong : look.weak;
            const std::uint32_t negative = v >= 0 ? look.weak : look.strong;
            const float at = static_cast<float>(look.at);
            if (IsXBar(bar)) {
                context->SetFillColor(positive);
                context->FillRect(static_cast<float>(kAxisX + 1), at, l51, 5.0f);
                context->SetFillColor(negative);
                context->FillRect(static_cast<float>(kAxisX) - l50, at, l50, 5.0f);
            } else {
                context->SetFillColor(positive);
                context->FillRect(at, static_cast<float>(kAxisY) - l50, 5.0f, l50);
                context->SetFillColor(negative);
                context->FillRect(at, static_cast<float>(kAxisY + 1), 5.0f, l51);
            }
        }
    }
    if (const CBrnBmp* font = page_.GetBitmap(L::kLcdChar0)) {
        struct Caption {
            int x, y;
            const char* text;
        };
        for (const Caption& c : {Caption{461, 66, "X1"}, Caption{461, 88, "X2"}, Caption{405, 32, "Y2"},
                                 Caption{431, 32, "Y1"}})
            context->DrawCellText(c.x, c.y, c.text, 2, font, font->GetWidth(), font->GetHeight() / L::kFontCells);
    }
}

void CVPEditPatchMixEnvModBase::ShowModField(CBrnCtrlCharEditText* field, bool amount, int value)
{
    if (field == nullptr)
        return;
    char text[24];
    if (amount) {
        FormatSignedValue(value, text, 6);
        plotDirty_ = true;
    } else {
        FormatModSourceName(value, text, false);
    }
    field->SetValue(value * (amount ? kAmountScale : 1), true);
    field->SetText(text, true);
}

bool CVPEditPatchMixEnvModBase::RevertModField(CBrnCtrlCharEditText* field, bool amount, int row)
{
    const int param = amount ? AmountParam(row) : SourceParam(row);
    const int stored = page_.ReadPatch(param, true);
    if (stored == page_.ReadPatch(param, false))
        return false;
    const int held = page_.WritePatch(param, stored);
    if (held != stored)
        return false;
    ShowModField(field, amount, stored);
    return true;
}

bool CVPEditPatchMixEnvModBase::RevertControl(CBrnControl* control)
{
    const int a = AmountRow(control), s = SourceRow(control);
    const int row = a >= 0 ? a : s;
    if (row < 0 || !page_.IsModRowEnabled(row))
        return false;
    return RevertModField(static_cast<CBrnCtrlCharEditText*>(control), a >= 0, row);
}

void CVPEditPatchMixEnvModBase::EndEdits()
{
    for (auto* fields : {&amounts_, &sources_})
        for (CBrnCtrlCharEditText* f : *fields)
            if (f != nullptr)
                f->EndEdit();
}

// --- Bars ------------------------------------------------------------------------------------

void CVPEditPatchMixEnvModBase::SetModAmountFromPosition(float p)
{
    const int t = dragTarget_;
    if (t < 0 || t >= kRows)
        return;
    float amount = 0.0f;
    if (IsXBar(t)) {
        const float d = (p - static_cast<float>(kAxisX)) * 127.0f;
        amount = p >= static_cast<float>(kAxisX) ? d / 50.0f : d / 51.0f;
    } else {
        const float d = (static_cast<float>(kAxisY) - p) * 127.0f;
        amount = p < static_cast<float>(kAxisY) ? d / 50.0f : d / 51.0f;
    }
    int value = amount >= 128.0f ? 128 : (amount <= -128.0f ? -128 : static_cast<int>(amount));
    value = value > kAmountLimit ? kAmountLimit : (value < -kAmountLimit ? -kAmountLimit : value);
    ShowModField(amounts_[static_cast<std::size_t>(t)], true, page_.WritePatch(AmountParam(t), value));
}

bool CVPEditPatchMixEnvModBase::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers, bool doubleClick)
{
    if (!Editable())
        return false;
    int bar = -1;
    for (int k = 0; k < kRows && bar < 0; ++k) {
        const int i = doubleClick ? kRows - 1 - k : k;
        if (page_.HitTestModBar(i, x, y))
            bar = i;
    }
    if (bar < 0)
        return false;
    if ((modifiers & platform::kModCtrl) != 0) {
        RevertModField(amounts_[static_cast<std::size_t>(bar)], true, bar);
        return true;
    }
    dragTarget_ = bar;
    float& position = dragPositions_[static_cast<std::size_t>(bar)];
    if (IsXBar(bar)) {
        lastX_ = x;
        position = static_cast<float>(x);
    } else {
        lastY_ = y;
        position = static_cast<float>(y);
    }
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->SetCapture(&page_, page_.GetWindow());
    SetModAmountFromPosition(position);
    plotDirty_ = true;
    return true;
}

bool CVPEditPatchMixEnvModBase::OnMouseMove(int x, int y, int modifiers)
{
    if (!page_.IsCaptureOwner() || dragTarget_ < 0 || dragTarget_ >= kRows)
        return false;
    float delta = static_cast<float>(IsXBar(dragTarget_) ? x - lastX_ : y - lastY_);
    if ((modifiers & platform::kModShift) != 0)
        delta /= 20.0f;
    float& position = dragPositions_[static_cast<std::size_t>(dragTarget_)];
    position += delta;
    if (IsXBar(dragTarget_))
        lastX_ = x;
    else
        lastY_ = y;
    SetModAmountFromPosition(position);
    plotDirty_ = true;
    return true;
}

bool CVPEditPatchMixEnvModBase::OnLButtonUp(CBrnMouse* mouse)
{
    if (!page_.IsCaptureOwner())
        return false;
    dragTarget_ = -1;
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->ReleaseCapture();
    return true;
}

// --- Fields ----------------------------------------------------------------------------------

bool CVPEditPatchMixEnvModBase::OnControlDown(CBrnControl* control, int modifiers)
{
    const int a = AmountRow(control), s = SourceRow(control);
    const int row = a >= 0 ? a : s;
    if (row < 0 || !page_.IsModRowEnabled(row))
        return false;
    if ((modifiers & platform::kModCtrl) != 0) {
        page_.RevertControlValue(control, -1);
        return true;
    }
    if (a >= 0)
        return false;
    CBrnPopupMenu* menu = page_.GetModSourceMenu();
    if (menu == nullptr)
        return true;
    const int current = control->GetValue();
    menu->CheckAll(false);
    if (current >= 0)
        menu->CheckItem(current, true);
    const BrnRect& layer = page_.GetRect();
    const int choice =
        menu->Track(layer.left + control->GetRect().left, layer.top + control->GetRect().top, page_.GetWindow());
    if (choice < 0 || choice == current)
        return true;
    ShowModField(sources_[static_cast<std::size_t>(row)], false, page_.WritePatch(SourceParam(row), choice));
    return true;
}

void CVPEditPatchMixEnvModBase::OnControlDblClk(CBrnControl* control, int modifiers)
{
    const int row = AmountRow(control);
    if (row >= 0 && page_.IsModRowEnabled(row) && (modifiers & platform::kModCtrl) == 0)
        static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
}

void CVPEditPatchMixEnvModBase::OnValueChanged(CBrnControl* control, int value)
{
    const int row = AmountRow(control);
    if (row < 0 || !page_.IsModRowEnabled(row))
        return;
    const int amount = value / kAmountScale;
    if (amount == page_.ReadPatch(AmountParam(row), false))
        return;
    ShowModField(amounts_[static_cast<std::size_t>(row)], true, page_.WritePatch(AmountParam(row), amount));
}

void CVPEditPatchMixEnvModBase::OnTextEntered(CBrnControl* control, const char* text)
{
    const int row = AmountRow(control);
    if (row < 0)
        return;
    page_.SetPatchParamFromText(text, -kAmountLimit, kAmountLimit, AmountParam(row), control, 6, true, kAmountScale);
    plotDirty_ = true;
}
