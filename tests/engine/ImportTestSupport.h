// Shared by the RAM-bank file and System Exclusive tests: a recording import
// listener and a snapshot of everything an import may write.
#pragma once

#include "engine/CVpBankMemory.h"
#include "engine/CVpGlobalSettings.h"
#include "engine/CVpRecordImportListener.h"
#include "engine/VpRecordLayout.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace importtest {

// Records every call in order; the performance edit origin and the current
// performance are plain fields the tests set.
class RecordingListener final : public CVpRecordImportListener {
public:
    int currentBank = 5;
    int currentNumber = 0;
    int perfOriginBank = -2;
    int perfOriginNumber = -2;
    bool acceptTranspose = true;
    std::vector<std::string> calls;

    void GetCurrentPerformance(int& bank, int& number) const override {
        bank = currentBank;
        number = currentNumber;
    }
    bool GiveUpPerformanceEdit(int bank, int number) override {
        const bool match = perfOriginBank == bank && (number == -1 || perfOriginNumber == number);
        if (match) perfOriginBank = perfOriginNumber = -2;
        calls.push_back("perf " + std::to_string(bank) + " " + std::to_string(number) + (match ? " dropped" : ""));
        return match;
    }
    void GiveUpPatchEdits(int bank, int number, bool repoint) override {
        calls.push_back("patch " + std::to_string(bank) + " " + std::to_string(number) + (repoint ? " repoint" : ""));
    }
    void GiveUpWaveSeqEdit(int bank) override { calls.push_back("waveseq " + std::to_string(bank)); }
    void ReselectCurrentPerformance() override { calls.push_back("select"); }
    bool SetTranspose(int semitones) override {
        calls.push_back("transpose " + std::to_string(semitones));
        return acceptTranspose;
    }
};

// Every byte of the three RAM banks (records, compact and expanded wave sequences).
inline std::vector<unsigned char> SnapshotRamBanks(CVpBankMemory& banks) {
    using namespace vplayout;
    std::vector<unsigned char> out;
    auto add = [&out](const unsigned char* p, int n) { out.insert(out.end(), p, p + n); };
    for (int bank = 0; bank < kRamBanks; ++bank) {
        for (int n = 0; n < kPerformancesPerBank; ++n) add(banks.GetPerformance(bank, n), kPerformanceSize);
        for (int n = 0; n < kPatchesPerBank; ++n) add(banks.GetPatch(bank, n), kPatchSize);
        add(banks.GetRomWaveSeqBlock(bank), kRomWaveSeqBlockSize);
        add(banks.GetWaveSeqBankBlock(bank), kWaveSeqBankBlockSize);
    }
    return out;
}

// Noise in every RAM-bank record, seeded, so copies are told apart.
inline void FillRamBanksWithNoise(CVpBankMemory& banks, unsigned seed) {
    using namespace vplayout;
    std::mt19937 rng(seed);
    auto fill = [&rng](unsigned char* p, int n) {
        for (int i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(rng());
    };
    for (int bank = 0; bank < kRamBanks; ++bank) {
        for (int n = 0; n < kPerformancesPerBank; ++n) fill(banks.GetPerformance(bank, n), kPerformanceSize);
        for (int n = 0; n < kPatchesPerBank; ++n) fill(banks.GetPatch(bank, n), kPatchSize);
        fill(banks.GetWaveSeqBankBlock(bank), kWaveSeqBankBlockSize);
    }
}

inline bool SameSettings(const GlobalSettings& a, const GlobalSettings& b) {
    return a.masterLevel == b.masterLevel && a.a4Tuning == b.a4Tuning && a.tuningRatio == b.tuningRatio &&
           std::memcmp(a.controllerNumbers, b.controllerNumbers, sizeof a.controllerNumbers) == 0 &&
           std::memcmp(a.controllerBipolar, b.controllerBipolar, sizeof a.controllerBipolar) == 0 &&
           std::memcmp(a.midiFilters, b.midiFilters, sizeof a.midiFilters) == 0 && a.transpose == b.transpose &&
           a.bendRange == b.bendRange && a.clockSync == b.clockSync &&
           std::memcmp(a.userScales, b.userScales, sizeof a.userScales) == 0 &&
           a.controllerPolarity == b.controllerPolarity && a.outputGain == b.outputGain;
}

}  // namespace importtest
