// The slot map checked against the effect-block layouts: for every effect type
// each slot that the type's 8-byte block decodes feeds the DSP parameter given
// beside its bits, and a slot the layout does not decode feeds nothing.
#include "engine/CVpEffectSlotMap.h"

#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {

struct SlotFeed {
    int slot;
    int dsp;  // -1: decoded, kept in the record, fed to nothing
};

struct Layout {
    int firstType;
    int lastType;
    std::vector<SlotFeed> slots;
};

// The block layouts, one entry per group of types that share one; the comment
// gives the bits (least significant first) and the width of each slot.
const std::vector<Layout>& Layouts()
{
    static const std::vector<Layout> layouts = {
        {1, 9, {
            { 0,   3},  // b0.0-3, b6.5-7, 7
            { 1,   4},  // b0.4-7, 4
            { 2,   5},  // b1.0-3, b3.7, 5 signed
            { 3,  20},  // b2.0-7, b7.5, 9
            { 4,  22},  // b5.4-7, 4
            { 5,  21},  // b4.0-6, 7
            { 6,  23},  // b3.0-6, 7
            { 7,  -1},  // b5.0-3, 4
            { 8,  -1},  // b1.4-7, b4.7, 5 signed
            {11,  24},  // b6.0-4, 5 signed
            {12,  25},  // b7.0-4, 5 signed
        }},
        {10, 12, {
            { 0,   3},  // b0.0-6, 7
            { 1,   4},  // b1.0-3, 4
            { 2,   5},  // b2.0-4, 5 signed
            { 3,  20},  // b3.0-7, 8
            { 4,  21},  // b4.0-7, 8
            { 5,  22},  // b5.0-4, 5 signed
            { 6,  23},  // b6.0-4, 5 signed
        }},
        {13, 14, {
            { 0,   3},  // b0.0-6, 7
            { 1,  22},  // b1.0-6, 7
            { 2,   8},  // b2.0-3, 4
            { 3,  23},  // b3.0-7, 8
            { 4,  20},  // b4.0-7, 8
            { 5,  21},  // b5.0-7, 8
        }},
        {15, 16, {
            { 0,  20},  // b0.0-3, b7.2-4, 7
            { 1,   8},  // b0.4-7, 4
            { 2,   9},  // b3.6-7, b5.0-2, 5 signed
            { 4,  16},  // b1.4-7, 4
            { 5,  17},  // b2.0-7, 8 signed
            { 6,  23},  // b6.0-7, b7.0-1, 10
            { 7,  25},  // b3.0-5, 6
            {10,  12},  // b1.0-3, 4
            {11,  13},  // b5.3-7, 5 signed
            {13,  26},  // b4.0-7, 8 signed
        }},
        {17, 17, {
            { 0,  21},  // b0.0-3, 4
            { 1,  23},  // b1.0-7, b2.0-1, 10
            { 2,  26},  // b3.0-7, 8 signed
            { 3,  22},  // b4.0-3, 4
            { 4,  24},  // b5.0-7, b6.0-1, 10
            { 5,  27},  // b7.0-7, 8 signed
        }},
        {18, 20, {
            { 0,  20},  // b0.0-3, b7.5-7, 7
            { 1,   8},  // b0.4-7, 4
            { 2,   9},  // b1.0-3, b2.5, 5 signed
            { 4,  12},  // b1.4-7, 4
            { 5,  13},  // b2.0-4, 5 signed
            { 6,  21},  // b3.0-7, b6.5, 9
            { 7,  22},  // b4.0-7, b6.6, 9
            { 8,  23},  // b5.0-7, 8 signed
            { 9,  24},  // b6.0-4, 5 signed
            {10,  25},  // b7.0-4, 5 signed
        }},
        {21, 23, {
            { 1,  21},  // b6.7, 1
            { 3,  22},  // b0.0-7, b4.7, 9
            { 4,  24},  // b1.0-7, b5.7, 9
            { 5,  25},  // b2.0-7, 8
            { 6,   8},  // b3.0-3, 4
            { 7,   9},  // b3.4-7, b7.7, 5 signed
            { 8,  26},  // b4.0-6, 7
            { 9,  27},  // b5.0-6, 7 signed
            {10,  29},  // b6.0-4, 5 signed
            {11,  30},  // b7.0-4, 5 signed
        }},
        {24, 24, {
            { 1,  20},  // b6.7, 1
            { 2,  21},  // b0.0-7, b5.7, 9
            { 3,  22},  // b1.0-7, b7.7, 9
            { 4,  23},  // b2.0-7, 8
            { 5,   8},  // b4.4-7, 4
            { 6,   9},  // b7.0-4, 5 signed
            { 7,  24},  // b3.0-6, 7
            { 8,  12},  // b4.0-3, 4
            { 9,  13},  // b5.0-4, 5 signed
            {10,  25},  // b6.0-6, 7
        }},
        {25, 27, {
            { 0,  24},  // b7.0-4, 5 signed
            { 1,  21},  // b1.7, 1
            { 3,  20},  // b0.0-7, 8
            { 4,  22},  // b1.0-6, 7
            { 5,  23},  // b2.0-7, 8
            { 6,   8},  // b3.0-3, 4
            { 7,   9},  // b4.0-7, 8 signed
            { 8,  25},  // b5.0-7, 8 signed
            { 9,  26},  // b6.0-3, b3.4, 5 signed
            {10,  27},  // b6.4-7, b3.5, 5 signed
        }},
        {28, 28, {
            { 0,  20},  // b0.0-3, 4
            { 1,  21},  // b1.0-6, 7
            { 2,  22},  // b2.0-4, 5
            { 3,  23},  // b3.0-6, 7
            { 4,  24},  // b4.0-6, 7
            { 5,  25},  // b5.0-4, 5 signed
            { 6,  26},  // b6.0-4, 5 signed
        }},
        {29, 30, {
            { 0,  20},  // b0.0-3, 4
            { 1,  21},  // b2.7, 1
            { 2,  22},  // b1.0-7, 8
            { 3,  23},  // b2.0-6, 7
            { 4,   8},  // b0.4-7, 4
            { 5,   9},  // b3.0-4, 5 signed
            { 6,  24},  // b4.0-6, 7
            { 7,  26},  // b5.0-4, 5 signed
            { 8,  27},  // b6.0-4, 5 signed
            { 9,  25},  // b7.0-6, 7
            {10,  12},  // b3.5-7, b4.7, 4
            {11,  13},  // b5.5-7, b6.5-6, 5 signed
        }},
        {31, 32, {
            { 0,  20},  // b0.0-4, 5 signed
            { 1,  21},  // b1.7, 1
            { 2,  22},  // b1.0-6, 7
            { 3,  23},  // b2.0-7, 8
            { 4,   8},  // b5.4-7, 4
            { 5,   9},  // b3.0-4, 5 signed
            { 6,  24},  // b4.0-6, 7
            { 7,  12},  // b5.0-3, 4
            { 8,  13},  // b6.0-4, 5 signed
            { 9,  25},  // b7.0-7, 8 signed
        }},
        {33, 33, {
            { 0,  20},  // b6.0-3, 4
            { 1,  21},  // b6.4, 1
            { 2,  22},  // b5.4-7, 4
            { 4,  23},  // b4.4-7, 4
            { 5,   8},  // b4.0-3, 4
            { 6,  24},  // b3.0-7, 8
            { 7,  25},  // b2.0-7, 8
            { 8,  -1},  // b1.0-7, 8
            { 9,  -1},  // b0.0-7, 8
        }},
        {34, 35, {
            { 0,  20},  // b0.0-3, 4
            { 1,   8},  // b0.4-7, 4
            { 2,   9},  // b1.0-4, 5 signed
            { 3,  21},  // b2.0-7, 8
            { 4,  22},  // b3.0-3, 4
            { 5,  12},  // b3.4-7, 4
            { 6,  13},  // b4.0-4, 5 signed
            { 7,  23},  // b5.0-4, 5 signed
            { 8,  24},  // b6.0-4, 5 signed
        }},
        {36, 36, {
            { 0,  25},  // b6.0-5, 6
            { 1,  26},  // b0.0-3, b1.7, 5 signed
            { 2,  22},  // b1.0-6, 7
            { 3,   8},  // b4.0-3, 4
            { 4,   9},  // b2.0-3, b3.7, 5 signed
            { 5,  23},  // b5.0-4, 5 signed
            { 6,  24},  // b3.0-6, 7
            { 7,  20},  // b7.0-5, 6
            { 8,  21},  // b4.4-7, b5.5, 5 signed
        }},
        {37, 38, {
            { 0,  20},  // b5.4-7, b6.5-6, 6
            { 1,  21},  // b0.0-7, 8
            { 2,  22},  // b1.0-6, 7
            { 3,  23},  // b2.0-7, 8 signed
            { 4,  24},  // b5.0-3, b7.5-7, 7
            { 5,  25},  // b3.0-7, b1.7, 9
            { 7,  26},  // b6.7, 1
            { 8,  27},  // b4.0-7, 8 signed
            { 9,  28},  // b6.0-4, 5 signed
            {10,  29},  // b7.0-4, 5 signed
        }},
        {39, 40, {
            { 0,  20},  // b0.0-3, 4
            { 1,  21},  // b1.0-7, b2.0-1, 10
            { 2,  22},  // b3.0-7, 8 signed
            { 3,  23},  // b4.0-6, 7
            { 4,  24},  // b5.0-7, b2.2-3, 10
            { 5,  25},  // b6.0-6, 7
            { 6,  26},  // b7.0-6, 7
        }},
        {41, 42, {
            { 0,  20},  // b0.0-3, 4
            { 1,  22},  // b1.0-7, b2.0-1, 10
            { 2,  23},  // b3.0-7, 8 signed
            { 3,  24},  // b4.0-7, 8
            { 4,  25},  // b5.0-7, 8
            { 5,  26},  // b6.0-6, 7
            { 6,  28},  // b7.0-7, 8 signed
        }},
        {43, 44, {
            { 0,  20},  // b0.0-3, 4
            { 1,  21},  // b1.0-7, b2.0-1, 10
            { 2,  22},  // b3.0-7, 8 signed
            { 3,  23},  // b4.0-7, 8
            { 4,  24},  // b5.0-7, 8
            { 5,  25},  // b6.0-7, 8
            { 6,  26},  // b7.0-7, 8
        }},
        {45, 45, {
            { 0,  20},  // b0.0-3, 4
            { 1,  21},  // b1.0-7, b2.0-1, 10
            { 2,  22},  // b3.0-7, 8 signed
            { 3,  23},  // b4.0-6, 7
            { 4,  24},  // b5.0-7, 8
            { 5,  25},  // b6.0-6, 7
            { 6,  26},  // b7.0-7, 8 signed
        }},
        {46, 46, {
            { 0,  20},  // b0.0-3, 4
            { 1,  21},  // b1.0-7, b2.0-1, 10
            { 2,  22},  // b3.0-7, 8 signed
            { 4,  23},  // b6.0-3, 4
            { 5,   8},  // b6.4-7, 4
            { 6,  24},  // b4.0-7, 8
            { 7,  25},  // b5.0-7, 8
        }},
        {47, 47, {
            { 0,   3},  // b0.0-7, 8
            { 1,   4},  // b1.0-7, 8
            { 2,   5},  // b2.0-7, 8 signed
            { 3,  22},  // b3.0-7, 8
            { 4,  20},  // b4.0-7, b6.0, 9
            { 5,  21},  // b5.0-7, b7.0, 9
        }},
        {48, 48, {
            { 0,  20},  // b0.4-7, 4
            { 1,   8},  // b1.0-3, 4
            { 2,   9},  // b1.4-7, b4.5, 5 signed
            { 3,  24},  // b2.0-3, b4.6, 5 signed
            { 4,  25},  // b3.0-6, 7
            { 5,  12},  // b2.4-7, 4
            { 6,  13},  // b4.0-4, 5 signed
            { 7,  22},  // b5.0-7, b3.7, 9
            { 8,  21},  // b6.0-7, b4.7, 9
            { 9,  23},  // b7.0-7, 8
        }},
        {49, 49, {
            { 0,  20},  // b1.0-4, 5
            { 1,  21},  // b2.0-6, 7
            { 2,  22},  // b3.0-6, 7
            { 3,  23},  // b4.0-6, 7
            { 4,  24},  // b5.0-6, 7
            { 5,  25},  // b6.0-6, 7
        }},
        {50, 53, {
            { 0,  20},  // b0.4-5, 2
            { 1,  21},  // b1.0-6, 7
            { 2,  22},  // b0.6-7, 2
            { 3,  23},  // b2.0-6, 7
            { 4,  24},  // b3.0-3, 4
            { 5,   8},  // b3.4-7, 4
            { 6,   9},  // b4.0-4, 5 signed
        }},
        {54, 55, {
            { 0,  20},  // b3.4-5, 2
            { 1,  21},  // b2.0-6, 7
            { 2,  22},  // b3.6-7, 2
            { 3,  23},  // b1.0-6, 7
            { 4,  24},  // b0.4-7, 4
            { 5,   8},  // b3.0-3, 4
            { 6,   9},  // b4.0-3, b2.7, 5 signed
            { 7,  25},  // b4.4-7, 4
            { 8,  26},  // b5.0-7, b6.7, b7.7, 10
            { 9,  27},  // b6.0-6, 7
            {10,  28},  // b7.0-6, 7
        }},
    };
    return layouts;
}

// DSP parameter of (type, slot) per the layouts; -1 where no layout lists it.
int LayoutFeed(int type, int slot)
{
    for (const Layout& layout : Layouts()) {
        if (type < layout.firstType || type > layout.lastType) {
            continue;
        }
        for (const SlotFeed& feed : layout.slots) {
            if (feed.slot == slot) {
                return feed.dsp;
            }
        }
    }
    return -1;
}

bool LayoutDecodes(int type, int slot)
{
    for (const Layout& layout : Layouts()) {
        if (type >= layout.firstType && type <= layout.lastType) {
            for (const SlotFeed& feed : layout.slots) {
                if (feed.slot == slot) {
                    return true;
                }
            }
        }
    }
    return false;
}

TEST(CVpEffectSlotMapTest, TranscriptionCoversEveryTypeOnce)
{
    std::vector<int> seen(CVpEffectSlotMap::kEffectTypes, 0);
    for (const Layout& layout : Layouts()) {
        for (int t = layout.firstType; t <= layout.lastType; ++t) {
            ++seen[t];
        }
    }
    EXPECT_EQ(seen[0], 0);  // "No Effect" has no layout
    for (int t = 1; t < CVpEffectSlotMap::kEffectTypes; ++t) {
        EXPECT_EQ(seen[t], 1) << "type " << t;
    }
}

TEST(CVpEffectSlotMapTest, EverySlotOfEveryTypeMatchesItsLayout)
{
    for (int type = 0; type < CVpEffectSlotMap::kEffectTypes; ++type) {
        for (int slot = 0; slot < CVpEffectSlotMap::kSlots; ++slot) {
            EXPECT_EQ(CVpEffectSlotMap::MapEffectParamId(type, slot), LayoutFeed(type, slot))
                << "type " << type << " slot " << slot;
        }
    }
}

// The codec packs and unpacks the blocks by its own layout tables; the map must
// send each slot those tables decode to the parameter they name beside it, and
// nothing from a slot they leave out.
TEST(CVpEffectSlotMapTest, MapAgreesWithTheCodecLayouts)
{
    for (int type = 0; type < CVpEffectSlotMap::kEffectTypes; ++type) {
        const int layoutIndex = FxBlockLayoutOfType[type];
        const FxBlockLayout* layout = layoutIndex >= 0 ? &FxBlockLayouts[layoutIndex] : nullptr;
        EXPECT_EQ(layout == nullptr, type == 0) << "type " << type;
        if (layout != nullptr) {
            EXPECT_LE(layout->firstType, type);
            EXPECT_GE(layout->lastType, type);
        }
        for (int slot = 0; slot < CVpEffectSlotMap::kSlots; ++slot) {
            int fed = -1;
            for (int f = 0; layout != nullptr && f < layout->fieldCount; ++f) {
                if (layout->fields[f].slot == slot) {
                    fed = layout->fields[f].dspParam;
                }
            }
            EXPECT_EQ(CVpEffectSlotMap::MapEffectParamId(type, slot), fed) << "type " << type << " slot " << slot;
        }
    }
}

TEST(CVpEffectSlotMapTest, OnlyFourKindsOfDecodedSlotStayInTheRecord)
{
    std::set<std::pair<int, int>> kept;
    for (int type = 0; type < CVpEffectSlotMap::kEffectTypes; ++type) {
        for (int slot = 0; slot < CVpEffectSlotMap::kSlots; ++slot) {
            if (LayoutDecodes(type, slot) && CVpEffectSlotMap::MapEffectParamId(type, slot) < 0) {
                kept.insert({type, slot});
            }
        }
    }
    std::set<std::pair<int, int>> expected = {{33, 8}, {33, 9}};
    for (int type = 1; type <= 9; ++type) {
        expected.insert({type, 7});
        expected.insert({type, 8});
    }
    EXPECT_EQ(kept, expected);
}

// Two slots feeding one parameter would make the later slot silently win, and
// an id between the modulation pairs or beyond the effect's table is no parameter.
TEST(CVpEffectSlotMapTest, MappedIdsAreDistinctParameterIdsPerType)
{
    const std::set<int> sectionIds = {3, 4, 5, 8, 9, 12, 13, 16, 17};
    for (int type = 0; type < CVpEffectSlotMap::kEffectTypes; ++type) {
        std::set<int> ids;
        for (int slot = 0; slot < CVpEffectSlotMap::kSlots; ++slot) {
            const int id = CVpEffectSlotMap::MapEffectParamId(type, slot);
            if (id < 0) {
                continue;
            }
            EXPECT_TRUE(sectionIds.count(id) == 1 || (id >= 20 && id < 32)) << "type " << type << " id " << id;
            EXPECT_TRUE(ids.insert(id).second) << "type " << type << " feeds " << id << " twice";
        }
    }
}

TEST(CVpEffectSlotMapTest, AnswersOfNamedCases)
{
    struct Case {
        int type, slot, id;
    };
    const Case cases[] = {
        {0, 0, -1},   {0, 13, -1},  {1, 13, -1},  {55, 10, 28}, {9, 7, -1},   {9, 8, -1},
        {9, 11, 24},  {33, 8, -1},  {33, 9, -1},  {47, 0, 3},   {15, 13, 26}, {21, 0, -1},
        // outside the table, both arguments taken as unsigned
        {56, 0, -1},  {57, 3, -1},  {63, 0, -1},  {-1, 0, -1},  {INT_MIN, 0, -1}, {INT_MAX, 0, -1},
        {1, 14, -1},  {1, -1, -1},  {1, INT_MIN, -1}, {1, INT_MAX, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CVpEffectSlotMap::MapEffectParamId(c.type, c.slot), c.id) << "type " << c.type << " slot " << c.slot;
    }
}

TEST(CVpEffectSlotMapTest, TypeNineFeedsNineSlots)
{
    std::vector<int> fed;
    for (int slot = 0; slot < CVpEffectSlotMap::kSlots; ++slot) {
        if (CVpEffectSlotMap::MapEffectParamId(9, slot) >= 0) {
            fed.push_back(slot);
        }
    }
    EXPECT_EQ(fed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 11, 12}));
}

}  // namespace
