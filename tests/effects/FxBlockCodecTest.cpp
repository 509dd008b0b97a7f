// The 21-byte effect block: the published decode and encode examples, the
// FX2 restriction, and encode -> decode -> encode for every pair of types.
#include "effects/FxBlockCodec.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using Block = std::array<std::uint8_t, kFxBlockBytes>;

FxSettings Empty()
{
    FxSettings s;
    std::memset(&s, 0, sizeof s);
    s.fx1Code = s.fx2Code = 2;
    return s;
}

Block Encode(const FxSettings& s)
{
    Block b;
    EncodeFxBlock(b.data(), s);
    return b;
}

FxSettings Decode(const Block& b)
{
    FxSettings s;
    std::memset(&s, 0x5A, sizeof s);  // every field must be written
    DecodeFxBlock(b.data(), s);
    return s;
}

TEST(FxBlockCodec, DecodesTheHeaderExample)
{
    Block b{};
    const std::uint8_t head[5] = {0xC3, 0x45, 0x21, 0x43, 0x65};
    std::memcpy(b.data(), head, 5);
    const FxSettings s = Decode(b);
    EXPECT_EQ(s.routing, 1);
    EXPECT_EQ(s.fx1Code, 3);
    EXPECT_EQ(s.fx2Code, 5);
    EXPECT_EQ(s.mix3Level, 1);
    EXPECT_EQ(s.mix4Level, 2);
    EXPECT_EQ(s.mix3Source, 3);
    EXPECT_EQ(s.mix4Source, 4);
    EXPECT_EQ(s.mix3Amount, -11);
    EXPECT_EQ(s.mix4Amount, -10);
    EXPECT_EQ(s.extension, 0);
}

TEST(FxBlockCodec, ExtendedCodesUseTheNibble)
{
    struct Case {
        int code;
        int nibble;
    };
    for (const Case c : {Case{50, 1}, Case{57, 8}, Case{63, 14}}) {
        FxSettings s = Empty();
        s.fx1Code = c.code;
        const Block b = Encode(s);
        EXPECT_EQ(b[0] & 63, 2) << c.code;
        EXPECT_EQ(b[1] >> 7, 1) << c.code;
        EXPECT_EQ(b[5] & 15, c.nibble) << c.code;
        const FxSettings d = Decode(b);
        EXPECT_EQ(d.fx1Code, c.code);
        EXPECT_EQ(d.extension, 1);
        if (c.code == 63) {
            for (int v : d.fx1Slots)
                EXPECT_EQ(v, 0);
        }
    }
}

TEST(FxBlockCodec, ExtensionFlagWithAStoredCodeKeepsTheCode)
{
    Block b{};
    b[0] = 3;     // FX1 type 1, not code 2
    b[1] = 0x80;  // extension flag
    b[5] = 0x07;  // read as FX1's parameter data only
    const FxSettings s = Decode(b);
    EXPECT_EQ(s.fx1Code, 3);
    EXPECT_EQ(s.fx1Slots[0], 7);  // slot 0 of the reverbs is b0.0-3, b6.5-7
}

TEST(FxBlockCodec, Fx2IsNoEffectBehindTheVocoderDelays)
{
    for (auto [fx1, fx2] : {std::pair{54, 10}, std::pair{10, 55}, std::pair{55, 1}}) {
        FxSettings s = Empty();
        s.fx1Code = fx1 + 2;
        s.fx2Code = fx2 + 2;
        for (int& v : s.fx2Slots)
            v = 3;
        const FxSettings d = Decode(Encode(s));
        EXPECT_EQ(d.fx1Code, fx1 + 2);
        EXPECT_EQ(d.fx2Code, 2) << fx1 << "/" << fx2;
        for (int v : d.fx2Slots)
            EXPECT_EQ(v, 0);
    }
}

// Encode examples of the layouts: (type, slot, value) -> expected bytes of
// the 8-byte parameter block (mask, value).
TEST(FxBlockCodec, LayoutEncodeExamples)
{
    struct Bits {
        int byte;
        std::uint8_t mask;
        std::uint8_t value;
    };
    struct Case {
        int type;
        int slot;
        int value;
        std::array<Bits, 3> bits;
    };
    const Case cases[] = {
        {1, 3, 400, {{{2, 0xFF, 0x90}, {7, 0x20, 0x20}, {0, 0, 0}}}},
        {15, 2, -3, {{{3, 0x40, 0x40}, {3, 0x80, 0x00}, {5, 0x07, 0x07}}}},
        {17, 1, 1000, {{{1, 0xFF, 0xE8}, {2, 0x03, 0x03}, {0, 0, 0}}}},
        {54, 8, 700, {{{5, 0xFF, 0xBC}, {6, 0x80, 0x00}, {7, 0x80, 0x80}}}},
        {10, 0, 200, {{{0, 0xFF, 72}, {0, 0, 0}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        FxSettings s = Empty();
        s.fx1Code = c.type + 2;
        s.fx1Slots[c.slot] = c.value;
        Block b{};
        EncodeFxParams(b.data(), s, 0, s.fx1Code);
        for (const Bits& bit : c.bits)
            EXPECT_EQ(b[5 + bit.byte] & bit.mask, bit.value) << c.type << " slot " << c.slot << " byte " << bit.byte;
    }
}

// Random in-range values for every field of a layout.
void Fill(std::mt19937& rng, int code, int* slots)
{
    const FxBlockLayout* layout = FxBlockLayoutOfCode(code);
    if (layout == nullptr)
        return;
    for (int f = 0; f < layout->fieldCount; ++f) {
        const FxSlotField& field = layout->fields[f];
        const int lo = field.isSigned ? -(1 << (field.width - 1)) : 0;
        const int hi = field.isSigned ? (1 << (field.width - 1)) - 1 : (1 << field.width) - 1;
        slots[field.slot] = std::uniform_int_distribution<int>(lo, hi)(rng);
    }
}

TEST(FxBlockCodec, EveryPairOfTypesRoundTrips)
{
    std::mt19937 rng(1234);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int fx1 = 0; fx1 < kFxEffectTypes; ++fx1) {
        const int lastFx2 = fx1 >= 54 ? 0 : 53;
        for (int fx2 = 0; fx2 <= lastFx2; ++fx2) {
            for (int round = 0; round < 3; ++round) {
                FxSettings s = Empty();
                s.routing = pick(0, 1);
                s.fx1Code = fx1 + 2;
                s.fx2Code = fx2 + 2;
                s.mix3Level = pick(0, 11);
                s.mix4Level = pick(0, 11);
                s.mix3Source = pick(0, 14);
                s.mix4Source = pick(0, 14);
                s.mix3Amount = pick(-16, 15);
                s.mix4Amount = pick(-16, 15);
                Fill(rng, s.fx1Code, s.fx1Slots);
                Fill(rng, s.fx2Code, s.fx2Slots);
                const Block first = Encode(s);
                const FxSettings decoded = Decode(first);
                ASSERT_EQ(Encode(decoded), first) << fx1 << "/" << fx2;
                // The decoded settings are the ones encoded (the flag is derived).
                FxSettings expected = s;
                expected.extension = (fx1 >= 48 || fx2 >= 48) ? 1 : 0;
                ASSERT_EQ(std::memcmp(&decoded, &expected, sizeof expected), 0) << fx1 << "/" << fx2;
            }
        }
    }
}

TEST(FxBlockCodec, WideValuesStayInTheirFields)
{
    // Out-of-range values keep their low bits and touch no other field.
    for (int type = 1; type < kFxEffectTypes; ++type) {
        const FxBlockLayout* layout = FxBlockLayoutOfCode(type + 2);
        ASSERT_NE(layout, nullptr);
        Block all{};
        for (int f = 0; f < layout->fieldCount; ++f) {
            FxSettings s = Empty();
            s.fx1Code = type + 2;
            s.fx1Slots[layout->fields[f].slot] = -1;  // all ones
            Block one{};
            EncodeFxParams(one.data(), s, 0, s.fx1Code);
            int bits = 0;
            for (int i = 5; i < 13; ++i) {
                EXPECT_EQ(one[i] & all[i], 0) << "type " << type << " overlapping field " << f;
                all[i] |= one[i];
                bits += __builtin_popcount(one[i]);
            }
            EXPECT_EQ(bits, layout->fields[f].width) << type;
        }
        if (type >= 48) {
            EXPECT_EQ(all[5] & 15, 0) << "the extension nibble is no field of type " << type;
        }
    }
}

TEST(FxBlockCodec, CodesWithoutAType)
{
    for (int code : {0, 1, 58, 63}) {
        Block b{};
        b[0] = static_cast<std::uint8_t>(code);
        for (int i = 5; i < 21; ++i)
            b[i] = 0xFF;
        const FxSettings s = Decode(b);
        for (int v : s.fx1Slots)
            EXPECT_EQ(v, 0) << code;
        if (code >= 56) {
            EXPECT_EQ(s.fx2Code, 2) << code;  // codes from 56 on restrict FX2
        }
        EXPECT_EQ(FxBlockLayoutOfCode(code), nullptr);
    }
}

}  // namespace

// The limit a slot's field sets: its width and sign; slots without a field
// and codes without a layout keep the value.
TEST(FxBlockCodec, ClampToFxSlotKeepsWhatTheFieldHolds)
{
    const int delayChorus = 41 + 2;
    EXPECT_EQ(ClampToFxSlot(delayChorus, 3, 300), 255);   // 8 bits
    EXPECT_EQ(ClampToFxSlot(delayChorus, 3, -1), 0);
    EXPECT_EQ(ClampToFxSlot(delayChorus, 3, 200), 200);
    EXPECT_EQ(ClampToFxSlot(delayChorus, 1, 500), 500);   // 10 bits
    EXPECT_EQ(ClampToFxSlot(delayChorus, 2, -200), -128); // signed 8 bits
    EXPECT_EQ(ClampToFxSlot(delayChorus, 2, 200), 127);
    EXPECT_EQ(ClampToFxSlot(delayChorus, 9, 999), 999);   // no field
    EXPECT_EQ(ClampToFxSlot(2, 3, 999), 999);             // No Effect
    // What the clamp lets through survives encoding.
    FxSettings s{};
    s.fx1Code = delayChorus;
    s.fx1Slots[3] = ClampToFxSlot(delayChorus, 3, 300);
    std::uint8_t block[kFxBlockBytes] = {};
    EncodeFxParams(block, s, 0, delayChorus);
    FxSettings back{};
    DecodeFxParams(block, back, 0, delayChorus);
    EXPECT_EQ(back.fx1Slots[3], 255);
}
