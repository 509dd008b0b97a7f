#!/usr/bin/env python3
"""Writes editor/fx/FxPageTexts.h from scripts/fx-page-texts.tables.

usage: gen-fx-page-texts.py [output .h]      (default: editor/fx/FxPageTexts.h)
       gen-fx-page-texts.py --check           (exit 1 when the header differs)

The data file holds the effect page's texts as a Python literal; the tables
that follow a rule (Dry/Wet shares, LFO rate texts, frequency texts, the
chorus shape texts) are built here from their numbers. Every table is checked
for its count and its entries' widths before anything is written, and the
header repeats the counts as static_asserts.
"""
import ast
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(HERE, "fx-page-texts.tables")
OUTPUT = os.path.join(ROOT, "editor", "fx", "FxPageTexts.h")


def fail(msg):
    sys.exit("gen-fx-page-texts: " + msg)


def expect(cond, what):
    if not cond:
        fail(what)


def counted(d, key, n):
    v = d.get(key)
    expect(isinstance(v, list) and len(v) == n, "%s: expected %d entries" % (key, n))
    return v


def widths(vals, most, what, exact=None):
    for s in vals:
        expect(isinstance(s, str), "%s: %r is no text" % (what, s))
        expect(len(s) <= most, "%s: %r longer than %d" % (what, s, most))
        expect(exact is None or len(s) == exact, "%s: %r is not %s wide" % (what, s, exact))
        expect('"' not in s and "\\" not in s, "%s: %r needs escaping" % (what, s))
    return vals


def level(v):
    return "%3s" % ("0" if v == 0 else "%+d" % v)


def build(d):
    t = {}
    t["kEffectNames"] = widths(counted(d, "effect_names", 56), 27, "effect names")
    for i, name in enumerate(t["kEffectNames"]):
        expect(name.startswith("%02d " % i), "effect name %d: %r" % (i, name))
    t["kTopTitles"] = widths(counted(d, "top_titles", 27), 41, "top-level titles")
    groups = counted(d, "sub_titles", 27)
    flat, first, count = [], [], []
    for g in groups:
        first.append(len(flat))
        count.append(len(g))
        flat += widths(g, 31, "sub-menu titles")
    expect(len(flat) == 45, "sub-menu titles: expected 45, got %d" % len(flat))
    expect(sum(1 for c in count if c) == 16, "sub-menus: expected 16 groups with items")
    t["kSubTitles"], t["kSubMenuFirst"], t["kSubMenuCount"] = flat, first, count
    labels = counted(d, "labels", 27)
    rows = []
    for k, six in enumerate(labels):
        expect(isinstance(six, list) and len(six) == 6, "labels of type %d: expected 6 rows" % k)
        rows.append([s.ljust(42) for s in widths(six, 42, "labels of type %d" % k)])
    t["kPanelLabels"] = rows
    t["kPageModSources"] = widths(counted(d, "page_mod_sources", 15), 6, "page sources")
    t["kMixSeries"] = widths(counted(d, "mix_series", 12), 5, "SERIES mix")
    t["kMixParallel"] = widths(counted(d, "mix_parallel", 12), 5, "PARALLEL mix")
    t["kRoutingTexts"] = widths(counted(d, "routing", 2), 8, "routing")
    t["kModSourceLeft"] = widths(counted(d, "mod_left", 15), 6, "left sources", exact=6)
    t["kModSourceRight"] = widths(counted(d, "mod_right", 15), 6, "right sources", exact=6)
    t["kFxMixTexts"] = t["kMixSeries"][1:]
    t["kEnableTexts"] = widths(counted(d, "enable_texts", 2), 7, "enable texts")
    t["kEnableMenuItems"] = widths(counted(d, "enable_menu", 2), 7, "enable menu")
    t["kBusTexts"] = widths(counted(d, "bus_texts", 4), 1, "bus texts")
    t["kManualText"] = widths(counted(d, "flanger_manual", 1), 6, "manual")[0]
    t["kDryWetTexts"] = ["  DRY"] + ["%2d/%2d" % (100 - v, v) for v in range(1, 100)] + ["  WET"]
    rates = widths(counted(d, "lfo_rates", 100), 5, "LFO rates")
    hundredths = []
    for r in rates:
        whole, dot, frac = r.partition(".")
        expect(dot == "." and whole.isdigit() and len(frac) == 2 and frac.isdigit(), "LFO rate %r" % r)
        hundredths.append(int(whole) * 100 + int(frac))
    expect(hundredths == sorted(hundredths), "LFO rates must rise")
    t["kLfoRateTexts"] = ["FIXED"] + ["%5s" % r for r in rates]
    t["kLfoRateHundredths"] = [0] + hundredths
    freqs = counted(d, "eq_frequencies", 30)
    expect(all(isinstance(f, int) for f in freqs) and freqs == sorted(freqs), "frequencies must rise")
    t["kEqFrequencyTable"] = freqs
    t["kEqFrequencyTexts"] = ["%6.1f" % f if f < 1000 else "%5.2fk" % (f / 1000.0) for f in freqs]
    widths(t["kEqFrequencyTexts"], 6, "frequency texts", exact=6)
    lr = widths(counted(d, "lr_factors", 43), 3, "L/R factors", exact=3)
    expect(lr[22:] == [s[2] + ":" + s[0] for s in lr[1:22]], "L/R factors 22..42 reverse 1..21")
    t["kLrFactorTexts"] = lr
    t["kChorusShapeTexts"] = (["TRIANGLE" + level(10 - i) for i in range(21)] +
                              [("SINE" + level(i - 10)).ljust(11) for i in range(21)])
    widths(t["kChorusShapeTexts"], 11, "shape texts", exact=11)
    t["kPhaserMixTexts"] = widths(counted(d, "phaser_mix", 21), 4, "phaser mix", exact=4)
    t["kCompSourceTexts"] = widths(counted(d, "comp_sources", 7), 7, "compressor sources", exact=7)
    t["kCompSourceMenu"] = widths(counted(d, "comp_menu", 7), 7, "compressor source menu")
    expect(t["kCompSourceMenu"] == [s.strip() for s in t["kCompSourceTexts"]], "compressor menu matches its texts")
    # Label controls: the texts of the panel's two effects, then the one for any other.
    t["kChorusDelayLabels"] = widths(counted(d, "chorus_delay_labels", 3), 7, "chorus/delay labels", exact=7)
    t["kDelayChorusLabels"] = widths(counted(d, "delay_chorus_labels", 3), 15, "delay/chorus labels", exact=15)
    t["kDelayDistortionLabels"] = widths(counted(d, "delay_distortion_labels", 3), 18, "delay/distortion labels",
                                         exact=18)
    return t


COUNTS = [
    ("kEffectNames", 56), ("kTopTitles", 27), ("kSubTitles", 45), ("kSubMenuFirst", 27), ("kSubMenuCount", 27),
    ("kPanelLabels", 27), ("kPageModSources", 15), ("kMixSeries", 12), ("kMixParallel", 12),
    ("kRoutingTexts", 2), ("kModSourceLeft", 15), ("kModSourceRight", 15), ("kFxMixTexts", 11),
    ("kEnableTexts", 2), ("kEnableMenuItems", 2), ("kBusTexts", 4), ("kDryWetTexts", 101),
    ("kLfoRateTexts", 101), ("kLfoRateHundredths", 101), ("kEqFrequencyTable", 30), ("kEqFrequencyTexts", 30),
    ("kLrFactorTexts", 43), ("kChorusShapeTexts", 42), ("kPhaserMixTexts", 21), ("kCompSourceTexts", 7),
    ("kCompSourceMenu", 7), ("kChorusDelayLabels", 3),
    ("kDelayChorusLabels", 3), ("kDelayDistortionLabels", 3),
]

COMMENTS = {
    "kEffectNames": "Effect 0..55 as the EFFECT fields show it.",
    "kTopTitles": "The effect popup's top-level items, one per panel type.",
    "kSubTitles": "The sub-menu items of all groups in effect order; group g's items start at\n// kSubMenuFirst[g] and number kSubMenuCount[g] (0: the top-level item chooses).",
    "kPanelLabels": "Six label rows of 42 characters per panel type, drawn by the page.",
    "kPageModSources": "The page's Mix3/Mix4 modulation sources 0..14 (also its popup's items).",
    "kMixSeries": "Mix level 0..11 in SERIES and in PARALLEL routing.",
    "kRoutingTexts": "Routing 0 and 1.",
    "kModSourceLeft": "The panels' modulation sources 0..14, six wide, left- and right-aligned.",
    "kFxMixTexts": "The panels' mix texts 0..10 (also the mix popup's items).",
    "kEnableTexts": "Toggle texts 0 and 1, and the enable popup's items.",
    "kBusTexts": "Vocoder buses 0..3.",
    "kDryWetTexts": "Dry/Wet Mix 0..100: the dry and the wet share.",
    "kLfoRateTexts": "LFO rate index 0..100 and its rate in hundredths of a hertz (0: fixed).",
    "kEqFrequencyTable": "Equaliser frequencies in Hz and their six-character texts.",
    "kLrFactorTexts": "The stereo delay's L/R delay factor 0..42.",
    "kChorusShapeTexts": "The chorus LFO shape, entry = stored shape + 21.",
    "kPhaserMixTexts": "The stereo phaser's signed Dry/Wet Mix -10..10, entry = value + 10.",
    "kCompSourceTexts": "The compressor's control source 0..6 as shown, and its popup's items.",
    "kChorusDelayLabels": "Label controls of the combination panels: first effect, second effect, any other.",
}


def c_str(s):
    return '"%s"' % s


def emit(t):
    out = []
    w = out.append
    w("// Generated by scripts/gen-fx-page-texts.py from scripts/fx-page-texts.tables. Do not edit:")
    w("// change the data or the generator and run it again (a test checks that they agree).")
    w("#pragma once")
    w("")
    w("#include <array>")
    w("#include <cstddef>")
    w("")
    w("namespace fxtexts {")
    w("")
    w("constexpr std::size_t Length(const char* s)")
    w("{")
    w("    std::size_t n = 0;")
    w("    while (s[n] != '\\0')")
    w("        ++n;")
    w("    return n;")
    w("}")
    w("")
    w("template <std::size_t N>")
    w("constexpr bool AllAtMost(const std::array<const char*, N>& texts, std::size_t most)")
    w("{")
    w("    for (const char* s : texts)")
    w("        if (Length(s) > most)")
    w("            return false;")
    w("    return true;")
    w("}")
    w("")
    for name, value in t.items():
        if name in COMMENTS:
            w("// " + COMMENTS[name])
        if name == "kManualText":
            w("inline constexpr const char* kManualText = %s;" % c_str(value))
            continue
        if name == "kPanelLabels":
            w("inline constexpr std::array<std::array<const char*, 6>, %d> kPanelLabels = {{" % len(value))
            for six in value:
                w("    {%s}," % ", ".join(c_str(s) for s in six))
            w("}};")
            continue
        if isinstance(value[0], int):
            w("inline constexpr std::array<int, %d> %s = {%s};" % (len(value), name, ", ".join(str(v) for v in value)))
            continue
        w("inline constexpr std::array<const char*, %d> %s = {" % (len(value), name))
        line = "   "
        for s in value:
            piece = " " + c_str(s) + ","
            if len(line) + len(piece) > 116:
                w(line)
                line = "   "
            line += piece
        w(line)
        w("};")
    w("")
    for name, n in COUNTS:
        w("static_assert(%s.size() == %d);" % (name, n))
    for name, most in [("kEffectNames", 27), ("kTopTitles", 41), ("kSubTitles", 31), ("kPageModSources", 6),
                       ("kMixSeries", 5), ("kMixParallel", 5), ("kDryWetTexts", 5), ("kLfoRateTexts", 5),
                       ("kEqFrequencyTexts", 6), ("kLrFactorTexts", 3), ("kChorusShapeTexts", 11)]:
        w("static_assert(AllAtMost(%s, %d));" % (name, most))
    w("static_assert([] {")
    w("    for (const auto& six : kPanelLabels)")
    w("        for (const char* row : six)")
    w("            if (Length(row) != 42)")
    w("                return false;")
    w("    return true;")
    w("}());")
    w("")
    w("}  // namespace fxtexts")
    return "\n".join(out) + "\n"


def main(argv):
    try:
        with open(DATA, encoding="utf-8") as f:
            data = ast.literal_eval(f.read())
    except (OSError, ValueError, SyntaxError) as e:
        fail("%s: %s" % (DATA, e))
    text = emit(build(data))
    if argv[1:] == ["--check"]:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                fail("%s is not what the data gives: run scripts/gen-fx-page-texts.py" % OUTPUT)
        return
    path = argv[1] if len(argv) > 1 else OUTPUT
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
