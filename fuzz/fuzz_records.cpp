// Arbitrary bytes as performance, patch and wave-sequence records through every
// getter, setter, derived-field update, chain walk, expansion and name read.
#include "engine/CVpBankMemory.h"
#include "engine/CVpDerivedFields.h"
#include "engine/CVpParamTables.h"
#include "engine/CVpRecordResolver.h"
#include "engine/CVpWaveSeqExpander.h"
#include "engine/VpRecordLayout.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every address resolves to the fuzzed records; the current performance is
// performance 0 of bank 0 and each part plays the fuzzed patch or none.
class FuzzedMemory final : public CVpRecordResolver {
public:
    FuzzedMemory(const unsigned char* performance, const unsigned char* patch, const unsigned char* header,
                 const unsigned char* pool, int missingParts)
        : performance_(performance), patch_(patch), header_(header), pool_(pool), missingParts_(missingParts)
    {
    }
    bool CurrentPerformance(int& bank, int& number) const override
    {
        bank = 0;
        number = 0;
        return true;
    }
    const unsigned char* CurrentPerformanceRecord() const override { return performance_; }
    const unsigned char* PartPatchRecord(int part) const override
    {
        return (missingParts_ >> part & 1) != 0 ? nullptr : patch_;
    }
    const unsigned char* StoredPerformance(int, int) const override { return performance_; }
    const unsigned char* StoredPatch(int, int) const override { return patch_; }
    const unsigned char* WaveSeqHeader(int, int, bool) const override { return header_; }
    const unsigned char* WaveSeqPool(int, int, bool) const override { return pool_; }

private:
    const unsigned char* performance_;
    const unsigned char* patch_;
    const unsigned char* header_;
    const unsigned char* pool_;
    int missingParts_;
};

// Fills a buffer from the input, repeating it when it is short.
void Fill(std::vector<unsigned char>& out, const std::uint8_t* data, std::size_t size, std::size_t& cursor)
{
    for (auto& b : out) {
        b = size ? data[cursor % size] : 0;
        ++cursor;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t cursor = 0;
    std::vector<unsigned char> performance(vplayout::kPerformanceSize);
    std::vector<unsigned char> patch(vplayout::kPatchSize);
    std::vector<unsigned char> header(16);
    std::vector<unsigned char> pool(256 * 16);
    std::vector<unsigned char> compact(vplayout::kRomWaveSeqBlockSize);
    std::vector<unsigned char> expanded(vplayout::kWaveSeqBankBlockSize);
    Fill(performance, data, size, cursor);
    Fill(patch, data, size, cursor);
    Fill(header, data, size, cursor);
    Fill(pool, data, size, cursor);
    Fill(compact, data, size, cursor);
    const int value = size ? static_cast<std::int8_t>(data[0]) * 1000 + (size > 1 ? data[1] : 0) : 0;

    unsigned sink = 0;  // unsigned: the sums wrap instead of overflowing
    for (int part = 0; part < 8; ++part) {
        unsigned char* p = performance.data() + vplayout::PartOffset(part);
        sink += CVpBankMemory::DecodePartBank(p);
        for (int i = -1; i <= CVpParamTables::kPartParams; ++i) {
            sink += CVpParamTables::GetPartParamOf(p, i);
            CVpParamTables::SetPartParamOf(p, i, value);
        }
    }
    for (int i = -1; i <= CVpParamTables::kPatchParams; ++i) {
        sink += CVpParamTables::GetPatchParamOf(patch.data(), i);
        CVpParamTables::SetPatchParamOf(patch.data(), i, value + i);
    }
    for (int wave = 0; wave < 4; ++wave) {
        unsigned char* w = patch.data() + vplayout::WaveOffset(wave);
        sink += CVpBankMemory::DecodeWaveBank(patch.data(), wave);
        for (int i = -1; i <= CVpParamTables::kWaveParams; ++i) {
            sink += CVpParamTables::GetWaveParamOf(w, i);
            CVpParamTables::SetWaveParamOf(w, i, value - i);
        }
        CVpDerivedFields::UpdateLfoFadeIn(w, 1);
        CVpDerivedFields::UpdateLfoFadeIn(w, 2);
    }
    CVpDerivedFields::UpdateMixEnvAll(patch.data());

    for (int i = -1; i <= CVpParamTables::kWaveSeqParams; ++i) {
        sink += CVpParamTables::GetWaveSeqHeaderParamOf(header.data(), i);
        CVpParamTables::SetWaveSeqHeaderParamOf(header.data(), i, value);
    }
    for (int position = -1; position <= 256; position += 17) {
        const int slot = CVpParamTables::FindStepSlot(header.data(), pool.data(), position);
        if (slot >= 0 && slot < 256)
            for (int i = 0; i < CVpParamTables::kWaveSeqStepParams; ++i) {
                sink += CVpParamTables::GetWaveSeqStepParamOf(pool.data() + 16 * slot, i);
                CVpParamTables::SetWaveSeqStepParamOf(header.data(), pool.data() + 16 * slot, i, value);
            }
    }
    CVpDerivedFields::UpdateWaveSeqAll(header.data(), pool.data(), 256);
    sink += CVpDerivedFields::CountWaveSeqSteps(header.data(), pool.data(), 256);

    // The getters by address on the fuzzed records, with the part bytes deciding
    // which parts play the patch asked for.
    const FuzzedMemory memory(performance.data(), patch.data(), header.data(), pool.data(), size ? data[0] : 0);
    for (int patchBank = 0; patchBank < vplayout::kBanks; patchBank += 3) {
        for (int number = 0; number < vplayout::kPatchesPerBank; number += 5) {
            for (int i = 0; i <= CVpParamTables::kWaveParams; ++i) {
                for (bool stored : {false, true}) {
                    sink += CVpParamTables::GetPartParam(memory, patchBank, number, number % 9, i % 18, stored);
                    sink += CVpParamTables::GetPatchParam(memory, patchBank, number, i % 27, stored);
                    sink += CVpParamTables::GetWaveParam(memory, patchBank, number, i % 5, i, stored);
                }
            }
        }
    }
    for (int position = 0; position <= 256; position += 51)
        for (int i = 0; i <= CVpParamTables::kWaveSeqStepParams; ++i) {
            sink += CVpParamTables::GetWaveSeqParam(memory, 0, 0, i, false);
            sink += CVpParamTables::GetWaveSeqStepParam(memory, 0, 0, position, i, false);
        }

    const int bank = size ? data[size - 1] % 20 - 1 : 0;
    CVpWaveSeqExpander::Expand(compact.data(), expanded.data(), bank);

    char name[32];
    CVpBankMemory::ReadPerformanceName(performance.data(), name);
    CVpBankMemory::ReadPatchName(patch.data(), name);
    CVpBankMemory::ReadWaveSeqName(compact.data(), name);
    // Stored where the optimiser cannot drop it, so no read above is dropped either.
    volatile unsigned kept = sink;
    (void)kept;
    return 0;
}
