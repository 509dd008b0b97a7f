// A wave sequence as the recipes describe it, before it is packed into a
// bank's step pool.
#pragma once

#include <string>
#include <vector>

struct SeqStep {
    int wave = 32;       // multisample number of the sequence's wave group
    int coarse = 0;      // -24..24 semitones
    int fine = 0;        // -99..99
    int duration = 12;   // clock ticks (24 a quarter note); 500 holds while the key is down
    int crossfade = 0;   // clock ticks
    int level = 99;      // 0..99; 0 rests
};

struct SeqDesc {
    std::string name;            // 8 characters
    std::vector<SeqStep> steps;
    int loopStart = 0, loopEnd = 0;
    bool backAndForth = false;
    int repeats = 0;             // 0 no loop, 127 endless
    int startStep = 0;
    int modSource = 0;           // patch modulation source 0..12
    int modAmount = 0;           // -127..127
};
