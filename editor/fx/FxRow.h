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

struct FxRow {
    std::int16_t x, y;          // in the page, before the slot's offset
    std::int8_t columns;
    std::int8_t field;          // parameter field 0..13; -1 on labels
    std::int16_t lo, hi;        // the values typed text is clamped to
    std::int16_t scale;         // control value = value x scale
    FxKind kind;
    FxShow show;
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

// Row builders for the panel tables (x, y before the slot offset).
namespace fxrow {

// A number "%<columns>d".
constexpr FxRow Number(int x, int y, int columns, int field, int lo, int hi, int scale)
{
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int8_t>(columns),
            static_cast<std::int8_t>(field), static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi),
            static_cast<std::int16_t>(scale), FxKind::Value, FxShow::Number};
}
// A signed number, "+" before positive values.
constexpr FxRow Signed(int x, int y, int columns, int field, int lo, int hi, int scale)
{
    FxRow r = Number(x, y, columns, field, lo, hi, scale);
    r.show = FxShow::Signed;
    return r;
}
// A value shown from a text table (entry = value + offset, pad blanks before).
constexpr FxRow Text(int x, int y, int columns, int field, int lo, int hi, int scale, FxShow show,
                     FxParse parse = FxParse::Integer, int offset = 0, int pad = 0)
{
    FxRow r = Number(x, y, columns, field, lo, hi, scale);
    r.show = show;
    r.parse = parse;
    r.offset = static_cast<std::int8_t>(offset);
    r.pad = static_cast<std::int8_t>(pad);
    return r;
}
// A modulation source 0..14 chosen from the popup.
constexpr FxRow Source(int x, int y, int field, bool rightAligned = false)
{
    FxRow r = Number(x, y, 6, field, 0, 14, 1);
    r.kind = FxKind::Menu;
    r.menu = FxMenu::ModSource;
    r.show = rightAligned ? FxShow::ModRight : FxShow::ModLeft;
    return r;
}
// "DISABLE" / " ENABLE", flipped by a press.
constexpr FxRow Toggle(int x, int y, int field)
{
    FxRow r = Number(x, y, 7, field, 0, 1, 1);
    r.kind = FxKind::Toggle;
    r.show = FxShow::Enable;
    return r;
}
// A label showing the panel's labelText hook; it edits nothing.
constexpr FxRow Label(int x, int y, int columns)
{
    FxRow r = Number(x, y, columns, -1, 0, 0, 1);
    r.kind = FxKind::Label;
    return r;
}
// A value chosen from the panel's own popup, shown from its own texts.
constexpr FxRow OwnMenu(int x, int y, int columns, int field, int lo, int hi)
{
    FxRow r = Number(x, y, columns, field, lo, hi, 1);
    r.kind = FxKind::Menu;
    r.menu = FxMenu::Own;
    r.show = FxShow::Own;
    return r;
}
// A vocoder bus 0..3 chosen from the bus popup, pad blanks before its name.
constexpr FxRow Bus(int x, int y, int columns, int field, int pad)
{
    FxRow r = Number(x, y, columns, field, 0, 3, 1);
    r.kind = FxKind::Menu;
    r.menu = FxMenu::Bus;
    r.show = FxShow::Bus;
    r.pad = static_cast<std::int8_t>(pad);
    return r;
}
// The same row writing every drag report.
constexpr FxRow Always(FxRow r)
{
    r.writeAlways = true;
    return r;
}

}  // namespace fxrow
