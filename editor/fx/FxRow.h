// One value field of an effect parameter panel, as data: where it stands, the
// parameter it edits, the values it takes, how it shows them and how it reads
// typed text. A panel class is a tag and a table of these rows; CVPFxContainer
// does all the work.
#pragma once

#include <cstdint>

// What a press does and what a drag or typed text may do.
enum class FxKind : std::uint8_t {
    Value,   // drag and typed text (numbers and texts of a table)
    Menu,    // a press opens a popup; no drag, no typing
    Toggle,  // a press flips 0/1; a double-click flips again
    Label    // shows a text; edits nothing
};

// The popup of a menu field.
enum class FxMenu : std::uint8_t { None, ModSource, Mix, Enable, Bus, Own };

// How a value is shown (within the row's columns).
enum class FxShow : std::uint8_t {
    Number,         // right-aligned decimal
    Signed,         // "+" before positive values, right-aligned
    DryWet,         // DryWetTexts
    LfoRate,        // LfoRateTexts
    ModLeft,        // modulation source, left-aligned
    ModRight,       // modulation source, right-aligned
    Mix,            // mix text of value + offset
    Enable,         // "DISABLE" / " ENABLE"
    Bus,            // "A".."D"
    LrFactor,       // the stereo delay's L/R factors
    ChorusShape,    // the chorus LFO shape of value + offset
    Frequency,      // EqFrequencyTable text of value + offset
    NumberOrManual, // "MANUAL" for 0, else a number
    Own             // the panel's own text table (FxPanelDesc::texts)
};

// How typed text becomes a value (before the clamp to the row's range).
enum class FxParse : std::uint8_t {
    Integer,      // decimal integer
    LfoRate,      // a rate in Hz -> rate index
    ChorusShape,  // a level -10..10 keeping the current waveform
    SplitPoint,   // Hz or kHz as the field shows -> frequency entry - offset
    MixPosition,  // the mix text's position 0..10, stored + 1
    Frequency     // Hz or kHz as the field shows -> entry 0..29 of the whole table
};

// Rows name their members; a member left out takes the value given here.
struct FxRow {
    std::int16_t x = 0, y = 0;  // in the page, before the slot's offset
    std::int8_t columns = 0;
    std::int8_t field = 0;      // parameter field 0..13; -1 on labels
    std::int16_t lo = 0, hi = 0;  // the values typed text is clamped to
    std::int16_t scale = 1;     // control value = value x scale
    FxKind kind = FxKind::Value;
    FxShow show = FxShow::Number;
    FxMenu menu = FxMenu::None;
    std::int8_t pad = 0;        // blanks put before the text
    std::int8_t offset = 0;     // shown table entry = value + offset
    FxParse parse = FxParse::Integer;
    bool writeAlways = false;   // a drag writes every report, changed or not
};

// Hooks a panel may set; null for none.
struct FxPanelHooks {
    // The highest value row index takes for the slot's effect (the reverb's
    // Pre Delay); answers hi unchanged where nothing applies.
    int (*rangeHigh)(int effect, int index, int hi) = nullptr;
    // The text of label row index for the slot's effect.
    const char* (*labelText)(int effect, int index) = nullptr;
};

// A panel's own table of texts (FxShow::Own) or popup items (FxMenu::Own).
struct FxTextTable {
    const char* const* texts = nullptr;
    int count = 0;
};

struct FxPanelDesc {
    std::int32_t tag;
    const FxRow* rows;
    int count;
    FxPanelHooks hooks;
    FxTextTable texts;  // shown by FxShow::Own rows
    FxTextTable menu;   // the items of the FxMenu::Own popup
};

constexpr std::int32_t FxTag(const char (&s)[5])
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])));
}

// Builders of the rows whose kind fixes most members; the row passed in
// names the rest (x and y before the slot offset).
namespace fxrow {

// A modulation source 0..14 chosen from the popup (x, y, field), left-aligned
// unless the row shows FxShow::ModRight.
constexpr FxRow Source(FxRow r)
{
    r.columns = 6;
    r.lo = 0;
    r.hi = 14;
    r.scale = 1;
    r.kind = FxKind::Menu;
    r.menu = FxMenu::ModSource;
    r.show = r.show == FxShow::ModRight ? FxShow::ModRight : FxShow::ModLeft;
    return r;
}
// "DISABLE" / " ENABLE", flipped by a press (x, y, field).
constexpr FxRow Toggle(FxRow r)
{
    r.columns = 7;
    r.lo = 0;
    r.hi = 1;
    r.scale = 1;
    r.kind = FxKind::Toggle;
    r.show = FxShow::Enable;
    return r;
}
// A label showing the panel's labelText hook (x, y, columns); it edits nothing.
constexpr FxRow Label(FxRow r)
{
    r.field = -1;
    r.lo = 0;
    r.hi = 0;
    r.scale = 1;
    r.kind = FxKind::Label;
    return r;
}
constexpr FxRow Label(int x, int y, int columns)
{
    return Label(FxRow{.x = static_cast<std::int16_t>(x), .y = static_cast<std::int16_t>(y),
                       .columns = static_cast<std::int8_t>(columns)});
}
// A value chosen from the panel's own popup, shown from its own texts (x, y,
// columns, field, lo, hi).
constexpr FxRow OwnMenu(FxRow r)
{
    r.scale = 1;
    r.kind = FxKind::Menu;
    r.menu = FxMenu::Own;
    r.show = FxShow::Own;
    return r;
}
constexpr FxRow OwnMenu(int x, int y, int columns, int field, int lo, int hi)
{
    return OwnMenu(FxRow{.x = static_cast<std::int16_t>(x), .y = static_cast<std::int16_t>(y),
                         .columns = static_cast<std::int8_t>(columns), .field = static_cast<std::int8_t>(field),
                         .lo = static_cast<std::int16_t>(lo), .hi = static_cast<std::int16_t>(hi)});
}
// A vocoder bus 0..3 chosen from the bus popup (x, y, columns, field, pad
// blanks before its name).
constexpr FxRow Bus(FxRow r)
{
    r.lo = 0;
    r.hi = 3;
    r.scale = 1;
    r.kind = FxKind::Menu;
    r.menu = FxMenu::Bus;
    r.show = FxShow::Bus;
    return r;
}
// The same row writing every drag report.
constexpr FxRow Always(FxRow r)
{
    r.writeAlways = true;
    return r;
}

}  // namespace fxrow
