#include "CVPEditPatchMixEnvBase.h"

#include "CVPLayerEditPatch.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/core/ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "framework/platform/PlatformWindow.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using L = CVPPanelLayout;

// Patch parameters: times 0..3, X 4..8, Y 9..13, repeats 14, loop 15.
constexpr int kXParam = 4;
constexpr int kYParam = 9;
constexpr int kRepeatsParam = 14;
constexpr int kLoopParam = 15;
constexpr int kMaxPointValue = 254;
constexpr int kShareScale = 10;
constexpr int kTimeScale = 20;
constexpr int kFieldSlots = CVPEditPatchMixEnvBase::kNumberFields + CVPEditPatchMixEnvBase::kMenuFields;
constexpr int kLoopSlot = CVPEditPatchMixEnvBase::kNumberFields;
constexpr int kRepeatsSlot = kLoopSlot + 1;

constexpr L::Rect kPlot = L::kMixEnvPlot;
constexpr std::uint32_t kAxisColour = 0xFF6E7CC4u;
constexpr std::uint32_t kFrameColour = L::kLcdLineColour;
constexpr std::uint32_t kPointColour = 0xFF000000u;
constexpr std::uint32_t kSelectedCentre = 0xFFB8B9E1u;
constexpr std::uint32_t kSelectedSegment = 0xFFF4F4F4u;
constexpr int kAxisY = 80;
constexpr int kAxisX = 423;
// Every point sits on the centre line with two oscillators.
constexpr int kTwoOscY = 78;

ValueFieldRow FieldRow(int slot)
{
    if (slot < 20)
        return L::LcdField(
            {.x = 244 + 24 * (slot % 5), .y = 65 + 12 * (slot / 5), .columns = 3, .min = 0, .max = 1009, .step = 10});
    if (slot < kLoopSlot)
        return L::LcdField({.x = 274 + 24 * (slot - 20), .y = 113, .columns = 2, .min = 0, .max = 1999, .step = 10});
    if (slot == kLoopSlot)
        return L::LcdField({.x = 250, .y = 125, .columns = 5, .min = 0, .max = 1, .step = 1});
    return L::LcdField({.x = 340, .y = 125, .columns = 3, .min = 0, .max = 2559, .step = 10});
}

const char* LoopName(int value)
{
    return value >= 0 && value < static_cast<int>(kLoopMenuItems.size()) ? kLoopMenuItems[static_cast<std::size_t>(value)]
                                                                          : "err";
}

std::uint64_t Position(int x, int y)
{
    return static_cast<std::uint32_t>(x) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32);
}

int PointValue(float pixel, float origin)
{
    const float v = (pixel - origin) * 255.0f / 100.0f;
    const int t = static_cast<int>(v);
    return t > kMaxPointValue ? kMaxPointValue : (t < 0 ? 0 : t);
}

}  // namespace

CVPEditPatchMixEnvBase::CVPEditPatchMixEnvBase(CVPLayerEditPatch& page, const Ids& ids) : page_(page), ids_(ids) {}

CVPEditPatchMixEnvBase::~CVPEditPatchMixEnvBase() { OnDestroy(); }

int CVPEditPatchMixEnvBase::HitTestMixEnvPoint(int x, int y)
{
    for (int k = 0; k < 4; ++k) {
        const L::Rect& r = L::kMixEnvLetters[static_cast<std::size_t>(k)];
        if (r.Contains(x, y))
            return k;
    }
    return -1;
}

// --- Creation --------------------------------------------------------------------------------

bool CVPEditPatchMixEnvBase::OnCreate()
{
    for (int i = 0; i < kFieldSlots; ++i) {
        auto*& field = i < kNumberFields ? numbers_[static_cast<std::size_t>(i)]
                                         : menus_[static_cast<std::size_t>(i - kNumberFields)];
        field = new (std::nothrow) CBrnCtrlCharEditText();
        const bool share = i < kFirstTime;
        const ValueFieldRow row = FieldRow(i);
        if (field == nullptr ||
            !CreateValueField(field, row, page_.GetBitmap(share ? L::kLcdChar0 : L::kLcdChar0WG),
                              page_.GetBitmap(L::kLcdChar0Invert), i < kNumberFields ? ids_.number : ids_.menu,
                              i < kNumberFields ? i : i - kNumberFields, &page_, &page_))
            return false;
    }
    for (int i = 0; i < kPoints; ++i) {
        CBrnCtrlButton*& button = buttons_[static_cast<std::size_t>(i)];
        button = new (std::nothrow) CBrnCtrlButton();
        if (button == nullptr)
            return false;
        BrnButtonParam param;
        const L::Point at = L::MixEnvPointButton(i);
        param.x = at.x;
        param.y = at.y;
        param.bitmap = page_.GetBitmap(L::kButtonPoint0 + i);
        param.states = 2;
        if (!button->Create(&param, ids_.button, i) || !page_.AddControl(button, false))
            return false;
        button->Show(false);
        button->SetListener(&page_);
    }
    return true;
}

void CVPEditPatchMixEnvBase::OnDestroy()
{
    auto drop = [this](auto*& control) {
        if (control == nullptr)
            return;
        page_.RemoveControl(control);
        control->Destroy();
        delete control;
        control = nullptr;
    };
    for (auto*& b : buttons_)
        drop(b);
    for (auto*& f : menus_)
        drop(f);
    for (auto*& f : numbers_)
        drop(f);
}

CBrnCtrlCharEditText* CVPEditPatchMixEnvBase::GetNumberField(int i) const
{
    return i >= 0 && i < kNumberFields ? numbers_[static_cast<std::size_t>(i)] : nullptr;
}
CBrnCtrlCharEditText* CVPEditPatchMixEnvBase::GetMenuField(int i) const
{
    return i >= 0 && i < kMenuFields ? menus_[static_cast<std::size_t>(i)] : nullptr;
}
CBrnCtrlButton* CVPEditPatchMixEnvBase::GetPointButton(int i) const
{
    return i >= 0 && i < kPoints ? buttons_[static_cast<std::size_t>(i)] : nullptr;
}

int CVPEditPatchMixEnvBase::FieldOf(const CBrnControl* control) const
{
    if (control == nullptr)
        return -1;
    for (int i = 0; i < kNumberFields; ++i)
        if (numbers_[static_cast<std::size_t>(i)] == control)
            return i;
    for (int i = 0; i < kMenuFields; ++i)
        if (menus_[static_cast<std::size_t>(i)] == control)
            return kNumberFields + i;
    return -1;
}

int CVPEditPatchMixEnvBase::ButtonOf(const CBrnControl* control) const
{
    for (int i = 0; i < kPoints; ++i)
        if (control != nullptr && buttons_[static_cast<std::size_t>(i)] == control)
            return i;
    return -1;
}

int CVPEditPatchMixEnvBase::ParamOf(int slot)
{
    if (slot >= kFirstTime && slot < kLoopSlot)
        return slot - kFirstTime;
    if (slot == kLoopSlot)
        return kLoopParam;
    if (slot == kRepeatsSlot)
        return kRepeatsParam;
    return -1;
}

// --- Reading and writing ---------------------------------------------------------------------

bool CVPEditPatchMixEnvBase::Editable()
{
    const int s = page_.GetStructure();
    return (s == 1 || s == 2) && page_.PartHasPatch();
}

int CVPEditPatchMixEnvBase::Read(int param, bool stored) { return page_.ReadPatch(param, stored); }

int CVPEditPatchMixEnvBase::Write(int param, int value) { return page_.WritePatch(param, value); }

void CVPEditPatchMixEnvBase::ReadPoints(std::array<int, kPoints>* xs, std::array<int, kPoints>* ys)
{
    page_.WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        page_.GetPartPatch(&bank, &patch);
        for (int i = 0; i < kPoints; ++i) {
            (*xs)[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, kXParam + i);
            (*ys)[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, kYParam + i);
        }
    });
}

int CVPEditPatchMixEnvBase::HitPoints(int x, int y)
{
    std::array<int, kPoints> xs{}, ys{};
    ReadPoints(&xs, &ys);
    const bool four = page_.GetStructure() == 2;
    int hits = 0;
    for (int i = 0; i < kPoints; ++i) {
        const int dx = x - PixelX(xs[static_cast<std::size_t>(i)]);
        const int dy = y - PixelY(ys[static_cast<std::size_t>(i)]);
        const bool inY = four ? (dy >= -5 && dy <= 5) : (y >= 75 && y <= 85);
        if (dx >= -5 && dx <= 5 && inY)
            hits |= 1 << i;
    }
    return hits;
}

void CVPEditPatchMixEnvBase::ShowMixShares(int point, int x, int y)
{
    int shares[4] = {-1, -1, -1, -1};
    page_.GetVectorMixPercent(Position(x, y), page_.GetStructure(), &shares[0], &shares[1], &shares[2], &shares[3]);
    for (int r = 0; r < 4; ++r) {
        CBrnCtrlCharEditText* field = numbers_[static_cast<std::size_t>(5 * r + point)];
        if (field == nullptr)
            continue;
        char text[8];
        if (shares[r] == -1)
            std::snprintf(text, sizeof text, " --");
        else
            FormatNumber(text, 3, shares[r]);
        field->SetValue(shares[r] * kShareScale, true);
        field->SetText(text, true);
    }
}

// The top-left corner of the point's square follows the pointer. With two
// oscillators the plot does not show Y, so only X is written there: a
// horizontal drag must not overwrite the hidden Y that sounds with four.
void CVPEditPatchMixEnvBase::SetMixPointFromPosition(float x, float y)
{
    const int d = dragPoint_;
    if (d < 0 || d >= kPoints)
        return;
    const int X = PointValue(x, 366.0f + 6.0f);
    const int Y = PointValue(y, 22.0f + 7.0f);
    const bool four = page_.GetStructure() == 2;
    int heldX = X, heldY = Y;
    page_.WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        page_.GetPartPatch(&bank, &patch);
        engine.SetPatchParam(bank, patch, kXParam + d, X);
        if (four)
            engine.SetPatchParam(bank, patch, kYParam + d, Y);
        heldX = engine.GetPatchParam(bank, patch, kXParam + d);
        heldY = engine.GetPatchParam(bank, patch, kYParam + d);
    });
    ShowMixShares(d, heldX, heldY);
}

void CVPEditPatchMixEnvBase::BeginMixPointDrag(int point, CBrnMouse* mouse, int x, int y)
{
    dragPositions_[static_cast<std::size_t>(point)] = {static_cast<float>(x), static_cast<float>(y)};
    dragPoint_ = point;
    lastX_ = x;
    lastY_ = y;
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->SetCapture(&page_, page_.GetWindow());
    SelectMixEnvPoint(point, false);
}

void CVPEditPatchMixEnvBase::RevertMixPoint(int point)
{
    dragPoint_ = point;
    int heldX = 0, heldY = 0;
    page_.WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        page_.GetPartPatch(&bank, &patch);
        engine.SetPatchParam(bank, patch, kXParam + point, engine.GetPatchParam(bank, patch, kXParam + point, true));
        engine.SetPatchParam(bank, patch, kYParam + point, engine.GetPatchParam(bank, patch, kYParam + point, true));
        heldX = engine.GetPatchParam(bank, patch, kXParam + point);
        heldY = engine.GetPatchParam(bank, patch, kYParam + point);
    });
    ShowMixShares(point, heldX, heldY);
    plotDirty_ = highlight_ = true;
}

void CVPEditPatchMixEnvBase::CentreMixPoint(int point)
{
    dragPositions_[static_cast<std::size_t>(point)] = {422.0f, 79.0f};
    dragPoint_ = point;
    SetMixPointFromPosition(422.0f, 79.0f);
    plotDirty_ = highlight_ = true;
}

void CVPEditPatchMixEnvBase::MoveMixPointToCorner(int corner)
{
    static constexpr float kCorners[4][2] = {{372, 79}, {422, 29}, {472, 79}, {422, 129}};
    const int s = page_.GetSelectedPoint();
    if (s < 0 || s >= kPoints || corner < 0 || corner > 3)
        return;
    dragPoint_ = s;
    page_.SetSelectedPoint(s);
    highlight_ = true;
    dragPositions_[static_cast<std::size_t>(s)] = {kCorners[corner][0], kCorners[corner][1]};
    SetMixPointFromPosition(kCorners[corner][0], kCorners[corner][1]);
    plotDirty_ = true;
}

void CVPEditPatchMixEnvBase::SelectMixEnvPoint(int point, bool deselect)
{
    for (CBrnCtrlButton* b : buttons_)
        if (b != nullptr)
            b->SetValue(0, true);
    const bool select = !deselect && point >= 0 && point < kPoints;
    if (select && buttons_[static_cast<std::size_t>(point)] != nullptr)
        buttons_[static_cast<std::size_t>(point)]->SetValue(1, true);
    page_.SetSelectedPoint(select ? point : -1);
    plotDirty_ = highlight_ = true;
}

// --- Display ---------------------------------------------------------------------------------

void CVPEditPatchMixEnvBase::UpdateValues()
{
    int bank = 0, patch = 0;
    page_.GetPartPatch(&bank, &patch);
    for (CBrnCtrlButton* b : buttons_)
        if (b != nullptr) {
            b->SetValue(0, false);
            b->Update(true, false);
        }
    const int structure = page_.GetStructure();
    if (CVPLayerEditPatch::HasPatch(patch)) {
        std::array<int, kPoints> xs{}, ys{};
        std::array<int, 4> times{};
        int loop = 0, repeats = 0;
        page_.WriteLocked([&](CVpHost& engine) {
            for (int i = 0; i < kPoints; ++i) {
                xs[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, kXParam + i);
                ys[static_cast<std::size_t>(i)] = engine.GetPatchParam(bank, patch, kYParam + i);
            }
            for (int k = 0; k < 4; ++k)
                times[static_cast<std::size_t>(k)] = engine.GetPatchParam(bank, patch, k);
            loop = engine.GetPatchParam(bank, patch, kLoopParam);
            repeats = engine.GetPatchParam(bank, patch, kRepeatsParam);
        });
        std::array<int, kNumberFields> values{};
        for (int i = 0; i < kPoints; ++i) {
            int s[4] = {-1, -1, -1, -1};
            page_.GetVectorMixPercent(Position(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]),
                                      structure, &s[0], &s[1], &s[2], &s[3]);
            for (int r = 0; r < 4; ++r)
                values[static_cast<std::size_t>(5 * r + i)] = s[r];
        }
        for (int k = 0; k < 4; ++k)
            values[static_cast<std::size_t>(kFirstTime + k)] =
                structure == 1 || structure == 2 ? times[static_cast<std::size_t>(k)] : -1;
        for (int i = 0; i < kNumberFields; ++i) {
            CBrnCtrlCharEditText* field = numbers_[static_cast<std::size_t>(i)];
            if (field == nullptr)
                continue;
            const bool share = i < kFirstTime;
            const int v = values[static_cast<std::size_t>(i)];
            char text[8];
            if (v == -1)
                std::snprintf(text, sizeof text, "%s", share ? " --" : "--");
            else
                FormatNumber(text, share ? 3 : 2, v);
            field->SetValue(v * (share ? kShareScale : kTimeScale), false);
            field->SetText(text, false);
            field->Update(true, false);
        }
        char repeatsText[8];
        FormatRepeats(repeats, repeatsText);
        const char* texts[kMenuFields] = {structure == 0 ? "---" : LoopName(loop),
                                          structure == 0 ? "---" : repeatsText};
        const int controlValues[kMenuFields] = {loop, repeats * kTimeScale};
        for (int i = 0; i < kMenuFields; ++i)
            if (CBrnCtrlCharEditText* field = menus_[static_cast<std::size_t>(i)]) {
                field->SetValue(controlValues[i], false);
                field->SetText(texts[i], false);
                field->Update(true, false);
            }
    }
    const int selected = page_.GetSelectedPoint();
    if (structure != 0 && selected >= 0 && selected < kPoints && buttons_[static_cast<std::size_t>(selected)]) {
        buttons_[static_cast<std::size_t>(selected)]->SetValue(1, true);
        highlight_ = true;
    }
    DrawMixEnvLabels();
    DrawMixEnvPlot();
}

void CVPEditPatchMixEnvBase::OnTimer(std::uint32_t elapsedMs)
{
    const int ms = static_cast<int>(elapsedMs);
    for (CBrnCtrlCharEditText* f : numbers_)
        if (f != nullptr)
            f->OnTick(ms);
    for (CBrnCtrlCharEditText* f : menus_)
        if (f != nullptr)
            f->OnTick(ms);
    for (CBrnCtrlButton* b : buttons_)
        if (b != nullptr)
            b->OnTick(ms);
    if (!plotDirty_)
        return;
    plotDirty_ = false;
    DrawMixEnvPlot();
    page_.InvalidateArea(kPlot.x, kPlot.y, kPlot.w, kPlot.h);
}

void CVPEditPatchMixEnvBase::DrawMixEnvPlot()
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (context == nullptr)
        return;
    ++plotDrawings_;
    const int structure = page_.GetStructure();
    std::array<int, kPoints> xs{}, ys{}, px{}, py{};
    ReadPoints(&xs, &ys);
    for (std::size_t i = 0; i < kPoints; ++i) {
        px[i] = PixelX(xs[i]);
        py[i] = structure == 2 ? PixelY(ys[i]) : kTwoOscY;
    }
    context->EraseRect(kPlot.x, kPlot.y, kPlot.w, kPlot.h);
    context->SetPenWidth(1.0f);
    context->SetPenColor(kAxisColour);
    context->MoveTo(kPlot.x, kAxisY);
    context->LineTo(kPlot.Right() - 1, kAxisY);
    context->MoveTo(kAxisX, kPlot.y);
    context->LineTo(kAxisX, kPlot.Bottom() - 1);
    context->SetPenColor(kFrameColour);
    context->DrawRect(kPlot.x, kPlot.y, kPlot.w, kPlot.h);
    if ((structure != 1 && structure != 2) || !page_.PartHasPatch())
        return;
    context->SetPenColor(kPointColour);
    context->MoveTo(px[0] + 2, py[0] + 2);
    for (std::size_t i = 1; i < kPoints; ++i)
        context->LineTo(px[i] + 2, py[i] + 2);
    context->SetFillColor(kPointColour);
    for (std::size_t i = 0; i < kPoints; ++i)
        context->FillRect(px[i], py[i], 5, 5);
    if (highlight_) {
        highlight_ = false;
        DrawSelectedMixEnvPoint(px, py);
    }
}

void CVPEditPatchMixEnvBase::DrawSelectedMixEnvPoint(const std::array<int, kPoints>& px,
                                                      const std::array<int, kPoints>& py)
{
    const int s = page_.GetSelectedPoint();
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (s < 0 || s >= kPoints || context == nullptr)
        return;
    const auto i = static_cast<std::size_t>(s);
    if (s > 0) {
        context->SetPenWidth(1.0f);
        context->SetPenColor(kSelectedSegment);
        context->MoveTo(px[i] + 2, py[i] + 2);
        context->LineTo(px[i - 1] + 2, py[i - 1] + 2);
        context->SetFillColor(kPointColour);
        context->FillRect(px[i - 1], py[i - 1], 5, 5);
    }
    context->SetFillColor(kPointColour);
    context->FillRect(px[i], py[i], 5, 5);
    context->EraseRect(px[i] + 1, py[i] + 1, 3, 3);
    context->SetFillColor(kSelectedCentre);
    context->FillRect(px[i] + 1, py[i] + 1, 3, 3);
}

void CVPEditPatchMixEnvBase::DrawMixEnvLabels()
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    const CBrnBmp* font = page_.GetBitmap(L::kLcdChar0);
    if (context == nullptr || font == nullptr)
        return;
    struct Caption {
        int x, y;
        const char* text;
    };
    for (const Caption& c : {Caption{210, 53, "Point"}, Caption{210, 83, "MIX"}, Caption{210, 113, "Times"}})
        context->DrawCellText(c.x, c.y, c.text, static_cast<int>(std::strlen(c.text)), font, font->GetWidth(),
                              font->GetHeight() / L::kFontCells);
    struct Cell {
        int row, column;
        const char* text;
    };
    for (const Cell& c : {Cell{3, 38, "A"}, Cell{4, 38, "B"}, Cell{5, 38, "C"}, Cell{6, 38, "D"}, Cell{7, 41, "--"},
                          Cell{8, 35, "Loop:"}, Cell{8, 47, "Repeats:"}})
        page_.DrawLcdText(c.row, c.column, c.text, static_cast<int>(std::strlen(c.text)), L::kLcdChar0);
    context->SetPenWidth(1.0f);
    context->SetPenColor(kFrameColour);
    context->DrawRect(208, 50, 153, 73);
    for (const auto& [x0, y0] : {std::pair{208, 62}, std::pair{228, 74}, std::pair{228, 86}, std::pair{228, 98},
                                 std::pair{208, 110}}) {
        context->MoveTo(x0, y0);
        context->LineTo(360, y0);
    }
    context->MoveTo(228, 62);
    context->LineTo(228, 110);
    for (int x = 240; x <= 336; x += 24) {
        context->MoveTo(x, 50);
        context->LineTo(x, 122);
    }
}

// --- Fields ----------------------------------------------------------------------------------

void CVPEditPatchMixEnvBase::ShowMixField(int slot, int value)
{
    CBrnCtrlCharEditText* field =
        slot < kNumberFields ? numbers_[static_cast<std::size_t>(slot)] : menus_[static_cast<std::size_t>(slot - kNumberFields)];
    if (field == nullptr)
        return;
    field->SetValue(value * (slot == kLoopSlot ? 1 : kTimeScale), true);
    char text[8];
    if (slot == kLoopSlot)
        std::snprintf(text, sizeof text, "%s", LoopName(value));
    else if (slot == kRepeatsSlot)
        FormatRepeats(value, text);
    else
        FormatNumber(text, 2, value);
    field->SetText(text, true);
}

bool CVPEditPatchMixEnvBase::RevertMixField(int slot)
{
    const int param = ParamOf(slot);
    if (param < 0)
        return false;
    const int stored = Read(param, true);
    if (stored == Read(param))
        return false;
    const int held = Write(param, stored);
    if (held != stored)
        return false;
    ShowMixField(slot, stored);
    return true;
}

bool CVPEditPatchMixEnvBase::RevertControl(CBrnControl* control)
{
    const int slot = FieldOf(control);
    return slot >= 0 && Editable() && RevertMixField(slot);
}

void CVPEditPatchMixEnvBase::EndEdits()
{
    for (CBrnCtrlCharEditText* f : numbers_)
        if (f != nullptr)
            f->EndEdit();
    for (CBrnCtrlCharEditText* f : menus_)
        if (f != nullptr)
            f->EndEdit();
}

// A proposal of a time or the repeats field: shown as proposed when the
// instrument holds it, else what it holds.
void CVPEditPatchMixEnvBase::ShowCounted(CBrnCtrlCharEditText* field, int value, int shown, bool repeats)
{
    const int n = value / kTimeScale;
    field->SetValue(shown == n ? value : shown * kTimeScale, true);
    char text[8];
    if (repeats && (shown <= 0 || shown >= 127))
        std::snprintf(text, sizeof text, "%s", shown <= 0 ? "OFF" : "INF");
    else
        FormatNumber(text, repeats ? 3 : 2, shown);
    field->SetText(text, true);
}

void CVPEditPatchMixEnvBase::OnValueChanged(CBrnControl* control, int value)
{
    if (!Editable())
        return;
    if (const int point = ButtonOf(control); point >= 0) {
        SelectMixEnvPoint(point, page_.GetSelectedPoint() == point);
        return;
    }
    const int slot = FieldOf(control);
    if (slot != kRepeatsSlot && (slot < kFirstTime || slot >= kLoopSlot))
        return;
    const int param = ParamOf(slot);
    const int n = value / kTimeScale;
    if (n == Read(param))
        return;
    ShowCounted(static_cast<CBrnCtrlCharEditText*>(control), value, Write(param, n), slot == kRepeatsSlot);
}

void CVPEditPatchMixEnvBase::OnTextEntered(CBrnControl* control, const char* text)
{
    const int slot = FieldOf(control);
    if (slot >= kFirstTime && slot < kLoopSlot) {
        page_.SetPatchParamFromText(text, 0, 99, ParamOf(slot), control, 2, false, kTimeScale);
    } else if (slot == kRepeatsSlot) {
        const int n = CVPLayerEditPatch::ValueFromText(text, -100000, 100000);
        if (n <= 0)
            page_.SetPatchParamFromMenu("OFF", 0, kRepeatsParam, control, kTimeScale);
        else if (n >= 127)
            page_.SetPatchParamFromMenu("INF", 127, kRepeatsParam, control, kTimeScale);
        else
            page_.SetPatchParamFromText(text, 0, 127, kRepeatsParam, control, 3, false, kTimeScale);
    }
}

bool CVPEditPatchMixEnvBase::OnControlDown(CBrnControl* control, int modifiers)
{
    if (!Editable())
        return false;
    if ((modifiers & platform::kModCtrl) != 0) {
        page_.RevertControlValue(control, -1);
        return true;
    }
    if (FieldOf(control) != kLoopSlot)
        return false;
    CBrnPopupMenu* menu = page_.GetLoopMenu();
    if (menu == nullptr)
        return true;
    const int current = control->GetValue();
    menu->CheckAll(false);
    menu->CheckItem(current, true);
    const BrnRect& layer = page_.GetRect();
    const int choice =
        menu->Track(layer.left + control->GetRect().left, layer.top + control->GetRect().top, page_.GetWindow());
    if (choice < 0 || choice == current)
        return true;
    ShowMixField(kLoopSlot, Write(kLoopParam, choice));
    return true;
}

bool CVPEditPatchMixEnvBase::OnControlDblClk(CBrnControl* control, int modifiers)
{
    if (!Editable())
        return false;
    const int slot = FieldOf(control);
    if ((modifiers & platform::kModCtrl) == 0 && ((slot >= kFirstTime && slot < kLoopSlot) || slot == kRepeatsSlot))
        static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
    return true;
}

// --- Mouse in the plot -----------------------------------------------------------------------

bool CVPEditPatchMixEnvBase::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (HitTestMixEnvPoint(x, y) != -1 || !Editable())
        return false;
    const int hits = HitPoints(x, y);
    const int selected = page_.GetSelectedPoint();
    if (hits == 0) {
        SelectMixEnvPoint(selected, true);
        return false;
    }
    int target = 0;
    if (selected >= 0 && selected < kPoints && (hits & (1 << selected)) != 0)
        target = selected;
    else
        while ((hits & (1 << target)) == 0)
            ++target;
    if ((modifiers & platform::kModCtrl) != 0) {
        if (target != selected)
            SelectMixEnvPoint(target, false);
        RevertMixPoint(target);
    } else {
        BeginMixPointDrag(target, mouse, x, y);
    }
    return true;
}

bool CVPEditPatchMixEnvBase::OnMouseMove(int x, int y, int modifiers)
{
    if (!page_.IsCaptureOwner() || dragPoint_ < 0 || dragPoint_ >= kPoints)
        return false;
    // Points 0 and 1 sit one pixel higher than the pointer.
    const int yAdjusted = dragPoint_ < 2 ? y - 1 : y;
    float dx = static_cast<float>(x - lastX_);
    float dy = static_cast<float>(yAdjusted - lastY_);
    if ((modifiers & platform::kModShift) != 0) {
        dx /= 10.0f;
        dy /= 10.0f;
    }
    auto& position = dragPositions_[static_cast<std::size_t>(dragPoint_)];
    position[0] += dx;
    position[1] += dy;
    lastX_ = x;
    lastY_ = yAdjusted;
    SetMixPointFromPosition(position[0], position[1]);
    plotDirty_ = highlight_ = true;
    return true;
}

bool CVPEditPatchMixEnvBase::OnLButtonUp(CBrnMouse* mouse)
{
    if (!page_.IsCaptureOwner())
        return false;
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->ReleaseCapture();
    dragPoint_ = -1;
    return true;
}

bool CVPEditPatchMixEnvBase::OnLButtonDblClk(int x, int y, int modifiers)
{
    if (!Editable())
        return false;
    const int selected = page_.GetSelectedPoint();
    if (const int corner = HitTestMixEnvPoint(x, y); corner != -1) {
        if (selected >= 0)
            MoveMixPointToCorner(corner);
        return false;
    }
    const int hits = HitPoints(x, y);
    if (hits == 0) {
        SelectMixEnvPoint(selected, true);
        return false;
    }
    const bool ctrl = (modifiers & platform::kModCtrl) != 0;
    if (selected >= 0 && selected < kPoints && (hits & (1 << selected)) != 0) {
        if (ctrl)
            SelectMixEnvPoint(selected, false);
        else
            CentreMixPoint(selected);
        return true;
    }
    int target = 0;
    while ((hits & (1 << target)) == 0)
        ++target;
    SelectMixEnvPoint(target, false);
    if (!ctrl)
        CentreMixPoint(target);
    return true;
}
