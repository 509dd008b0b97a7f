#include "CFactoryImageBuilder.h"

#include "CPatchRecipes.h"
#include "CPatchWriter.h"
#include "CPerformanceRecipes.h"
#include "CPerformanceWriter.h"
#include "CWavePalette.h"
#include "CWaveSeqRecipes.h"
#include "CWaveSeqWriter.h"
#include "engine/VpRecordLayout.h"

#include <cstring>

using namespace vplayout;

namespace {

constexpr const char* kInitName = "Init Program   ";

// The sequence wave group of a bank: cards play their own waves, every other
// bank the ROM's.
int SequenceGroup(int bank)
{
    const int g = CWavePalette::GroupOfBank(bank);
    return g < 0 ? 0 : g;
}

}  // namespace

std::vector<unsigned char> CFactoryImageBuilder::InitPerformance()
{
    std::vector<unsigned char> r(kPerformanceSize, 0);
    std::memcpy(r.data(), kInitName, kRecordNameLength);
    // Series routing, both effects "No Effect", Mix3 and Mix4 at level 11.
    r[kPerfFxBlock + 0] = 0x82;
    r[kPerfFxBlock + 1] = 0x02;
    r[kPerfFxBlock + 2] = 0xBB;
    for (int p = 0; p < kPartsPerPerformance; ++p)
        CPerformanceWriter::WriteOffPart(r.data() + PartOffset(p));
    return r;
}

std::vector<unsigned char> CFactoryImageBuilder::InitPatch()
{
    static const unsigned char kCommon[74] = {
        0x0A, 0x0A, 0x0A, 0x0A, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
        0x00, 0x04, 0x00, 0x07, 0x00, 0x05, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    static const unsigned char kWave[kWaveSize] = {
        0x00, 0x00, 0x02, 0x00, 0x20, 0x32, 0x5B, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08, 0x0F, 0x5B, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x1E, 0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63, 0x00, 0x6E,
        0x00, 0x1E, 0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x04, 0x0A, 0x05,
        0x00, 0x14, 0x06, 0x00, 0x05, 0x00, 0x7F, 0x00, 0x00, 0x05, 0x00, 0x07, 0x00, 0x00, 0x00, 0x63, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00,
    };
    std::vector<unsigned char> r(kPatchSize, 0);
    std::memcpy(r.data(), kInitName, kRecordNameLength);
    std::memcpy(r.data() + kPatchMixRates, kCommon, sizeof(kCommon));
    for (int w = 0; w < kWavesPerPatch; ++w)
        std::memcpy(r.data() + WaveOffset(w), kWave, kWaveSize);
    return r;
}

FactoryImageData CFactoryImageBuilder::Build()
{
    const CWavePalette palette;
    const CWaveSeqRecipes seqRecipes(palette);
    const CPatchRecipes patchRecipes(palette);

    FactoryImageData img;
    for (int bank = 0; bank < kBanks; ++bank) {
        const std::vector<SeqDesc> seqs = seqRecipes.Build(SequenceGroup(bank), bank);
        if (bank < kBanks - 1) {
            std::vector<unsigned char> block(kRomWaveSeqBlockSize);
            const bool card = bank >= kFirstCardBank && bank <= kLastCardBank;
            CWaveSeqWriter::WriteCompact(seqs, card, block.data());
            img.romWaveSeqs.push_back(std::move(block));
        } else {
            img.bank17WaveSeqs.resize(kWaveSeqBankBlockSize);
            CWaveSeqWriter::WriteBankBlock(seqs, img.bank17WaveSeqs.data());
        }

        const std::vector<PatchDesc> patches = patchRecipes.Build(bank, seqs);
        std::vector<unsigned char> patchBank(kPatchBankSize);
        for (std::size_t i = 0; i < patches.size(); ++i)
            CPatchWriter::Write(patches[i], patchBank.data() + kPatchSize * i);
        img.patches.push_back(std::move(patchBank));

        const std::vector<PerformanceDesc> perfs = CPerformanceRecipes::Build(patches, bank);
        std::vector<unsigned char> perfBank(kPerformanceBankSize);
        for (std::size_t i = 0; i < perfs.size(); ++i)
            CPerformanceWriter::Write(perfs[i], bank, perfBank.data() + kPerformanceSize * i);
        img.performances.push_back(std::move(perfBank));
    }
    img.initPerformance = InitPerformance();
    img.initPatch = InitPatch();
    return img;
}
