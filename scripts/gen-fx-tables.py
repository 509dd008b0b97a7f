#!/usr/bin/env python3
"""Writes effects/FxTables.cpp from the effect table data in scripts/fx-tables/.

usage: gen-fx-tables.py [output .cpp]     (default: effects/FxTables.cpp)

Every number of the generated tables comes from a data file
scripts/fx-tables/<name>.tables, a Python literal; nothing is typed into C++
by hand. The script prints one FNV-1a checksum per table, and
tests/effects/FxTablesTest.cpp holds the same figures, so an edit of the
generated source that bypasses this script fails the tests.

Adding a family's tables: write its data file, add an emitter below that
checks the data's shape and writes its arrays through `Out` (each table with
its checksum), list it in FAMILIES, declare the tables in effects/FxTables.h,
and add the printed checksums to the test.
"""
import ast
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "fx-tables")


def fail(msg):
    sys.exit("gen-fx-tables: " + msg)


def load(name):
    path = os.path.join(DATA, name + ".tables")
    try:
        with open(path, encoding="utf-8") as f:
            return ast.literal_eval(f.read())
    except (OSError, ValueError, SyntaxError) as e:
        fail("%s: %s" % (path, e))


def expect(cond, what):
    if not cond:
        fail(what)


def sized(vals, n, what):
    expect(isinstance(vals, (list, tuple)) and len(vals) == n, "%s: expected %d values" % (what, n))
    return list(vals)


class Hash:
    """FNV-1a over 32-bit little-endian words, as the checksum test computes it."""

    def __init__(self):
        self.h = 0x811C9DC5

    def word(self, w):
        for b in struct.pack("<I", w & 0xFFFFFFFF):
            self.h ^= b
            self.h = (self.h * 0x01000193) & 0xFFFFFFFF

    def ints(self, vals):
        for v in vals:
            self.word(int(v))

    def floats(self, vals):
        for v in vals:
            self.word(struct.unpack("<I", struct.pack("<f", float(v)))[0])


def c_float(v):
    return repr(float(v)) + "f"


def c_list(vals, fmt=str):
    return "{" + ", ".join(fmt(v) for v in vals) + "}"


class Out:
    def __init__(self):
        self.lines = []
        self.sums = {}

    def emit(self, s=""):
        self.lines.append(s)

    def arr(self, ctype, name, vals, fmt=str, per=16):
        self.emit("const %s %s[%d] = {" % (ctype, name, len(vals)))
        for i in range(0, len(vals), per):
            self.emit("    " + ", ".join(fmt(v) for v in vals[i:i + per]) + ",")
        self.emit("};")

    def int_table(self, ctype, name, vals, per=16):
        self.arr(ctype, name, vals, str, per)
        h = Hash()
        h.ints(vals)
        self.sums[name] = h.h

    def float_table(self, name, vals, per=10):
        self.arr("float", name, vals, c_float, per)
        h = Hash()
        h.floats(vals)
        self.sums[name] = h.h


def param_rows(rows, n, what):
    rows = sized(rows, n, what)
    for r in rows:
        expect(len(r) == 3 and r[0] <= r[2] <= r[1], "%s: bad row %r" % (what, r))
    return rows


def emit_rows(rows):
    return "{" + ", ".join("{%d, %d, %d}" % tuple(r) for r in rows) + "}"


def hash_rows(h, rows):
    for r in rows:
        h.ints(r)


# ---- shared building blocks
def blocks(o):
    d = load("blocks")
    tables = (("FxEqCornerTable", "corner", 30), ("FxEqGainTable", "gain", 13), ("FxLinearLevelTable", "lin", 11),
              ("FxDryWetCurve", "scurve", 12), ("FxErLevelCurve", "er", 11))
    for name, key, n in tables:
        o.int_table("std::int16_t", name, sized(d[key], n, key))
    t0 = sized(d["t0_half"], 64, "t0_half")
    t1 = sized(d["t1_half"], 64, "t1_half")
    waves = [t0 + t0[::-1] + [0], t1 + t1[::-1] + [0],
             [8 * i for i in range(64)] + [8 * (127 - i) for i in range(64, 128)] + [0],
             [4 * i for i in range(128)] + [0]]
    o.emit("const std::int16_t FxWaveTables[4][129] = {")
    h = Hash()
    for t in waves:
        o.emit("    " + c_list(t) + ",")
        h.ints(t)
    o.emit("};")
    o.sums["FxWaveTables"] = h.h
    o.float_table("FxLfoRates", sized(d["rates"], 100, "rates"))
    o.int_table("std::int32_t", "FxLfoIncrements", sized(d["incs"], 100, "incs"))
    names = sized(d["names"], 56, "names")
    o.emit("const char* const FxEffectTypeNames[56] = {")
    h = Hash()
    for n in names:
        o.emit('    "%s",' % n)
        h.ints(list(n.encode()) + [0])
    o.emit("};")
    o.sums["FxEffectTypeNames"] = h.h


# ---- reverbs, types 1 to 9
def reverb(o):
    d = load("reverb")
    mins = sized(d["param_min"], 6, "reverb minima")
    types = d["types"]
    expect(sorted(types) == list(range(1, 10)), "reverb types")
    o.emit("const FxReverbTypeData FxReverbTypes[9] = {")
    h = Hash()
    for t in range(1, 10):
        r = types[t]
        maxs = sized(r["param_max"], 6, "maxima %d" % t)
        defaults = sized(r["defaults"], 6, "defaults %d" % t)
        taps = sized(r["tap_delay"], 4, "taps %d" % t)
        gains = sized(r["er_gain"], 3, "gains %d" % t)
        quads = [sized(r[k], 4, "%s %d" % (k, t)) for k in
                 ("allpass", "tap_coef_a", "tap_coef_b", "er_template", "allpass_delay", "line_length", "tap_a", "tap_b")]
        decay = [sized(row, 16, "decay %d" % t) for row in sized(r["decay"], 4, "decay %d" % t)]
        damp = [sized(row, 16, "damping %d" % t) for row in sized(r["damping"], 4, "damping %d" % t)]
        o.emit("    {")
        o.emit("        %s, %s, %s, %d," % (c_list(mins), c_list(maxs), c_list(defaults), r["dry_wet"]))
        o.emit("        %s, %s," % (c_list(taps, c_float), c_list(gains, c_float)))
        o.emit("        %s," % ", ".join(c_list(q, c_float) for q in quads[:4]))
        o.emit("        %s," % ", ".join(c_list(q) for q in quads[4:]))
        o.emit("        {%s}," % ", ".join(c_list(row) for row in decay))
        o.emit("        {%s}," % ", ".join(c_list(row) for row in damp))
        o.emit("    },")
        h.ints(mins + maxs + defaults + [r["dry_wet"]])
        h.floats(taps + gains + quads[0] + quads[1] + quads[2] + quads[3])
        h.ints(quads[4] + quads[5] + quads[6] + quads[7])
        for row in decay + damp:
            h.ints(row)
    o.emit("};")
    o.sums["FxReverbTypes"] = h.h


# ---- effect-block parameter layouts
def layouts(o):
    groups = load("layouts")
    of_type = [-1] * 56
    for gi, (ts, fields) in enumerate(groups):
        for t in ts:
            of_type[t] = gi
        for slot, width, signed, dsp, pieces in fields:
            expect(sum(hi - lo + 1 for _, lo, hi in pieces) == width, "layout width, types %s slot %d" % (ts, slot))
    expect(of_type[0] == -1 and all(of_type[t] >= 0 for t in range(1, 56)), "layout coverage")
    o.emit("const FxBlockLayout FxBlockLayouts[%d] = {" % len(groups))
    h = Hash()
    for ts, fields in groups:
        o.emit("    {%d, %d, %d, {" % (ts[0], ts[-1], len(fields)))
        for slot, width, signed, dsp, pieces in fields:
            ps = ", ".join("{%d, %d, %d}" % tuple(p) for p in pieces)
            o.emit("        {%d, %d, %s, %d, %d, {%s}}," % (slot, width, "true" if signed else "false", dsp, len(pieces), ps))
            h.ints([slot, width, int(signed), dsp, len(pieces)])
            for p in pieces:
                h.ints(list(p))
        o.emit("    }},")
    o.emit("};")
    o.emit("const std::int8_t FxBlockLayoutOfType[56] = {" + ", ".join(map(str, of_type)) + "};")
    h.ints(of_type)
    o.sums["FxBlockLayouts"] = h.h


# ---- early reflections (10 to 12) and gated reverbs (13, 14)
def reflections(o):
    d = load("reflections")
    o.float_table("FxReflectionTimes", sized(d["times"], 25, "times"))
    o.float_table("FxReflectionAllpassFactors", sized(d["allpass_factors"], 4, "allpass factors"))
    o.float_table("FxReflectionAllpass", sized(d["allpass"], 4, "allpass"))
    types = d["types"]
    expect(sorted(types) == list(range(10, 15)), "reflection types")
    o.emit("const FxReflectionTypeData FxReflectionTypes[5] = {")
    h = Hash()
    for t in range(10, 15):
        r = types[t]
        gains = r["gains"]
        if isinstance(gains, int):  # shares another type's gains
            gains = types[gains]["gains"]
        gains = sized(gains, 25, "gains %d" % t)
        rows = param_rows(r["params"], 4, "params %d" % t)
        o.emit("    {%s, %d," % (emit_rows(rows), r["dry_wet"]))
        o.emit("     %s}," % c_list(gains, c_float))
        hash_rows(h, rows)
        h.ints([r["dry_wet"]])
        h.floats(gains)
    o.emit("};")
    o.sums["FxReflectionTypes"] = h.h


# ---- fixed delays, types 15 to 17
def fixed_delays(o):
    d = load("fixed_delays")
    pairs = sized(d["factors"], 43, "factors")
    expect(all(len(p) == 2 and 1 <= p[0] <= 8 and 1 <= p[1] <= 8 for p in pairs), "factor pairs")
    o.int_table("std::uint8_t", "FxDelayFactorPairs", [v for p in pairs for v in p])
    o.int_table("std::int16_t", "FxDelayMixTable", sized(d["mix"], 12, "mix"))
    types = d["types"]
    expect(sorted(types) == [15, 16, 17], "fixed delay types")
    o.emit("const FxFixedDelayTypeData FxFixedDelayTypes[3] = {")
    h = Hash()
    for t in (15, 16, 17):
        rows = param_rows(types[t]["params"], 10, "params %d" % t)
        o.emit("    {%s}," % emit_rows(rows))
        hash_rows(h, rows)
    o.emit("};")
    o.sums["FxFixedDelayTypes"] = h.h


# ---- multi-tap delays, types 18 to 20
def multitap(o):
    types = load("multitap")["types"]
    expect(sorted(types) == [18, 19, 20], "multi-tap types")
    o.emit("const FxMultiTapTypeData FxMultiTapTypes[3] = {")
    h = Hash()
    for t in (18, 19, 20):
        r = types[t]
        rows = param_rows(r["params"], 6, "params %d" % t)
        flags = [-1 if r["write_straight"] else 0, -1 if r["second_straight"] else 0]
        o.emit("    {%s, %d, %d}," % (emit_rows(rows), flags[0], flags[1]))
        hash_rows(h, rows)
        h.ints(flags)
    o.emit("};")
    o.sums["FxMultiTapTypes"] = h.h


# ---- delay/hall and delay/room, types 39 and 40
def delay_reverbs(o):
    d = load("delay_reverbs")
    shared = sized(d["allpass"], 3, "allpass") + [d["f1_zero"], d["f1_pole"], d["f1_gain"]]
    o.float_table("FxDelayReverbShared", shared)
    types = d["types"]
    expect(sorted(types) == [39, 40], "delay/reverb types")
    o.emit("const FxDelayReverbTypeData FxDelayReverbTypes[2] = {")
    h = Hash()
    for t in (39, 40):
        r = types[t]
        rows = param_rows(r["params"], 7, "params %d" % t)
        taps = sized(r["taps"], 3, "taps %d" % t)
        er = sized(r["er_gain"], 2, "er gain %d" % t)
        out_gain = sized(r["out_tap_gain"], 4, "out tap gain %d" % t)
        ap = sized(r["allpass_delay"], 3, "allpass delay %d" % t)
        comb = sized(r["comb_delay"], 4, "comb delay %d" % t)
        out_delay = sized(r["out_tap_delay"], 4, "out tap delay %d" % t)
        f2 = [r["f2_zero"], r["f2_pole"], r["f2_gain"]]
        decay = [sized(row, 16, "decay %d" % t) for row in sized(r["decay"], 4, "decay %d" % t)]
        damp = [sized(row, 16, "damping %d" % t) for row in sized(r["damping"], 4, "damping %d" % t)]
        o.emit("    {")
        o.emit("        %s," % emit_rows(rows))
        o.emit("        %s, %s, %s," % (c_list(taps, c_float), c_list(er, c_float), c_list(out_gain, c_float)))
        o.emit("        %s, %s, %s," % (c_list(ap), c_list(comb), c_list(out_delay)))
        o.emit("        %s," % c_list(f2, c_float))
        o.emit("        {%s}," % ", ".join(c_list(row, c_float) for row in decay))
        o.emit("        {%s}," % ", ".join(c_list(row, c_float) for row in damp))
        o.emit("    },")
        hash_rows(h, rows)
        h.floats(taps + er + out_gain)
        h.ints(ap + comb + out_delay)
        h.floats(f2)
        for row in decay + damp:
            h.floats(row)
    o.emit("};")
    o.sums["FxDelayReverbTypes"] = h.h


# ---- choruses, harmonic chorus, flangers, chorus/flanger into delay
def modulated(o):
    d = load("modulated")
    chorus = d["chorus"]
    expect(sorted(chorus) == [21, 22, 23, 41, 42], "chorus types")
    o.emit("const FxChorusTypeData FxChorusTypes[5] = {")
    h = Hash()
    for t in (21, 22, 23, 41, 42):
        r = chorus[t]
        rows = param_rows(r["params"], 11, "chorus params %d" % t)
        words = [r["right_phase"] & 127, -1 if r["straight"] else 0]
        o.emit("    {%s, %d, %d}," % (emit_rows(rows), words[0], words[1]))
        hash_rows(h, rows)
        h.ints(words)
    o.emit("};")
    o.sums["FxChorusTypes"] = h.h

    hc = d["harmonic"]
    rows = param_rows(hc["params"], 6, "harmonic params")
    o.emit("const FxParamRow FxHarmonicChorusParams[6] = %s;" % emit_rows(rows))
    h = Hash()
    hash_rows(h, rows)
    o.sums["FxHarmonicChorusParams"] = h.h
    o.int_table("std::int16_t", "FxHarmonicSplit", sized(hc["split"], 19, "split"))
    o.float_table("FxHarmonicSplitHz", sized(hc["split_hz"], 19, "split hz"))

    fl = d["flanger"]
    expect(sorted(fl) == [25, 26, 27], "flanger types")
    o.emit("const FxFlangerTypeData FxFlangerTypes[3] = {")
    h = Hash()
    for t in (25, 26, 27):
        r = fl[t]
        rows = param_rows(r["params"], 8, "flanger params %d" % t)
        expect(0 <= r["dmod2_source"] <= 14 and -15 <= r["dmod2_amount"] <= 15, "flanger dmod2 %d" % t)
        scale = sized(r["sweep_scale"], 2, "sweep scale %d" % t)
        ints = [r["dmod2_source"], r["dmod2_amount"]]
        crossed = -1 if r["crossed"] else 0
        o.emit("    {%s, %d, %d, %s, %s, %d}," % (emit_rows(rows), ints[0], ints[1], c_list(scale, c_float),
                                                   c_float(r["left_offset"]), crossed))
        hash_rows(h, rows)
        h.ints(ints)
        h.floats(scale + [r["left_offset"]])
        h.ints([crossed])
    o.emit("};")
    o.sums["FxFlangerTypes"] = h.h

    md = d["mod_delay"]
    expect(sorted(md) == [37, 38], "chorus/flanger delay types")
    o.emit("const FxModDelayTypeData FxModDelayTypes[2] = {")
    h = Hash()
    for t in (37, 38):
        r = md[t]
        rows = param_rows(r["params"], 10, "mod delay params %d" % t)
        o.emit("    {%s, %s}," % (emit_rows(rows), c_float(r["direct"])))
        hash_rows(h, rows)
        h.floats([r["direct"]])
    o.emit("};")
    o.sums["FxModDelayTypes"] = h.h


# ---- tone and modulation effects: 28 to 32, 36, 43 and 44
TONE_TYPES = (28, 29, 30, 31, 32, 36, 43, 44)


def tone(o):
    d = load("tone")
    o.int_table("std::int16_t", "FxEdgeTable", sized(d["edge"], 11, "edge"))
    o.int_table("std::int16_t", "FxMidLevelTable", sized(d["mid_level"], 13, "mid level"))
    o.float_table("FxEqCornerHz", sized(d["corner_hz"], 30, "corner hz"))
    types = d["types"]
    expect(tuple(sorted(types)) == TONE_TYPES, "tone types")
    o.emit("const FxToneTypeData FxToneTypes[%d] = {" % len(TONE_TYPES))
    h = Hash()
    for t in TONE_TYPES:
        r = types[t]
        expect(1 <= len(r["params"]) <= 8, "params %d" % t)
        rows = param_rows(r["params"], len(r["params"]), "params %d" % t)
        padded = rows + [(0, 0, 0)] * (8 - len(rows))
        amounts = param_rows(r.get("amounts", [(-15, 15, 0)] * 3), 3, "amounts %d" % t)
        sources = sized(r.get("sources", [0, 0, 0]), 3, "sources %d" % t)
        expect(all(0 <= s <= 14 for s in sources), "sources %d" % t)
        invert = -1 if r.get("invert_right", False) else 0
        o.emit("    {%d, %d, %s, %s, %s, %d}," % (t, len(rows), emit_rows(padded), emit_rows(amounts), c_list(sources),
                                                  invert))
        h.ints([t, len(rows)])
        hash_rows(h, padded)
        hash_rows(h, amounts)
        h.ints(sources + [invert])
    o.emit("};")
    o.sums["FxToneTypes"] = h.h


# ---- compressor/limiter, type 49
def compressor(o):
    rows = param_rows(load("compressor")["params"], 6, "compressor params")
    o.emit("const FxParamRow FxCompressorParams[6] = %s;" % emit_rows(rows))
    h = Hash()
    hash_rows(h, rows)
    o.sums["FxCompressorParams"] = h.h


# ---- pitch shifters, types 47 and 48
def pitch_shifters(o):
    d = load("pitch_shifters")
    for name, key, n in (("FxPitchShifterParams", "shifter", 3), ("FxModPitchShifterParams", "modulatable", 6)):
        rows = param_rows(d[key], n, key)
        o.emit("const FxParamRow %s[%d] = %s;" % (name, n, emit_rows(rows)))
        h = Hash()
        hash_rows(h, rows)
        o.sums[name] = h.h
    steps = sized(d["steps"], 25, "steps")
    expect(steps[12] == 0, "step 0 must stand still")
    o.int_table("std::int32_t", "FxPitchStepIncrements", steps, 13)


# ---- vocoders, types 50 to 55
def vocoders(o):
    d = load("vocoders")
    for name, key, n in (("FxVocoderParams", "small", 5), ("FxVocoderDelayParams", "stereo", 9)):
        rows = param_rows(d[key], n, key)
        o.emit("const FxParamRow %s[%d] = %s;" % (name, n, emit_rows(rows)))
        h = Hash()
        hash_rows(h, rows)
        o.sums[name] = h.h
    bands = d["bands"]
    expect(sorted(bands) == [50, 51, 52, 53], "vocoder band types")
    o.emit("const FxVocoderBands FxVocoderBandSets[4] = {")
    h = Hash()
    for t in (50, 51, 52, 53):
        b = sized(bands[t], 4, "bands %d" % t)
        cols = [[r[k] for r in b] for k in range(3)]
        o.emit("    {%s}," % ", ".join(c_list(c, c_float) for c in cols))
        for c in cols:
            h.floats(c)
    o.emit("};")
    o.sums["FxVocoderBandSets"] = h.h
    sets = d["stereo_sets"]
    expect(sorted(sets) == [54, 55], "stereo vocoder types")
    flat = []
    for t in (54, 55):
        expect(all(50 <= v <= 53 for v in sets[t]), "stereo set %d" % t)
        flat += [v - 50 for v in sets[t]]
    o.int_table("std::int8_t", "FxVocoderDelayBandSets", flat)


# ---- rotary speakers, types 33 and 46
ROTARY_TYPES = (33, 46)


def rotary(o):
    types = load("rotary")["types"]
    expect(tuple(sorted(types)) == ROTARY_TYPES, "rotary types")
    o.emit("const FxToneTypeData FxRotaryTypes[%d] = {" % len(ROTARY_TYPES))
    h = Hash()
    for t in ROTARY_TYPES:
        r = types[t]
        rows = param_rows(r["params"], 6, "rotary params %d" % t)
        padded = rows + [(0, 0, 0)] * 2
        amounts = [(-15, 15, 0)] * 3
        sources = sized(r["sources"], 3, "rotary sources %d" % t)
        expect(all(0 <= s <= 14 for s in sources), "rotary sources %d" % t)
        o.emit("    {%d, %d, %s, %s, %s, 0}," % (t, len(rows), emit_rows(padded), emit_rows(amounts), c_list(sources)))
        h.ints([t, len(rows)])
        hash_rows(h, padded)
        hash_rows(h, amounts)
        h.ints(sources + [0])
    o.emit("};")
    o.sums["FxRotaryTypes"] = h.h
    o.emit("const FxRotaryImage FxRotaryImages[%d] = {" % len(ROTARY_TYPES))
    h = Hash()
    for t in ROTARY_TYPES:
        r = types[t]
        floats = sized(r["crossover"], 8, "crossover %d" % t)
        for k in ("tap_gain", "read_fb", "amp_depth", "tone_depth", "doppler", "out_gain"):
            floats += sized(r[k], 2, "%s %d" % (k, t))
        floats += [r["drum_gain"], r["input_scale"]]
        ints = [r["tap_prev"], r["tap_write"]] + sized(r["taps"], 2, "taps %d" % t) + sized(r["mod_base"], 2, "mod base %d" % t)
        ints.append(r["accel_period"])
        expect(all(0 <= v < 128 for v in ints[:6]), "ring offsets %d stay within the 128-sample horn ring" % t)
        expect(r["accel_period"] >= 0, "accel period %d" % t)
        pairs = ", ".join(c_list(floats[k:k + 2], c_float) for k in range(8, 20, 2))
        o.emit("    {%s, %s, %s, %s," % (c_list(floats[:8], c_float), pairs, c_float(floats[20]), c_float(floats[21])))
        o.emit("     %d, %d, %s, %s, %d}," % (ints[0], ints[1], c_list(ints[2:4]), c_list(ints[4:6]), ints[6]))
        h.floats(floats)
        h.ints(ints)
    o.emit("};")
    o.sums["FxRotaryImages"] = h.h


FAMILIES = (blocks, reverb, layouts, reflections, fixed_delays, multitap, delay_reverbs, modulated, tone, compressor, pitch_shifters,
            vocoders)
FAMILIES += (rotary,)


# ---- stereo and quadrature modulation, types 34 and 35
def stereo_mod(o):
    d = load("stereo_mod")
    rows = param_rows(d["params"], 5, "stereo mod params")
    o.emit("const FxParamRow FxStereoModParams[5] = %s;" % emit_rows(rows))
    h = Hash()
    hash_rows(h, rows)
    o.sums["FxStereoModParams"] = h.h
    lead = d["right_lead"]
    expect(sorted(lead) == [34, 35] and all(0 <= lead[t] < 128 for t in lead), "right lead")
    o.int_table("std::int32_t", "FxStereoModRightLead", [lead[34], lead[35]])


# ---- delay/phaser, type 45
def delay_phaser(o):
    rows = param_rows(load("delay_phaser")["params"], 7, "delay/phaser params")
    o.emit("const FxParamRow FxDelayPhaserParams[7] = %s;" % emit_rows(rows))
    h = Hash()
    hash_rows(h, rows)
    o.sums["FxDelayPhaserParams"] = h.h


FAMILIES += (stereo_mod, delay_phaser)


def main():
    if len(sys.argv) > 2:
        fail(__doc__)
    target = sys.argv[1] if len(sys.argv) == 2 else os.path.join(HERE, "..", "effects", "FxTables.cpp")
    o = Out()
    o.emit("// Generated by scripts/gen-fx-tables.py from scripts/fx-tables/*.tables. Do not edit:")
    o.emit("// tests/effects/FxTablesTest.cpp checks every table against the generator's checksums.")
    o.emit('#include "FxTables.h"')
    for family in FAMILIES:
        o.emit()
        o.emit("// " + family.__name__.replace("_", " "))
        family(o)
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(o.lines) + "\n")
    for k, v in o.sums.items():
        print("%-28s 0x%08Xu" % (k, v))


if __name__ == "__main__":
    main()
