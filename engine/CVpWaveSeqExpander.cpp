#include "engine/CVpWaveSeqExpander.h"

#include "engine/CVpDerivedFields.h"
#include "engine/VpRecordLayout.h"

#include <cstdint>
#include <cstring>

using namespace vplayout;

namespace {

// Chain position (1-based) of a compact slot, 0 when the slot is not in the chain.
std::uint16_t PositionOf(const std::uint16_t* positions, std::uint32_t slot) {
    return slot < static_cast<std::uint32_t>(kRomPoolSlots) ? positions[slot] : 0;
}

void MarkFree(unsigned char* slot) {
    std::memset(slot, 0, kWaveSeqStepSize);
    PutBE16(slot + kStepNext, kFreeSlot);
}

}  // namespace

bool CVpWaveSeqExpander::Expand(unsigned char* romBlock, unsigned char* bankBlock, int bank) {
    if (romBlock == nullptr || bankBlock == nullptr || bank < 0 || bank >= kBanks) return false;
    std::memset(bankBlock, 0, kWaveSeqBankBlockSize);
    unsigned char* romPool = romBlock + kRomBlockPool;
    const unsigned char ownCard = static_cast<unsigned char>((bank + 6) % 16);

    for (int sequence = 0; sequence < kWaveSeqsPerBank; ++sequence) {
        unsigned char* romHeader = romBlock + kRomBlockHeaders + sequence * kWaveSeqHeaderSize;
        CVpDerivedFields::UpdateWaveSeqAll(romHeader, romPool, kRomPoolSlots);

        std::uint16_t chain[kMaxChainSteps];
        const int count = CVpDerivedFields::CollectWaveSeqChain(romHeader, romPool, kRomPoolSlots, chain);
        std::uint16_t positions[kRomPoolSlots] = {};
        for (int p = 0; p < count; ++p) positions[chain[p]] = static_cast<std::uint16_t>(p + 1);

        unsigned char* header = bankBlock + kBankBlockHeaders + sequence * kWaveSeqHeaderSize;
        if (count == 0) {
            PutBE16(header + kSeqFirstStep, 0);
            PutBE16(header + kSeqStartIndex, 1);
        } else {
            PutBE16(header + kSeqFirstStep, 1);
            PutBE16(header + kSeqStartIndex, romHeader[kSeqStartStep] + 1u);
        }
        std::memcpy(header + 4, romHeader + 4, kWaveSeqHeaderSize - 4);
        std::memcpy(bankBlock + kBankBlockNames + sequence * kWaveSeqNameLength,
                    romBlock + kRomBlockNames + sequence * kWaveSeqNameLength, kWaveSeqNameLength);

        unsigned char* pool = bankBlock + kBankBlockPools + sequence * kWaveSeqPoolSize;
        MarkFree(pool);
        for (int p = 1; p <= count; ++p) {
            const unsigned char* from = romPool + chain[p - 1] * kWaveSeqStepSize;
            unsigned char* to = pool + p * kWaveSeqStepSize;
            // The last step ends the chain even when the compact walk was cut
            // short by a cycle or the step bound.
            const std::uint16_t next = p == count ? 0 : PositionOf(positions, GetBE16(from + kStepNext));
            PutBE16(to + kStepNext, next);
            PutBE16(to + kStepPrevious, PositionOf(positions, GetBE16(from + kStepPrevious)));
            const std::uint16_t marker = GetBE16(from + kStepLoopMarker);
            PutBE16(to + kStepLoopMarker, (marker & 0x8000) != 0 ? marker : PositionOf(positions, marker));
            std::memcpy(to + kStepWave, from + kStepWave, kWaveSeqStepSize - kStepWave);
            if ((to[kStepWave] & 0xC0) == 0xC0)
                to[kStepWave] = static_cast<unsigned char>((to[kStepWave] & 0x03) | (ownCard << 2));
        }
        for (int slot = count + 1; slot < kWaveSeqPoolSlots; ++slot) MarkFree(pool + slot * kWaveSeqStepSize);
    }
    return true;
}
