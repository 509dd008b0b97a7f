#include "engine/CVpStateChunk.h"

#include "engine/CVpDerivedFields.h"

#include <cstring>

using namespace vplayout;

namespace {

constexpr int kRamBankCount = 3;
constexpr int kGlobalWords = 14;
constexpr int kTableWords = 144;

// Global words and the tuning table are little-endian whatever the machine.
void PutLE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
    p[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t GetLE32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutFloat(unsigned char* p, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutLE32(p, bits);
}

float GetFloat(const unsigned char* p)
{
    const std::uint32_t bits = GetLE32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

int GetInt(const unsigned char* p) { return static_cast<std::int32_t>(GetLE32(p)); }

void WriteGlobals(unsigned char* p, const GlobalSettings& g)
{
    PutFloat(p, g.masterLevel);
    PutFloat(p + 4, g.a4Tuning);
    int word = 2;
    for (int c = 0; c < 4; ++c)
        PutLE32(p + 4 * word++, static_cast<std::uint32_t>(g.controllerNumbers[c]));
    for (int c = 0; c < 2; ++c)
        PutLE32(p + 4 * word++, static_cast<std::uint32_t>(g.controllerBipolar[c]));
    for (int f = 0; f < 3; ++f)
        PutLE32(p + 4 * word++, static_cast<std::uint32_t>(g.midiFilters[f]));
    PutLE32(p + 4 * word++, static_cast<std::uint32_t>(g.transpose));
    PutLE32(p + 4 * word++, static_cast<std::uint32_t>(g.bendRange));
    PutLE32(p + 4 * word++, static_cast<std::uint32_t>(g.clockSync));
}

void ReadGlobals(const unsigned char* p, GlobalSettings& g)
{
    g.masterLevel = GetFloat(p);
    g.a4Tuning = GetFloat(p + 4);
    g.tuningRatio = g.a4Tuning / 440.0f;
    int word = 2;
    for (int c = 0; c < 4; ++c)
        g.controllerNumbers[c] = GetInt(p + 4 * word++);
    for (int c = 0; c < 2; ++c)
        g.controllerBipolar[c] = GetInt(p + 4 * word++);
    for (int f = 0; f < 3; ++f)
        g.midiFilters[f] = GetInt(p + 4 * word++);
    g.transpose = GetInt(p + 4 * word++);
    g.bendRange = GetInt(p + 4 * word++);
    g.clockSync = GetInt(p + 4 * word++);
}

void WriteTable(unsigned char* p, const GlobalSettings& g)
{
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            PutLE32(p + 4 * (12 * r + c), static_cast<std::uint32_t>(g.userScales[r][c]));
}

void ReadTable(const unsigned char* p, GlobalSettings& g)
{
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            g.userScales[r][c] = GetInt(p + 4 * (12 * r + c));
}

unsigned char LowByte(int v) { return static_cast<unsigned char>(static_cast<unsigned>(v) & 0xFF); }
int SignedByte(unsigned char b) { return static_cast<std::int8_t>(b); }

static_assert(CVpStateChunk::kPatches == CVpStateChunk::kPerformances + kRamBankCount * kPerformanceBankSize);
static_assert(CVpStateChunk::kWaveSeqs == CVpStateChunk::kPatches + kRamBankCount * kPatchBankSize);
static_assert(CVpStateChunk::kGlobals == CVpStateChunk::kWaveSeqs + kRamBankCount * kWaveSeqBankBlockSize);
static_assert(CVpStateChunk::kV0Globals == CVpStateChunk::kWaveSeqs + kRamBankCount * kRomWaveSeqBlockSize);
static_assert(CVpStateChunk::kTuningTable == CVpStateChunk::kGlobals + 4 * kGlobalWords);
static_assert(CVpStateChunk::kPolarity == CVpStateChunk::kTuningTable + 4 * kTableWords);
static_assert(CVpStateChunk::kEditingState == CVpStateChunk::kSizeVersion1);
static_assert(CVpStateChunk::kPatchEdits == CVpStateChunk::kPerformanceEdit + kPerformanceSize);
static_assert(CVpStateChunk::kFxSettings == CVpStateChunk::kPatchEdits + 8 * kPatchSize);
static_assert(CVpStateChunk::kWaveSeqEditHeader == CVpStateChunk::kFxSettings + 38 * 4);
static_assert(CVpStateChunk::kWaveSeqEditName == CVpStateChunk::kWaveSeqEditSteps + kWaveSeqPoolSize);
static_assert(CVpStateChunk::kReservedTail + 32 == CVpStateChunk::kSizeVersion2);

// FxSettings in its declared order, one int per word.
void FxToWords(const FxSettings& s, int* w)
{
    const int head[10] = {s.routing,    s.fx1Code,    s.fx2Code,    s.mix3Level,  s.mix4Level,
                          s.mix3Source, s.mix4Source, s.mix3Amount, s.mix4Amount, s.extension};
    std::memcpy(w, head, sizeof(head));
    std::memcpy(w + 10, s.fx1Slots, sizeof(s.fx1Slots));
    std::memcpy(w + 24, s.fx2Slots, sizeof(s.fx2Slots));
}

void WordsToFx(const int* w, FxSettings& s)
{
    s.routing = w[0];
    s.fx1Code = w[1];
    s.fx2Code = w[2];
    s.mix3Level = w[3];
    s.mix4Level = w[4];
    s.mix3Source = w[5];
    s.mix4Source = w[6];
    s.mix3Amount = w[7];
    s.mix4Amount = w[8];
    s.extension = w[9];
    std::memcpy(s.fx1Slots, w + 10, sizeof(s.fx1Slots));
    std::memcpy(s.fx2Slots, w + 24, sizeof(s.fx2Slots));
}

}  // namespace

int CVpStateChunk::VersionOfSize(long long size)
{
    switch (size) {
    case kSizeVersion0:
        return 0;
    case kSizeVersion1:
        return 1;
    case kSizeVersion2:
        return 2;
    default:
        return -1;
    }
}

int CVpStateChunk::VoiceCountOfCode(int code)
{
    switch (code) {
    case -2:
        return 8;
    case -1:
        return 16;
    case 1:
        return 64;
    case 2:
        return 128;
    case 3:
        return 256;
    default:
        return 32;
    }
}

int CVpStateChunk::CodeOfVoiceCount(int count)
{
    switch (count) {
    case 8:
        return -2;
    case 16:
        return -1;
    case 64:
        return 1;
    case 128:
        return 2;
    case 256:
        return 3;
    default:
        return 0;
    }
}

void CVpStateChunk::Write(unsigned char* c, const CVpBankMemory& banks, const GlobalSettings& saved,
                          const Editing& e)
{
    std::memcpy(c, "VPAL", 4);
    PutBE32(c + 4, kSizeVersion2);
    PutBE32(c + 8, kVersionWord);
    PutBE32(c + 12, 0);

    for (int b = 0; b < kRamBankCount; ++b) {
        for (int n = 0; n < kPerformancesPerBank; ++n)
            std::memcpy(c + kPerformances + b * kPerformanceBankSize + n * kPerformanceSize,
                        banks.GetPerformance(b, n), kPerformanceSize);
        for (int n = 0; n < kPatchesPerBank; ++n)
            std::memcpy(c + kPatches + b * kPatchBankSize + n * kPatchSize, banks.GetPatch(b, n), kPatchSize);
        std::memcpy(c + kWaveSeqs + b * kWaveSeqBankBlockSize, banks.GetWaveSeqBankBlock(b), kWaveSeqBankBlockSize);
    }

    WriteGlobals(c + kGlobals, saved);
    WriteTable(c + kTuningTable, saved);
    PutLE32(c + kPolarity, static_cast<std::uint32_t>(saved.controllerPolarity));
    PutFloat(c + kOutputGain, saved.outputGain);

    const int words[8] = {e.currentBank,  e.currentPerformance, e.currentPart,  e.currentWave,
                          e.partMuteMask, e.waveMuteMask,       e.selectedStep, e.reservedFlag};
    for (int i = 0; i < 8; ++i)
        c[kEditingState + i] = LowByte(words[i]);
    c[kPerformanceOrigin] = LowByte(e.performanceOrigin[0]);
    c[kPerformanceOrigin + 1] = LowByte(e.performanceOrigin[1]);
    c[kWaveSeqOrigin] = LowByte(e.waveSeqOrigin[0]);
    c[kWaveSeqOrigin + 1] = LowByte(e.waveSeqOrigin[1]);
    for (int p = 0; p < 8; ++p) {
        c[kPatchOriginBanks + p] = LowByte(e.patchOriginBanks[p]);
        c[kPatchOriginNumbers + p] = LowByte(e.patchOriginNumbers[p]);
    }
    c[kReservedByte] = LowByte(e.reservedByte);
    c[kSubOutputs] = LowByte(e.subOutputs);

    std::memcpy(c + kPerformanceEdit, e.performanceEdit, kPerformanceSize);
    for (int p = 0; p < 8; ++p)
        std::memcpy(c + kPatchEdits + p * kPatchSize, e.patchEdits[p], kPatchSize);
    int fx[38];
    FxToWords(e.fxSettings, fx);
    for (int i = 0; i < 38; ++i)
        PutBE32(c + kFxSettings + 4 * i, static_cast<std::uint32_t>(fx[i]));
    std::memcpy(c + kWaveSeqEditHeader, e.waveSeqHeader, kWaveSeqHeaderSize);
    std::memcpy(c + kWaveSeqEditSteps, e.waveSeqSteps, kWaveSeqPoolSize);
    std::memcpy(c + kWaveSeqEditName, e.waveSeqName, kWaveSeqNameLength);

    PutLE32(c + kPolyphony, static_cast<std::uint32_t>(e.polyphonyCode));
    std::memset(c + kReservedTail, 0, 32);
}

bool CVpStateChunk::Read(const void* data, long long size, Contents& out)
{
    const int version = VersionOfSize(size);
    if (data == nullptr || version < 0)
        return false;
    const auto* c = static_cast<const unsigned char*>(data);
    if (std::memcmp(c, "VPAL", 4) != 0)
        return false;

    out.version = version;
    out.versionWord = GetBE32(c + 8);
    out.performances = c + kPerformances;
    out.patches = c + kPatches;
    out.waveSeqBlocks = version > 0 ? c + kWaveSeqs : nullptr;
    out.compactBlocks = version == 0 ? c + kWaveSeqs : nullptr;

    const int globals = version == 0 ? kV0Globals : kGlobals;
    const int table = version == 0 ? kV0TuningTable : kTuningTable;
    const int polarity = version == 0 ? kV0Polarity : kPolarity;
    out.globals = GlobalSettings{};
    ReadGlobals(c + globals, out.globals);
    ReadTable(c + table, out.globals);
    out.globals.controllerPolarity = GetInt(c + polarity);
    out.hasOutputGain = version == 2 && out.versionWord >= kFirstVersionWithGain;
    out.globals.outputGain = out.hasOutputGain ? GetFloat(c + kOutputGain) : 1.0f;

    out.editing = Editing{};
    if (version < 2)
        return true;

    Editing& e = out.editing;
    const unsigned char* s = c + kEditingState;
    e.currentBank = SignedByte(s[0]);
    e.currentPerformance = SignedByte(s[1]);
    e.currentPart = SignedByte(s[2]);
    e.currentWave = SignedByte(s[3]);
    e.partMuteMask = s[4];
    e.waveMuteMask = s[5];
    e.selectedStep = s[6];
    e.reservedFlag = SignedByte(s[7]);
    e.performanceOrigin[0] = SignedByte(c[kPerformanceOrigin]);
    e.performanceOrigin[1] = SignedByte(c[kPerformanceOrigin + 1]);
    e.waveSeqOrigin[0] = SignedByte(c[kWaveSeqOrigin]);
    e.waveSeqOrigin[1] = SignedByte(c[kWaveSeqOrigin + 1]);
    for (int p = 0; p < 8; ++p) {
        e.patchOriginBanks[p] = SignedByte(c[kPatchOriginBanks + p]);
        e.patchOriginNumbers[p] = SignedByte(c[kPatchOriginNumbers + p]);
    }
    e.reservedByte = c[kReservedByte];
    e.subOutputs = c[kSubOutputs];
    std::memcpy(e.performanceEdit, c + kPerformanceEdit, kPerformanceSize);
    for (int p = 0; p < 8; ++p)
        std::memcpy(e.patchEdits[p], c + kPatchEdits + p * kPatchSize, kPatchSize);
    int fx[38];
    for (int i = 0; i < 38; ++i)
        fx[i] = GetBE32Signed(c + kFxSettings + 4 * i);
    WordsToFx(fx, e.fxSettings);
    std::memcpy(e.waveSeqHeader, c + kWaveSeqEditHeader, kWaveSeqHeaderSize);
    std::memcpy(e.waveSeqSteps, c + kWaveSeqEditSteps, kWaveSeqPoolSize);
    std::memcpy(e.waveSeqName, c + kWaveSeqEditName, kWaveSeqNameLength);
    e.polyphonyCode = GetInt(c + kPolyphony);
    return true;
}

bool CVpStateChunk::RepairWaveSeq(unsigned char* header, unsigned char* pool)
{
    if (header == nullptr || pool == nullptr)
        return false;
    std::uint16_t chain[kMaxChainSteps];
    const int count = CVpDerivedFields::CollectWaveSeqChain(header, pool, kWaveSeqPoolSlots, chain);
    bool changed = false;
    const std::uint16_t first = GetBE16(header + kSeqFirstStep);
    if (count == 0) {
        // Only 0 and links with bit 15 set end a chain on purpose.
        if (first != 0 && (first & 0x8000) == 0) {
            PutBE16(header + kSeqFirstStep, 0);
            changed = true;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            unsigned char* step = pool + chain[i] * kWaveSeqStepSize;
            const std::uint16_t previous = i > 0 ? chain[i - 1] : 0;
            if (GetBE16(step + kStepPrevious) != previous) {
                PutBE16(step + kStepPrevious, previous);
                changed = true;
            }
            if (i + 1 == count) {
                const std::uint16_t next = GetBE16(step + kStepNext);
                if (next != 0 && (next & 0x8000) == 0) {
                    PutBE16(step + kStepNext, 0);
                    changed = true;
                }
            }
        }
        if (header[kSeqStartStep] >= count) {
            header[kSeqStartStep] = 0;
            changed = true;
        }
        bool startFound = false;
        const std::uint16_t startIndex = GetBE16(header + kSeqStartIndex);
        for (int i = 0; i < count && !startFound; ++i)
            startFound = chain[i] == startIndex;
        changed = changed || !startFound;
    }
    if (changed)
        CVpDerivedFields::UpdateWaveSeqAll(header, pool, kWaveSeqPoolSlots);
    return changed;
}
