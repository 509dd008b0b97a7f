// The instrument's state chunk "VPAL": the three RAM banks, the saved global
// settings and the editing state with every edit buffer. Version 2 is written;
// versions 0, 1 and 2 are read, told apart by their length. This class only
// lays out and parses bytes: Read fills a plain description and never touches
// the instrument, so a refused chunk cannot have changed anything.
#pragma once

#include "engine/CVpBankMemory.h"
#include "engine/CVpGlobalSettings.h"
#include "engine/VpRecordLayout.h"
#include "effects/FxSettings.h"

#include <cstdint>

class CVpStateChunk final {
public:
    CVpStateChunk() = delete;

    static constexpr int kSizeVersion0 = 98888;
    static constexpr int kSizeVersion1 = 468056;
    static constexpr int kSizeVersion2 = 475984;
    static constexpr std::uint32_t kVersionWord = 0x01060000;
    // Version-2 chunks from this version word on carry a valid output gain.
    static constexpr std::uint32_t kFirstVersionWithGain = 0x01000109;

    // Offsets of the version-2 layout (versions 1 and 0 share the bank part).
    static constexpr int kPerformances = 16;
    static constexpr int kPatches = 27166;
    static constexpr int kWaveSeqs = 71896;
    static constexpr int kGlobals = 467416;
    static constexpr int kTuningTable = 467472;
    static constexpr int kPolarity = 468048;
    static constexpr int kOutputGain = 468052;
    static constexpr int kEditingState = 468056;
    static constexpr int kPerformanceOrigin = 468064;
    static constexpr int kWaveSeqOrigin = 468066;
    static constexpr int kPatchOriginBanks = 468068;
    static constexpr int kPatchOriginNumbers = 468076;
    static constexpr int kReservedByte = 468084;
    static constexpr int kSubOutputs = 468085;
    static constexpr int kPerformanceEdit = 468086;
    static constexpr int kPatchEdits = 468267;
    static constexpr int kFxSettings = 471675;
    static constexpr int kWaveSeqEditHeader = 471827;
    static constexpr int kWaveSeqEditSteps = 471843;
    static constexpr int kWaveSeqEditName = 475939;
    static constexpr int kPolyphony = 475948;
    static constexpr int kReservedTail = 475952;
    // Version 0: compact wave-sequence blocks, then the globals.
    static constexpr int kV0Globals = 98248;
    static constexpr int kV0TuningTable = 98304;
    static constexpr int kV0Polarity = 98880;

    // The editing state as the chunk holds it (the low byte of each word).
    struct Editing {
        int currentBank = 0;
        int currentPerformance = 0;
        int currentPart = 0;
        int currentWave = 0;
        int partMuteMask = 0;
        int waveMuteMask = 0;
        int selectedStep = -1;
        int reservedFlag = 0;
        int performanceOrigin[2] = {-2, -2};
        int waveSeqOrigin[2] = {-2, -2};
        int patchOriginBanks[8] = {-2, -2, -2, -2, -2, -2, -2, -2};
        int patchOriginNumbers[8] = {-2, -2, -2, -2, -2, -2, -2, -2};
        int reservedByte = 0;
        int subOutputs = 0;
        unsigned char performanceEdit[vplayout::kPerformanceSize] = {};
        unsigned char patchEdits[8][vplayout::kPatchSize] = {};
        FxSettings fxSettings = {};
        unsigned char waveSeqHeader[vplayout::kWaveSeqHeaderSize] = {};
        unsigned char waveSeqSteps[vplayout::kWaveSeqPoolSize] = {};
        unsigned char waveSeqName[vplayout::kWaveSeqNameLength] = {};
        int polyphonyCode = 0;
    };

    // What Read found. Bank images point into the chunk that was read.
    struct Contents {
        int version = -1;
        std::uint32_t versionWord = 0;
        const unsigned char* performances = nullptr;  // 3 x 50 records
        const unsigned char* patches = nullptr;       // 3 x 35 records
        const unsigned char* waveSeqBlocks = nullptr; // 3 bank blocks (versions 1, 2)
        const unsigned char* compactBlocks = nullptr; // 3 compact blocks (version 0)
        GlobalSettings globals;                       // as the chunk holds them
        bool hasOutputGain = false;
        Editing editing;                              // version 2 only
    };

    // 0, 1 or 2 for a valid chunk length, else -1.
    static int VersionOfSize(long long size);
    // Writes a complete version-2 chunk of kSizeVersion2 bytes. The byte at
    // 475,947 is left as it is.
    static void Write(unsigned char* chunk, const CVpBankMemory& banks, const GlobalSettings& saved,
                      const Editing& editing);
    // False, `out` unspecified, for a null pointer, a length of no version or
    // a wrong magic.
    static bool Read(const void* data, long long size, Contents& out);

    // Makes a wave sequence from outside safe to follow: the chain from the
    // header is cut where it leaves the pool, revisits a slot or passes 255
    // steps, its back links are made to match, and its start step is kept
    // inside the chain; derived fields are recomputed when anything changed.
    // True when the sequence was changed.
    static bool RepairWaveSeq(unsigned char* header, unsigned char* pool);

    // Voice count of a polyphony code and back (unknown codes: 32 voices,
    // unknown counts: code 0).
    static int VoiceCountOfCode(int code);
    static int CodeOfVoiceCount(int count);
};
