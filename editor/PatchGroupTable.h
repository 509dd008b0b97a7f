// A patch group page as data: its value fields (one row each: where and how
// the field is drawn, the wave parameter behind it, its kind, range, scale and
// texts), its static labels and its macro. CVPLayerEditPatchGroup runs any
// such table; the Filter, LFO and Pan pages are tables with a few extras.
#pragma once

#include "PatchMacroTables.h"
#include "ValueFieldRow.h"

enum class PatchFieldKind {
    Number,  // unsigned number, dragged and typed
    Signed,  // number shown with a sign, dragged and typed
    Menu,    // a choice from a popup menu
    Toggle,  // a click flips it; a double-click flips it once more
    Macro,   // the group's macro: a choice applies it, "USER" while set by hand
};

enum class PatchMenu { None, Own, ModSource, LfoShape };

struct PatchGroupField {
    ValueFieldRow row;
    bool menuId;       // tagged with the page's menu-field id (else its number-field id)
    int index;         // index within that id
    int param;         // wave parameter, counted from the page's parameter base
    PatchFieldKind kind;
    int min, max;      // value range (typed text is clamped to it)
    int scale;         // control value = value x scale
    int width;         // width of a number's text
    int shift, bits;   // a bit field: value = (parameter >> shift) & bits; bits 0: the whole parameter
    int keep;          // the bits of the parameter a write of the field keeps
    PatchMenu menu;
    const char* const* texts;  // text of each value (menu and toggle fields); "err" outside
    int textCount;
    bool userRule;     // a change by hand turns the macro to USER
};

struct PatchLabel {
    int row, column;
    const char* text;
    int font;
    int offset;  // vertical, in pixels
};

struct PatchGroupTable {
    int group;  // 0 Pitch .. 6 Lfo2: the group button the page lights
    const PatchGroupField* fields;
    int fieldCount;
    const PatchLabel* labels;
    int labelCount;
    const PatchMacroTable* macro;    // null: no macro
    const char* const* ownMenu;      // items of the page's own popup (its Own menu field)
    int ownMenuCount;
};
