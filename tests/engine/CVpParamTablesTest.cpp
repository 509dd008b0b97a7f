// Parameter access: each record kind's table checked field by field against a
// transcription of the record layouts written here (offset, width, sign,
// special cases), the step encoding, the address getters over a stand-in
// memory, and bad data run through every getter and setter.
#include "engine/CVpParamTables.h"

#include "engine/CVpDerivedFields.h"
#include "engine/CVpRecordResolver.h"
#include "engine/VpRecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kBad = 0xFFFF;

enum class Form { U8, S8, BE16, Bit7, Low7 };

struct FieldSpec {
    int index;
    int offset;
    Form form;
};

int Decode(const unsigned char* r, const FieldSpec& f)
{
    const unsigned char b = r[f.offset];
    switch (f.form) {
    case Form::U8:
        return b;
    case Form::S8:
        return b >= 128 ? b - 256 : b;
    case Form::BE16:
        return b * 256 + r[f.offset + 1];
    case Form::Bit7:
        return b >> 7;
    case Form::Low7:
        return b & 0x7F;
    }
    return -12345;
}

void Store(unsigned char* r, const FieldSpec& f, int value)
{
    const unsigned v = static_cast<unsigned>(value);
    switch (f.form) {
    case Form::U8:
    case Form::S8:
        r[f.offset] = static_cast<unsigned char>(v & 0xFF);
        break;
    case Form::BE16:
        r[f.offset] = static_cast<unsigned char>((v >> 8) & 0xFF);
        r[f.offset + 1] = static_cast<unsigned char>(v & 0xFF);
        break;
    case Form::Bit7:
        r[f.offset] = static_cast<unsigned char>((r[f.offset] & 0x7F) | (value != 0 ? 0x80 : 0));
        break;
    case Form::Low7:
        r[f.offset] = static_cast<unsigned char>((r[f.offset] & 0x80) | (v & 0x7F));
        break;
    }
}

Bytes RandomBytes(std::mt19937& rng, std::size_t size)
{
    Bytes b(size);
    for (auto& x : b) {
        x = static_cast<unsigned char>(rng() & 0xFF);
    }
    return b;
}

const unsigned char kProbeBytes[] = {0x00, 0x01, 0x63, 0x7F, 0x80, 0xC5, 0xFF};
const int kProbeValues[] = {0, 1, 99, 127, 128, 255, 0x134, -1, -128, -300, INT_MIN, INT_MAX};

// ---- Transcriptions of the layouts ---------------------------------------

std::vector<FieldSpec> PartFields()
{
    const std::set<int> isSigned = {1, 3, 9, 10, 14, 15};
    std::vector<FieldSpec> fields;
    for (int i = 1; i <= 15; ++i) {
        fields.push_back({i, i, isSigned.count(i) ? Form::S8 : Form::U8});
    }
    fields.push_back({16, 16, Form::BE16});
    return fields;
}

struct PatchSpec {
    FieldSpec field;
    std::vector<int> segments;
};

std::vector<PatchSpec> PatchFields()
{
    const Form U = Form::U8;
    const Form S = Form::S8;
    return {
        {{0, 16, U}, {1}},      {{1, 17, U}, {2}},      {{2, 18, U}, {3}},      {{3, 19, U}, {4}},
        {{4, 66, U}, {1}},      {{5, 67, U}, {1, 2}},   {{6, 68, U}, {2, 3}},   {{7, 69, U}, {3, 4}},
        {{8, 70, U}, {4}},      {{9, 71, U}, {1}},      {{10, 72, U}, {1, 2}},  {{11, 73, U}, {2, 3}},
        {{12, 74, U}, {3, 4}},  {{13, 75, U}, {4}},     {{14, 76, U}, {}},      {{15, 77, U}, {}},
        {{16, 78, U}, {}},      {{17, 79, S}, {}},      {{18, 80, U}, {}},      {{19, 81, S}, {}},
        {{20, 82, U}, {}},      {{21, 83, S}, {}},      {{22, 84, U}, {}},      {{23, 85, S}, {}},
        {{24, 86, S}, {}},      {{25, 87, U}, {}},
    };
}

// Wave parameters with a plain field: the byte rule of the wave layout and the
// getters' list of signed indices. 2 and 3 are special and checked apart.
std::vector<FieldSpec> WaveFields()
{
    std::set<int> isSigned = {0, 1, 4, 32, 41, 42, 68, 69, 70, 72, 73, 74};
    for (int i = 10; i <= 13; ++i) isSigned.insert(i);
    for (int i = 19; i <= 22; ++i) isSigned.insert(i);
    for (int i = 44; i <= 65; ++i) isSigned.insert(i);
    std::vector<FieldSpec> fields;
    for (int p = 0; p < 75; ++p) {
        int byte = -1;
        if (p == 0 || p == 1) byte = p;
        else if (p >= 4 && p <= 40) byte = p + 1;
        else if (p == 41) byte = 42;
        else if (p == 42) byte = 43;
        else if ((p >= 44 && p <= 66) || (p >= 68 && p <= 73)) byte = p;
        else if (p == 74) byte = 82;
        if (p == 43) {
            fields.push_back({43, 67, Form::Bit7});
        } else if (p == 67) {
            fields.push_back({67, 67, Form::Low7});
        } else if (byte >= 0) {
            fields.push_back({p, byte, isSigned.count(p) ? Form::S8 : Form::U8});
        }
    }
    return fields;
}

int WaveLfo(int index)
{
    switch (index) {
    case 6:
    case 8:
        return 1;
    case 15:
    case 17:
        return 2;
    default:
        return 0;
    }
}

const std::vector<FieldSpec> kHeaderFields = {
    {0, 4, Form::U8}, {1, 5, Form::U8}, {2, 6, Form::Bit7}, {3, 6, Form::Low7},
    {4, 7, Form::U8}, {5, 8, Form::Low7}, {6, 9, Form::S8},
};

// ---- Tables by record kind -----------------------------------------------

TEST(CVpParamTablesTest, PartTableReadsAndStoresEachField)
{
    std::mt19937 rng(11);
    const auto fields = PartFields();
    ASSERT_EQ(fields.size(), 16u);
    for (const FieldSpec& f : fields) {
        for (unsigned char b : kProbeBytes) {
            Bytes part = RandomBytes(rng, vplayout::kPartSize);
            part[f.offset] = b;
            EXPECT_EQ(CVpParamTables::GetPartParamOf(part.data(), f.index), Decode(part.data(), f)) << f.index;
        }
        for (int v : kProbeValues) {
            Bytes part = RandomBytes(rng, vplayout::kPartSize);
            Bytes expected = part;
            Store(expected.data(), f, v);
            EXPECT_TRUE(CVpParamTables::SetPartParamOf(part.data(), f.index, v));
            EXPECT_EQ(part, expected) << "index " << f.index << " value " << v;
        }
    }
}

TEST(CVpParamTablesTest, PartBankIsThePackedCodeOfBytesZeroAndFour)
{
    struct Case {
        int number, byte4, bank;
    };
    const Case cases[] = {
        {0, 0x00, 0},  {1, 0x00, 1},  {2, 0x00, 10}, {3, 0x00, 10}, {4, 0x00, -1}, {0, 0x40, 3},
        {2, 0x40, 2},  {3, 0x40, 5},  {4, 0x40, -1}, {0, 0x80, 6},  {3, 0x80, 9},  {0, 0xC0, 11},
        {6, 0xC0, 17}, {7, 0xC0, -1}, {0xFF, 0xFF, -1}, {1, 0x3F, 1},
    };
    for (const Case& c : cases) {
        Bytes part(vplayout::kPartSize, 0);
        part[0] = static_cast<unsigned char>(c.number);
        part[4] = static_cast<unsigned char>(c.byte4);
        EXPECT_EQ(CVpParamTables::GetPartParamOf(part.data(), 0), c.bank) << c.number << "/" << c.byte4;
    }

    std::mt19937 rng(12);
    for (int bank = 0; bank < 18; ++bank) {
        Bytes part = RandomBytes(rng, vplayout::kPartSize);
        const Bytes before = part;
        EXPECT_TRUE(CVpParamTables::SetPartParamOf(part.data(), 0, bank));
        EXPECT_EQ(CVpParamTables::GetPartParamOf(part.data(), 0), bank);
        EXPECT_EQ(part[4] & 0x3F, before[4] & 0x3F) << "bits 0 to 5 of byte 4 are kept";
        for (int i = 1; i < vplayout::kPartSize; ++i) {
            if (i != 4) {
                EXPECT_EQ(part[i], before[i]);
            }
        }
    }
    Bytes part(vplayout::kPartSize, 0);
    CVpParamTables::SetPartParamOf(part.data(), 0, 10);
    EXPECT_EQ(part[0], 2);  // bank 10 is written as n = 2
    for (int bank : {18, 19, 255, -1, INT_MIN}) {
        Bytes p = RandomBytes(rng, vplayout::kPartSize);
        const Bytes before = p;
        EXPECT_TRUE(CVpParamTables::SetPartParamOf(p.data(), 0, bank));
        EXPECT_EQ(p, before) << "bank " << bank << " changes nothing";
    }
}

TEST(CVpParamTablesTest, PatchTableStoresAndRecomputesItsSegments)
{
    std::mt19937 rng(21);
    const auto fields = PatchFields();
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(CVpParamTables::kPatchParams));
    for (const PatchSpec& s : fields) {
        for (unsigned char b : kProbeBytes) {
            Bytes patch = RandomBytes(rng, vplayout::kPatchSize);
            patch[s.field.offset] = b;
            EXPECT_EQ(CVpParamTables::GetPatchParamOf(patch.data(), s.field.index), Decode(patch.data(), s.field));
        }
        for (int v : kProbeValues) {
            // Random derived bytes: an extra or missing segment update shows.
            Bytes patch = RandomBytes(rng, vplayout::kPatchSize);
            Bytes expected = patch;
            Store(expected.data(), s.field, v);
            for (int segment : s.segments) {
                CVpDerivedFields::UpdateMixEnvSegment(expected.data(), segment);
            }
            EXPECT_TRUE(CVpParamTables::SetPatchParamOf(patch.data(), s.field.index, v));
            EXPECT_EQ(patch, expected) << "index " << s.field.index << " value " << v;
        }
    }
}

TEST(CVpParamTablesTest, WaveTableStoresAndRecomputesLfoFadeIn)
{
    std::mt19937 rng(31);
    const auto fields = WaveFields();
    ASSERT_EQ(fields.size(), 73u);
    for (const FieldSpec& f : fields) {
        for (unsigned char b : kProbeBytes) {
            Bytes wave = RandomBytes(rng, vplayout::kWaveSize);
            wave[f.offset] = b;
            EXPECT_EQ(CVpParamTables::GetWaveParamOf(wave.data(), f.index), Decode(wave.data(), f)) << f.index;
        }
        for (int v : kProbeValues) {
            Bytes wave = RandomBytes(rng, vplayout::kWaveSize);
            Bytes expected = wave;
            Store(expected.data(), f, v);
            if (WaveLfo(f.index) != 0) {
                CVpDerivedFields::UpdateLfoFadeIn(expected.data(), WaveLfo(f.index));
            }
            EXPECT_TRUE(CVpParamTables::SetWaveParamOf(wave.data(), f.index, v));
            EXPECT_EQ(wave, expected) << "index " << f.index << " value " << v;
        }
    }
}

TEST(CVpParamTablesTest, WaveBankAndNumberAreReadButNotStoredByTheTable)
{
    struct Case {
        unsigned char hi, lo, extension;
        int number;
    };
    const Case cases[] = {
        {0x01, 0x8C, 119, 515}, {0x00, 0x05, 0, 5},   {0x01, 0x8C, 0, 396},
        {0x01, 0x20, 0, 288},   {0x02, 0x00, 3, 399}, {0xFF, 0xFF, 0xFF, 396 + 255},
    };
    for (const Case& c : cases) {
        Bytes wave(vplayout::kWaveSize, 0);
        wave[3] = c.hi;
        wave[4] = c.lo;
        wave[83] = c.extension;
        EXPECT_EQ(CVpParamTables::GetWaveParamOf(wave.data(), 3), c.number);
        EXPECT_EQ(CVpParamTables::GetWaveParamOf(wave.data(), 2), kBad);
    }
    std::mt19937 rng(32);
    for (int index : {2, 3}) {
        for (int v : kProbeValues) {
            Bytes wave = RandomBytes(rng, vplayout::kWaveSize);
            const Bytes before = wave;
            EXPECT_TRUE(CVpParamTables::SetWaveParamOf(wave.data(), index, v));
            EXPECT_EQ(wave, before);
        }
    }
}

TEST(CVpParamTablesTest, WaveSeqHeaderTableReadsAndStoresEachField)
{
    std::mt19937 rng(41);
    for (const FieldSpec& f : kHeaderFields) {
        for (unsigned char b : kProbeBytes) {
            Bytes header = RandomBytes(rng, vplayout::kWaveSeqHeaderSize);
            header[f.offset] = b;
            EXPECT_EQ(CVpParamTables::GetWaveSeqHeaderParamOf(header.data(), f.index), Decode(header.data(), f));
        }
        for (int v : kProbeValues) {
            Bytes header = RandomBytes(rng, vplayout::kWaveSeqHeaderSize);
            Bytes expected = header;
            Store(expected.data(), f, v);
            EXPECT_TRUE(CVpParamTables::SetWaveSeqHeaderParamOf(header.data(), f.index, v));
            EXPECT_EQ(header, expected) << "index " << f.index << " value " << v;
        }
    }
    Bytes header(vplayout::kWaveSeqHeaderSize, 0xFF);
    EXPECT_EQ(CVpParamTables::GetWaveSeqHeaderParamOf(header.data(), 7), 0);
    EXPECT_FALSE(CVpParamTables::SetWaveSeqHeaderParamOf(header.data(), 7, 1));
    EXPECT_EQ(header, Bytes(vplayout::kWaveSeqHeaderSize, 0xFF));

    // Named cases: bit 7 from any non-zero value, the repeats keep only 7 bits.
    Bytes h(vplayout::kWaveSeqHeaderSize, 0);
    CVpParamTables::SetWaveSeqHeaderParamOf(h.data(), 2, 5);
    EXPECT_EQ(h[6], 0x80);
    CVpParamTables::SetWaveSeqHeaderParamOf(h.data(), 3, 200);
    EXPECT_EQ(h[6], 0x80 | 72);
}

TEST(CVpParamTablesTest, NamedFieldCases)
{
    Bytes part(vplayout::kPartSize, 0);
    part[16] = 0x01;
    part[17] = 0x2C;
    EXPECT_EQ(CVpParamTables::GetPartParamOf(part.data(), 16), 300);

    Bytes wave(vplayout::kWaveSize, 0);
    wave[67] = 0x80;
    CVpParamTables::SetWaveParamOf(wave.data(), 67, 0xFF);
    EXPECT_EQ(wave[67], 0xFF);
    wave[67] = 0x00;
    CVpParamTables::SetWaveParamOf(wave.data(), 67, 0xFF);
    EXPECT_EQ(wave[67], 0x7F);
    CVpParamTables::SetWaveParamOf(wave.data(), 43, 2);
    EXPECT_EQ(wave[67], 0xFF);
    CVpParamTables::SetWaveParamOf(wave.data(), 43, 0);
    EXPECT_EQ(wave[67], 0x7F);

    // LFO 1 amount 127 with fade-in 0: the full increment lands in bytes 74 to 77.
    Bytes w(vplayout::kWaveSize, 0);
    CVpParamTables::SetWaveParamOf(w.data(), 8, 0);
    CVpParamTables::SetWaveParamOf(w.data(), 6, 127);
    EXPECT_EQ(vplayout::GetBE32Signed(w.data() + 74), 8388607);
    CVpParamTables::SetWaveParamOf(w.data(), 15, 127);
    EXPECT_EQ(vplayout::GetBE32Signed(w.data() + 78), 8388607);
}

TEST(CVpParamTablesTest, IndexesWithoutAnEntryAreRefusedAndChangeNothing)
{
    struct Kind {
        const char* name;
        int size;
        int count;
        int (*get)(const unsigned char*, int);
        bool (*set)(unsigned char*, int, int);
    };
    const Kind kinds[] = {
        {"part", vplayout::kPartSize, 17, CVpParamTables::GetPartParamOf, CVpParamTables::SetPartParamOf},
        {"patch", vplayout::kPatchSize, 26, CVpParamTables::GetPatchParamOf, CVpParamTables::SetPatchParamOf},
        {"wave", vplayout::kWaveSize, 75, CVpParamTables::GetWaveParamOf, CVpParamTables::SetWaveParamOf},
        {"header", vplayout::kWaveSeqHeaderSize, 8, CVpParamTables::GetWaveSeqHeaderParamOf,
         CVpParamTables::SetWaveSeqHeaderParamOf},
    };
    for (const Kind& k : kinds) {
        for (int index : {k.count, k.count + 1, -1, INT_MIN, INT_MAX}) {
            Bytes record(static_cast<std::size_t>(k.size), 0x5A);
            EXPECT_EQ(k.get(record.data(), index), kBad) << k.name << " " << index;
            EXPECT_FALSE(k.set(record.data(), index, 1)) << k.name << " " << index;
            EXPECT_EQ(record, Bytes(static_cast<std::size_t>(k.size), 0x5A)) << k.name;
        }
        EXPECT_EQ(k.get(nullptr, 0), kBad);
        EXPECT_FALSE(k.set(nullptr, 0, 1));
    }
    Bytes header(vplayout::kWaveSeqHeaderSize, 0);
    Bytes step(vplayout::kWaveSeqStepSize, 0x5A);
    for (int index : {8, -1, INT_MIN}) {
        EXPECT_EQ(CVpParamTables::GetWaveSeqStepParamOf(step.data(), index), kBad);
        EXPECT_FALSE(CVpParamTables::SetWaveSeqStepParamOf(header.data(), step.data(), index, 1));
    }
    EXPECT_EQ(step, Bytes(vplayout::kWaveSeqStepSize, 0x5A));
    EXPECT_FALSE(CVpParamTables::SetWaveSeqStepParamOf(nullptr, step.data(), 3, 1));
    EXPECT_FALSE(CVpParamTables::SetWaveSeqStepParamOf(header.data(), nullptr, 3, 1));
}

// ---- Wave-sequence steps ---------------------------------------------------

struct StepFixture {
    Bytes header = Bytes(vplayout::kWaveSeqHeaderSize, 0);
    Bytes step = Bytes(vplayout::kWaveSeqStepSize, 0);
    int Get(int index) const { return CVpParamTables::GetWaveSeqStepParamOf(step.data(), index); }
    bool Set(int index, int value) { return CVpParamTables::SetWaveSeqStepParamOf(header.data(), step.data(), index, value); }
};

TEST(CVpParamTablesTest, StepWaveNumberCarriesTheHighWaveFlagInTheCoarseByte)
{
    StepFixture s;
    ASSERT_TRUE(s.Set(2, -12));
    ASSERT_TRUE(s.Set(1, 400));
    EXPECT_EQ(s.step[8], 60);
    EXPECT_EQ(s.step[6] & 3, 0);
    EXPECT_EQ(s.step[7], 35);
    EXPECT_EQ(s.Get(1), 400);
    EXPECT_EQ(s.Get(2), -12);
    ASSERT_TRUE(s.Set(1, 100));
    EXPECT_EQ(static_cast<std::int8_t>(s.step[8]), -12);
    EXPECT_EQ(s.Get(1), 100);
    EXPECT_EQ(s.Get(2), -12);

    // Coarse set while the wave is high keeps the flag; a second high number does not add 72 again.
    ASSERT_TRUE(s.Set(1, 500));
    ASSERT_TRUE(s.Set(2, 24));
    EXPECT_EQ(s.step[8], 96);
    ASSERT_TRUE(s.Set(1, 365));
    EXPECT_EQ(s.step[8], 96);
    EXPECT_EQ(s.Get(1), 365);
    EXPECT_EQ(s.Get(2), 24);

    struct Case {
        int number;
        int bits89, low, coarseByte;
    };
    // Coarse 5 throughout: stored 5, or 77 for numbers from 365.
    const Case cases[] = {
        {0, 0, 0, 5},      {255, 0, 255, 5},  {256, 1, 0, 5},   {364, 1, 0x6C, 5},
        {365, 0, 0, 77},   {620, 0, 255, 77}, {621, 1, 0, 77},  {365 + 1023, 3, 0xFF, 77},
    };
    for (const Case& c : cases) {
        StepFixture f;
        f.step[6] = 0xFC;  // bank bits stay
        ASSERT_TRUE(f.Set(2, 5));
        ASSERT_TRUE(f.Set(1, c.number));
        EXPECT_EQ(f.step[6], 0xFC | c.bits89) << c.number;
        EXPECT_EQ(f.step[7], c.low) << c.number;
        EXPECT_EQ(f.step[8], c.coarseByte) << c.number;
        EXPECT_EQ(f.Get(1), c.number);
        EXPECT_EQ(f.Get(2), 5);
    }
}

TEST(CVpParamTablesTest, StepSettersStoreOrRefuseAsTheirRangesSay)
{
    struct Case {
        int index;
        int value;
        bool stored;
        int readBack;  // when stored
    };
    const Case cases[] = {
        {0, 10, true, 10},  {0, 11, true, 11},  {0, 16, true, 16},  {0, 25, true, 25},   {0, 0, true, 10},
        {0, -5, true, 10},  {0, 26, true, 10},  {0, INT_MIN, true, 10},
        {2, 24, true, 24},  {2, -24, true, -24}, {2, 25, false, 0}, {2, -25, false, 0},  {2, INT_MAX, false, 0},
        {3, 99, true, 99},  {3, -99, true, -99}, {3, 100, false, 0}, {3, -100, false, 0},
        {4, 0, true, 0},    {4, 500, true, 500}, {4, -1, false, 0},  {4, 0x8000, false, 0}, {4, INT_MAX, false, 0},
        {5, 0x1234, true, 0x1234}, {5, 0x12345, true, 0x2345}, {5, -1, true, 0xFFFF},
        {6, 0, true, 0},    {6, 99, true, 99},  {6, 100, false, 0}, {6, -1, false, 0},
        {7, 127, true, 127}, {7, 300, true, 44}, {7, -1, true, 255},
    };
    std::mt19937 rng(51);
    for (const Case& c : cases) {
        StepFixture s;
        s.step = RandomBytes(rng, vplayout::kWaveSeqStepSize);
        s.step[8] = 0;  // a low wave
        s.step[12] = 0;
        s.step[13] = 0;  // duration 0 and a total of 0: only the value's range counts
        const Bytes before = s.step;
        EXPECT_EQ(s.Set(c.index, c.value), c.stored) << "index " << c.index << " value " << c.value;
        if (c.stored) {
            EXPECT_EQ(s.Get(c.index), c.readBack) << "index " << c.index << " value " << c.value;
        } else {
            EXPECT_EQ(s.step, before) << "refused " << c.index << " " << c.value;
        }
    }
    // The bank setter clears bits 6 and 7 and keeps the wave number bits.
    StepFixture s;
    s.step[6] = 0xC3;
    ASSERT_TRUE(s.Set(0, 12));
    EXPECT_EQ(s.step[6], (2 << 2) | 3);
}

TEST(CVpParamTablesTest, StepDurationMustKeepTheTotalWithinItsLimit)
{
    struct Case {
        int total, old, value;
        bool stored;
    };
    const Case cases[] = {
        {1000, 100, 0x7FFF - 900, true}, {1000, 100, 0x7FFF - 899, false},  // total 0x8000
        {0x7FFF, 0x7FFF, 0x7FFF, true},  {0x7FFF, 0, 1, false},
        {0, 0, 0x7FFF, true},            {0xFFFF, 0, 0, false},  // a stale total above the limit
    };
    for (const Case& c : cases) {
        StepFixture s;
        vplayout::PutBE16(s.header.data() + 14, static_cast<std::uint32_t>(c.total));
        vplayout::PutBE16(s.step.data() + 12, static_cast<std::uint32_t>(c.old));
        EXPECT_EQ(s.Set(4, c.value), c.stored) << c.total << " " << c.old << " " << c.value;
        EXPECT_EQ(s.Get(4), c.stored ? c.value : c.old);
    }
}

TEST(CVpParamTablesTest, StepGettersDecodeEachField)
{
    StepFixture s;
    const unsigned char bytes[16] = {0x00, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0x17, 0x2A, 0xE8,
                                     0x9D, 0x01, 0x02, 0x03, 0x04, 0x63, 0x7F};
    s.step.assign(bytes, bytes + 16);
    EXPECT_EQ(s.Get(0), 15);                  // nibble 5
    EXPECT_EQ(s.Get(1), 3 * 256 + 0x2A);      // coarse byte -24: a low wave
    EXPECT_EQ(s.Get(2), -24);
    EXPECT_EQ(s.Get(3), -99);
    EXPECT_EQ(s.Get(4), 0x0304);
    EXPECT_EQ(s.Get(5), 0x0102);
    EXPECT_EQ(s.Get(6), 99);
    EXPECT_EQ(s.Get(7), 127);
    s.step[8] = 25;  // just above 24: a high wave
    EXPECT_EQ(s.Get(1), 3 * 256 + 0x2A + 365);
    EXPECT_EQ(s.Get(2), 25 - 72);
}

TEST(CVpParamTablesTest, EffectCommonSetterWritesTheFxSettingsHeader)
{
    struct Case {
        int index, value, field, stored;
    };
    const Case cases[] = {
        {0, 1, 0, 1},   {1, 0, 1, 2},   {1, 55, 1, 57}, {2, 9, 2, 11}, {3, 15, 3, 15},
        {4, 7, 4, 7},   {5, 14, 5, 14}, {6, 3, 6, 3},   {7, -16, 7, -16}, {8, 15, 8, 15},
        {1, INT_MAX, 1, INT_MIN + 1},  // wraps instead of overflowing
    };
    for (const Case& c : cases) {
        std::array<int, 38> settings;
        settings.fill(-7);
        auto expected = settings;
        expected[static_cast<std::size_t>(c.field)] = c.stored;
        EXPECT_TRUE(CVpParamTables::SetEffectCommonOf(settings.data(), c.index, c.value));
        EXPECT_EQ(settings, expected) << "index " << c.index;
    }
    std::array<int, 38> settings;
    settings.fill(-7);
    const auto before = settings;
    EXPECT_FALSE(CVpParamTables::SetEffectCommonOf(settings.data(), 9, 1));
    EXPECT_FALSE(CVpParamTables::SetEffectCommonOf(settings.data(), -1, 1));
    EXPECT_FALSE(CVpParamTables::SetEffectCommonOf(nullptr, 0, 1));
    EXPECT_EQ(settings, before);
}

// ---- Getters by address ------------------------------------------------------

class FakeMemory final : public CVpRecordResolver {
public:
    FakeMemory()
        : performances(18u * 50 * 181, 0), patches(18u * 35 * 426, 0), headers(18u * 32 * 16, 0),
          pools(18u * 32 * 4096, 0), editPerformance(181, 0), editHeader(16, 0), editPool(4096, 0)
    {
    }

    unsigned char* Perf(int bank, int n) { return performances.data() + (bank * 50 + n) * 181; }
    unsigned char* Patch(int bank, int n) { return patches.data() + (bank * 35 + n) * 426; }
    unsigned char* Header(int bank, int n) { return headers.data() + (bank * 32 + n) * 16; }
    unsigned char* Pool(int bank, int n) { return pools.data() + (bank * 32 + n) * 4096; }
    // Points part p of a performance at (bank, patch).
    void PlayPatch(unsigned char* performance, int p, int bank, int patch)
    {
        unsigned char* part = performance + vplayout::PartOffset(p);
        CVpParamTables::SetPartParamOf(part, 0, bank);
        part[1] = static_cast<unsigned char>(patch);
    }

    bool CurrentPerformance(int& bank, int& number) const override
    {
        if (!selected) return false;
        bank = currentBank;
        number = currentNumber;
        return true;
    }
    const unsigned char* CurrentPerformanceRecord() const override
    {
        if (!selected) return nullptr;
        return editLoaded ? editPerformance.data()
                          : performances.data() + (currentBank * 50 + currentNumber) * 181;
    }
    const unsigned char* PartPatchRecord(int part) const override { return partPatch[part]; }
    const unsigned char* StoredPerformance(int bank, int number) const override
    {
        return performances.data() + (bank * 50 + number) * 181;
    }
    const unsigned char* StoredPatch(int bank, int number) const override
    {
        return patches.data() + (bank * 35 + number) * 426;
    }
    const unsigned char* WaveSeqHeader(int bank, int number, bool stored) const override
    {
        if (!stored && bank == editSeqBank && number == editSeqNumber) return editHeader.data();
        return headers.data() + (bank * 32 + number) * 16;
    }
    const unsigned char* WaveSeqPool(int bank, int number, bool stored) const override
    {
        if (!stored && bank == editSeqBank && number == editSeqNumber) return editPool.data();
        return pools.data() + (bank * 32 + number) * 4096;
    }

    Bytes performances, patches, headers, pools;
    Bytes editPerformance, editHeader, editPool;
    bool selected = true;
    bool editLoaded = false;
    int currentBank = 0;
    int currentNumber = 0;
    int editSeqBank = -1;
    int editSeqNumber = -1;
    const unsigned char* partPatch[8] = {};
};

// Links a chain of pool slots in order; the header points at the first.
void LinkChain(unsigned char* header, unsigned char* pool, const std::vector<int>& slots)
{
    vplayout::PutBE16(header, slots.empty() ? 0u : static_cast<std::uint32_t>(slots[0]));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        unsigned char* step = pool + slots[i] * 16;
        vplayout::PutBE16(step, i + 1 < slots.size() ? static_cast<std::uint32_t>(slots[i + 1]) : 0u);
        vplayout::PutBE16(step + 2, i > 0 ? static_cast<std::uint32_t>(slots[i - 1]) : 0u);
    }
}

TEST(CVpParamTablesTest, AddressesOutOfRangeAnswerBadAddress)
{
    FakeMemory m;
    struct PartAddress {
        int bank, performance, part, index;
    };
    for (const PartAddress& a : {PartAddress{0, 0, 8, 0}, PartAddress{0, 0, 0, 17}, PartAddress{18, 0, 0, 0},
                                 PartAddress{0, 50, 0, 0}, PartAddress{-1, 0, 0, 0}, PartAddress{0, -1, 0, 0},
                                 PartAddress{0, 0, -1, 0}, PartAddress{0, 0, 0, -1}, PartAddress{0, 0, 0, INT_MIN}}) {
        for (bool stored : {false, true}) {
            EXPECT_EQ(CVpParamTables::GetPartParam(m, a.bank, a.performance, a.part, a.index, stored), kBad);
        }
    }
    struct PatchAddress {
        int bank, patch, wave, index;
    };
    for (const PatchAddress& a : {PatchAddress{18, 0, 0, 0}, PatchAddress{0, 35, 0, 0}, PatchAddress{-1, 0, 0, 0},
                                  PatchAddress{0, -1, 0, 0}}) {
        EXPECT_EQ(CVpParamTables::GetPatchParam(m, a.bank, a.patch, a.index, false), kBad);
        EXPECT_EQ(CVpParamTables::GetWaveParam(m, a.bank, a.patch, a.wave, a.index, false), kBad);
    }
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 0, 0, 26, false), kBad);
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 0, 0, -1, true), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 0, 0, 4, 0, false), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 0, 0, -1, 0, false), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 0, 0, 0, 75, false), kBad);
    for (int index : {8, -1}) {
        EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 0, 0, index, false), kBad);
        EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 0, 0, 0, index, false), kBad);
    }
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 18, 0, 0, false), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 0, 32, 0, false), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 18, 0, 0, 0, false), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 0, 32, 0, 0, false), kBad);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 0, -1, 0, 0, false), kBad);
}

TEST(CVpParamTablesTest, PartParamReadsTheCurrentPerformancePointerUnlessStoredIsAsked)
{
    FakeMemory m;
    m.currentBank = 1;
    m.currentNumber = 7;
    m.editLoaded = true;
    m.Perf(1, 7)[vplayout::PartOffset(3) + 2] = 40;
    m.editPerformance[vplayout::PartOffset(3) + 2] = 90;
    m.Perf(1, 8)[vplayout::PartOffset(3) + 2] = 20;
    EXPECT_EQ(CVpParamTables::GetPartParam(m, 1, 7, 3, 2, false), 90);
    EXPECT_EQ(CVpParamTables::GetPartParam(m, 1, 7, 3, 2, true), 40);
    EXPECT_EQ(CVpParamTables::GetPartParam(m, 1, 8, 3, 2, false), 20);

    // Before any selection there is no current pointer: the stored record answers.
    m.selected = false;
    EXPECT_EQ(CVpParamTables::GetPartParam(m, 1, 7, 3, 2, false), 40);
}

TEST(CVpParamTablesTest, PatchAndWaveParamsReadTheFirstPartThatPlaysThePatch)
{
    FakeMemory m;
    Bytes part2Patch(426, 0);
    Bytes part5Patch(426, 0);
    part2Patch[16] = 22;
    part5Patch[16] = 55;
    m.Patch(4, 9)[16] = 44;
    part2Patch[vplayout::WaveOffset(1) + 0] = 0xFE;  // wave B coarse -2
    m.Patch(4, 9)[vplayout::WaveOffset(1) + 0] = 3;
    unsigned char* perf = m.Perf(0, 0);
    m.PlayPatch(perf, 0, 4, 8);
    m.PlayPatch(perf, 2, 4, 9);
    m.PlayPatch(perf, 5, 4, 9);
    m.partPatch[2] = part2Patch.data();
    m.partPatch[5] = part5Patch.data();

    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 4, 9, 0, false), 22);
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 4, 9, 0, true), 44);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 4, 9, 1, 0, false), -2);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 4, 9, 1, 0, true), 3);
    // No part plays (4, 10): the bank's record.
    m.Patch(4, 10)[17] = 66;
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 4, 10, 1, false), 66);

    // The first matching part has no patch record: -1, even though part 5 has one.
    m.partPatch[2] = nullptr;
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 4, 9, 0, false), -1);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 4, 9, 1, 0, false), -1);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 4, 9, 1, 2, false), -1);
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 4, 9, 0, true), 44);

    // Before any selection: the bank's record, no dereference of a missing pointer.
    m.selected = false;
    EXPECT_EQ(CVpParamTables::GetPatchParam(m, 4, 9, 0, false), 44);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 4, 9, 1, 0, false), 3);
}

TEST(CVpParamTablesTest, WaveBankDecodesWithThePatchGroupBits)
{
    struct Case {
        int wave, number, groups, bank;
    };
    const Case cases[] = {
        {0, 0, 0x00, 0},  {0, 2, 0x00, 10}, {0, 3, 0x00, 10}, {1, 0, 0x02, 3},  {1, 0, 0x01, 0},
        {2, 1, 0x40, 7},  {3, 6, 0x88, 17}, {3, 4, 0x08, kBad}, {0, 6, 0x00, kBad}, {2, 0xFF, 0x44, kBad},
    };
    for (const Case& c : cases) {
        FakeMemory m;
        unsigned char* patch = m.Patch(5, 6);
        patch[88] = static_cast<unsigned char>(c.groups);
        patch[vplayout::WaveOffset(c.wave) + 2] = static_cast<unsigned char>(c.number);
        EXPECT_EQ(CVpParamTables::GetWaveParam(m, 5, 6, c.wave, 2, true), c.bank) << c.wave << " " << c.number;
    }
}

TEST(CVpParamTablesTest, WaveParamDecodesTheWaveBankAndNumber)
{
    FakeMemory m;
    unsigned char* patch = m.Patch(2, 3);
    patch[88] = 0x04 | 0x40;  // wave C: group 3
    patch[vplayout::WaveOffset(2) + 2] = 5;
    patch[vplayout::WaveOffset(2) + 3] = 0x01;
    patch[vplayout::WaveOffset(2) + 4] = 0x8C;
    patch[vplayout::WaveOffset(2) + 83] = 119;
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 2, 3, 2, 2, true), 16);
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 2, 3, 2, 3, true), 515);
    patch[vplayout::WaveOffset(2) + 2] = 7;  // undefined in group 3
    EXPECT_EQ(CVpParamTables::GetWaveParam(m, 2, 3, 2, 2, true), kBad);
}

TEST(CVpParamTablesTest, WaveSeqParamsReadTheHeaderAndWalkTheChain)
{
    FakeMemory m;
    unsigned char* header = m.Header(3, 5);
    unsigned char* pool = m.Pool(3, 5);
    header[4] = 1;
    header[9] = 0xF8;
    LinkChain(header, pool, {40, 12, 200});
    pool[40 * 16 + 14] = 10;
    pool[12 * 16 + 14] = 20;
    pool[200 * 16 + 14] = 30;
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 3, 5, 0, false), 1);
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 3, 5, 6, false), -8);
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 3, 5, 7, false), 0);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 3, 5, 0, 6, false), 10);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 3, 5, 1, 6, false), 20);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 3, 5, 2, 6, false), 30);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 3, 5, 3, 6, false), kBad);
    EXPECT_EQ(CVpParamTables::FindStepSlot(header, pool, 2), 200);

    // The edit buffer answers unless the stored copy is asked for.
    m.editSeqBank = 3;
    m.editSeqNumber = 5;
    m.editHeader[4] = 2;
    LinkChain(m.editHeader.data(), m.editPool.data(), {1});
    m.editPool[16 + 14] = 77;
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 3, 5, 0, false), 2);
    EXPECT_EQ(CVpParamTables::GetWaveSeqParam(m, 3, 5, 0, true), 1);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 3, 5, 0, 6, false), 77);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParam(m, 3, 5, 0, 6, true), 10);
}

TEST(CVpParamTablesTest, ChainWalkEndsAtEveryKindOfEnd)
{
    struct Case {
        const char* what;
        std::uint32_t firstLink;
        std::uint32_t secondLink;  // next link of the first step
        int position;
        int slot;
    };
    const Case cases[] = {
        {"empty sequence", 0, 0, 0, -1},
        {"first link with bit 15", 0x8001, 0, 0, -1},
        {"first link beyond the pool", 256, 0, 0, -1},
        {"one step", 7, 0, 0, 7},
        {"past the last step", 7, 0, 1, -1},
        {"next link with bit 15", 7, 0x8009, 1, -1},
        {"next link with only its first byte's bit 7", 7, 0x80FF, 1, -1},
        {"next link beyond the pool", 7, 0x0100, 1, -1},
        {"next link at the pool's end", 7, 255, 1, 255},
        {"self-loop at position 255", 7, 7, 255, 7},
        {"position beyond 255", 7, 7, 256, -1},
        {"negative position", 7, 7, -1, -1},
    };
    for (const Case& c : cases) {
        Bytes header(16, 0);
        Bytes pool(4096, 0);
        vplayout::PutBE16(header.data(), c.firstLink);
        vplayout::PutBE16(pool.data() + 7 * 16, c.secondLink);
        EXPECT_EQ(CVpParamTables::FindStepSlot(header.data(), pool.data(), c.position), c.slot) << c.what;
    }
    Bytes header(16, 0);
    EXPECT_EQ(CVpParamTables::FindStepSlot(nullptr, header.data(), 0), -1);
    EXPECT_EQ(CVpParamTables::FindStepSlot(header.data(), nullptr, 0), -1);
}

// ---- Bad data ------------------------------------------------------------

// Every getter and setter on all-0xFF and random records, including every
// address getter walking random pools; the sanitizer build checks the reads.
TEST(CVpParamTablesTest, AnyRecordBytesAreSafeForEveryGetterAndSetter)
{
    std::mt19937 rng(61);
    for (int round = 0; round < 40; ++round) {
        const bool allFF = round == 0;
        auto fill = [&](Bytes& b) {
            for (auto& x : b) x = allFF ? 0xFF : static_cast<unsigned char>(rng() & 0xFF);
        };
        Bytes part(18), patch(426), header(16), step(16);
        fill(part);
        fill(patch);
        fill(header);
        fill(step);
        long long sink = 0;
        for (int i = -2; i < 80; ++i) {
            sink += CVpParamTables::GetPartParamOf(part.data(), i);
            sink += CVpParamTables::GetPatchParamOf(patch.data(), i);
            for (int w = 0; w < 4; ++w) sink += CVpParamTables::GetWaveParamOf(patch.data() + 90 + 84 * w, i);
            sink += CVpParamTables::GetWaveSeqHeaderParamOf(header.data(), i);
            sink += CVpParamTables::GetWaveSeqStepParamOf(step.data(), i);
            const int value = static_cast<int>(rng());
            CVpParamTables::SetPartParamOf(part.data(), i, value);
            CVpParamTables::SetPatchParamOf(patch.data(), i, value);
            for (int w = 0; w < 4; ++w) CVpParamTables::SetWaveParamOf(patch.data() + 90 + 84 * w, i, value);
            CVpParamTables::SetWaveSeqHeaderParamOf(header.data(), i, value);
            CVpParamTables::SetWaveSeqStepParamOf(header.data(), step.data(), i, value);
            CVpParamTables::SetWaveSeqStepParamOf(header.data(), step.data(), i, static_cast<int>(rng() % 1500) - 100);
        }

        FakeMemory m;
        fill(m.performances);
        fill(m.patches);
        fill(m.headers);
        fill(m.pools);
        fill(m.editPerformance);
        m.editLoaded = round % 2 == 1;
        m.selected = round % 3 != 2;
        m.currentBank = round % 18;
        m.currentNumber = round % 50;
        for (int p = 0; p < 8; ++p) m.partPatch[p] = p % 3 == 0 ? nullptr : m.Patch(p, p);
        for (int bank = 0; bank < 18; bank += 5) {
            for (int n = 0; n < 35; n += 6) {
                for (int i = 0; i < 76; ++i) {
                    for (bool stored : {false, true}) {
                        sink += CVpParamTables::GetPartParam(m, bank, n, n % 8, i % 17, stored);
                        sink += CVpParamTables::GetPatchParam(m, bank, n, i % 26, stored);
                        sink += CVpParamTables::GetWaveParam(m, bank, n, n % 4, i, stored);
                    }
                }
            }
            for (int n = 0; n < 32; n += 3) {
                for (int position = 0; position < 257; position += 16) {
                    for (int i = 0; i < 8; ++i) {
                        sink += CVpParamTables::GetWaveSeqParam(m, bank, n, i, true);
                        sink += CVpParamTables::GetWaveSeqStepParam(m, bank, n, position, i, true);
                    }
                }
                sink += CVpParamTables::FindStepSlot(m.Header(bank, n), m.Pool(bank, n), 255);
            }
        }
        (void)sink;
    }
    SUCCEED();
}

}  // namespace
