#include "CWaveSeqWriter.h"

#include "engine/CVpDerivedFields.h"
#include "engine/VpRecordLayout.h"

#include <cstring>
#include <stdexcept>

using namespace vplayout;

namespace {

constexpr int kHighWaveBase = 365;   // step wave numbers from here are stored minus 365
constexpr int kHighWaveCoarse = 72;  // ... with the coarse tune raised by 72
constexpr int kOwnCardMark = 0xC0;

void WriteName(const SeqDesc& d, unsigned char* name)
{
    if (d.name.size() != static_cast<std::size_t>(kWaveSeqNameLength))
        throw std::runtime_error("wave-sequence name must have 8 characters: " + d.name);
    std::memcpy(name, d.name.data(), kWaveSeqNameLength);
}

}  // namespace

void CWaveSeqWriter::WriteHeader(const SeqDesc& d, unsigned char* h, int firstSlot)
{
    PutBE16(h + kSeqFirstStep, static_cast<std::uint32_t>(firstSlot));
    h[kSeqLoopStart] = static_cast<unsigned char>(d.loopStart);
    h[kSeqLoopEnd] = static_cast<unsigned char>(d.loopEnd);
    h[kSeqLoopMode] = static_cast<unsigned char>((d.backAndForth ? 0x80 : 0) | (d.repeats & 0x7F));
    h[kSeqStartStep] = static_cast<unsigned char>(d.startStep);
    h[kSeqModSource] = static_cast<unsigned char>(d.modSource & 0x7F);
    h[kSeqModAmount] = static_cast<unsigned char>(d.modAmount);
}

void CWaveSeqWriter::WriteStep(const SeqStep& s, bool cardOwnWaves, unsigned char* p, int next, int previous)
{
    PutBE16(p + kStepNext, static_cast<std::uint32_t>(next));
    PutBE16(p + kStepPrevious, static_cast<std::uint32_t>(previous));
    PutBE16(p + kStepLoopMarker, kNoLoopMarker);
    int wave = s.wave, coarse = s.coarse;
    if (wave >= kHighWaveBase) {
        wave -= kHighWaveBase;
        coarse += kHighWaveCoarse;
    }
    // Bank nibble 0 is the ROM; the own-card mark stands for the holding card.
    p[kStepWave] = static_cast<unsigned char>((cardOwnWaves ? kOwnCardMark : 0) | ((wave >> 8) & 3));
    p[kStepWave + 1] = static_cast<unsigned char>(wave & 0xFF);
    p[kStepCoarse] = static_cast<unsigned char>(coarse);
    p[kStepFine] = static_cast<unsigned char>(s.fine);
    PutBE16(p + kStepCrossfade, static_cast<std::uint32_t>(s.crossfade));
    PutBE16(p + kStepDuration, static_cast<std::uint32_t>(s.duration));
    p[kStepLevel] = static_cast<unsigned char>(s.level);
    p[kStepThreshold] = 0;
}

void CWaveSeqWriter::WriteCompact(const std::vector<SeqDesc>& seqs, bool cardOwnWaves, unsigned char* block)
{
    std::memset(block, 0, kRomWaveSeqBlockSize);
    unsigned char* pool = block + kRomBlockPool;
    int nextFree = 1;   // slot 0 is never a step
    for (std::size_t j = 0; j < seqs.size(); ++j) {
        const SeqDesc& d = seqs[j];
        const int n = static_cast<int>(d.steps.size());
        if (nextFree + n > kRomPoolSlots)
            throw std::runtime_error("compact step pool full");
        unsigned char* header = block + kRomBlockHeaders + kWaveSeqHeaderSize * static_cast<int>(j);
        WriteHeader(d, header, n ? nextFree : 0);
        for (int i = 0; i < n; ++i) {
            const int slot = nextFree + i;
            WriteStep(d.steps[static_cast<std::size_t>(i)], cardOwnWaves, pool + kWaveSeqStepSize * slot,
                      i + 1 < n ? slot + 1 : 0, i > 0 ? slot - 1 : 0);
        }
        nextFree += n;
        CVpDerivedFields::UpdateWaveSeqAll(header, pool, kRomPoolSlots);
        WriteName(d, block + kRomBlockNames + kWaveSeqNameLength * static_cast<int>(j));
    }
}

void CWaveSeqWriter::WriteBankBlock(const std::vector<SeqDesc>& seqs, unsigned char* block)
{
    std::memset(block, 0, kWaveSeqBankBlockSize);
    for (std::size_t j = 0; j < seqs.size(); ++j) {
        const SeqDesc& d = seqs[j];
        const int n = static_cast<int>(d.steps.size());
        if (n > kMaxChainSteps)
            throw std::runtime_error("sequence longer than 255 steps");
        unsigned char* header = block + kBankBlockHeaders + kWaveSeqHeaderSize * static_cast<int>(j);
        unsigned char* pool = block + kBankBlockPools + kWaveSeqPoolSize * static_cast<int>(j);
        WriteHeader(d, header, n ? 1 : 0);
        // Steps in chain order from slot 1; every other slot is free.
        for (int slot = 0; slot < kWaveSeqPoolSlots; ++slot)
            PutBE16(pool + kWaveSeqStepSize * slot, kFreeSlot);
        for (int i = 0; i < n; ++i)
            WriteStep(d.steps[static_cast<std::size_t>(i)], false, pool + kWaveSeqStepSize * (i + 1),
                      i + 1 < n ? i + 2 : 0, i);
        CVpDerivedFields::UpdateWaveSeqAll(header, pool, kWaveSeqPoolSlots);
        WriteName(d, block + kBankBlockNames + kWaveSeqNameLength * static_cast<int>(j));
    }
}
