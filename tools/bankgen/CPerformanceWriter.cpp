#include "CPerformanceWriter.h"

#include "engine/VpRecordLayout.h"

#include <cstring>
#include <stdexcept>

using namespace vplayout;

namespace {

constexpr int kPriorityLast = 2;
constexpr int kKeptBits = 0x30;   // bits 4 and 5, kept with the record as the init part has them
// Bus A is the left and bus B the right input of the effect section: 0 is
// all left, 100 all right, 50 the middle as the init performance has it.
constexpr int kPanLeft = 0, kPanRight = 100;

}  // namespace

void CPerformanceWriter::WriteOffPart(unsigned char* part)
{
    static const unsigned char kOff[kPartSize] = {0x00, 0xFF, 0x63, 0x32, 0x36, 0x00, 0x7F, 0x01, 0x7F};
    std::memcpy(part, kOff, kPartSize);
}

void CPerformanceWriter::Write(const PerformanceDesc& d, int bank, unsigned char* r)
{
    std::memset(r, 0, kPerformanceSize);
    if (d.name.empty() || d.name.size() > static_cast<std::size_t>(kRecordNameLength))
        throw std::runtime_error("performance name must have 1 to 15 characters: " + d.name);
    if (d.parts.empty() || d.parts.size() > static_cast<std::size_t>(kPartsPerPerformance))
        throw std::runtime_error("performance needs 1 to 8 parts: " + d.name);
    std::memset(r, ' ', kRecordNameLength);
    std::memcpy(r, d.name.data(), d.name.size());

    const auto fx = CFxBlockEncoder::Encode(d.fx);
    std::memcpy(r + kPerfFxBlock, fx.data(), fx.size());

    const bool card = bank >= kFirstCardBank && bank <= kLastCardBank;
    const PackedBankCode code = card ? PackedBankCode{kOwnCardNumber, 0} : EncodeBankCode(bank);
    for (int p = 0; p < kPartsPerPerformance; ++p) {
        unsigned char* part = r + PartOffset(p);
        if (p >= static_cast<int>(d.parts.size())) {
            WriteOffPart(part);
            continue;
        }
        const PartDesc& s = d.parts[static_cast<std::size_t>(p)];
        part[kPartBankNumber] = static_cast<unsigned char>(code.number);
        part[kPartPatchNumber] = static_cast<unsigned char>(s.patch);
        part[kPartLevel] = static_cast<unsigned char>(s.level);
        if ((s.pan < kPanLeft || s.pan > kPanRight) && s.pan != kPanByWave)
            throw std::runtime_error("part pan must be 0 to 100 or by wave: " + d.name);
        part[kPartFxBus] = static_cast<unsigned char>(s.pan);
        part[kPartModeBits] = static_cast<unsigned char>(code.group << kPartGroupShift | kKeptBits |
                                                         s.voiceMode << 2 | kPriorityLast);
        part[kPartKeyLow] = static_cast<unsigned char>(s.keyLow);
        part[kPartKeyHigh] = static_cast<unsigned char>(s.keyHigh);
        part[kPartVelocityLow] = static_cast<unsigned char>(s.velocityLow);
        part[kPartVelocityHigh] = static_cast<unsigned char>(s.velocityHigh);
        part[kPartTranspose] = static_cast<unsigned char>(s.transpose);
        part[kPartDetune] = static_cast<unsigned char>(s.detune);
        PutBE16(part + kPartNoteDelay, static_cast<std::uint32_t>(s.delay));
    }
}
