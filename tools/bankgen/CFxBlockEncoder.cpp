#include "CFxBlockEncoder.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Bit pieces of each slot, least significant first: "bN.a-b" is bits a..b of
// byte N of the 8-byte parameter block. Only the types the factory sounds use.
struct Layout {
    int firstType, lastType;
    const char* slots[14];
};

const Layout kLayouts[] = {
    {1, 9, {"b0.0-3,b6.5-7", "b0.4-7", "b1.0-3,b3.7", "b2.0-7,b7.5", "b5.4-7", "b4.0-6", "b3.0-6",
            "b5.0-3", "b1.4-7,b4.7", "", "", "b6.0-4", "b7.0-4", ""}},
    {10, 12, {"b0.0-6", "b1.0-3", "b2.0-4", "b3.0-7", "b4.0-7", "b5.0-4", "b6.0-4", "", "", "", "", "", "", ""}},
    {13, 14, {"b0.0-6", "b1.0-6", "b2.0-3", "b3.0-7", "b4.0-7", "b5.0-7", "", "", "", "", "", "", "", ""}},
    {15, 16, {"b0.0-3,b7.2-4", "b0.4-7", "b3.6-7,b5.0-2", "", "b1.4-7", "b2.0-7", "b6.0-7,b7.0-1",
              "b3.0-5", "", "", "b1.0-3", "b5.3-7", "", "b4.0-7"}},
    {17, 17, {"b0.0-3", "b1.0-7,b2.0-1", "b3.0-7", "b4.0-3", "b5.0-7,b6.0-1", "b7.0-7", "", "", "", "",
              "", "", "", ""}},
    {18, 20, {"b0.0-3,b7.5-7", "b0.4-7", "b1.0-3,b2.5", "", "b1.4-7", "b2.0-4", "b3.0-7,b6.5", "b4.0-7,b6.6",
              "b5.0-7", "b6.0-4", "b7.0-4", "", "", ""}},
    {21, 23, {"", "b6.7", "", "b0.0-7,b4.7", "b1.0-7,b5.7", "b2.0-7", "b3.0-3", "b3.4-7,b7.7", "b4.0-6",
              "b5.0-6", "b6.0-4", "b7.0-4", "", ""}},
    {24, 24, {"", "b6.7", "b0.0-7,b5.7", "b1.0-7,b7.7", "b2.0-7", "b4.4-7", "b7.0-4", "b3.0-6", "b4.0-3",
              "b5.0-4", "b6.0-6", "", "", ""}},
    {25, 27, {"b7.0-4", "b1.7", "", "b0.0-7", "b1.0-6", "b2.0-7", "b3.0-3", "b4.0-7", "b5.0-7",
              "b6.0-3,b3.4", "b6.4-7,b3.5", "", "", ""}},
    {28, 28, {"b0.0-3", "b1.0-6", "b2.0-4", "b3.0-6", "b4.0-6", "b5.0-4", "b6.0-4", "", "", "", "", "", "", ""}},
    {29, 30, {"b0.0-3", "b2.7", "b1.0-7", "b2.0-6", "b0.4-7", "b3.0-4", "b4.0-6", "b5.0-4", "b6.0-4",
              "b7.0-6", "b3.5-7,b4.7", "b5.5-7,b6.5-6", "", ""}},
    {31, 32, {"b0.0-4", "b1.7", "b1.0-6", "b2.0-7", "b5.4-7", "b3.0-4", "b4.0-6", "b5.0-3", "b6.0-4",
              "b7.0-7", "", "", "", ""}},
    {33, 33, {"b6.0-3", "b6.4", "b5.4-7", "", "b4.4-7", "b4.0-3", "b3.0-7", "b2.0-7", "b1.0-7", "b0.0-7",
              "", "", "", ""}},
    {34, 35, {"b0.0-3", "b0.4-7", "b1.0-4", "b2.0-7", "b3.0-3", "b3.4-7", "b4.0-4", "b5.0-4", "b6.0-4", "", "",
              "", "", ""}},
    {45, 45, {"b0.0-3", "b1.0-7,b2.0-1", "b3.0-7", "b4.0-6", "b5.0-7", "b6.0-6", "b7.0-7", "", "", "", "", "",
              "", ""}},
    {36, 36, {"b6.0-5", "b0.0-3,b1.7", "b1.0-6", "b4.0-3", "b2.0-3,b3.7", "b5.0-4", "b3.0-6", "b7.0-5",
              "b4.4-7,b5.5", "", "", "", "", ""}},
    {37, 38, {"b5.4-7,b6.5-6", "b0.0-7", "b1.0-6", "b2.0-7", "b5.0-3,b7.5-7", "b3.0-7,b1.7", "", "b6.7",
              "b4.0-7", "b6.0-4", "b7.0-4", "", "", ""}},
    {39, 40, {"b0.0-3", "b1.0-7,b2.0-1", "b3.0-7", "b4.0-6", "b5.0-7,b2.2-3", "b6.0-6", "b7.0-6", "", "",
              "", "", "", "", ""}},
    {41, 42, {"b0.0-3", "b1.0-7,b2.0-1", "b3.0-7", "b4.0-7", "b5.0-7", "b6.0-6", "b7.0-7", "", "", "", "", "",
              "", ""}},
    {43, 44, {"b0.0-3", "b1.0-7,b2.0-1", "b3.0-7", "b4.0-7", "b5.0-7", "b6.0-7", "b7.0-7", "", "", "", "", "",
              "", ""}},
    {46, 46, {"b0.0-3", "b1.0-7,b2.0-1", "b3.0-7", "", "b6.0-3", "b6.4-7", "b4.0-7", "b5.0-7", "", "", "", "",
              "", ""}},
};

const Layout* LayoutOf(int type)
{
    for (const Layout& l : kLayouts)
        if (type >= l.firstType && type <= l.lastType)
            return &l;
    return nullptr;
}

// ORs the low bits of `value` into the pieces of one slot.
void PackSlot(unsigned char* block, const char* pieces, int value)
{
    int shift = 0;
    for (const char* p = pieces; *p;) {
        int byte = 0, lo = 0, hi = 0, used = 0;
        if (std::sscanf(p, "b%d.%d-%d%n", &byte, &lo, &hi, &used) != 3)
            if (std::sscanf(p, "b%d.%d%n", &byte, &lo, &used) == 2)
                hi = lo;
        const int width = hi - lo + 1;
        const unsigned bits = (static_cast<unsigned>(value) >> shift) & ((1u << width) - 1u);
        block[byte] = static_cast<unsigned char>(block[byte] | (bits << lo));
        shift += width;
        p += used;
        if (*p == ',')
            ++p;
    }
}

void PackUnit(unsigned char* block, const FxUnit& unit)
{
    if (unit.type == 0)
        return;
    const Layout* layout = LayoutOf(unit.type);
    if (!layout)
        throw std::runtime_error("no effect layout for type " + std::to_string(unit.type));
    for (int s = 0; s < 14; ++s) {
        if (layout->slots[s][0] == '\0') {
            if (unit.slots[static_cast<std::size_t>(s)] != 0)
                throw std::runtime_error("value in a slot the layout of type " + std::to_string(unit.type) + " lacks");
            continue;
        }
        PackSlot(block, layout->slots[s], unit.slots[static_cast<std::size_t>(s)]);
    }
}

}  // namespace

bool CFxBlockEncoder::HasLayout(int type)
{
    return type == 0 || LayoutOf(type) != nullptr;
}

CFxBlockEncoder::Block CFxBlockEncoder::Encode(const FxSetup& s)
{
    Block b{};
    int code1 = s.fx1.type + 2, code2 = s.fx2.type + 2;
    bool extended = false;
    // Codes from 50 on do not fit six bits: they are stored as 2 with the rest
    // in the low nibble of the unit's first parameter byte.
    if (code1 >= 50) {
        extended = true;
        b[5] = static_cast<unsigned char>((code1 - 1) & 15);
        code1 = 2;
    }
    if (code2 >= 50) {
        extended = true;
        b[13] = static_cast<unsigned char>((code2 - 1) & 15);
        code2 = 2;
    }
    b[0] = static_cast<unsigned char>(s.routing * 128 | (s.mix3Amount < 0 ? 64 : 0) | (code1 & 63));
    b[1] = static_cast<unsigned char>((extended ? 128 : 0) | (s.mix4Amount < 0 ? 64 : 0) | (code2 & 63));
    b[2] = static_cast<unsigned char>((s.mix3Level & 15) | (s.mix4Level & 15) << 4);
    b[3] = static_cast<unsigned char>((s.mix3Source & 15) | (s.mix4Source & 15) << 4);
    b[4] = static_cast<unsigned char>((s.mix3Amount & 15) | (s.mix4Amount & 15) << 4);
    PackUnit(b.data() + 5, s.fx1);
    PackUnit(b.data() + 13, s.fx2);
    return b;
}
