// The factory data image, checked record by record for every bank: names,
// field ranges, references to waves, patches and sequences, effect blocks
// and wave-sequence chains; and the init records byte for byte. The layouts,
// ranges and bank codes are written out here again, apart from the image's
// generator, so a slip on either side shows.
#include "engine/CVpDerivedFields.h"
#include "engine/CVpWaveSeqExpander.h"
#include "engine/FactoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPerfSize = 181, kPatchSize = 426, kWaveSize = 84, kPartSize = 18;

int S8(unsigned char b) { return static_cast<signed char>(b); }
int Be16(const unsigned char* p) { return p[0] << 8 | p[1]; }

bool IsCard(int bank) { return bank >= 11 && bank <= 16; }

// Bank index of a packed code; -1 undefined. In a card's own data, group 0
// with number 3 is that card.
int DecodeBank(int number, int group, int holder)
{
    static const int kTable[4][7] = {
        {0, 1, 10, 10, -1, -1, -1}, {3, 4, 2, 5, -1, -1, -1}, {6, 7, 8, 9, -1, -1, -1}, {11, 12, 13, 14, 15, 16, 17}};
    if (number < 0 || number > 6 || group < 0 || group > 3)
        return -1;
    if (IsCard(holder) && group == 0 && number == 3)
        return holder;
    return kTable[group][number];
}

// Highest valid wave number of a bank (0..31 are its sequences).
int LastWave(int bank)
{
    static const int kLast[18] = {31, 31, 31, 515, 515, 515, 515, 515, 515, 515, 515, 32, 79, 97, 47, 130, 97, 31};
    return kLast[bank];
}

std::string Printable(const unsigned char* p, int n, bool* ok)
{
    std::string s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    for (unsigned char c : s)
        if (c < 32 || c > 126)
            *ok = false;
    return s;
}

// ---- Effect blocks -------------------------------------------------------

struct SlotRule {
    int firstType, lastType, slot;
    std::vector<std::pair<int, int>> pieces;   // (byte, bit) of each value bit, least significant first
    bool isSigned;
    int min, max;
};

// Bits b<byte>.<lo>-<hi> expanded into single bits.
std::vector<std::pair<int, int>> Bits(std::initializer_list<std::array<int, 3>> spans)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& s : spans)
        for (int b = s[1]; b <= s[2]; ++b)
            out.push_back({s[0], b});
    return out;
}

// Slot layouts and the ranges of the parameters they feed, for the effect
// types the factory sounds may use. Sources 0..14, amounts -15..15.
const std::vector<SlotRule>& Rules()
{
    static const std::vector<SlotRule> rules = {
        // Reverbs: dry/wet, its modulation, pre-delay, E/R level, decay, damping, EQ.
        {1, 9, 0, Bits({{0, 0, 3}, {6, 5, 7}}), false, 0, 100},
        {1, 9, 1, Bits({{0, 4, 7}}), false, 0, 14},
        {1, 9, 2, Bits({{1, 0, 3}, {3, 7, 7}}), true, -15, 15},
        {1, 1, 3, Bits({{2, 0, 7}, {7, 5, 5}}), false, 0, 400},
        {2, 2, 3, Bits({{2, 0, 7}, {7, 5, 5}}), false, 0, 375},
        {3, 3, 3, Bits({{2, 0, 7}, {7, 5, 5}}), false, 0, 190},
        {4, 9, 3, Bits({{2, 0, 7}, {7, 5, 5}}), false, 0, 400},
        {1, 9, 4, Bits({{5, 4, 7}}), false, 1, 10},
        {1, 9, 5, Bits({{4, 0, 6}}), false, 0, 99},
        {1, 9, 6, Bits({{3, 0, 6}}), false, 0, 99},
        {1, 9, 7, Bits({{5, 0, 3}}), false, 0, 15},
        {1, 9, 8, Bits({{1, 4, 7}, {4, 7, 7}}), true, -16, 15},
        {1, 9, 11, Bits({{6, 0, 4}}), true, -12, 12},
        {1, 9, 12, Bits({{7, 0, 4}}), true, -12, 12},
        // Early reflections: dry/wet, its modulation, pre-delay, decay, EQ.
        {10, 12, 0, Bits({{0, 0, 6}}), false, 0, 100},
        {10, 12, 1, Bits({{1, 0, 3}}), false, 0, 14},
        {10, 12, 2, Bits({{2, 0, 4}}), true, -15, 15},
        {10, 12, 3, Bits({{3, 0, 7}}), false, 0, 200},
        {10, 12, 4, Bits({{4, 0, 7}}), false, 1, 80},
        {10, 12, 5, Bits({{5, 0, 4}}), true, -12, 12},
        {10, 12, 6, Bits({{6, 0, 4}}), true, -12, 12},
        // Gated reverbs: dry/wet, hold, key source, threshold, pre-delay, decay.
        {13, 14, 0, Bits({{0, 0, 6}}), false, 0, 100},
        {13, 14, 1, Bits({{1, 0, 6}}), false, 0, 80},
        {13, 14, 2, Bits({{2, 0, 3}}), false, 0, 14},
        {13, 14, 3, Bits({{3, 0, 7}}), false, 0, 100},
        {13, 14, 4, Bits({{4, 0, 7}}), false, 0, 200},
        {13, 14, 5, Bits({{5, 0, 7}}), false, 1, 80},
        // Stereo and ping-pong delays.
        {15, 16, 0, Bits({{0, 0, 3}, {7, 2, 4}}), false, 0, 100},
        {15, 16, 1, Bits({{0, 4, 7}}), false, 0, 14},
        {15, 16, 2, Bits({{3, 6, 7}, {5, 0, 2}}), true, -15, 15},
        {15, 16, 4, Bits({{1, 4, 7}}), false, 0, 14},
        {15, 16, 5, Bits({{2, 0, 7}}), true, -15, 15},
        {15, 16, 6, Bits({{6, 0, 7}, {7, 0, 1}}), false, 0, 500},
        {15, 16, 7, Bits({{3, 0, 5}}), false, 0, 42},
        {15, 16, 10, Bits({{1, 0, 3}}), false, 0, 14},
        {15, 16, 11, Bits({{5, 3, 7}}), true, -15, 15},
        {15, 16, 13, Bits({{4, 0, 7}}), true, -100, 100},
        // Dual delay.
        {17, 17, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {17, 17, 1, Bits({{1, 0, 7}, {2, 0, 1}}), false, 0, 500},
        {17, 17, 2, Bits({{3, 0, 7}}), true, -100, 100},
        {17, 17, 3, Bits({{4, 0, 3}}), false, 1, 11},
        {17, 17, 4, Bits({{5, 0, 7}, {6, 0, 1}}), false, 0, 500},
        {17, 17, 5, Bits({{7, 0, 7}}), true, -100, 100},
        // Multi-tap delays: mix, two modulations, times, feedback, EQ.
        {18, 20, 0, Bits({{0, 0, 3}, {7, 5, 7}}), false, 0, 100},
        {18, 20, 1, Bits({{0, 4, 7}}), false, 0, 14},
        {18, 20, 2, Bits({{1, 0, 3}, {2, 5, 5}}), true, -15, 15},
        {18, 20, 4, Bits({{1, 4, 7}}), false, 0, 14},
        {18, 20, 5, Bits({{2, 0, 4}}), true, -15, 15},
        {18, 20, 6, Bits({{3, 0, 7}, {6, 5, 5}}), false, 0, 500},
        {18, 20, 7, Bits({{4, 0, 7}, {6, 6, 6}}), false, 0, 500},
        {18, 20, 8, Bits({{5, 0, 7}}), true, -100, 100},
        {18, 20, 9, Bits({{6, 0, 4}}), true, -12, 12},
        {18, 20, 10, Bits({{7, 0, 4}}), true, -12, 12},
        // Choruses.
        {21, 23, 1, Bits({{6, 7, 7}}), false, 0, 1},
        {21, 23, 3, Bits({{0, 0, 7}, {4, 7, 7}}), false, 0, 500},
        {21, 23, 4, Bits({{1, 0, 7}, {5, 7, 7}}), false, 0, 500},
        {21, 23, 5, Bits({{2, 0, 7}}), false, 1, 100},
        {21, 23, 6, Bits({{3, 0, 3}}), false, 0, 14},
        {21, 23, 7, Bits({{3, 4, 7}, {7, 7, 7}}), true, -15, 15},
        {21, 23, 8, Bits({{4, 0, 6}}), false, 0, 100},
        {21, 23, 9, Bits({{5, 0, 6}}), true, -21, 20},
        {21, 23, 10, Bits({{6, 0, 4}}), true, -12, 12},
        {21, 23, 11, Bits({{7, 0, 4}}), true, -12, 12},
        // Flangers.
        {25, 27, 0, Bits({{7, 0, 4}}), true, -10, 10},
        {25, 27, 1, Bits({{1, 7, 7}}), false, 0, 1},
        {25, 27, 3, Bits({{0, 0, 7}}), false, 0, 200},
        {25, 27, 4, Bits({{1, 0, 6}}), false, 0, 100},
        {25, 27, 5, Bits({{2, 0, 7}}), false, 0, 100},
        {25, 27, 6, Bits({{3, 0, 3}}), false, 0, 14},
        {25, 27, 7, Bits({{4, 0, 7}}), true, -15, 15},
        {25, 27, 8, Bits({{5, 0, 7}}), true, -100, 100},
        {25, 27, 9, Bits({{6, 0, 3}, {3, 4, 4}}), true, -12, 12},
        {25, 27, 10, Bits({{6, 4, 7}, {3, 5, 5}}), true, -12, 12},
        // Distortion and overdrive.
        // Stereo enhancer: mix, density, hot spot, width, delay, EQ.
        {28, 28, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {28, 28, 1, Bits({{1, 0, 6}}), false, 0, 100},
        {28, 28, 2, Bits({{2, 0, 4}}), false, 1, 20},
        {28, 28, 3, Bits({{3, 0, 6}}), false, 0, 100},
        {28, 28, 4, Bits({{4, 0, 6}}), false, 0, 100},
        {28, 28, 5, Bits({{5, 0, 4}}), true, -12, 12},
        {28, 28, 6, Bits({{6, 0, 4}}), true, -12, 12},
        {29, 30, 0, Bits({{0, 0, 3}}), false, 0, 10},
        {29, 30, 1, Bits({{2, 7, 7}}), false, 0, 1},
        {29, 30, 2, Bits({{1, 0, 7}}), false, 1, 111},
        {29, 30, 3, Bits({{2, 0, 6}}), false, 0, 100},
        {29, 30, 4, Bits({{0, 4, 7}}), false, 0, 14},
        {29, 30, 5, Bits({{3, 0, 4}}), true, -15, 15},
        {29, 30, 6, Bits({{4, 0, 6}}), false, 0, 100},
        {29, 30, 7, Bits({{5, 0, 4}}), true, -12, 12},
        {29, 30, 8, Bits({{6, 0, 4}}), true, -12, 12},
        {29, 30, 9, Bits({{7, 0, 6}}), false, 0, 100},
        {29, 30, 10, Bits({{3, 5, 7}, {4, 7, 7}}), false, 0, 14},
        {29, 30, 11, Bits({{5, 5, 7}, {6, 5, 6}}), true, -15, 15},
        // Phasers.
        {31, 32, 0, Bits({{0, 0, 4}}), true, -10, 10},
        {31, 32, 1, Bits({{1, 7, 7}}), false, 0, 1},
        {31, 32, 2, Bits({{1, 0, 6}}), false, 0, 100},
        {31, 32, 3, Bits({{2, 0, 7}}), false, 0, 100},
        {31, 32, 4, Bits({{5, 4, 7}}), false, 0, 14},
        {31, 32, 5, Bits({{3, 0, 4}}), true, -15, 15},
        {31, 32, 6, Bits({{4, 0, 6}}), false, 0, 100},
        {31, 32, 7, Bits({{5, 0, 3}}), false, 0, 14},
        {31, 32, 8, Bits({{6, 0, 4}}), true, -15, 15},
        {31, 32, 9, Bits({{7, 0, 7}}), true, -100, 100},
        // Stereo and quadrature modulation.
        {34, 35, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {34, 35, 1, Bits({{0, 4, 7}}), false, 0, 14},
        {34, 35, 2, Bits({{1, 0, 4}}), true, -15, 15},
        {34, 35, 3, Bits({{2, 0, 7}}), false, 1, 100},
        {34, 35, 4, Bits({{3, 0, 3}}), false, 0, 10},
        {34, 35, 5, Bits({{3, 4, 7}}), false, 0, 14},
        {34, 35, 6, Bits({{4, 0, 4}}), true, -15, 15},
        {34, 35, 7, Bits({{5, 0, 4}}), true, -12, 12},
        {34, 35, 8, Bits({{6, 0, 4}}), true, -12, 12},
        // Delay/phaser.
        {45, 45, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {45, 45, 1, Bits({{1, 0, 7}, {2, 0, 1}}), false, 0, 500},
        {45, 45, 2, Bits({{3, 0, 7}}), true, -100, 100},
        {45, 45, 3, Bits({{4, 0, 6}}), false, 0, 100},
        {45, 45, 4, Bits({{5, 0, 7}}), false, 1, 100},
        {45, 45, 5, Bits({{6, 0, 6}}), false, 0, 100},
        {45, 45, 6, Bits({{7, 0, 7}}), true, -100, 100},
        // Rotary speaker.
        {33, 33, 0, Bits({{6, 0, 3}}), false, 0, 10},
        {33, 33, 1, Bits({{6, 4, 4}}), false, 0, 1},
        {33, 33, 2, Bits({{5, 4, 7}}), false, 0, 15},
        {33, 33, 4, Bits({{4, 4, 7}}), false, 1, 15},
        {33, 33, 5, Bits({{4, 0, 3}}), false, 0, 14},
        {33, 33, 6, Bits({{3, 0, 7}}), false, 1, 100},
        {33, 33, 7, Bits({{2, 0, 7}}), false, 1, 100},
        {33, 33, 8, Bits({{1, 0, 7}}), false, 0, 255},
        {33, 33, 9, Bits({{0, 0, 7}}), false, 0, 255},
        // Delay with hall (39) or room (40).
        // Parametric equalizer: corners, levels, mid band and its modulation.
        {36, 36, 0, Bits({{6, 0, 5}}), false, 0, 29},
        {36, 36, 1, Bits({{0, 0, 3}, {1, 7, 7}}), true, -12, 12},
        {36, 36, 2, Bits({{1, 0, 6}}), false, 0, 100},
        {36, 36, 3, Bits({{4, 0, 3}}), false, 0, 14},
        {36, 36, 4, Bits({{2, 0, 3}, {3, 7, 7}}), true, -15, 15},
        {36, 36, 5, Bits({{5, 0, 4}}), true, -12, 12},
        {36, 36, 6, Bits({{3, 0, 6}}), false, 0, 100},
        {36, 36, 7, Bits({{7, 0, 5}}), false, 0, 29},
        {36, 36, 8, Bits({{4, 4, 7}, {5, 5, 5}}), true, -12, 12},
        // Delay with distortion or overdrive.
        {43, 44, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {43, 44, 1, Bits({{1, 0, 7}, {2, 0, 1}}), false, 0, 500},
        {43, 44, 2, Bits({{3, 0, 7}}), true, -100, 100},
        {43, 44, 3, Bits({{4, 0, 7}}), false, 1, 111},
        {43, 44, 4, Bits({{5, 0, 7}}), false, 1, 100},
        {43, 44, 5, Bits({{6, 0, 7}}), false, 0, 100},
        {43, 44, 6, Bits({{7, 0, 7}}), false, 0, 100},
        // Delay with rotary speaker: the left delay, then the rotor.
        {46, 46, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {46, 46, 1, Bits({{1, 0, 7}, {2, 0, 1}}), false, 0, 500},
        {46, 46, 2, Bits({{3, 0, 7}}), true, -100, 100},
        {46, 46, 4, Bits({{6, 0, 3}}), false, 1, 15},
        {46, 46, 5, Bits({{6, 4, 7}}), false, 0, 14},
        {46, 46, 6, Bits({{4, 0, 7}}), false, 1, 100},
        {46, 46, 7, Bits({{5, 0, 7}}), false, 1, 100},
        {39, 40, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {39, 40, 1, Bits({{1, 0, 7}, {2, 0, 1}}), false, 0, 500},
        {39, 40, 2, Bits({{3, 0, 7}}), true, -100, 100},
        {39, 40, 3, Bits({{4, 0, 6}}), false, 0, 100},
        {39, 39, 4, Bits({{5, 0, 7}, {2, 2, 3}}), false, 0, 150},
        {40, 40, 4, Bits({{5, 0, 7}, {2, 2, 3}}), false, 0, 250},
        {39, 40, 5, Bits({{6, 0, 6}}), false, 0, 99},
        {39, 40, 6, Bits({{7, 0, 6}}), false, 0, 99},
        // Harmonic chorus: footswitch, taps, rate, two routes, depth, split.
        {24, 24, 1, Bits({{6, 7, 7}}), false, 0, 1},
        {24, 24, 2, Bits({{0, 0, 7}, {5, 7, 7}}), false, 0, 500},
        {24, 24, 3, Bits({{1, 0, 7}, {7, 7, 7}}), false, 0, 500},
        {24, 24, 4, Bits({{2, 0, 7}}), false, 1, 100},
        {24, 24, 5, Bits({{4, 4, 7}}), false, 0, 14},
        {24, 24, 6, Bits({{7, 0, 4}}), true, -15, 15},
        {24, 24, 7, Bits({{3, 0, 6}}), false, 0, 100},
        {24, 24, 8, Bits({{4, 0, 3}}), false, 0, 14},
        {24, 24, 9, Bits({{5, 0, 4}}), true, -15, 15},
        {24, 24, 10, Bits({{6, 0, 6}}), false, 0, 18},
        // Chorus or flanger into stereo delay.
        {37, 38, 0, Bits({{5, 4, 7}, {6, 5, 6}}), false, 0, 50},
        {37, 38, 1, Bits({{0, 0, 7}}), false, 1, 100},
        {37, 38, 2, Bits({{1, 0, 6}}), false, 0, 100},
        {37, 38, 3, Bits({{2, 0, 7}}), true, -100, 100},
        {37, 38, 4, Bits({{5, 0, 3}, {7, 5, 7}}), false, 0, 100},
        {37, 38, 5, Bits({{3, 0, 7}, {1, 7, 7}}), false, 0, 450},
        {37, 38, 7, Bits({{6, 7, 7}}), false, 0, 1},
        {37, 38, 8, Bits({{4, 0, 7}}), true, -100, 100},
        {37, 38, 9, Bits({{6, 0, 4}}), true, -12, 12},
        {37, 38, 10, Bits({{7, 0, 4}}), true, -12, 12},
        // Delay/chorus and delay/flanger ([B]Delay Time: what its 8 bits hold).
        {41, 42, 0, Bits({{0, 0, 3}}), false, 1, 11},
        {41, 42, 1, Bits({{1, 0, 7}, {2, 0, 1}}), false, 0, 500},
        {41, 42, 2, Bits({{3, 0, 7}}), true, -100, 100},
        {41, 42, 3, Bits({{4, 0, 7}}), false, 0, 255},
        {41, 42, 4, Bits({{5, 0, 7}}), false, 1, 100},
        {41, 42, 5, Bits({{6, 0, 6}}), false, 0, 100},
        {41, 42, 6, Bits({{7, 0, 7}}), true, -100, 100},
    };
    return rules;
}

// Checks one effect's 8 parameter bytes: a known type, every slot in range,
// no bit set outside the type's fields. Returns a failure text or "".
std::string CheckFxUnit(int type, const unsigned char* params)
{
    if (type == 0)
        return "";
    bool known = false;
    unsigned char covered[8] = {};
    for (const SlotRule& r : Rules()) {
        if (type < r.firstType || type > r.lastType)
            continue;
        known = true;
        int value = 0;
        for (std::size_t i = 0; i < r.pieces.size(); ++i) {
            const auto [byte, bit] = r.pieces[i];
            covered[byte] = static_cast<unsigned char>(covered[byte] | 1 << bit);
            value |= (params[byte] >> bit & 1) << i;
        }
        const int width = static_cast<int>(r.pieces.size());
        if (r.isSigned && (value >> (width - 1) & 1))
            value -= 1 << width;
        if (value < r.min || value > r.max)
            return "type " + std::to_string(type) + " slot " + std::to_string(r.slot) + " = " + std::to_string(value);
    }
    if (!known)
        return "effect type " + std::to_string(type) + " has no checked layout";
    for (int b = 0; b < 8; ++b)
        if (params[b] & ~covered[b])
            return "type " + std::to_string(type) + ": bits outside its fields in byte " + std::to_string(b);
    return "";
}

std::string CheckFxBlock(const unsigned char* fx)
{
    const int code1 = fx[0] & 63, code2 = fx[1] & 63;
    if (fx[1] & 0x80)
        return "extended codes are not expected in the factory effects";
    if (code1 < 2 || code1 > 55 || code2 < 2 || code2 > 55)
        return "effect codes " + std::to_string(code1) + ", " + std::to_string(code2);
    const int mix3Level = fx[2] & 15, mix4Level = fx[2] >> 4;
    const int mix3Source = fx[3] & 15, mix4Source = fx[3] >> 4;
    const int mix3Amount = (fx[4] & 15) - ((fx[0] & 0x40) ? 16 : 0);
    const int mix4Amount = (fx[4] >> 4) - ((fx[1] & 0x40) ? 16 : 0);
    if (mix3Level > 11 || mix4Level > 11 || mix3Source > 14 || mix4Source > 14 || mix3Amount < -15 ||
        mix4Amount < -15)
        return "mix settings out of range";
    std::string e = CheckFxUnit(code1 - 2, fx + 5);
    if (e.empty())
        e = CheckFxUnit(code2 - 2, fx + 13);
    return e;
}

// ---- Wave sequences ------------------------------------------------------

struct SeqView {
    const unsigned char* header;
    const unsigned char* pool;   // slot k at pool + 16 k
    int poolSlots;
};

// Walks and checks one sequence; adds its slots to `used`. `waveOk` judges
// a step's wave field.
template <typename WaveOk>
void CheckSequence(int bank, int j, const SeqView& v, std::set<int>& used, WaveOk waveOk)
{
    SCOPED_TRACE("sequence " + std::to_string(j));
    const unsigned char* h = v.header;
    int slot = Be16(h);
    ASSERT_NE(slot, 0) << "factory sequences are not empty";
    std::vector<int> chain;
    int previous = 0, total = 0;
    while (slot != 0) {
        ASSERT_GT(slot, 0);
        ASSERT_LT(slot, v.poolSlots) << "link outside the pool";
        ASSERT_TRUE(used.insert(slot).second) << "slot " << slot << " reached twice";
        ASSERT_LT(chain.size(), 255u);
        chain.push_back(slot);
        const unsigned char* s = v.pool + 16 * slot;
        EXPECT_EQ(Be16(s + 2), previous) << "previous link of slot " << slot;
        EXPECT_TRUE(waveOk(s)) << "wave of slot " << slot;
        const bool high = S8(s[8]) > 24;
        const int coarse = S8(s[8]) - (high ? 72 : 0);
        const int wave = ((s[6] & 3) << 8 | s[7]) + (high ? 365 : 0);
        EXPECT_GE(wave, 32);
        EXPECT_GE(coarse, -24);
        EXPECT_LE(coarse, 24);
        EXPECT_GE(S8(s[9]), -99);
        EXPECT_LE(S8(s[9]), 99);
        const int duration = Be16(s + 12);
        EXPECT_GE(duration, 1);
        EXPECT_LE(duration, 500);
        EXPECT_LE(Be16(s + 10), 998) << "crossfade";
        EXPECT_LE(s[14], 99);
        EXPECT_LE(s[15], 127);
        total += duration;
        previous = slot;
        slot = Be16(s);
        ASSERT_EQ(slot & 0x8000, 0);
    }
    const int n = static_cast<int>(chain.size());
    EXPECT_LE(h[4], h[5]) << "loop start after loop end";
    EXPECT_LT(h[5], n);
    EXPECT_LT(h[7], n) << "start step";
    EXPECT_LE(h[8] & 0x7F, 12) << "modulation source";
    EXPECT_GE(S8(h[9]), -127);
    EXPECT_LE(Be16(h + 14), 0x7FFF);
    EXPECT_LE(total, 0x7FFF);
    (void)bank;
}

// Recomputing the derived fields of a stored sequence changes nothing.
void ExpectDerivedFieldsStable(const unsigned char* header, const unsigned char* pool, int poolSlots, int poolBytes)
{
    std::vector<unsigned char> h(header, header + 16), p(pool, pool + poolBytes);
    CVpDerivedFields::UpdateWaveSeqAll(h.data(), p.data(), poolSlots);
    EXPECT_EQ(0, std::memcmp(h.data(), header, 16)) << "header derived fields";
    EXPECT_EQ(0, std::memcmp(p.data(), pool, static_cast<std::size_t>(poolBytes))) << "step derived fields";
}

class FactoryBank : public ::testing::TestWithParam<int> {
protected:
    int bank = GetParam();

    bool SequenceExists(int waveBank, int number) const
    {
        if (number < 0 || number > 31)
            return false;
        if (waveBank == 17)
            return Be16(factory::kBank17WaveSeqs + 16 * number) != 0;
        return Be16(factory::kRomWaveSeqs[waveBank] + 16 * number) != 0;
    }
};

TEST_P(FactoryBank, PerformancesAreInRangeAndPlayPatchesOfTheirBank)
{
    std::set<std::string> names;
    int playing = 0;
    for (int n = 0; n < 50; ++n) {
        SCOPED_TRACE("performance " + std::to_string(n));
        const unsigned char* r = factory::kPerformances[bank] + kPerfSize * n;
        bool printable = true;
        EXPECT_TRUE(names.insert(Printable(r, 15, &printable)).second) << "name repeats in the bank";
        EXPECT_TRUE(printable);
        EXPECT_EQ(r[15], 0);
        EXPECT_EQ(CheckFxBlock(r + 16), "");
        int parts = 0;
        for (int p = 0; p < 8; ++p) {
            SCOPED_TRACE("part " + std::to_string(p));
            const unsigned char* q = r + 37 + kPartSize * p;
            if (q[1] > 34)
                continue;   // off
            ++parts;
            EXPECT_EQ(DecodeBank(q[0], q[4] >> 6, bank), bank) << "a part plays a patch of another bank";
            EXPECT_LE(q[2], 99);
            EXPECT_LE(S8(q[3]), 105);
            EXPECT_GE(S8(q[3]), 0);
            const int mode = q[4] >> 2 & 3;
            EXPECT_TRUE(mode == 1 || mode == 3) << "voice mode";
            EXPECT_LE(q[5], q[6]);
            EXPECT_LE(q[6], 127);
            EXPECT_GE(q[7], 1);
            EXPECT_LE(q[7], q[8]);
            EXPECT_LE(q[8], 127);
            EXPECT_GE(S8(q[9]), -24);
            EXPECT_LE(S8(q[9]), 24);
            EXPECT_GE(S8(q[10]), -99);
            EXPECT_LE(S8(q[10]), 99);
            EXPECT_LE(q[11], 15);
            EXPECT_LE(q[12], 11);
            EXPECT_LE(q[13], 1);
            EXPECT_GE(S8(q[14]), -1);
            EXPECT_LE(S8(q[14]), 73);
            EXPECT_LE(q[15], 1);
            // Windows and transposition leave some note to play.
            EXPECT_LE(q[5] + S8(q[9]), 127);
            EXPECT_GE(q[6] + S8(q[9]), 0);
        }
        EXPECT_GT(parts, 0) << "a performance without a playing part";
        playing += parts;
    }
    EXPECT_GT(playing, 50);
}

TEST_P(FactoryBank, PatchesAreInRangeAndPlayExistingWaves)
{
    std::set<std::string> names;
    for (int n = 0; n < 35; ++n) {
        SCOPED_TRACE("patch " + std::to_string(n));
        const unsigned char* r = factory::kPatches[bank] + kPatchSize * n;
        bool printable = true;
        EXPECT_TRUE(names.insert(Printable(r, 15, &printable)).second) << "name repeats in the bank";
        EXPECT_TRUE(printable);
        EXPECT_EQ(r[15], 0);
        for (int i = 16; i <= 19; ++i)
            EXPECT_LE(r[i], 99);
        EXPECT_LE(r[76], 127);
        EXPECT_LE(r[77], 6);
        for (int i = 78; i <= 84; i += 2) {
            EXPECT_LE(r[i], 12) << "mix modulation source";
            EXPECT_GE(S8(r[i + 1]), -127);
        }
        EXPECT_LE(r[86], 2) << "structure";
        EXPECT_LE(r[87], 1);
        EXPECT_EQ(r[89], 0);
        for (int w = 0; w < 4; ++w) {
            SCOPED_TRACE("wave " + std::to_string(w));
            const unsigned char* v = r + 90 + kWaveSize * w;
            const int group = (r[88] >> w & 1) | (r[88] >> (4 + w) & 1) << 1;
            const int waveBank = DecodeBank(v[2], group, bank);
            ASSERT_GE(waveBank, 0) << "undefined wave bank code";
            const int stored = Be16(v + 3);
            ASSERT_LE(stored, 396);
            EXPECT_TRUE(v[83] == 0 || stored == 396);
            const int number = stored + v[83];
            EXPECT_LE(number, LastWave(waveBank)) << "wave " << number << " of bank " << waveBank;
            if (number < 32) {
                EXPECT_TRUE(SequenceExists(waveBank, number)) << "sequence " << number << " of bank " << waveBank;
                EXPECT_EQ(waveBank, bank) << "a patch plays a sequence of another bank";
            } else if (!IsCard(bank)) {
                EXPECT_TRUE(waveBank >= 3 && waveBank <= 10) << "a waveform outside the ROM: bank " << waveBank;
            }
            // A card's sounds stay on that card (or its sequences).
            if (IsCard(bank)) {
                EXPECT_EQ(waveBank, bank);
            }
            EXPECT_GE(S8(v[0]), -24);
            EXPECT_LE(S8(v[0]), 24);
            EXPECT_GE(S8(v[1]), -99);
            EXPECT_LE(S8(v[1]), 99);
            EXPECT_GE(S8(v[5]), -100);
            EXPECT_LE(S8(v[5]), 100);
            for (int lfo : {6, 15}) {
                EXPECT_LE(v[lfo], 99);
                EXPECT_LE(v[lfo + 1], 127);
                EXPECT_LE(v[lfo + 2], 99);
                EXPECT_LE(v[lfo + 3], 99);
                EXPECT_LE(v[lfo + 4] & 0x7F, 4) << "LFO shape";
                EXPECT_LE(S8(v[lfo + 5]), 12);
                EXPECT_GE(S8(v[lfo + 5]), 0);
                EXPECT_LE(S8(v[lfo + 7]), 12);
                EXPECT_GE(S8(v[lfo + 7]), 0);
            }
            for (int i = 24; i <= 32; ++i)
                EXPECT_LE(v[i], 99) << "envelope 1 byte " << i;
            for (int i = 34; i <= 41; ++i)
                EXPECT_LE(v[i], 99) << "amplifier byte " << i;
            EXPECT_GE(S8(v[42]), -1);
            EXPECT_LE(S8(v[42]), 6);
            EXPECT_GE(S8(v[43]), -1);
            EXPECT_LE(S8(v[43]), 6);
            EXPECT_GE(S8(v[44]), -1);
            EXPECT_LE(S8(v[44]), 8);
            EXPECT_GE(S8(v[45]), -1);
            EXPECT_LE(S8(v[45]), 3);
            EXPECT_GE(S8(v[46]), -1);
            EXPECT_LE(S8(v[46]), 8);
            EXPECT_GE(S8(v[47]), -1);
            EXPECT_LE(S8(v[47]), 12);
            for (int src : {48, 50, 53, 55, 60, 62}) {
                EXPECT_GE(S8(v[src]), 0);
                EXPECT_LE(S8(v[src]), 12) << "modulation source byte " << src;
            }
            for (int amt : {33, 49, 51, 52, 54, 56, 57, 58, 59, 61, 63, 64, 65, 68, 69, 70, 72})
                EXPECT_GE(S8(v[amt]), -127) << "amount byte " << amt;
            EXPECT_LE(v[66], 99);
            EXPECT_LE(v[67] & 0x7F, 99);
            EXPECT_LE(v[71], 100);
            EXPECT_LE(v[73], 99);
            EXPECT_LE(v[82], 15);
        }
        // Stored derived fields agree with the record's own values.
        std::vector<unsigned char> copy(r, r + kPatchSize);
        CVpDerivedFields::UpdateMixEnvAll(copy.data());
        for (int w = 0; w < 4; ++w) {
            CVpDerivedFields::UpdateLfoFadeIn(copy.data() + 90 + kWaveSize * w, 1);
            CVpDerivedFields::UpdateLfoFadeIn(copy.data() + 90 + kWaveSize * w, 2);
        }
        EXPECT_EQ(0, std::memcmp(copy.data(), r, kPatchSize)) << "derived fields out of date";
    }
}

TEST_P(FactoryBank, WaveSequencesAreWellFormedChainsOfExistingWaves)
{
    std::set<std::string> names;
    std::set<int> used;
    const bool card = IsCard(bank);
    const int cardWaves = card ? LastWave(bank) : 0;
    // ROM steps: bank nibble 0, waves 32..515. Card steps: the own-card mark
    // (both top bits), waves of that card.
    auto waveOk = [&](const unsigned char* s) {
        const bool high = S8(s[8]) > 24;
        const int wave = ((s[6] & 3) << 8 | s[7]) + (high ? 365 : 0);
        if (card)
            return (s[6] & 0xFC) == 0xC0 && wave >= 32 && wave <= cardWaves;
        return (s[6] & 0xFC) == 0 && wave >= 32 && wave <= 515;
    };
    for (int j = 0; j < 32; ++j) {
        const unsigned char *header, *pool, *name;
        int poolSlots, poolBytes;
        if (bank < 17) {
            const unsigned char* block = factory::kRomWaveSeqs[bank];
            header = block + 16 * j;
            pool = block + 512;
            poolSlots = 501;
            poolBytes = 501 * 16;
            name = block + 8528 + 8 * j;
        } else {
            header = factory::kBank17WaveSeqs + 16 * j;
            pool = factory::kBank17WaveSeqs + 512 + 4096 * j;
            poolSlots = 256;
            poolBytes = 4096;
            name = factory::kBank17WaveSeqs + 131584 + 8 * j;
            used.clear();   // one pool per sequence
        }
        bool printable = true;
        EXPECT_TRUE(names.insert(Printable(name, 8, &printable)).second) << "sequence name repeats";
        EXPECT_TRUE(printable);
        CheckSequence(bank, j, SeqView{header, pool, poolSlots}, used, waveOk);
        if (bank == 17) {
            // Expanded form: the steps in slots 1, 2, 3 ... and every later slot free.
            const int steps = CVpDerivedFields::CountWaveSeqSteps(header, pool, 256);
            EXPECT_EQ(Be16(header), 1);
            for (int slot = steps + 1; slot < 256; ++slot)
                EXPECT_EQ(Be16(pool + 16 * slot), 0xFFFF) << "slot " << slot << " not free";
            EXPECT_EQ(Be16(pool), 0xFFFF) << "slot 0 is never a step";
        }
        ExpectDerivedFieldsStable(header, pool, poolSlots, poolBytes);
    }
}

// Banks 0 to 16 keep their sequences compact; bank 17 is stored expanded.
class CompactBank : public FactoryBank {};

TEST_P(CompactBank, CompactSequencesExpandIntoWellFormedBankBlocks)
{
    std::vector<unsigned char> compact(factory::kRomWaveSeqs[bank], factory::kRomWaveSeqs[bank] + 8784);
    std::vector<unsigned char> expanded(131840, 0);
    ASSERT_TRUE(CVpWaveSeqExpander::Expand(compact.data(), expanded.data(), bank));
    EXPECT_EQ(0, std::memcmp(compact.data(), factory::kRomWaveSeqs[bank], 8784)) << "stored derived fields out of date";
    // After expansion a card's steps name the card by its nibble; ROM steps stay on nibble 0.
    const int nibble = IsCard(bank) ? bank - 10 : 0;
    const int lastWave = IsCard(bank) ? LastWave(bank) : 515;
    auto waveOk = [&](const unsigned char* s) {
        const int wave = ((s[6] & 3) << 8 | s[7]) + (S8(s[8]) > 24 ? 365 : 0);
        return s[6] >> 2 == nibble && wave >= 32 && wave <= lastWave;
    };
    for (int j = 0; j < 32; ++j) {
        std::set<int> used;
        const unsigned char* header = expanded.data() + 16 * j;
        const unsigned char* pool = expanded.data() + 512 + 4096 * j;
        CheckSequence(bank, j, SeqView{header, pool, 256}, used, waveOk);
        EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(header, pool, 256),
                  CVpDerivedFields::CountWaveSeqSteps(compact.data() + 16 * j, compact.data() + 512, 501));
        EXPECT_EQ(0, std::memcmp(expanded.data() + 131584 + 8 * j, compact.data() + 8528 + 8 * j, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(AllBanks, FactoryBank, ::testing::Range(0, 18),
                         [](const ::testing::TestParamInfo<int>& i) { return "Bank" + std::to_string(i.param); });
INSTANTIATE_TEST_SUITE_P(CompactBanks, CompactBank, ::testing::Range(0, 17),
                         [](const ::testing::TestParamInfo<int>& i) { return "Bank" + std::to_string(i.param); });

TEST(FactoryImage, EffectCheckRejectsBadBlocks)
{
    // The check itself must catch faults, or a clean run proves nothing.
    struct Case {
        const char* what;
        unsigned char fx[21];
        bool valid;
    };
    const Case cases[] = {
        {"no effects", {0x82, 0x02, 0xBB}, true},
        {"small hall, all slots 0 but E/R 0", {0x03, 0x02, 0xBB}, false},
        {"small hall, E/R 5", {0x03, 0x02, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0x50, 0, 0}, true},
        {"small hall, pre-delay 450", {0x03, 0x02, 0xBB, 0, 0, 0, 0, 0xC2, 0, 0, 0x50, 0, 0x20}, false},
        {"mix3 level 12", {0x82, 0x02, 0xBC}, false},
        {"mix4 amount -16", {0x82, 0x42, 0xBB, 0, 0}, false},
        {"a type without checked layout", {0x82, 0x0E, 0xBB}, false},
        {"rotary with stray bit", {0x82, 0x23, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x46, 0x19, 0x41, 0x90, 0x0A, 0x01}, false},
        {"rotary in range", {0x82, 0x23, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x46, 0x19, 0x41, 0x90, 0x0A, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckFxBlock(c.fx).empty(), c.valid) << c.what << ": " << CheckFxBlock(c.fx);
}

TEST(FactoryImage, InitPerformanceAndPatchAreTheGivenBytes)
{
    std::vector<unsigned char> perf = {'I', 'n', 'i', 't', ' ', 'P', 'r', 'o', 'g', 'r', 'a', 'm', ' ', ' ', ' ', 0};
    const std::vector<unsigned char> fx = {0x82, 0x02, 0xBB};
    perf.insert(perf.end(), fx.begin(), fx.end());
    perf.resize(37, 0);
    for (int p = 0; p < 8; ++p) {
        const std::vector<unsigned char> part = {0x00, 0xFF, 0x63, 0x32, 0x36, 0x00, 0x7F, 0x01, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        perf.insert(perf.end(), part.begin(), part.end());
    }
    ASSERT_EQ(perf.size(), 181u);
    EXPECT_EQ(0, std::memcmp(perf.data(), factory::kInitPerformance, 181));

    std::vector<unsigned char> patch = {'I', 'n', 'i', 't', ' ', 'P', 'r', 'o', 'g', 'r', 'a', 'm', ' ', ' ', ' ', 0};
    const std::vector<unsigned char> head = {0x0A, 0x0A, 0x0A, 0x0A, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C,
                                             0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C};
    patch.insert(patch.end(), head.begin(), head.end());
    patch.insert(patch.end(), 32, 0x00);
    patch.insert(patch.end(), 11, 0x7F);
    const std::vector<unsigned char> tail = {0x00, 0x04, 0x00, 0x07, 0x00, 0x05, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00};
    patch.insert(patch.end(), tail.begin(), tail.end());
    ASSERT_EQ(patch.size(), 90u);
    const std::vector<unsigned char> wave = {
        0x00, 0x00, 0x02, 0x00, 0x20, 0x32, 0x5B, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08, 0x0F, 0x5B, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x1E, 0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63, 0x00, 0x6E, 0x00, 0x1E,
        0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x04, 0x0A, 0x05, 0x00, 0x14, 0x06,
        0x00, 0x05, 0x00, 0x7F, 0x00, 0x00, 0x05, 0x00, 0x07, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00};
    ASSERT_EQ(wave.size(), 84u);
    for (int w = 0; w < 4; ++w)
        patch.insert(patch.end(), wave.begin(), wave.end());
    ASSERT_EQ(patch.size(), 426u);
    for (std::size_t i = 0; i < patch.size(); ++i)
        EXPECT_EQ(patch[i], factory::kInitPatch[i]) << "init patch byte " << i;
}

}  // namespace
