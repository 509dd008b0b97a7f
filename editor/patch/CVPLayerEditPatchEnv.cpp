#include "CVPLayerEditPatchEnv.h"

#include "PatchGroupTexts.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;
using G = PatchEnvGraph;

constexpr int kScale = 20;
constexpr float kFine = 20.0f;

constexpr PatchGroupField Amount(const ValueFieldRow& row, int index, int param, int width)
{
    return {.row = row, .index = index, .param = param, .kind = K::Signed, .min = -127, .max = 127, .scale = kScale,
            .width = width};
}
// Levels and times: a change by hand turns the macro to USER.
constexpr PatchGroupField EnvValue(const ValueFieldRow& row, int index, int param)
{
    return {.row = row, .index = index, .param = param, .kind = K::Number, .min = 0, .max = 99, .scale = kScale,
            .width = 3, .userRule = true};
}
constexpr PatchGroupField Macro(int param)
{
    return {.row = L::kEnvMacroField, .menuId = true, .index = 0, .param = param, .kind = K::Macro, .min = -1,
            .max = 10};
}
constexpr PatchGroupField Source(int index, int param)
{
    return {.row = L::kAmpSourceFields[static_cast<std::size_t>(index - 1)], .menuId = true, .index = index,
            .param = param, .kind = K::Menu, .min = 0, .max = 12, .menu = PatchMenu::ModSource};
}

// Amp: amounts 57..59, L0..L3 37..40, T1..T4 33..36, source amounts 61 and
// 63; the macro 44 and the sources 60 and 62.
const PatchGroupField kAmpFields[] = {
    Amount(L::kEnvModFields[0], 0, 57, 6), Amount(L::kEnvModFields[1], 1, 58, 6),
    Amount(L::kEnvModFields[2], 2, 59, 6), EnvValue(L::kEnvLevelFields[0], 3, 37),
    EnvValue(L::kEnvLevelFields[1], 4, 38), EnvValue(L::kEnvLevelFields[2], 5, 39),
    EnvValue(L::kEnvLevelFields[3], 6, 40), EnvValue(L::kEnvTimeFields[0], 7, 33),
    EnvValue(L::kEnvTimeFields[1], 8, 34), EnvValue(L::kEnvTimeFields[2], 9, 35),
    EnvValue(L::kEnvTimeFields[3], 10, 36), Amount(L::kAmpAmountFields[0], 11, 61, 4),
    Amount(L::kAmpAmountFields[1], 12, 63, 4), Macro(44),
    Source(1, 60), Source(2, 62),
};
// Envelope 1: amounts 32, 68, 69, L0..L4 27..31, T1..T4 23..26; the macro 46.
const PatchGroupField kEnv1Fields[] = {
    Amount(L::kEnvModFields[0], 0, 32, 6), Amount(L::kEnvModFields[1], 1, 68, 6),
    Amount(L::kEnvModFields[2], 2, 69, 6), EnvValue(L::kEnvLevelFields[0], 3, 27),
    EnvValue(L::kEnvLevelFields[1], 4, 28), EnvValue(L::kEnvLevelFields[2], 5, 29),
    EnvValue(L::kEnvLevelFields[3], 6, 30), EnvValue(L::kEnvLevelFields[4], 7, 31),
    EnvValue(L::kEnvTimeFields[0], 8, 23), EnvValue(L::kEnvTimeFields[1], 9, 24),
    EnvValue(L::kEnvTimeFields[2], 10, 25), EnvValue(L::kEnvTimeFields[3], 11, 26),
    Macro(46),
};

template <typename T, std::size_t N>
constexpr int Count(const T (&)[N])
{
    return static_cast<int>(N);
}

const PatchGroupTable kAmpTable = {.group = CVPLayerEditPatch::kAmp,
                                   .fields = kAmpFields,
                                   .fieldCount = Count(kAmpFields),
                                   .labels = kAmpLabels,
                                   .labelCount = Count(kAmpLabels),
                                   .macro = &kAmpEnvMacroTable};
const PatchGroupTable kEnv1Table = {.group = CVPLayerEditPatch::kEnv1,
                                    .fields = kEnv1Fields,
                                    .fieldCount = Count(kEnv1Fields),
                                    .labels = kEnv1Labels,
                                    .labelCount = Count(kEnv1Labels),
                                    .macro = &kEnv1EnvMacroTable};

}  // namespace

const EnvPageDesc kAmpEnvPage = {&kAmpTable, 0x7465616F /*'teao'*/, 0x7465616D /*'team'*/, 4, 3, 7,
                                 {0, -2, -1, -1}, {-1, -1, -2, -1, 0}};
const EnvPageDesc kEnv1EnvPage = {&kEnv1Table, 0x7465656F /*'teeo'*/, 0x7465656D /*'teem'*/, 5, 3, 8,
                                  {0, 0, 0, 0}, {-1, -1, 0, 0, 0}};

CVPLayerEditPatchEnv::CVPLayerEditPatchEnv(const EnvPageDesc& desc)
    : CVPLayerEditPatchGroup(*desc.table, 0, desc.numberId, desc.menuId), desc_(desc)
{
}

CVPLayerEditPatchEnv::~CVPLayerEditPatchEnv() { EndDrag(); }

bool CVPLayerEditPatchEnv::OnDestroy()
{
    EndDrag();
    return CVPLayerEditPatchGroup::OnDestroy();
}

void CVPLayerEditPatchEnv::EndDrag()
{
    dragPoint_ = -1;
    if (HoldsCapture())
        CBrnMouse::Get()->ReleaseCapture();
}

int CVPLayerEditPatchEnv::LevelField(int point) const
{
    return point >= 0 && point < desc_.levelCount ? desc_.firstLevelField + point : -1;
}

int CVPLayerEditPatchEnv::TimeField(int point) const
{
    return point >= 1 && point < G::kPoints ? desc_.firstTimeField + point - 1 : -1;
}

PatchEnvGraph::Values CVPLayerEditPatchEnv::GraphValues() const
{
    G::Values v;
    auto shown = [this](int field) {
        const CBrnCtrlCharEditText* f = GetField(field);
        return f != nullptr ? f->GetValue() / kScale : 0;
    };
    for (int i = 0; i < G::kPoints; ++i) {
        if (LevelField(i) >= 0)
            v.levels[static_cast<std::size_t>(i)] = shown(LevelField(i));
        if (TimeField(i) >= 0)
            v.times[static_cast<std::size_t>(i - 1)] = shown(TimeField(i));
    }
    v.runsOn = desc_.levelCount == G::kPoints;
    return v;
}

// --- Graph ----------------------------------------------------------------------------------------

void CVPLayerEditPatchEnv::DrawGraph()
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    ++graphDraws_;
    if (!PartHasPatch()) {
        PatchEnvGraph::Draw(*context, nullptr);
        return;
    }
    const G::Values v = GraphValues();
    PatchEnvGraph::Draw(*context, &v);
}

void CVPLayerEditPatchEnv::UpdateValues()
{
    CVPLayerEditPatchGroup::UpdateValues();
    graphDirty_ = false;
    DrawGraph();
}

void CVPLayerEditPatchEnv::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditPatchGroup::OnTimer(elapsedMs);
    if (!graphDirty_)
        return;
    // However many values changed since the last tick, the graph is drawn once.
    graphDirty_ = false;
    DrawGraph();
    const L::Rect a = L::kEnvGraphArea;
    InvalidateArea(a.x, a.y, a.w, a.h);
}

// --- Fields: the group form's, and the graph follows --------------------------------------------

void CVPLayerEditPatchEnv::OnValueChanged(CBrnControl* control, int value)
{
    CVPLayerEditPatchGroup::OnValueChanged(control, value);
    if (FieldIndex(control) >= 0)
        graphDirty_ = true;
}

void CVPLayerEditPatchEnv::OnTextEntered(CBrnControl* control, const char* text)
{
    CVPLayerEditPatchGroup::OnTextEntered(control, text);
    if (FieldIndex(control) >= 0)
        graphDirty_ = true;
}

bool CVPLayerEditPatchEnv::OnLButtonDown(CBrnControl* control, int x, int y, int modifiers)
{
    const bool handled = CVPLayerEditPatchGroup::OnLButtonDown(control, x, y, modifiers);
    if (FieldIndex(control) >= 0)
        graphDirty_ = true;
    return handled;
}

bool CVPLayerEditPatchEnv::RevertControl(CBrnControl* control, int modifiers)
{
    const bool reverted = CVPLayerEditPatchGroup::RevertControl(control, modifiers);
    if (reverted)
        graphDirty_ = true;
    return reverted;
}

// --- Point presses and drags ----------------------------------------------------------------------

bool CVPLayerEditPatchEnv::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (CVPLayerEditPatchGroup::OnLButtonDown(mouse, x, y, modifiers))
        return true;
    return PressGraph(x, y, modifiers, false);
}

bool CVPLayerEditPatchEnv::OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (CVPLayerEditPatchGroup::OnLButtonDblClk(mouse, x, y, modifiers))
        return true;
    return PressGraph(x, y, modifiers, true);
}

bool CVPLayerEditPatchEnv::PressGraph(int x, int y, int modifiers, bool fromFirst)
{
    if (!PartHasPatch())
        return false;
    const int point = G::HitPoint(GraphValues(), x, y, fromFirst);
    return point >= 0 && BeginDrag(x, y, modifiers, point);
}

bool CVPLayerEditPatchEnv::BeginDrag(int x, int y, int modifiers, int point)
{
    if ((modifiers & kCtrl) != 0)
        return RevertPoint(point);
    const std::size_t p = static_cast<std::size_t>(point);
    dragPoint_ = point;
    if (LevelField(point) >= 0)
        lastY_ = y, dragY_[p] = static_cast<float>(y);
    if (TimeField(point) >= 0) {
        lastX_ = G::DragLocalX(GraphValues(), x, point);
        dragX_[p] = static_cast<float>(lastX_);
    }
    if (CBrnMouse* mouse = CBrnMouse::Get(); mouse != nullptr)
        mouse->SetCapture(this, GetWindow());
    return true;
}

bool CVPLayerEditPatchEnv::RevertPoint(int point)
{
    // The level first, then the time.
    for (int field : {LevelField(point), TimeField(point)})
        if (field >= 0)
            RevertControl(GetField(field), 0);
    return true;
}

bool CVPLayerEditPatchEnv::HoldsCapture() const
{
    const CBrnMouse* mouse = CBrnMouse::Get();
    return mouse != nullptr && mouse->GetCaptureOwner() == this;
}

bool CVPLayerEditPatchEnv::OnMouseMove(CBrnMouse*, int x, int y, int modifiers)
{
    if (!HoldsCapture() || dragPoint_ < 0)
        return false;
    if (TimeField(dragPoint_) >= 0)
        DragTime(x, modifiers);
    if (LevelField(dragPoint_) >= 0)
        DragLevel(y, modifiers);
    graphDirty_ = true;
    return true;
}

bool CVPLayerEditPatchEnv::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (!HoldsCapture())
        return false;
    EndDrag();
    return true;
}

void CVPLayerEditPatchEnv::DragTime(int x, int modifiers)
{
    const std::size_t p = static_cast<std::size_t>(dragPoint_);
    const int at = G::DragLocalX(GraphValues(), x, dragPoint_) + desc_.timeOffsets[p - 1];
    float delta = static_cast<float>(at - lastX_);
    if ((modifiers & kShift) != 0)
        delta /= kFine;
    lastX_ = at;
    dragX_[p] += delta;
    SetFromDrag(TimeField(dragPoint_), G::TimeFromDrag(dragX_[p]));
}

void CVPLayerEditPatchEnv::DragLevel(int y, int modifiers)
{
    const std::size_t p = static_cast<std::size_t>(dragPoint_);
    const int at = y + desc_.levelOffsets[p];
    float delta = static_cast<float>(at - lastY_);
    if ((modifiers & kShift) != 0)
        delta /= kFine;
    lastY_ = at;
    dragY_[p] += delta;
    SetFromDrag(LevelField(dragPoint_), G::LevelFromDrag(dragY_[p]));
}

void CVPLayerEditPatchEnv::SetFromDrag(int field, int value)
{
    // Every step writes, also an unchanged value; a refused write leaves the
    // macro alone, and the field shows what the instrument holds.
    WriteField(field, value, false);
    ShowFieldValue(field, ReadField(field, false), true);
}
