#!/usr/bin/env python3
"""Writes tools/bankgen/LevelTrims.inc, the measured level corrections of the
factory performances, from the voicing report's table.

usage: gen-level-trims.py [-o LevelTrims.inc] TABLE.tsv [TABLE.tsv ...]

TABLE.tsv comes from `calderaphon-voicing --table TABLE.tsv PLUGIN DATAFILE`
run on a build of the current trims (the report renders every performance on
fresh instances, so one table is enough; given several, the script takes each
sound's mean level and its lowest ceiling). Each performance is given the
level it should have and its trim moves by STEP of the difference to the level
it has, never more than MOST_STEP a round (the knee's figures move with the
level, so full moves overshoot). The generator realises the trim with part
levels and layers (CPerformanceLevels); a sound whose raise did nothing has
all the layers it may have, is marked "at most" and keeps a trim PROBE over
the one that reached its top, so its trim stops moving, and a sound that
later turns out louder than its mark loses the mark. The knee and the
family's quiet end cap a level. Run it again after the wave data, the patches or the effects change:
build, report with --table, this script, build again, for four or five
rounds, until the figures stop moving (it prints how far the trims moved).

The level a performance should have, in this order:
  - at most TOP dBFS, and at most MARGIN dB under the level at which the
    converter's soft-clip knee distorts its four-note chord at velocity 127
    40 dB under the signal or its eight-note chord 30 dB under it (the
    report's "ceiling": distortion is worse than quietness);
  - at least QUIET dBFS where only its eight-note chord holds it down (the
    report allows a tenth of those over their limit, and fewer than a tenth
    of the sounds under -32 dBFS);
  - at most SPAN dB over the quietest tenth of its family (the tenth
    percentile of the levels the family has now): a family is one kind of
    sound, and a player moving through it should not meet 15 dB steps. The
    quiet end is what the data under it allows (a sound with all its layers
    rises only when its waves or patch levels do), so the loud end follows it
    down, not the other way round;
  - loud enough that its loudest note peaks above AUDIBLE dBFS, even where
    that costs the chord its headroom (the report allows 2% over the knee).
"""
import os
import re
import sys

TOP = -17.0
MARGIN = 1.0
STEP = 0.7    # the part of the difference a round moves: layers come in steps, so full moves overshoot
MOST_STEP = 8.0   # the largest move of one round
PROBE = 1.0   # how far over the trim that reached its top a sound with all its layers stays
AUDIBLE = -29.5
QUIET = -31.5
LIMIT = 30.0   # the generator's largest gain either way
SPAN = 9.0    # how far over its family's quietest tenth a sound may sit (the report allows 10 dB)

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "tools", "bankgen", "LevelTrims.inc")
BANKS = ["RAM1", "RAM2", "RAM3"] + ["ROM%d" % b for b in range(4, 12)] + ["CARD%d" % c for c in range(1, 7)] + ["BANK18"]
HEADER = "// Written by scripts/gen-level-trims.py from the voicing report: bank, performance, dB;\n// the level wanted, the trim of the last measurement and the level it gave, and for a sound\n// that has all the layers it may have, the most it reaches and the trim that reached it.\n"


def fail(msg):
    sys.exit("gen-level-trims: " + msg)


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        head = f.readline().rstrip("\n").split("\t")
        need = ["bank", "name", "family", "level", "ceiling", "loudest_note_db"]
        if any(n not in head for n in need):
            fail("%s is not a voicing table" % path)
        for line in f:
            cells = line.rstrip("\n").split("\t")
            r = dict(zip(head, cells))
            if r["bank"] not in BANKS:
                fail("unknown bank %s" % r["bank"])
            rows.append({"bank": BANKS.index(r["bank"]), "name": r["name"], "family": r["family"],
                         "level": float(r["level"]), "ceiling": float(r["ceiling"]),
                         "ceiling4": float(r.get("ceiling4", r["ceiling"])),
                         "loudest": float(r["loudest_note_db"])})
    return rows


def percentile(values, p):
    """The report's percentile: linear between the two nearest ranks."""
    v = sorted(values)
    pos = p * (len(v) - 1)
    i = int(pos)
    f = pos - i
    return v[i] * (1 - f) + v[i + 1] * f if i + 1 < len(v) else v[i]


def read_trims(path):
    """(bank, name) -> [trim, wanted, trim before, level it gave, most, trim that reached it]"""
    trims = {}
    number = r"(-?[\d.]+)"
    row = re.compile(r'\{(\d+), "((?:[^"\\]|\\.)*)", ' + number + r"\},(?: // want " + number +
                     r"(?:; " + number + r" dB gave " + number + r")?(?:; at most " + number + r"(?: from " + number + r")?)?)?")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for m in row.finditer(f.read()):
                key = (int(m.group(1)), m.group(2).replace('\\"', '"').replace("\\\\", "\\"))
                trims[key] = [float(g) if g else None for g in m.groups()[2:]]
    return trims


def main():
    args = sys.argv[1:]
    out = DEFAULT_OUT
    if len(args) >= 2 and args[0] == "-o":
        out, args = args[1], args[2:]
    if not args:
        sys.exit(__doc__)
    runs = [read_table(a) for a in args]
    rows = []
    for same in zip(*runs):
        if len({(r["bank"], r["name"]) for r in same}) != 1:
            fail("the tables list different performances")
        r = dict(same[0])
        r["level"] = sum(x["level"] for x in same) / len(same)
        r["ceiling"] = min(x["ceiling"] for x in same)
        r["ceiling4"] = min(x["ceiling4"] for x in same)
        r["loudest"] = min(x["loudest"] for x in same)
        if r["level"] > -119.0:
            rows.append(r)
    trims = read_trims(out)
    families = {}
    for r in rows:
        families.setdefault(r["family"], []).append(r["level"])
    quietest = {f: percentile(v, 0.1) for f, v in families.items()}
    new = {}
    for r in rows:
        key = (r["bank"], r["name"])
        trim, wanted, before, gave, most, full = trims.get(key, [0.0, None, None, None, None, None])
        if most is not None and r["level"] > most + 0.5:
            most = full = None   # louder than its mark at the same trim: the data under it changed
        elif most is not None:
            # Its layout depends on the trim alone: at full layers it stays
            # there whatever its level now.
            most, full = min(most, r["level"]), trim if full is None else full
        if before is not None and gave is not None:
            raised = trim - before
            if raised >= 1.0 and r["level"] - gave < 0.5 * raised:
                # The raise did (almost) nothing: the sound has all the
                # layers it may have from this trim on.
                most, full = r["level"], before + max(0.0, r["level"] - gave)
        # The knee and the family hold a sound down: at most TOP, and MARGIN
        # under the level at which the knee distorts its loud chord 40 dB
        # under it...
        want = min(TOP, r["ceiling"] - MARGIN)
        # ...out of the quietest tenth where only the eight-note chord holds
        # it down...
        want = max(want, min(QUIET, r["ceiling4"] - MARGIN))
        # ...within SPAN of its family's quiet end...
        want = min(want, quietest[r["family"]] + SPAN)
        # ...but its loudest note audible, even where that costs the chord
        # its headroom (the report allows 2% over the knee).
        want = max(want, r["level"] + AUDIBLE - r["loudest"])
        if most is not None and want > most:
            # No higher trim helps: it stays a little over the trim that
            # reached the top, so that a sound the data makes louder shows it.
            db = full + PROBE
        else:
            most = full = None
            # Where a trim moved the level more than itself (a layer added or
            # dropped on the way) the step shrinks by as much, so that a sound
            # on such a step closes in on its level instead of jumping over it.
            # Where a cut moved it far less than itself (a part that plays
            # the key held at full level until its gain falls under it), the
            # next cut grows by as much, up to MOST_STEP.
            slope = 1.0
            if before is not None and gave is not None and abs(trim - before) >= 0.3:
                least = 0.25 if want < r["level"] and trim < before else 1.0
                slope = min(3.0, max(least, (r["level"] - gave) / (trim - before)))
            db = trim + max(-MOST_STEP, min(MOST_STEP, STEP * (want - r["level"]) / slope))
        new[key] = (max(-LIMIT, min(LIMIT, db)), want, trim, r["level"], most, full)
    with open(out, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for (bank, name), (db, want, used, level, most, full) in sorted(new.items()):
            note = "want %.1f; %.1f dB gave %.1f" % (want, used, level)
            if most is not None:
                note += "; at most %.1f from %.1f" % (most, full)
            f.write('{%d, "%s", %.1f}, // %s\n' % (bank, name.replace("\\", "\\\\").replace('"', '\\"'), db, note))
    moved = [abs(db - used) for (db, want, used, level, most, full) in new.values()]
    print("%d performances; trims moved %.1f dB at most, %d by over 0.5 dB" %
          (len(new), max(moved), sum(m > 0.5 for m in moved)))


if __name__ == "__main__":
    main()
