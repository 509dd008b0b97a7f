#include "CVPFxContainer.h"

#include "CVPLayerEditFx.h"
#include "FxFormat.h"
#include "FxPageTexts.h"
#include "editor/core/CVPLayerBase.h"
#include "editor/core/CVPLayerLowerLcd.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/core/ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <new>

namespace {

constexpr int kCtrl = 2;
// The instrument's answer for an address that holds nothing.
constexpr int kNothingHeld = 0xFFFF;
constexpr std::uint32_t kColourWord = 0xFFFF0077u;
// "Hz" after a rate field.
constexpr int kRateUnitCells = 2;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool TakesScale(FxKind kind) { return kind == FxKind::Value; }

bool Fill(CBrnPopupMenu* menu, const char* const* items, std::size_t count)
{
    if (!menu->Create())
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!menu->InsertItem(static_cast<int>(i), static_cast<int>(i) + 1, items[i], 0))
            return false;
    menu->EnableAll(true);
    return true;
}

template <std::size_t N>
bool Fill(CBrnPopupMenu* menu, const std::array<const char*, N>& items)
{
    return Fill(menu, items.data(), N);
}

}  // namespace

CVPFxContainer::CVPFxContainer() : CVPFxContainer(FxPanelDesc{0, nullptr, 0, {}, {}, {}}) {}

CVPFxContainer::CVPFxContainer(const FxPanelDesc& desc) : desc_(desc)
{
    if (desc_.rows == nullptr || desc_.count < 0)
        desc_.count = 0;
}

CVPFxContainer::~CVPFxContainer()
{
    // The owner calls Term first; a panel dropped without it still lets go.
    Term();
}

// --- Life ------------------------------------------------------------------------------------

bool CVPFxContainer::Init(CVPLayerBase* page, int slot)
{
    Term();
    page_ = page;
    slot_ = slot == 1 ? 1 : 0;
    yOffset_ = slot_ == 1 ? kSlotOffset : 0;
    // A half-built panel would crash or write item 0 later: all or nothing.
    if (page_ == nullptr || !BuildMenus() || !CreateControls()) {
        Term();
        return false;
    }
    return true;
}

void CVPFxContainer::Term()
{
    for (int m = kMenuCount - 1; m >= 0; --m) {
        if (menus_[m] != nullptr)
            menus_[m]->Destroy();
        menus_[m].reset();
    }
    DeleteControls();
}

bool CVPFxContainer::BuildMenus()
{
    const bool own = desc_.menu.texts != nullptr && desc_.menu.count > 0;
    // A row opening a popup that cannot be built would let a press do nothing.
    for (int i = 0; i < desc_.count; ++i)
        if (desc_.rows[i].menu == FxMenu::Own && !own)
            return false;
    for (int m = 0; m < kMenuCount; ++m) {
        if (m == kOwnMenu && !own)
            continue;
        menus_[m].reset(new (std::nothrow) CBrnPopupMenu());
        if (menus_[m] == nullptr)
            return false;
    }
    return Fill(menus_[kModSourceMenu].get(), fxtexts::kPageModSources) &&
           Fill(menus_[kMixMenu].get(), fxtexts::kFxMixTexts) &&
           Fill(menus_[kEnableMenu].get(), fxtexts::kEnableMenuItems) &&
           Fill(menus_[kBusMenu].get(), fxtexts::kBusTexts) &&
           (!own || Fill(menus_[kOwnMenu].get(), desc_.menu.texts, static_cast<std::size_t>(desc_.menu.count)));
}

bool CVPFxContainer::CreateControls()
{
    if (desc_.count == 0)
        return true;
    controls_.reset(new (std::nothrow) std::unique_ptr<CBrnCtrlCharEditText>[static_cast<std::size_t>(desc_.count)]);
    rangeHigh_.reset(new (std::nothrow) int[static_cast<std::size_t>(desc_.count)]);
    if (controls_ == nullptr || rangeHigh_ == nullptr)
        return false;
    for (int i = 0; i < desc_.count; ++i) {
        const FxRow& r = desc_.rows[i];
        rangeHigh_[i] = r.hi;
        controls_[i].reset(new (std::nothrow) CBrnCtrlCharEditText());
        if (controls_[i] == nullptr)
            return false;
        const int step = r.kind == FxKind::Value ? 10 : 1;
        const ValueFieldRow row = {r.x, r.y, 0, 0, nullptr, nullptr, r.x, r.y, 0, 0, 1, r.columns,
                                   ControlLow(i), ControlHigh(i), step, nullptr, kColourWord, 0};
        const int font = r.kind == FxKind::Label ? CVPPanelLayout::kLcdChar0 : CVPPanelLayout::kLcdChar0WG;
        if (!CreateValueField(controls_[i].get(), row, page_->GetBitmap(font),
                              page_->GetBitmap(CVPPanelLayout::kLcdChar0Invert), desc_.tag, i, page_, this, yOffset_))
            return false;
    }
    return true;
}

void CVPFxContainer::DeleteControls()
{
    if (controls_ != nullptr)
        for (int i = 0; i < desc_.count; ++i)
            if (controls_[i] != nullptr) {
                controls_[i]->Destroy();  // leaves the page, its focus and capture
                controls_[i].reset();
            }
    controls_.reset();
    rangeHigh_.reset();
}

void CVPFxContainer::OnTick(std::uint32_t elapsedMs)
{
    for (int i = 0; i < desc_.count && controls_ != nullptr; ++i)
        if (controls_[i] != nullptr)
            controls_[i]->OnTick(static_cast<int>(elapsedMs));
}

void CVPFxContainer::EndEditing()
{
    for (int i = 0; i < desc_.count && controls_ != nullptr; ++i)
        if (controls_[i] != nullptr)
            controls_[i]->EndEdit();
}

// --- Access ------------------------------------------------------------------------------------

CBrnCtrlCharEditText* CVPFxContainer::GetControl(int index) const
{
    return controls_ != nullptr && index >= 0 && index < desc_.count ? controls_[index].get() : nullptr;
}

const FxRow* CVPFxContainer::GetRow(int index) const
{
    return index >= 0 && index < desc_.count ? &desc_.rows[index] : nullptr;
}

int CVPFxContainer::GetRangeHigh(int index) const
{
    if (index < 0 || index >= desc_.count)
        return 0;
    return rangeHigh_ != nullptr ? rangeHigh_[index] : desc_.rows[index].hi;
}

int CVPFxContainer::IndexOf(const CBrnControl* control) const
{
    if (control == nullptr || control->GetId() != desc_.tag || controls_ == nullptr)
        return -1;
    const int i = control->GetUserIndex();
    return i >= 0 && i < desc_.count && controls_[i].get() == control ? i : -1;
}

// The range in control units: the value range x scale, widened by scale - 1
// away from zero so the whole last step of a drag reaches the end value.
int CVPFxContainer::ControlLow(int index) const
{
    const FxRow& r = desc_.rows[index];
    if (r.kind == FxKind::Label || !TakesScale(r.kind))
        return 0;
    return r.lo * r.scale - (r.lo < 0 ? r.scale - 1 : 0);
}

int CVPFxContainer::ControlHigh(int index) const
{
    const FxRow& r = desc_.rows[index];
    if (r.kind == FxKind::Label)
        return 0;
    if (!TakesScale(r.kind))
        return 1;
    const int hi = GetRangeHigh(index);
    return hi * r.scale + (hi > 0 ? r.scale - 1 : 0);
}

int CVPFxContainer::Read(int field, bool revert) const
{
    int value = kNothingHeld;
    CVPCore* core = page_ != nullptr ? page_->GetCore() : nullptr;
    if (core == nullptr || field < 0)
        return value;
    page_->WriteLocked([&](CVpHost& engine) {
        value = engine.GetEffectParam(core->getBank(), core->getProgram(), slot_, field, revert);
    });
    return value;
}

bool CVPFxContainer::Write(int index, int value, bool always)
{
    const FxRow& r = desc_.rows[index];
    CVPCore* core = page_ != nullptr ? page_->GetCore() : nullptr;
    if (core == nullptr || r.field < 0)
        return false;
    bool written = false, unchanged = false;
    int held = kNothingHeld;
    page_->WriteLocked([&](CVpHost& engine) {
        const int bank = core->getBank(), perf = core->getProgram();
        if (!always && engine.GetEffectParam(bank, perf, slot_, r.field, false) == value) {
            unchanged = true;
            return;
        }
        written = engine.SetEffectParam(bank, perf, slot_, r.field, value);
        held = engine.GetEffectParam(bank, perf, slot_, r.field, false);
    });
    if (unchanged || held == kNothingHeld)
        return written;
    Show(index, held, true);
    return written;
}

// --- Showing -----------------------------------------------------------------------------------

void CVPFxContainer::FormatValue(int index, int value, char* text, std::size_t size) const
{
    const FxRow& r = desc_.rows[index];
    const int entry = value + r.offset;
    switch (r.show) {
    case FxShow::Number: FormatNumber(text, size, r.columns, value); break;
    case FxShow::Signed: FormatSignedValue(value, text, size, r.columns); break;
    case FxShow::DryWet: FormatFxEntry(fxtexts::kDryWetTexts, entry, text, size); break;
    case FxShow::LfoRate: FormatFxEntry(fxtexts::kLfoRateTexts, entry, text, size); break;
    case FxShow::ModLeft: FormatFxModSource(entry, text, size, false); break;
    case FxShow::ModRight: FormatFxModSource(entry, text, size, true); break;
    case FxShow::Mix: FormatFxMix(entry, text, size); break;
    case FxShow::Enable: FormatFxEnable(entry, text, size); break;
    case FxShow::Bus: FormatFxBus(entry, text, size); break;
    case FxShow::LrFactor: FormatFxEntry(fxtexts::kLrFactorTexts, entry, text, size); break;
    case FxShow::ChorusShape: FormatFxEntry(fxtexts::kChorusShapeTexts, entry, text, size); break;
    case FxShow::Frequency:
        // The band uses part of the table: a value past the row's range is no entry of it.
        FormatFxEntry(fxtexts::kEqFrequencyTexts, value >= r.lo && value <= r.hi ? entry : -1, text, size);
        break;
    case FxShow::Own: {
        const bool inside = desc_.texts.texts != nullptr && entry >= 0 && entry < desc_.texts.count;
        FormatFxEntry(std::array<const char*, 1>{inside ? desc_.texts.texts[entry] : "err"}, 0, text, size);
        break;
    }
    case FxShow::NumberOrManual:
        if (value == 0)
            FormatFxEntry(std::array<const char*, 1>{fxtexts::kManualText}, 0, text, size);
        else
            FormatNumber(text, size, r.columns, value);
        break;
    }
    if (r.pad > 0)
        PadLeft(text, size, r.pad);
}

void CVPFxContainer::Show(int index, int value, bool dirty)
{
    CBrnCtrlCharEditText* c = GetControl(index);
    if (c == nullptr)
        return;
    const FxRow& r = desc_.rows[index];
    char text[kFxTextSize];
    FormatValue(index, value, text, sizeof text);
    c->SetValue(TakesScale(r.kind) ? value * r.scale : value, dirty);
    c->SetText(text, dirty);
    if (r.show == FxShow::LfoRate)
        ShowRateUnit(index, value, dirty);
}

// "FIXED" fills a rate field: the unit the label row puts right after it
// ("Hz") would read "FIXEDHz", so it shows only beside a rate.
void CVPFxContainer::ShowRateUnit(int index, int value, bool dirty)
{
    auto* page = dynamic_cast<CVPLayerEditFx*>(page_);
    if (page == nullptr)
        return;
    const FxRow& r = desc_.rows[index];
    const int entry = value + r.offset;
    const bool rate = entry >= 1 && entry < static_cast<int>(fxtexts::kLfoRateTexts.size());
    const int cell = CVPLayerLowerLcd::CellX(1) - CVPLayerLowerLcd::CellX(0);
    page->ShowPanelLabelCells(slot_, r.x + r.columns * cell, r.y, kRateUnitCells, rate, dirty);
}

void CVPFxContainer::UpdateControls()
{
    if (controls_ == nullptr || page_ == nullptr)
        return;
    const int effect = page_->GetFxEffectNumber(slot_);
    for (int i = 0; i < desc_.count; ++i) {
        const FxRow& r = desc_.rows[i];
        rangeHigh_[i] = desc_.hooks.rangeHigh != nullptr ? desc_.hooks.rangeHigh(effect, i, r.hi) : r.hi;
        if (controls_[i] != nullptr && TakesScale(r.kind))
            controls_[i]->SetMax(ControlHigh(i));
    }
    for (int i = 0; i < desc_.count; ++i) {
        if (desc_.rows[i].kind == FxKind::Label)
            continue;
        Show(i, Read(desc_.rows[i].field, false), false);
        if (controls_[i] != nullptr)
            controls_[i]->Update(true, false);
    }
    // Labels after the values: their text follows the slot's effect.
    for (int i = 0; i < desc_.count; ++i) {
        if (desc_.rows[i].kind != FxKind::Label || controls_[i] == nullptr)
            continue;
        const char* label = desc_.hooks.labelText != nullptr ? desc_.hooks.labelText(effect, i) : nullptr;
        controls_[i]->SetText(label != nullptr ? label : "err", false);
        controls_[i]->Update(true, false);
    }
}

// --- Editing -----------------------------------------------------------------------------------

int CVPFxContainer::TextToValue(int index, const char* text)
{
    const FxRow& r = desc_.rows[index];
    const int lo = r.lo, hi = GetRangeHigh(index);
    switch (r.parse) {
    case FxParse::Integer: return Clamp(FxIntegerFromText(text), lo, hi);
    case FxParse::LfoRate: return Clamp(LfoRateFromText(FxDecimalFromText(text)), lo, hi);
    case FxParse::ChorusShape: {
        const int level = Clamp(Clamp(FxIntegerFromText(text), -21, 20), -10, 10);
        const int current = Read(r.field, false);
        int v = 0;
        if (current >= -21 && current <= -1)
            v = -11 - level;
        else if (current >= 0 && current <= 20)
            v = level + 10;
        return Clamp(v, lo, hi);
    }
    case FxParse::SplitPoint:
        return Clamp(EqFrequencyFromText(FxDecimalFromText(text), r.field, true) - r.offset, lo, hi);
    case FxParse::MixPosition:
        return Clamp(FxIntegerFromText(text), lo + r.offset, hi + r.offset) - r.offset;
    case FxParse::Frequency: return Clamp(EqFrequencyFromText(FxDecimalFromText(text), r.field, false), lo, hi);
    }
    return lo;
}

int CVPFxContainer::EqFrequencyFromText(double x, int field, bool upperBand)
{
    const int current = Read(field, false);
    // The instrument's "nothing held" is no entry: it reads as the first.
    const int shown = current == kNothingHeld ? -1 : current + (upperBand ? 9 : 0);
    return EqFrequencyIndex(x, shown, upperBand);
}

void CVPFxContainer::OnValueChanged(CBrnControl* control, int value)
{
    const int i = IndexOf(control);
    if (i < 0 || desc_.rows[i].kind != FxKind::Value)
        return;
    const FxRow& r = desc_.rows[i];
    Write(i, Clamp(value / r.scale, r.lo, GetRangeHigh(i)), r.writeAlways);
}

void CVPFxContainer::OnTextEntered(CBrnControl* control, const char* text)
{
    const int i = IndexOf(control);
    if (i < 0 || desc_.rows[i].kind != FxKind::Value)
        return;
    Write(i, TextToValue(i, text), true);
}

bool CVPFxContainer::OnLButtonDown(CBrnControl* control, int, int, int modifiers)
{
    const int i = IndexOf(control);
    if (i < 0)
        return false;
    if ((modifiers & kCtrl) != 0) {
        page_->RevertControlValue(control, slot_);
        return true;
    }
    switch (desc_.rows[i].kind) {
    case FxKind::Menu: TrackMenu(i); return true;
    case FxKind::Toggle: Flip(i); return true;
    case FxKind::Label: return true;
    case FxKind::Value: break;
    }
    return false;
}

bool CVPFxContainer::OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers)
{
    const int i = IndexOf(control);
    if (i < 0)
        return false;
    const FxKind kind = desc_.rows[i].kind;
    if (kind == FxKind::Toggle) {
        // One more press: a double-click flips twice.
        OnLButtonDown(control, x, y, modifiers);
        return false;
    }
    if (kind != FxKind::Value || (modifiers & kCtrl) != 0)
        return false;
    controls_[i]->BeginEdit(nullptr);
    return true;
}

void CVPFxContainer::TrackMenu(int index)
{
    CBrnPopupMenu* menu = nullptr;
    switch (desc_.rows[index].menu) {
    case FxMenu::ModSource: menu = GetModSourceMenu(); break;
    case FxMenu::Mix: menu = GetMixMenu(); break;
    case FxMenu::Enable: menu = GetEnableMenu(); break;
    case FxMenu::Bus: menu = GetBusMenu(); break;
    case FxMenu::Own: menu = GetOwnMenu(); break;
    case FxMenu::None: break;
    }
    CBrnCtrlCharEditText* c = controls_[index].get();
    if (menu == nullptr || c == nullptr)
        return;
    const int current = c->GetValue();
    menu->CheckAll(false);
    menu->CheckItem(current, true);
    const BrnRect& layer = page_->GetRect();
    const BrnRect& at = c->GetRect();
    const int item = menu->Track(layer.left + at.left, layer.top + at.top, page_->GetWindow());
    if (item < 0 || item == current)
        return;
    Write(index, item, true);
}

void CVPFxContainer::Flip(int index)
{
    const CBrnCtrlCharEditText* c = controls_[index].get();
    if (c != nullptr)
        Write(index, (c->GetValue() & 1) != 0 ? 0 : 1, true);
}

bool CVPFxContainer::RevertControl(CBrnControl* control, int)
{
    const int i = IndexOf(control);
    if (i < 0 || desc_.rows[i].field < 0)
        return false;
    const int field = desc_.rows[i].field;
    const int stored = Read(field, true), current = Read(field, false);
    if (stored == current || stored == kNothingHeld)
        return false;
    return Write(i, stored, true);
}
