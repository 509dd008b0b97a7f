// The global page's 32 value fields as one table of rows: where each sits,
// how it takes input (its kind), the range its control drags in, how its
// setting maps to the control's value, and the accessors that read, write and
// format the setting behind it; and the page's four menus as data.
#pragma once

#include "editor/core/CVPPanelLayout.h"

#include <array>
#include <cstddef>
#include <span>

class CVPLayerGlobal;

namespace globalpage {

using L = CVPPanelLayout;

// How a field takes input. Menus and toggles answer a press themselves; a
// cycle steps on a press and still lets the field drag (the page ignores the
// proposals); numbers and signed fields are dragged and typed; a label forwards
// typing to the field it names.
enum class Kind { kMenu, kToggle, kCycle, kNumber, kSigned, kLabel };

using Getter = double (*)(CVPLayerGlobal& page, int arg);
using Setter = bool (*)(CVPLayerGlobal& page, int arg, double setting);
using Formatter = void (*)(double setting, char* text, std::size_t size);

// Rows name their members; a member left out takes the value given here.
struct Row {
    L::Point at = {};
    int chars = 0;
    int min = 0, max = 0, step = 1;
    int font = 0;
    Kind kind = Kind::kNumber;
    int scale = 1, offset = 0;  // field value = setting x scale + offset, to the hundredth
    int lo = 0, hi = 0;         // what typing may set (numbers and signed fields)
    int menu = -1;              // CVPLayerGlobal::Menu (kNoMenu: none)
    bool typeable = false;      // a menu field that still opens for typing (which writes nothing)
    int arg = 0;                // controller, filter or note the accessors address; a label's field
    Getter get = nullptr;
    Setter set = nullptr;
    Formatter format = nullptr;
    std::span<const double> cycle = {};  // what a cycle field steps through
};

// A menu: item p stands for a setting and says it in its text.
struct MenuDesc {
    int items;
    int first;     // the setting of item 0
    bool doubles;  // item p stands for first << p, else for first + p
    void (*text)(int setting, char* text, std::size_t size);
};

inline constexpr int kFieldCount = 32;
inline constexpr int kMenuCount = 4;
// What a field shows for a setting it cannot show.
inline constexpr const char* kErr = "err";

const std::array<Row, kFieldCount>& Rows();
// In the order the page builds them (CVPLayerGlobal::Menu).
const std::array<MenuDesc, kMenuCount>& Menus();
// The control's value for a setting: setting x scale + offset, to the hundredth.
int ValueOf(const Row& row, double setting);
int ItemSetting(const MenuDesc& menu, int item);
// The item that stands for a setting, -1 for none.
int ItemOf(const MenuDesc& menu, double setting);

}  // namespace globalpage
