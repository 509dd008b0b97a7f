#include "CVPLayerEditFx.h"

#include "CVPFxContainer.h"
#include "CVPFxContainerChorusEq.h"
#include "CVPFxContainerEarlyRef.h"
#include "CVPFxContainerFlangerEq.h"
#include "CVPFxContainerGateRev.h"
#include "CVPFxContainerHarmonicChorus.h"
#include "CVPFxContainerMonoDelay.h"
#include "CVPFxContainerMultiTapDelay.h"
#include "CVPFxContainerReverbEq.h"
#include "CVPFxContainerStDelay.h"
#include "CVPFxContainerExciterEq.h"
#include "CVPFxContainerDistortionFilterEq.h"
#include "CVPFxContainerStereoParametricEq.h"
#include "CVPFxContainerStereoPhaser.h"
#include "CVPFxContainerRotarySpeaker.h"
#include "CVPFxContainerStereoModPanEq.h"
#include "CVPFxContainerChorusDelayEq.h"
#include "CVPFxContainerDelayReverb.h"
#include "CVPFxContainerDelayChorus.h"
#include "CVPFxContainerDelayDistortion.h"
#include "CVPFxContainerDelayPhaser.h"
#include "CVPFxContainerDelayRotarySpeaker.h"
#include "CVPFxContainerStereoPitchShifter.h"
#include "CVPFxContainerModPitchShiftDelay.h"
#include "CVPFxContainerStereoComp.h"
#include "CVPFxContainerSmallVocoder.h"
#include "CVPFxContainerSteVocDly.h"
#include "FxFormat.h"
#include "FxPageTexts.h"
#include "editor/core/CVPLayerListener.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/core/ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <cstring>
#include <new>

namespace {

using L = CVPPanelLayout;

constexpr int kCtrl = 2;
constexpr int kNothingHeld = 0xFFFF;
constexpr std::uint32_t kColourWord = 0xFFFF0077u;
constexpr int kLcdChar2 = L::kLcdChar0 + 2;
constexpr int kLcdChar7 = L::kLcdChar0 + 7;
constexpr int kVocoderDelayType = 26;
constexpr int kLastEffect = 55;
// A slot's six label rows: 42 cells each from this column.
constexpr int kPanelLabelColumn = 38;
constexpr int kPanelLabelLength = 42;

constexpr int kPerfEditMode = 3;
constexpr int kPatchRequest = 4;
constexpr int kWaveSeqEditMode = 20;

// A page field: its row, fonts, common field and drag scale.
struct PageField {
    ValueFieldRow row;
    int font, editFont;
    int common;
    int scale;
};

constexpr ValueFieldRow Row(const LcdFieldSpec& f)
{
    ValueFieldRow row = LcdFieldRow(f);
    row.colour = kColourWord;
    return row;
}

constexpr PageField kMainFields[CVPLayerEditFx::kMainCount] = {
    {.row = Row({.x = 70, .y = 29, .columns = 8, .min = 0, .max = 1, .step = 1}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 0, .scale = 1},  // Routing
    {.row = Row({.x = 70, .y = 53, .columns = 8, .min = 0, .max = 599, .step = 10}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 3, .scale = 50},  // Mix3
    {.row = Row({.x = 70, .y = 65, .columns = 8, .min = 0, .max = 599, .step = 10}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 4, .scale = 50},  // Mix4
    {.row = Row({.x = 70, .y = 77, .columns = 8, .min = 0, .max = 1, .step = 1}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 5, .scale = 1},  // MixMod3
    {.row = Row({.x = 70, .y = 89, .columns = 8, .min = 0, .max = 1, .step = 1}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 6, .scale = 1},  // MixMod4
    {.row = Row({.x = 286, .y = 29, .columns = 27, .min = 0, .max = 1, .step = 1}), .font = kLcdChar2,
     .editFont = L::kLcdChar0Invert, .common = 1, .scale = 1},  // EFFECT1
    {.row = Row({.x = 286, .y = 137, .columns = 27, .min = 0, .max = 1, .step = 1}), .font = kLcdChar2,
     .editFont = L::kLcdChar0Invert, .common = 2, .scale = 1},  // EFFECT2
};
constexpr PageField kAmountFields[CVPLayerEditFx::kAmountCount] = {
    {.row = Row({.x = 166, .y = 77, .columns = 6, .min = -639, .max = 639, .step = 10}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 7, .scale = 40},  // Amt3
    {.row = Row({.x = 166, .y = 89, .columns = 6, .min = -639, .max = 639, .step = 10}), .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert, .common = 8, .scale = 40},  // Amt4
};

struct StaticLabel {
    int row, column;
    const char* text;
    int font;
};
constexpr StaticLabel kLabels[] = {
    {0, 2, "Routing:", L::kLcdChar0}, {0, 37, "EFFECT1", kLcdChar7}, {2, 2, "Mix3:", L::kLcdChar0},
    {3, 2, "Mix4:", L::kLcdChar0},    {4, 2, "MixMod3:", L::kLcdChar0}, {4, 21, "Amt3:", L::kLcdChar0},
    {5, 2, "MixMod4:", L::kLcdChar0}, {5, 21, "Amt4:", L::kLcdChar0},  {9, 37, "EFFECT2", kLcdChar7},
};

// The first effect of each panel type (type g covers up to the next one).
constexpr std::array<int, CVPLayerEditFx::kPanelTypeCount + 1> kFirstEffect = {
    0, 1, 10, 13, 15, 17, 18, 21, 24, 25, 28, 29, 31, 33, 34, 36, 37, 39, 41, 43, 45, 46, 47, 48, 49, 50, 54, 56};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int StrLength(const char* s)
{
    int n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}

template <typename Panel>
CVPFxContainer* Make()
{
    return new (std::nothrow) Panel();
}

// The class of each panel type; type 0 and any other show the empty panel.
CVPFxContainer* NewPanel(int type)
{
    switch (type) {
    case 1: return Make<CVPFxContainerReverbEq>();
    case 2: return Make<CVPFxContainerEarlyRef>();
    case 3: return Make<CVPFxContainerGateRev>();
    case 4: return Make<CVPFxContainerStDelay>();
    case 5: return Make<CVPFxContainerMonoDelay>();
    case 6: return Make<CVPFxContainerMultiTapDelay>();
    case 7: return Make<CVPFxContainerChorusEq>();
    case 8: return Make<CVPFxContainerHarmonicChorus>();
    case 9: return Make<CVPFxContainerFlangerEq>();
    case 10: return Make<CVPFxContainerExciterEq>();
    case 11: return Make<CVPFxContainerDistortionFilterEq>();
    case 12: return Make<CVPFxContainerStereoPhaser>();
    case 13: return Make<CVPFxContainerRotarySpeaker>();
    case 14: return Make<CVPFxContainerStereoModPanEq>();
    case 15: return Make<CVPFxContainerStereoParametricEq>();
    case 16: return Make<CVPFxContainerChorusDelayEq>();
    case 17: return Make<CVPFxContainerDelayReverb>();
    case 18: return Make<CVPFxContainerDelayChorus>();
    case 19: return Make<CVPFxContainerDelayDistortion>();
    case 20: return Make<CVPFxContainerDelayPhaser>();
    case 21: return Make<CVPFxContainerDelayRotarySpeaker>();
    case 22: return Make<CVPFxContainerStereoPitchShifter>();
    case 23: return Make<CVPFxContainerModPitchShiftDelay>();
    case 24: return Make<CVPFxContainerStereoComp>();
    case 25: return Make<CVPFxContainerSmallVocoder>();
    case 26: return Make<CVPFxContainerSteVocDly>();
    default: return Make<CVPFxContainer>();
    }
}

}  // namespace

CVPLayerEditFx::~CVPLayerEditFx() { ReleaseAll(); }

// --- Creation and destruction ------------------------------------------------------------------

bool CVPLayerEditFx::OnCreate()
{
    if (!CVPLayerEditBase::OnCreate())
        return false;
    // Every field must exist: a missing one would be ticked and drawn later.
    for (int i = 0; i < kAmountCount; ++i) {
        const PageField& f = kAmountFields[i];
        if (!CreateValueField(&amountFields_[i], f.row, GetBitmap(f.font), GetBitmap(f.editFont), kAmountId, i, this,
                              this))
            return false;
    }
    for (int i = 0; i < kMainCount; ++i) {
        const PageField& f = kMainFields[i];
        if (!CreateValueField(&mainFields_[i], f.row, GetBitmap(f.font), GetBitmap(f.editFont), kMainId, i, this,
                              this))
            return false;
    }
    sourceMenu_.reset(new (std::nothrow) CBrnPopupMenu());
    if (sourceMenu_ == nullptr || !sourceMenu_->Create())
        return false;
    for (std::size_t i = 0; i < fxtexts::kPageModSources.size(); ++i)
        if (!sourceMenu_->InsertItem(static_cast<int>(i), static_cast<int>(i) + 1, fxtexts::kPageModSources[i], 0))
            return false;
    sourceMenu_->EnableAll(true);
    if (!BuildEffectMenu())
        return false;
    for (int slot = 0; slot < 2; ++slot) {
        if (!CreateFxPanel(0, slot))
            return false;
        slots_[slot].panel->UpdateControls();
    }
    return true;
}

bool CVPLayerEditFx::BuildEffectMenu()
{
    DestroyEffectMenu();
    effectMenu_.reset(new (std::nothrow) CBrnPopupMenu());
    if (effectMenu_ == nullptr || !effectMenu_->Create())
        return false;
    for (int g = 0; g < kPanelTypeCount; ++g)
        if (!effectMenu_->InsertItem(g, g + 1, fxtexts::kTopTitles[static_cast<std::size_t>(g)], 0))
            return false;
    for (int g = 1; g <= kGroupCount; ++g) {
        std::unique_ptr<CBrnPopupMenu>& sub = subMenus_[static_cast<std::size_t>(g - 1)];
        sub.reset(new (std::nothrow) CBrnPopupMenu());
        if (sub == nullptr || !sub->Create())
            return false;
        const int first = fxtexts::kSubMenuFirst[static_cast<std::size_t>(g)];
        const int count = fxtexts::kSubMenuCount[static_cast<std::size_t>(g)];
        for (int i = 0; i < count; ++i)
            if (!sub->InsertItem(i, g * 256 + i + 1, fxtexts::kSubTitles[static_cast<std::size_t>(first + i)], 0))
                return false;
        sub->EnableAll(true);
    }
    effectMenu_->EnableAll(true);
    for (int g = 1; g <= kGroupCount; ++g)
        if (fxtexts::kSubMenuCount[static_cast<std::size_t>(g)] > 0 &&
            !effectMenu_->SetSubMenu(g, subMenus_[static_cast<std::size_t>(g - 1)].get()))
            return false;
    return true;
}

void CVPLayerEditFx::DestroyEffectMenu()
{
    if (effectMenu_ != nullptr) {
        // Detached first: destroying a menu would take its sub-menus with it.
        for (int g = 1; g <= kGroupCount; ++g)
            if (subMenus_[static_cast<std::size_t>(g - 1)] != nullptr)
                effectMenu_->SetSubMenu(g, nullptr);
        effectMenu_->Destroy();
        effectMenu_.reset();
    }
    for (std::unique_ptr<CBrnPopupMenu>& sub : subMenus_) {
        if (sub != nullptr)
            sub->Destroy();
        sub.reset();
    }
}

void CVPLayerEditFx::ReleaseAll()
{
    for (Slot& s : slots_) {
        if (s.panel != nullptr)
            s.panel->Term();
        s.panel.reset();
    }
    DestroyEffectMenu();
    if (sourceMenu_ != nullptr)
        sourceMenu_->Destroy();
    sourceMenu_.reset();
    for (CBrnCtrlCharEditText& f : mainFields_)
        f.Destroy();
    for (CBrnCtrlCharEditText& f : amountFields_)
        f.Destroy();
}

bool CVPLayerEditFx::OnDestroy()
{
    ReleaseAll();
    return CVPLayerEditBase::OnDestroy();
}

// --- Access ---------------------------------------------------------------------------------------

CVPFxContainer* CVPLayerEditFx::GetPanel(int slot) const
{
    return slot == 0 || slot == 1 ? slots_[static_cast<std::size_t>(slot)].panel.get() : nullptr;
}

CBrnCtrlCharEditText* CVPLayerEditFx::GetMainField(int index)
{
    return index >= 0 && index < kMainCount ? &mainFields_[static_cast<std::size_t>(index)] : nullptr;
}

CBrnCtrlCharEditText* CVPLayerEditFx::GetAmountField(int index)
{
    return index >= 0 && index < kAmountCount ? &amountFields_[static_cast<std::size_t>(index)] : nullptr;
}

bool CVPLayerEditFx::FieldOf(const CBrnControl* control, int* common, int* scale) const
{
    if (control == nullptr)
        return false;
    const int i = control->GetUserIndex();
    const PageField* f = nullptr;
    if (control->GetId() == kMainId && i >= 0 && i < kMainCount && control == &mainFields_[static_cast<std::size_t>(i)])
        f = &kMainFields[i];
    else if (control->GetId() == kAmountId && i >= 0 && i < kAmountCount &&
             control == &amountFields_[static_cast<std::size_t>(i)])
        f = &kAmountFields[i];
    if (f == nullptr)
        return false;
    *common = f->common;
    *scale = f->scale;
    return true;
}

// --- Panel types and the effect menu ------------------------------------------------------------

int CVPLayerEditFx::GetFxPanelType(int effect)
{
    if (effect < 0 || effect > kLastEffect)
        return -1;
    int type = 0;
    while (kFirstEffect[static_cast<std::size_t>(type) + 1] <= effect)
        ++type;
    return type;
}

int CVPLayerEditFx::MenuIdToEffect(int id)
{
    if (id >= 1 && id <= kPanelTypeCount) {
        const int g = id - 1;
        return fxtexts::kSubMenuCount[static_cast<std::size_t>(g)] == 0 ? kFirstEffect[static_cast<std::size_t>(g)]
                                                                         : -1;
    }
    const int g = id / 256, n = id % 256;
    if (g < 1 || g > kGroupCount || n < 1 || n > fxtexts::kSubMenuCount[static_cast<std::size_t>(g)])
        return -1;
    return kFirstEffect[static_cast<std::size_t>(g)] + n - 1;
}

void CVPLayerEditFx::CheckEffectMenuItem(int fieldIndex, int effect)
{
    if (effectMenu_ == nullptr)
        return;
    effectMenu_->CheckAll(false);
    if (fieldIndex == kEffect2) {
        effectMenu_->EnableAll(!effect2Locked_);
        effectMenu_->EnableItem(kVocoderDelayType, false);
    }
    for (std::unique_ptr<CBrnPopupMenu>& sub : subMenus_)
        if (sub != nullptr)
            sub->CheckAll(false);
    const int type = GetFxPanelType(effect);
    if (type < 0)
        return;
    if (fxtexts::kSubMenuCount[static_cast<std::size_t>(type)] == 0)
        effectMenu_->CheckItem(type, true);
    else if (CBrnPopupMenu* sub = subMenus_[static_cast<std::size_t>(type - 1)].get())
        sub->CheckItem(effect - kFirstEffect[static_cast<std::size_t>(type)], true);
}

bool CVPLayerEditFx::CreateFxPanel(int type, int slot)
{
    if (slot != 0 && slot != 1)
        return false;
    std::unique_ptr<CVPFxContainer> panel(NewPanel(type));
    // The slot keeps a working panel when the new one cannot be made.
    if (panel == nullptr || !panel->Init(this, slot))
        return false;
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.panel != nullptr)
        s.panel->Term();
    s.panel = std::move(panel);
    return true;
}

void CVPLayerEditFx::DrawPanelLabels(int effect, int slot)
{
    const int type = GetFxPanelType(effect);
    if (type < 0)
        return;
    for (int k = 0; k < 6; ++k)
        DrawLcdText(slot * 9 + 2 + k, kPanelLabelColumn,
                    fxtexts::kPanelLabels[static_cast<std::size_t>(type)][static_cast<std::size_t>(k)], kPanelLabelLength,
                    L::kLcdChar0);
}

void CVPLayerEditFx::ShowPanelLabelCells(int slot, int x, int y, int count, bool shown, bool dirty)
{
    if (slot != 0 && slot != 1)
        return;
    const int type = GetFxPanelType(slots_[static_cast<std::size_t>(slot)].effect);
    const int cellW = CellX(1) - CellX(0), cellH = CellY(1) - CellY(0);
    const int line = (y - CellY(2)) / cellH, from = (x - CellX(kPanelLabelColumn)) / cellW;
    if (type < 0 || line < 0 || line >= 6 || from < 0 || count <= 0 || from + count > kPanelLabelLength)
        return;
    char cells[kPanelLabelLength];
    const char* label = fxtexts::kPanelLabels[static_cast<std::size_t>(type)][static_cast<std::size_t>(line)];
    const int length = static_cast<int>(std::strlen(label));
    for (int i = 0; i < count; ++i)
        cells[i] = shown && from + i < length ? label[from + i] : ' ';
    const int row = slot * 9 + 2 + line, column = kPanelLabelColumn + from;
    // A blank glyph is transparent: what the cells held goes first.
    CBrnOffscreenContext* context = GetOffscreen();
    const CBrnBmp* font = GetBitmap(L::kLcdChar0);
    if (context == nullptr || font == nullptr)
        return;
    context->EraseRect(CellX(column), CellY(row), count * font->GetWidth(), font->GetHeight() / 128);
    DrawLcdText(row, column, cells, count, L::kLcdChar0);
    if (dirty)
        InvalidateArea(CellX(column), CellY(row), count * cellW, cellH);
}

// --- Texts ------------------------------------------------------------------------------------------

void CVPLayerEditFx::FormatMain(int index, int value, char* text, std::size_t size)
{
    switch (index) {
    case kRouting:
        routingRedraw_ = true;
        FormatFxEntry(fxtexts::kRoutingTexts, value, text, size);
        break;
    case kMix3:
    case kMix4:
        // The routing field is filled first and picks the table.
        FormatFxEntry(mainFields_[kRouting].GetValue() != 0 ? fxtexts::kMixSeries : fxtexts::kMixParallel, value, text,
                      size);
        break;
    case kMixMod3:
    case kMixMod4: FormatFxEntry(fxtexts::kPageModSources, value, text, size); break;
    default: FormatFxEntry(fxtexts::kEffectNames, value, text, size); break;
    }
}

void CVPLayerEditFx::ShowMain(int index, int value, bool dirty)
{
    char text[kFxTextSize];
    FormatMain(index, value, text, sizeof text);
    CBrnCtrlCharEditText& f = mainFields_[static_cast<std::size_t>(index)];
    f.SetValue(value * kMainFields[index].scale, dirty);
    f.SetText(text, dirty);
}

void CVPLayerEditFx::ShowAmount(int index, int value, int controlValue, bool dirty)
{
    char text[kFxTextSize];
    FormatSignedValue(value, text, sizeof text, 6);
    CBrnCtrlCharEditText& f = amountFields_[static_cast<std::size_t>(index)];
    f.SetValue(controlValue, dirty);
    f.SetText(text, dirty);
}

// --- Writes -------------------------------------------------------------------------------------------

bool CVPLayerEditFx::WriteCommon(int common, int value, int* held)
{
    bool written = false;
    *held = kNothingHeld;
    if (core_ == nullptr)
        return false;
    WriteLocked([&](CVpHost& engine) {
        const int bank = core_->getBank(), perf = core_->getProgram();
        written = engine.SetEffectCommon(bank, perf, common, value);
        *held = engine.GetEffectCommon(bank, perf, common, false);
    });
    return written;
}

bool CVPLayerEditFx::WriteCommonField(CBrnControl* control, int value, int* held)
{
    int common = 0, scale = 1;
    return FieldOf(control, &common, &scale) && WriteCommon(common, value, held);
}

// --- Full redraw ------------------------------------------------------------------------------------

void CVPLayerEditFx::UpdateValues()
{
    CVPLayerEditBase::UpdateValues();
    std::array<int, 9> common{};
    common.fill(kNothingHeld);
    if (core_ != nullptr)
        WriteLocked([&](CVpHost& engine) {
            const int bank = core_->getBank(), perf = core_->getProgram();
            for (int f = 0; f < 9; ++f)
                common[static_cast<std::size_t>(f)] = engine.GetEffectCommon(bank, perf, f, false);
        });
    for (int i = 0; i < kAmountCount; ++i) {
        const int v = common[static_cast<std::size_t>(kAmountFields[i].common)];
        ShowAmount(i, v, v * kAmountFields[i].scale, false);
        amountFields_[static_cast<std::size_t>(i)].Update(true, false);
    }
    for (int i = 0; i < kMainCount; ++i) {
        ShowMain(i, common[static_cast<std::size_t>(kMainFields[i].common)], false);
        mainFields_[static_cast<std::size_t>(i)].Update(true, false);
    }
    for (int slot = 0; slot < 2; ++slot) {
        slots_[static_cast<std::size_t>(slot)].effect = common[static_cast<std::size_t>(1 + slot)];
        SetFxEffectNumber(slots_[static_cast<std::size_t>(slot)].effect, slot);
    }
    effect2Locked_ = GetFxPanelType(slots_[0].effect) == kVocoderDelayType;
    UpdateModeButtons();
    DrawStaticLabels();
    for (int slot = 0; slot < 2; ++slot) {
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        DrawPanelLabels(s.effect, slot);
        const int type = s.pendingType >= 0 ? s.pendingType : GetFxPanelType(s.effect);
        s.pendingType = -1;
        CreateFxPanel(type, slot);
    }
    for (Slot& s : slots_)
        if (s.panel != nullptr)
            s.panel->UpdateControls();
    DrawRoutingDiagram();
}

void CVPLayerEditFx::DrawStaticLabels()
{
    for (const StaticLabel& l : kLabels)
        DrawLcdText(l.row, l.column, l.text, StrLength(l.text), l.font);
}

void CVPLayerEditFx::DrawRoutingDiagram()
{
    if (!routingRedraw_)
        return;
    routingRedraw_ = false;
    const int routing = mainFields_[kRouting].GetValue();
    if (routing != 0 && routing != 1)
        return;
    const CBrnBmp* art = GetBitmap(routing == 0 ? L::kEditFxParallel : L::kEditFxSeries);
    CBrnOffscreenContext* context = GetOffscreen();
    if (art == nullptr || context == nullptr)
        return;
    const L::Point at = L::kEditFxDiagramAt;
    EraseOffscreen(at.x, at.y, art->GetWidth(), art->GetHeight());
    context->DrawBitmap(at.x, at.y, art->GetWidth(), art->GetHeight(), art, 0, 0);
    InvalidateArea(at.x, at.y, art->GetWidth(), art->GetHeight());
}

void CVPLayerEditFx::UpdateModeButtons()
{
    const int patch = GetPartPatch(nullptr, nullptr);
    const bool hasPatch = patch != -1;
    if (!hasPatch) {
        SetPatchEditEnabled(false);
        SetModeButtonState(kPatchButton, kDisabled, true);
    } else if (!IsPatchEditEnabled()) {
        SetModeButtonState(kPatchButton, kNormal, true);
        SetPatchEditEnabled(true);
    }
    SetModeButtonState(kEffectsButton, kLit, true);
    const bool waveSeq = CurrentOscHasWaveSeq();
    SetWaveSeqEditEnabled(waveSeq);
    SetModeButtonState(kWaveSeqButton, waveSeq ? kNormal : kDisabled, true);
    int back = kDisabled;
    if (IsEditPage(false)) {
        const int previous = GetPreviousPage();
        if (!hasPatch)
            back = previous == kPerfEditMode ? kNormal : kDisabled;
        else
            back = previous == kWaveSeqEditMode && !waveSeq ? kDisabled : kNormal;
    }
    SetModeButtonState(kBackButton, back, true);
}

// --- Tick ---------------------------------------------------------------------------------------------

void CVPLayerEditFx::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditBase::OnTimer(elapsedMs);
    for (CBrnCtrlCharEditText& f : amountFields_)
        f.OnTick(static_cast<int>(elapsedMs));
    for (CBrnCtrlCharEditText& f : mainFields_)
        f.OnTick(static_cast<int>(elapsedMs));
    for (Slot& s : slots_)
        if (s.panel != nullptr)
            s.panel->OnTick(elapsedMs);
    if (routingRedraw_)
        Redraw(false);
}

// --- Input ----------------------------------------------------------------------------------------------

bool CVPLayerEditFx::OnLButtonDown(CBrnControl* control, int, int, int modifiers)
{
    int common = 0, scale = 1;
    if (!FieldOf(control, &common, &scale))
        return false;
    if ((modifiers & kCtrl) != 0) {
        RevertControlValue(control, -1);
        return true;
    }
    if (control->GetId() != kMainId)
        return false;
    switch (control->GetUserIndex()) {
    case kRouting: ToggleRouting(); return true;
    case kMixMod3:
    case kMixMod4: ChooseSource(control->GetUserIndex()); return true;
    case kEffect1:
    case kEffect2: ChooseEffect(control->GetUserIndex()); return true;
    default: return false;
    }
}

void CVPLayerEditFx::ToggleRouting()
{
    const int next = (mainFields_[kRouting].GetValue() & 1) != 0 ? 0 : 1;
    int held = kNothingHeld;
    WriteCommon(kMainFields[kRouting].common, next, &held);
    ShowMain(kRouting, held == kNothingHeld ? next : held, true);
}

void CVPLayerEditFx::ChooseSource(int index)
{
    CBrnCtrlCharEditText& f = mainFields_[static_cast<std::size_t>(index)];
    const int current = f.GetValue();
    if (sourceMenu_ == nullptr)
        return;
    sourceMenu_->CheckAll(false);
    sourceMenu_->CheckItem(current, true);
    const BrnRect& layer = GetRect();
    const int item = sourceMenu_->Track(layer.left + kMainFields[index].row.x, layer.top + kMainFields[index].row.y,
                                        GetWindow());
    if (item < 0 || item == current)
        return;
    int held = kNothingHeld;
    WriteCommon(kMainFields[index].common, item, &held);
    if (held != kNothingHeld)
        ShowMain(index, held, true);
}

void CVPLayerEditFx::ChooseEffect(int index)
{
    CBrnCtrlCharEditText& f = mainFields_[static_cast<std::size_t>(index)];
    const int current = f.GetValue();
    CheckEffectMenuItem(index, current);
    const BrnRect& layer = GetRect();
    const int id = effectMenu_ != nullptr
                       ? effectMenu_->TrackCommand(layer.left + kMainFields[index].row.x,
                                                   layer.top + kMainFields[index].row.y, GetWindow())
                       : 0;
    if (index == kEffect2 && effectMenu_ != nullptr)
        effectMenu_->EnableAll(true);
    const int e = MenuIdToEffect(id);
    if (e < 0 || e == current)
        return;
    int held = kNothingHeld;
    WriteCommon(kMainFields[index].common, e, &held);
    Redraw(false);
    if (held != e) {
        // Refused: the redraw shows what the instrument holds.
        return;
    }
    ShowMain(index, e, true);
    const int slot = index == kEffect1 ? 0 : 1;
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.effect = e;
    const int type = GetFxPanelType(e);
    if (type != GetFxPanelType(current))
        s.pendingType = type;
    if (index != kEffect1)
        return;
    if (effect2Locked_ && type != kVocoderDelayType) {
        int held2 = kNothingHeld;
        WriteCommon(kMainFields[kEffect2].common, 0, &held2);
        ShowMain(kEffect2, held2 == kNothingHeld ? 0 : held2, true);
        slots_[1].pendingType = 0;
        effect2Locked_ = false;
    }
    // Between the two vocoder delays EFFECT2 stays off and is not written again.
    if (type == kVocoderDelayType && !effect2Locked_)
        ForceFx2Off();
}

void CVPLayerEditFx::ForceFx2Off()
{
    int held = kNothingHeld;
    WriteCommon(kMainFields[kEffect2].common, 0, &held);
    ShowMain(kEffect2, held == kNothingHeld ? 0 : held, true);
    slots_[1].pendingType = 0;
    effect2Locked_ = true;
}

void CVPLayerEditFx::OnValueChanged(CBrnControl* control, int value)
{
    CVPLayerEditBase::OnValueChanged(control, value);
    int common = 0, scale = 1;
    if (!FieldOf(control, &common, &scale))
        return;
    const int index = control->GetUserIndex();
    const bool amount = control->GetId() == kAmountId;
    if (!amount && index != kMix3 && index != kMix4)
        return;
    const int v = value / scale;
    bool changed = false;
    int held = kNothingHeld;
    if (core_ != nullptr)
        WriteLocked([&](CVpHost& engine) {
            const int bank = core_->getBank(), perf = core_->getProgram();
            if (engine.GetEffectCommon(bank, perf, common, false) == v)
                return;
            changed = true;
            engine.SetEffectCommon(bank, perf, common, v);
            held = engine.GetEffectCommon(bank, perf, common, false);
        });
    if (!changed || held == kNothingHeld)
        return;
    // The control keeps the dragged value while the instrument holds it.
    const int controlValue = held == v ? value : held * scale;
    if (amount) {
        ShowAmount(index, held, controlValue, true);
    } else {
        ShowMain(index, held, true);
        control->SetValue(controlValue, true);
    }
}

void CVPLayerEditFx::OnTextEntered(CBrnControl* control, const char* text)
{
    int common = 0, scale = 1;
    if (!FieldOf(control, &common, &scale))
        return;
    const int index = control->GetUserIndex();
    const int number = FxIntegerFromText(text);
    int held = kNothingHeld;
    if (control->GetId() == kAmountId) {
        const int v = Clamp(number, -15, 15);
        WriteCommon(common, v, &held);
        if (held != kNothingHeld)
            ShowAmount(index, held, held * scale, true);
    } else if (index == kMix3 || index == kMix4) {
        // 0 is the first level after "OFF": typed -1 turns the mix off.
        const int v = Clamp(number, -1, 10) + 1;
        WriteCommon(common, v, &held);
        if (held != kNothingHeld)
            ShowMain(index, held, true);
    }
}

bool CVPLayerEditFx::OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers)
{
    int common = 0, scale = 1;
    if (!FieldOf(control, &common, &scale))
        return false;
    const int index = control->GetUserIndex();
    if (control->GetId() == kMainId && index == kRouting) {
        OnLButtonDown(control, x, y, modifiers);
        return false;
    }
    const bool editable = control->GetId() == kAmountId || index == kMix3 || index == kMix4;
    if (!editable || (modifiers & kCtrl) != 0)
        return false;
    static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
    return true;
}

bool CVPLayerEditFx::RevertControl(CBrnControl* control, int slot)
{
    if (slot == 0 || slot == 1) {
        CVPFxContainer* panel = slots_[static_cast<std::size_t>(slot)].panel.get();
        return panel != nullptr && panel->RevertControl(control, slot);
    }
    int common = 0, scale = 1;
    if (!FieldOf(control, &common, &scale) || core_ == nullptr)
        return false;
    const bool main = control->GetId() == kMainId;
    const int index = control->GetUserIndex();
    if (main && index == kEffect2 && effect2Locked_)
        return false;
    int stored = kNothingHeld, current = kNothingHeld;
    WriteLocked([&](CVpHost& engine) {
        const int bank = core_->getBank(), perf = core_->getProgram();
        stored = engine.GetEffectCommon(bank, perf, common, true);
        current = engine.GetEffectCommon(bank, perf, common, false);
    });
    if (stored == current || stored == kNothingHeld)
        return false;
    int held = kNothingHeld;
    const bool written = WriteCommonField(control, stored, &held);
    if (written && held != kNothingHeld) {
        if (main)
            ShowMain(index, held, true);
        else
            ShowAmount(index, held, held * scale, true);
        if (main && (index == kEffect1 || index == kEffect2))
            Redraw(false);
        if (main && index == kEffect1 && GetFxPanelType(held) == kVocoderDelayType)
            ForceFx2Off();
    }
    CVPLayerEditBase::RevertControl(control, -1);
    return written;
}

// --- Leaving ----------------------------------------------------------------------------------------

void CVPLayerEditFx::EndAllEditing()
{
    for (Slot& s : slots_)
        if (s.panel != nullptr)
            s.panel->EndEditing();
    for (CBrnCtrlCharEditText& f : amountFields_)
        f.EndEdit();
    for (CBrnCtrlCharEditText& f : mainFields_)
        f.EndEdit();
}

void CVPLayerEditFx::Leave(int mode)
{
    EndAllEditing();
    if (listener_ != nullptr)
        listener_->RequestPage(this, mode);
}

void CVPLayerEditFx::GotoPerfEdit(int) { Leave(kPerfEditMode); }
void CVPLayerEditFx::GotoPatchEdit(int) { Leave(kPatchRequest); }
void CVPLayerEditFx::GotoFxEdit(int) {}
void CVPLayerEditFx::GotoWaveSeqEdit(int) { Leave(kWaveSeqEditMode); }

void CVPLayerEditFx::ApplyProgramChanged(int program)
{
    DropEditorKeyFocus(false);
    CVPLayerEditBase::ApplyProgramChanged(program);
}
