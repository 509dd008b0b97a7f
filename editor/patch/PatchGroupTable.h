// A patch group page as data: its value fields (one row each: where and how
// the field is drawn, the wave parameter behind it, its kind, range, scale and
// texts), its static labels and its macro. CVPLayerEditPatchGroup runs any
// such table; the Filter, LFO and Pan pages are tables with a few extras.
#pragma once

#include "PatchMacroTables.h"
#include "editor/core/ValueFieldRow.h"

enum class PatchFieldKind {
    Number,  // unsigned number, dragged and typed
    Signed,  // number shown with a sign, dragged and typed
    Menu,    // a choice from a popup menu
    Toggle,  // a click flips it; a double-click flips it once more
    Macro,   // the group's macro: a choice applies it, "USER" while set by hand
};

enum class PatchMenu { None, Own, ModSource, LfoShape };

// Rows name their members; a member left out takes the value given here.
struct PatchGroupField {
    ValueFieldRow row;
    bool menuId = false;  // tagged with the page's menu-field id (else its number-field id)
    int index = 0;        // index within that id
    int param = 0;        // wave parameter, counted from the page's parameter base
    PatchFieldKind kind = PatchFieldKind::Number;
    int min = 0, max = 0;  // value range (typed text is clamped to it)
    int scale = 1;         // control value = value x scale
    int width = 0;         // width of a number's text
    int shift = 0, bits = 0;  // a bit field: value = (parameter >> shift) & bits; bits 0: the whole parameter
    int keep = 0;             // the bits of the parameter a write of the field keeps
    PatchMenu menu = PatchMenu::None;
    const char* const* texts = nullptr;  // text of each value (menu and toggle fields); "err" outside
    int textCount = 0;
    bool userRule = false;  // a change by hand turns the macro to USER
};

struct PatchLabel {
    int row, column;
    const char* text;
    int font;
    int offset;  // vertical, in pixels
};

struct PatchGroupTable {
    int group = 0;  // 0 Pitch .. 6 Lfo2: the group button the page lights
    const PatchGroupField* fields = nullptr;
    int fieldCount = 0;
    const PatchLabel* labels = nullptr;
    int labelCount = 0;
    const PatchMacroTable* macro = nullptr;  // null: no macro
    const char* const* ownMenu = nullptr;    // items of the page's own popup (its Own menu field)
    int ownMenuCount = 0;
};
