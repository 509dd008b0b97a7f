#include "CVpAuditionSet.h"

#include "CVpBankMemory.h"
#include "CVpDerivedFields.h"
#include "CVpHost.h"
#include "FactoryImage.h"
#include "VpEditRules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace vpedit;

CVpAuditionSet::CVpAuditionSet(const unsigned char*& current, const unsigned char* (&parts)[kParts])
    : current_(current), parts_(parts)
{
}

void CVpAuditionSet::Begin()
{
    // A second start keeps the pointers of the first: the end must bring back
    // what played before any audition.
    if (savedPerformance_ == nullptr) {
        savedPerformance_ = current_;
        std::copy(std::begin(parts_), std::end(parts_), savedParts_);
    }
    std::memcpy(performance_, factory::kInitPerformance, vplayout::kPerformanceSize);
    current_ = performance_;
    for (int p = 0; p < kParts; ++p) {
        std::memcpy(patches_[p], factory::kInitPatch, vplayout::kPatchSize);
        CVpDerivedFields::UpdatePatchAll(patches_[p]);
        parts_[p] = patches_[p];
    }
}

void CVpAuditionSet::BeginPatch(unsigned char* stored, int bank, int patch)
{
    if (stored == nullptr)
        return;
    Begin();
    CVpDerivedFields::UpdatePatchAll(stored);
    parts_[0] = stored;
    unsigned char* part = performance_ + vplayout::PartOffset(0);
    CVpBankMemory::EncodePartBank(part, bank);
    part[1] = static_cast<unsigned char>(patch);
}

void CVpAuditionSet::BeginWave(int waveBank, int waveNumber)
{
    if (!Below(waveBank, CVpHost::kBanks) || !Below(waveNumber, vplayout::kMaxWaveNumber + 1))
        return;
    Begin();
    unsigned char* part = performance_ + vplayout::PartOffset(0);
    part[0] = 0;
    part[1] = 0;
    part[4] &= 0x3F;
    unsigned char* wave = patches_[0] + vplayout::WaveOffset(0);
    WriteWaveNumber(wave, waveNumber);
    CVpBankMemory::EncodeWaveBank(patches_[0], 0, waveBank);
    if (CVpHost::LastWaveNumber(waveBank) == 31 && waveNumber > 31)
        WriteWaveNumber(wave, 31);
}

void CVpAuditionSet::End()
{
    if (savedPerformance_ == nullptr)
        return;
    current_ = savedPerformance_;
    std::copy(std::begin(savedParts_), std::end(savedParts_), parts_);
    savedPerformance_ = nullptr;
}
