#include "CVPLayerEditPatchGroup.h"

#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPopupMenu.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using L = CVPPanelLayout;
constexpr int kCtrl = 2;

void FreeMenu(CBrnPopupMenu*& menu)
{
    if (menu == nullptr)
        return;
    menu->Destroy();
    delete menu;
    menu = nullptr;
}

bool IsNumber(PatchFieldKind kind) { return kind == PatchFieldKind::Number || kind == PatchFieldKind::Signed; }

}  // namespace

CVPLayerEditPatchGroup::CVPLayerEditPatchGroup(const PatchGroupTable& table, int paramBase, std::int32_t numberId,
                                               std::int32_t menuId)
    : table_(table), paramBase_(paramBase), numberId_(numberId), menuId_(menuId), macro_(table.macro)
{
    for (int i = 0; i < table_.fieldCount; ++i)
        if (table_.fields[i].kind == PatchFieldKind::Macro)
            macroField_ = i;
}

CVPLayerEditPatchGroup::~CVPLayerEditPatchGroup()
{
    FreeMenu(macroMenu_);
    FreeMenu(ownMenu_);
    for (CBrnCtrlCharEditText*& f : fields_) {
        if (f == nullptr)
            continue;
        RemoveControl(f);
        f->Destroy();
        delete f;
        f = nullptr;
    }
}

// --- Creation ----------------------------------------------------------------------------------

bool CVPLayerEditPatchGroup::OnCreate()
{
    if (!CVPLayerEditPatch::OnCreate())
        return false;
    fields_.assign(static_cast<std::size_t>(table_.fieldCount), nullptr);
    // Number fields first, then the menu fields, as the table lists them.
    for (bool menus : {false, true})
        for (int i = 0; i < table_.fieldCount; ++i) {
            const PatchGroupField& row = table_.fields[i];
            if (row.menuId != menus)
                continue;
            fields_[i] = new (std::nothrow) CBrnCtrlCharEditText();
            if (fields_[i] == nullptr ||
                !CreateValueField(fields_[i], row.row, GetBitmap(L::kLcdChar0WG), GetBitmap(L::kLcdChar0Invert),
                                  menus ? menuId_ : numberId_, row.index, this, this))
                return false;
        }
    if (table_.macro != nullptr && !BuildMenu(&macroMenu_, table_.macro->menuItems, table_.macro->count))
        return false;
    if (table_.ownMenu != nullptr && !BuildMenu(&ownMenu_, table_.ownMenu, table_.ownMenuCount))
        return false;
    return true;
}

bool CVPLayerEditPatchGroup::OnDestroy()
{
    FreeMenu(macroMenu_);
    FreeMenu(ownMenu_);
    for (CBrnCtrlCharEditText*& f : fields_) {
        if (f == nullptr)
            continue;
        RemoveControl(f);
        f->Destroy();
        delete f;
        f = nullptr;
    }
    return CVPLayerEditPatch::OnDestroy();
}

CBrnCtrlCharEditText* CVPLayerEditPatchGroup::GetField(int i) const
{
    return i >= 0 && i < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(i)] : nullptr;
}

int CVPLayerEditPatchGroup::FieldIndex(const CBrnControl* control) const
{
    if (control == nullptr || (control->GetId() != numberId_ && control->GetId() != menuId_))
        return -1;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == control)
            return static_cast<int>(i);
    return -1;
}

CBrnPopupMenu* CVPLayerEditPatchGroup::MenuOf(int i) const
{
    if (table_.fields[i].kind == PatchFieldKind::Macro)
        return macroMenu_;
    switch (table_.fields[i].menu) {
    case PatchMenu::Own: return ownMenu_;
    case PatchMenu::ModSource: return modSourceMenu_;
    case PatchMenu::LfoShape: return lfoShapeMenu_;
    default: return nullptr;
    }
}

// --- Values -------------------------------------------------------------------------------------

int CVPLayerEditPatchGroup::ReadField(int i, bool stored)
{
    const PatchGroupField& row = table_.fields[i];
    int value = 0;
    WriteLocked([&](CVpHost& engine) {
        const WaveAddress at = CurrentWave();
        value = engine.GetWaveParam(at.bank, at.patch, at.osc, ParamOf(i), stored);
    });
    return row.bits != 0 ? (value >> row.shift) & row.bits : value;
}

bool CVPLayerEditPatchGroup::WriteField(int i, int value, bool fromStored)
{
    const PatchGroupField& row = table_.fields[i];
    bool written = false;
    WriteLocked([&](CVpHost& engine) {
        const WaveAddress at = CurrentWave();
        const int param = ParamOf(i);
        int raw = value;
        if (row.bits != 0) {
            const int old = engine.GetWaveParam(at.bank, at.patch, at.osc, param);
            raw = (old & row.keep) | ((value & row.bits) << row.shift);
        }
        written = engine.SetWaveParam(at.bank, at.patch, at.osc, param, raw);
        if (!written)
            return;
        if (row.kind == PatchFieldKind::Macro)
            macro_.Apply(engine, at, value, fromStored);
        else if (row.userRule)
            macro_.SetUser(engine, at);
    });
    if (written && row.kind == PatchFieldKind::Macro)
        ShowAllFields(true);
    else if (written && row.userRule && macroField_ >= 0)
        ShowFieldValue(macroField_, CVPPatchMacro::kUser, true);
    return written;
}

void CVPLayerEditPatchGroup::TurnMacroToUser()
{
    if (macroField_ < 0)
        return;
    WriteLocked([&](CVpHost& engine) { macro_.SetUser(engine, CurrentWave()); });
    ShowFieldValue(macroField_, CVPPatchMacro::kUser, true);
}

void CVPLayerEditPatchGroup::FieldText(int i, int value, char* text, int size) const
{
    const PatchGroupField& row = table_.fields[i];
    const std::size_t n = static_cast<std::size_t>(size);
    switch (row.kind) {
    case PatchFieldKind::Number:
        FormatNumber(text, n, row.width, value);
        break;
    case PatchFieldKind::Signed:
        FormatSignedValue(value, text, n, row.width);
        break;
    case PatchFieldKind::Macro:
        std::snprintf(text, n, "%s", macro_.FieldText(value));
        break;
    case PatchFieldKind::Menu:
    case PatchFieldKind::Toggle:
        if (row.menu == PatchMenu::ModSource)
            FormatModSourceName(value, text, n, false);
        else
            std::snprintf(text, n, "%s", value >= 0 && value < row.textCount ? row.texts[value] : "err");
        break;
    }
}

void CVPLayerEditPatchGroup::ShowFieldValue(int i, int value, bool draw)
{
    CBrnCtrlCharEditText* field = GetField(i);
    if (field == nullptr)
        return;
    char text[kLcdTextSize];
    FieldText(i, value, text, sizeof text);
    field->SetValue(value * table_.fields[i].scale, draw);
    field->SetText(text, draw);
    field->Update(true, false);
}

void CVPLayerEditPatchGroup::ShowAllFields(bool draw)
{
    for (int i = 0; i < table_.fieldCount; ++i)
        ShowFieldValue(i, ReadField(i, false), draw);
}

// --- Redisplay and tick ------------------------------------------------------------------------

void CVPLayerEditPatchGroup::UpdateValues()
{
    CVPLayerEditPatch::UpdateValues();
    if (PartHasPatch())
        ShowAllFields(false);
    SetGroupButtonState(table_.group, 1, true);
    for (int i = 0; i < table_.labelCount; ++i) {
        const PatchLabel& label = table_.labels[i];
        DrawLcdText(label.row, label.column, label.text, static_cast<int>(std::strlen(label.text)), label.font,
                    label.offset);
    }
    DrawValueLabels();
}

void CVPLayerEditPatchGroup::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditPatch::OnTimer(elapsedMs);
    for (CBrnCtrlCharEditText* f : fields_)
        if (f != nullptr)
            f->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerEditPatchGroup::EndFieldEdits()
{
    CVPLayerEditPatch::EndFieldEdits();
    for (CBrnCtrlCharEditText* f : fields_)
        if (f != nullptr)
            f->EndEdit();
}

// --- Input --------------------------------------------------------------------------------------

void CVPLayerEditPatchGroup::OnValueChanged(CBrnControl* control, int value)
{
    CVPLayerEditPatch::OnValueChanged(control, value);
    const int i = FieldIndex(control);
    if (i < 0 || !IsNumber(table_.fields[i].kind) || !PartHasPatch())
        return;
    // Truncates toward zero: a proposal short of a whole step changes nothing.
    const int v = value / table_.fields[i].scale;
    if (v == ReadField(i, false))
        return;
    WriteField(i, v, false);
    ShowFieldValue(i, ReadField(i, false), true);
}

void CVPLayerEditPatchGroup::OnTextEntered(CBrnControl* control, const char* text)
{
    CVPLayerEditPatch::OnTextEntered(control, text);
    const int i = FieldIndex(control);
    if (i < 0 || !IsNumber(table_.fields[i].kind) || !PartHasPatch())
        return;
    const PatchGroupField& row = table_.fields[i];
    SetOscParamFromText(text, row.min, row.max, GetCurrentOsc(), ParamOf(i), control, row.width,
                        row.kind == PatchFieldKind::Signed, row.scale);
    if (row.userRule)
        TurnMacroToUser();
}

bool CVPLayerEditPatchGroup::OnLButtonDown(CBrnControl* control, int x, int y, int modifiers)
{
    if (CVPLayerEditPatch::OnLButtonDown(control, x, y, modifiers)) {
        // A revert may change what the value labels say.
        Redraw(false);
        return true;
    }
    const int i = FieldIndex(control);
    if (i < 0 || !PartHasPatch())
        return false;
    return PressField(i);
}

bool CVPLayerEditPatchGroup::PressField(int i)
{
    const PatchGroupField& row = table_.fields[i];
    CBrnCtrlCharEditText* field = fields_[static_cast<std::size_t>(i)];
    if (IsNumber(row.kind))
        return false;
    if (row.kind == PatchFieldKind::Toggle) {
        const int value = field->GetValue() == 0 ? 1 : 0;
        WriteField(i, value, false);
        ShowFieldValue(i, ReadField(i, false), true);
        return true;
    }
    CBrnPopupMenu* menu = MenuOf(i);
    if (menu == nullptr)
        return true;
    const int current = field->GetValue();
    menu->CheckAll(false);
    if (current >= 0)
        menu->CheckItem(current, true);
    const BrnRect& layer = GetRect();
    const int choice = menu->Track(layer.left + field->GetRect().left, layer.top + field->GetRect().top, GetWindow());
    if (choice < 0 || choice == current)
        return true;
    if (row.kind == PatchFieldKind::Macro) {
        bool chosen = false;
        WriteLocked([&](CVpHost& engine) { chosen = macro_.Choose(engine, CurrentWave(), choice); });
        if (chosen)
            ShowAllFields(true);
    } else {
        WriteField(i, choice, false);
        ShowFieldValue(i, ReadField(i, false), true);
    }
    // Labels that follow a value change at the next tick.
    Redraw(false);
    return true;
}

bool CVPLayerEditPatchGroup::OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers)
{
    if (CVPLayerEditPatch::OnLButtonDblClk(control, x, y, modifiers))
        return true;
    const int i = FieldIndex(control);
    if (i < 0 || !PartHasPatch())
        return false;
    const PatchGroupField& row = table_.fields[i];
    if (row.kind == PatchFieldKind::Toggle) {
        // One more flip; the field's own handling goes on.
        OnLButtonDown(control, x, y, modifiers);
        return false;
    }
    if (IsNumber(row.kind) && (modifiers & kCtrl) == 0) {
        fields_[static_cast<std::size_t>(i)]->BeginEdit(nullptr);
        return true;
    }
    return false;
}

bool CVPLayerEditPatchGroup::RevertControl(CBrnControl* control, int modifiers)
{
    if (CVPLayerEditPatch::RevertControl(control, modifiers))
        return true;
    const int i = FieldIndex(control);
    if (i < 0 || !PartHasPatch())
        return false;
    const int stored = ReadField(i, true);
    const int edited = ReadField(i, false);
    // The macro field reverts while set by hand, even to a stored USER.
    const bool macro = table_.fields[i].kind == PatchFieldKind::Macro;
    if (stored == edited && !(macro && edited == CVPPatchMacro::kUser))
        return false;
    if (!WriteField(i, stored, true))
        return false;
    ShowFieldValue(i, ReadField(i, false), true);
    return true;
}
