// The generated tables are exactly what the generator wrote: an edit that
// bypasses scripts/gen-fx-tables.py changes a checksum. Spot values tie the
// data to the published figures.
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class Fnv {
public:
    void word(std::uint32_t w)
    {
        for (int i = 0; i < 4; ++i) {
            h_ ^= (w >> (8 * i)) & 0xFFu;
            h_ *= 0x01000193u;
        }
    }
    template <class T>
    void ints(const T* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            word(static_cast<std::uint32_t>(static_cast<std::int32_t>(p[i])));
    }
    void floats(const float* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t b;
            std::memcpy(&b, &p[i], 4);
            word(b);
        }
    }
    std::uint32_t value() const { return h_; }

private:
    std::uint32_t h_ = 0x811C9DC5u;
};

void rows(Fnv& h, const FxParamRow* r, int n)
{
    for (int i = 0; i < n; ++i) {
        const int row[3] = {r[i].min, r[i].max, r[i].def};
        h.ints(row, 3);
    }
}

TEST(FxTables, ChecksumsMatchTheGenerator)
{
    struct Case {
        const char* name;
        std::uint32_t expected;
        std::uint32_t actual;
    };
    auto sum = [](auto&& f) {
        Fnv h;
        f(h);
        return h.value();
    };
    const Case cases[] = {
        {"FxEqCornerTable", 0x07C8D36Fu, sum([](Fnv& h) { h.ints(FxEqCornerTable, 30); })},
        {"FxEqGainTable", 0x9A964C97u, sum([](Fnv& h) { h.ints(FxEqGainTable, 13); })},
        {"FxLinearLevelTable", 0x80B865E9u, sum([](Fnv& h) { h.ints(FxLinearLevelTable, 11); })},
        {"FxDryWetCurve", 0x9EF7C81Fu, sum([](Fnv& h) { h.ints(FxDryWetCurve, 12); })},
        {"FxErLevelCurve", 0x29BF4327u, sum([](Fnv& h) { h.ints(FxErLevelCurve, 11); })},
        {"FxWaveTables", 0x0F274F01u, sum([](Fnv& h) { h.ints(&FxWaveTables[0][0], 4 * 129); })},
        {"FxLfoRates", 0xCB74DF5Au, sum([](Fnv& h) { h.floats(FxLfoRates, 100); })},
        {"FxLfoIncrements", 0x18A92328u, sum([](Fnv& h) { h.ints(FxLfoIncrements, 100); })},
        {"FxEffectTypeNames", 0x5301EBFBu, sum([](Fnv& h) {
             for (const char* n : FxEffectTypeNames)
                 h.ints(reinterpret_cast<const unsigned char*>(n), std::strlen(n) + 1);
         })},
        {"FxReverbTypes", 0xBD48D382u, sum([](Fnv& h) {
             for (const FxReverbTypeData& t : FxReverbTypes) {
                 h.ints(t.paramMin, 6);
                 h.ints(t.paramMax, 6);
                 h.ints(t.paramDefault, 6);
                 h.ints(&t.dryWetDefault, 1);
                 h.floats(t.tapDelay, 4);
                 h.floats(t.erGain, 3);
                 h.floats(t.allpass, 4);
                 h.floats(t.tapCoefA, 4);
                 h.floats(t.tapCoefB, 4);
                 h.floats(t.erTemplate, 4);
                 h.ints(t.allpassDelay, 4);
                 h.ints(t.lineLength, 4);
                 h.ints(t.tapA, 4);
                 h.ints(t.tapB, 4);
                 h.ints(&t.decay[0][0], 64);
                 h.ints(&t.damping[0][0], 64);
             }
         })},
        {"FxBlockLayouts", 0xBBD8E04Du, sum([](Fnv& h) {
             for (int g = 0; g < 26; ++g) {
                 const FxBlockLayout& l = FxBlockLayouts[g];
                 for (int f = 0; f < l.fieldCount; ++f) {
                     const FxSlotField& s = l.fields[f];
                     const int head[5] = {s.slot, s.width, s.isSigned ? 1 : 0, s.dspParam, s.pieceCount};
                     h.ints(head, 5);
                     for (int p = 0; p < s.pieceCount; ++p) {
                         const int piece[3] = {s.pieces[p].byte, s.pieces[p].lo, s.pieces[p].hi};
                         h.ints(piece, 3);
                     }
                 }
             }
             h.ints(FxBlockLayoutOfType, 56);
         })},
        {"FxReflectionTimes", 0x2013A267u, sum([](Fnv& h) { h.floats(FxReflectionTimes, 25); })},
        {"FxReflectionAllpassFactors", 0xDFEB33BCu, sum([](Fnv& h) { h.floats(FxReflectionAllpassFactors, 4); })},
        {"FxReflectionAllpass", 0xFEE98106u, sum([](Fnv& h) { h.floats(FxReflectionAllpass, 4); })},
        {"FxReflectionTypes", 0xD8E7FABDu, sum([](Fnv& h) {
             for (const FxReflectionTypeData& t : FxReflectionTypes) {
                 rows(h, t.params, 4);
                 h.ints(&t.dryWetDefault, 1);
                 h.floats(t.gains, 25);
             }
         })},
        {"FxDelayFactorPairs", 0xC4475225u, sum([](Fnv& h) { h.ints(FxDelayFactorPairs, 86); })},
        {"FxDelayMixTable", 0x5E11FFDBu, sum([](Fnv& h) { h.ints(FxDelayMixTable, 12); })},
        {"FxFixedDelayTypes", 0xD164847Fu, sum([](Fnv& h) {
             for (const FxFixedDelayTypeData& t : FxFixedDelayTypes)
                 rows(h, t.params, 10);
         })},
        {"FxMultiTapTypes", 0x12228A41u, sum([](Fnv& h) {
             for (const FxMultiTapTypeData& t : FxMultiTapTypes) {
                 rows(h, t.params, 6);
                 h.ints(&t.writeStraight, 1);
                 h.ints(&t.secondStraight, 1);
             }
         })},
        {"FxDelayReverbShared", 0x7DCE58D2u, sum([](Fnv& h) { h.floats(FxDelayReverbShared, 6); })},
        {"FxDelayReverbTypes", 0x0D49BD8Au, sum([](Fnv& h) {
             for (const FxDelayReverbTypeData& t : FxDelayReverbTypes) {
                 rows(h, t.params, 7);
                 h.floats(t.tapOffset, 3);
                 h.floats(t.erGain, 2);
                 h.floats(t.outTapGain, 4);
                 h.ints(t.allpassDelay, 3);
                 h.ints(t.combDelay, 4);
                 h.ints(t.outTapDelay, 4);
                 h.floats(t.filter2, 3);
                 h.floats(&t.decay[0][0], 64);
                 h.floats(&t.damping[0][0], 64);
             }
         })},
        {"FxChorusTypes", 0x8E4A9686u, sum([](Fnv& h) {
             for (const FxChorusTypeData& t : FxChorusTypes) {
                 rows(h, t.params, 11);
                 h.ints(&t.rightPhase, 1);
                 h.ints(&t.readStraight, 1);
             }
         })},
        {"FxHarmonicChorusParams", 0xF2FA65E5u, sum([](Fnv& h) { rows(h, FxHarmonicChorusParams, 6); })},
        {"FxHarmonicSplit", 0x978CDBD9u, sum([](Fnv& h) { h.ints(FxHarmonicSplit, 19); })},
        {"FxHarmonicSplitHz", 0x38A4AEF3u, sum([](Fnv& h) { h.floats(FxHarmonicSplitHz, 19); })},
        {"FxFlangerTypes", 0xCD7A466Fu, sum([](Fnv& h) {
             for (const FxFlangerTypeData& t : FxFlangerTypes) {
                 rows(h, t.params, 8);
                 h.ints(&t.dmod2Source, 1);
                 h.ints(&t.dmod2Amount, 1);
                 h.floats(t.sweepScale, 2);
                 h.floats(&t.leftSweepOffset, 1);
                 h.ints(&t.crossed, 1);
             }
         })},
        {"FxModDelayTypes", 0x87F98571u, sum([](Fnv& h) {
             for (const FxModDelayTypeData& t : FxModDelayTypes) {
                 rows(h, t.params, 10);
                 h.floats(&t.directLevel, 1);
             }
         })},
        {"FxStereoModParams", 0x1E018515u, sum([](Fnv& h) { rows(h, FxStereoModParams, 5); })},
        {"FxStereoModRightLead", 0xA1695385u, sum([](Fnv& h) { h.ints(FxStereoModRightLead, 2); })},
        {"FxDelayPhaserParams", 0xDF84E028u, sum([](Fnv& h) { rows(h, FxDelayPhaserParams, 7); })},
        {"FxEdgeTable", 0x16E79CAFu, sum([](Fnv& h) { h.ints(FxEdgeTable, 11); })},
        {"FxMidLevelTable", 0x25E6BAFEu, sum([](Fnv& h) { h.ints(FxMidLevelTable, 13); })},
        {"FxEqCornerHz", 0x54B212BAu, sum([](Fnv& h) { h.floats(FxEqCornerHz, 30); })},
        {"FxToneTypes", 0xCE1C8023u, sum([](Fnv& h) {
             for (const FxToneTypeData& t : FxToneTypes) {
                 const int head[2] = {t.type, t.paramCount};
                 h.ints(head, 2);
                 rows(h, t.params, 8);
                 rows(h, t.dmodAmount, 3);
                 h.ints(t.dmodSource, 3);
                 h.ints(&t.invertRight, 1);
             }
         })},
        {"FxCompressorParams", 0x23199F78u, sum([](Fnv& h) { rows(h, FxCompressorParams, 6); })},
        {"FxPitchShifterParams", 0xC577C95Cu, sum([](Fnv& h) { rows(h, FxPitchShifterParams, 3); })},
        {"FxModPitchShifterParams", 0xA5ACC043u, sum([](Fnv& h) { rows(h, FxModPitchShifterParams, 6); })},
        {"FxPitchStepIncrements", 0xC304A59Du, sum([](Fnv& h) { h.ints(FxPitchStepIncrements, 25); })},
        {"FxVocoderParams", 0x3E07194Eu, sum([](Fnv& h) { rows(h, FxVocoderParams, 5); })},
        {"FxVocoderDelayParams", 0x35A8F921u, sum([](Fnv& h) { rows(h, FxVocoderDelayParams, 9); })},
        {"FxVocoderBandSets", 0xCE97BFFEu, sum([](Fnv& h) {
             for (const FxVocoderBands& b : FxVocoderBandSets) {
                 h.floats(b.gain, 4);
                 h.floats(b.a1, 4);
                 h.floats(b.a2, 4);
             }
         })},
        {"FxVocoderDelayBandSets", 0x00732805u, sum([](Fnv& h) { h.ints(FxVocoderDelayBandSets, 4); })},
        {"FxRotaryTypes", 0x003068F8u, sum([](Fnv& h) {
             for (const FxToneTypeData& t : FxRotaryTypes) {
                 const int head[2] = {t.type, t.paramCount};
                 h.ints(head, 2);
                 rows(h, t.params, 8);
                 rows(h, t.dmodAmount, 3);
                 h.ints(t.dmodSource, 3);
                 h.ints(&t.invertRight, 1);
             }
         })},
        {"FxRotaryImages", 0xFF5FAC69u, sum([](Fnv& h) {
             for (const FxRotaryImage& m : FxRotaryImages) {
                 h.floats(m.crossover, 8);
                 for (const float* pair : {m.tapGain, m.readFb, m.ampDepth, m.toneDepth, m.doppler, m.outGain})
                     h.floats(pair, 2);
                 h.floats(&m.drumGain, 1);
                 h.floats(&m.inputScale, 1);
                 const std::int32_t words[7] = {m.tapPrev, m.tapWrite, m.tap[0], m.tap[1], m.modBase[0], m.modBase[1],
                                                m.accelPeriod};
                 h.ints(words, 7);
             }
         })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(FxTables, PublishedSpotValues)
{
    EXPECT_EQ(FxEqCornerTable[17], -26764);  // 1 kHz
    EXPECT_EQ(FxEqCornerTable[29], 32766);
    EXPECT_EQ(FxEqGainTable[0], 32767);
    EXPECT_EQ(FxEqGainTable[12], 8231);
    EXPECT_EQ(FxDryWetCurve[5], 256);
    EXPECT_EQ(FxDryWetCurve[11], 511);
    EXPECT_EQ(FxErLevelCurve[10], 511);
    // Wave tables: symmetric, guard entry 0, peaks where the text puts them.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(FxWaveTables[t][127 - i], FxWaveTables[t][i]);
    EXPECT_EQ(FxWaveTables[0][63], 511);
    EXPECT_EQ(FxWaveTables[1][34], 511);
    EXPECT_EQ(FxWaveTables[2][63], 504);
    EXPECT_EQ(FxWaveTables[3][127], 508);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(FxWaveTables[t][128], 0);
    EXPECT_FLOAT_EQ(FxLfoRates[0], 0.03f);
    EXPECT_FLOAT_EQ(FxLfoRates[99], 30.0f);
    EXPECT_EQ(FxLfoIncrements[99], 1007);
    EXPECT_EQ(std::string(FxEffectTypeNames[0]), "No Effect");
    EXPECT_EQ(std::string(FxEffectTypeNames[9]), "Spring reverb");
    EXPECT_EQ(std::string(FxEffectTypeNames[55]), "Stereo vocoder - delay 2");
    // Reverb rows and per-type ranges.
    EXPECT_EQ(FxReverbTypes[0].decay[0][15], -466);
    EXPECT_EQ(FxReverbTypes[8].decay[3][15], 511);
    EXPECT_EQ(FxReverbTypes[8].damping[3][15], 277);
    EXPECT_EQ(FxReverbTypes[1].paramMax[0], 375);
    EXPECT_EQ(FxReverbTypes[2].paramMax[0], 190);
    EXPECT_EQ(FxReverbTypes[0].paramMax[0], 400);
    EXPECT_EQ(FxReverbTypes[3].paramMin[2], 1);
    EXPECT_FLOAT_EQ(FxReverbTypes[3].erTemplate[0], 0.7638f);
    EXPECT_FLOAT_EQ(FxReverbTypes[8].erTemplate[3], 0.0f);
    EXPECT_FLOAT_EQ(FxReverbTypes[4].tapCoefB[3], 0.99825f);
    EXPECT_EQ(FxReverbTypes[2].lineLength[0], 5514);
    // Reflections, gated reverbs and the delays.
    EXPECT_FLOAT_EQ(FxReflectionTimes[24], 9.865f);
    EXPECT_FLOAT_EQ(FxReflectionAllpassFactors[3], 0.0575f);
    EXPECT_FLOAT_EQ(FxReflectionTypes[2].gains[0], 0.0065f);
    for (int j = 0; j < 25; ++j) {
        EXPECT_EQ(FxReflectionTypes[3].gains[j], FxReflectionTypes[0].gains[j]);  // forward gated: type 10's gains
        EXPECT_EQ(FxReflectionTypes[4].gains[j], FxReflectionTypes[2].gains[j]);  // reverse gated: type 12's
    }
    EXPECT_EQ(FxReflectionTypes[4].params[1].def, 35);
    EXPECT_EQ(FxDelayFactorPairs[2 * 22], 2);
    EXPECT_EQ(FxDelayFactorPairs[2 * 42 + 1], 7);
    EXPECT_EQ(FxDelayMixTable[11], 511);
    EXPECT_EQ(FxFixedDelayTypes[2].params[4].def, 400);
    EXPECT_EQ(FxMultiTapTypes[1].params[1].def, 267);
    EXPECT_EQ(FxMultiTapTypes[2].writeStraight, 0);
    EXPECT_EQ(FxMultiTapTypes[1].secondStraight, 0);
    EXPECT_EQ(FxDelayReverbTypes[1].params[4].max, 250);
    EXPECT_EQ(FxDelayReverbTypes[0].decay[3][15], 0.9902344f);
    EXPECT_EQ(FxDelayReverbTypes[1].damping[3][15], FxDelayReverbTypes[0].damping[2][15]);
    EXPECT_EQ(FxDelayReverbTypes[1].combDelay[3], 858);
}

}  // namespace
