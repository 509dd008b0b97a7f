// A patch as the recipes describe it: a sound archetype, its waves and the
// path of its mix envelope.
#pragma once

#include <string>

enum class Archetype { Pad, Strings, Keys, Bell, Bass, Lead, Organ, Pluck, Choir, Sfx, Rhythm, Brass, Wind, Perc, Count };

enum class MixShape {
    Centre,     // all waves at their level, no motion
    SweepAC,    // from wave A over to wave C
    AttackC,    // wave C for the attack, then settles between A and C
    Orbit,      // a four-wave vector loop, the wheel pushes it
    Swell,      // slow rise from A towards the middle
    Layered,    // wave A, with wave C seven tenths as loud under it
};

struct WaveSlot {
    int bank = 10;      // bank the wave number belongs to
    int number = 32;    // 0..31 a sequence of that bank, 32.. a multisample
    int coarse = 0;
    int fine = 0;
    int level = 99;
    int stepsUp = 0;    // a sequence: the most its steps transpose up
};

struct PatchDesc {
    std::string name;   // up to 15 characters
    Archetype arch = Archetype::Pad;
    int structure = 0;  // 0 one wave, 1 two (A, C), 2 four
    WaveSlot waves[4];  // A, B, C, D
    MixShape mix = MixShape::Centre;
    bool ownCard = false;   // the waves live on the card that holds the patch
};
