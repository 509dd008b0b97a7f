#include "CWaveRomTables.h"

#include "WaveRomConstants.h"

using namespace waverom;

namespace {

// Records of `recordSize` bytes from `offset` that fit before `limit`.
std::size_t RecordsBefore(std::size_t offset, std::size_t limit, int recordSize)
{
    return offset < limit ? (limit - offset) / static_cast<std::size_t>(recordSize) : 0;
}

// A position the render may reach: it reads the next two samples too.
bool InData(std::int64_t index) { return index >= 0 && index + 1 < kSampleCount; }

}  // namespace

void CWaveRomTables::Clear()
{
    samples_ = nullptr;
    for (Set& s : sets_)
        s = Set();
}

void CWaveRomTables::Setup(const std::uint8_t* image, std::size_t size)
{
    Clear();
    if (image == nullptr || size != kFileSize)
        return;
    samples_ = reinterpret_cast<const std::int16_t*>(image);

    // Sets 0 and 1: positions from the section headers, in 16-bit units.
    for (int i = 0; i < 2; ++i) {
        Set& s = sets_[i];
        const std::uint8_t* header = image + kSectionOffset[i];
        const std::size_t index = kSectionOffset[i] + 2 * (ReadLE32(header + kHeaderWaveIndex) & kHeaderPositionMask);
        const std::size_t zones = kSectionOffset[i] + 2 * (ReadLE32(header + kHeaderZones) & kHeaderPositionMask);
        const std::size_t descs = kSectionOffset[i] + 2 * (ReadLE32(header + kHeaderDescriptors) & kHeaderPositionMask);
        s.waveIndexCount = RecordsBefore(index, size, kWaveIndexSize);
        s.zoneCount = RecordsBefore(zones, size, kZoneSize);
        s.descriptorCount = RecordsBefore(descs, size, kDescriptorSize);
        s.waveIndex = s.waveIndexCount ? image + index : nullptr;
        s.zones = s.zoneCount ? image + zones : nullptr;
        s.descriptors = s.descriptorCount ? image + descs : nullptr;
        s.firstSynthetic = ReadLE16(header + kHeaderK);
        s.sampleBase = kSetSampleBase[i];
    }
    // Groups 1..3: fixed places in the file.
    for (int g = 0; g < 3; ++g) {
        Set& s = sets_[2 + g];
        const FixedTableOffsets& t = kFixedTables[g];
        s.waveIndex = image + t.waveIndex;
        s.zones = image + t.zones;
        s.descriptors = image + t.descriptors;
        s.waveIndexCount = RecordsBefore(t.waveIndex, size, kWaveIndexSize);
        s.zoneCount = RecordsBefore(t.zones, size, kZoneSize);
        s.descriptorCount = RecordsBefore(t.descriptors, size, kDescriptorSize);
        s.firstSynthetic = kSetFixedK[2 + g];
        s.sampleBase = kSetSampleBase[2 + g];
    }
    // Groups 4..6: constant tables of the program.
    for (int g = 0; g < 3; ++g) {
        Set& s = sets_[5 + g];
        const ConstantTables& t = kGroupConstantTables[g];
        s.waveIndex = t.waveIndex;
        s.zones = t.zones;
        s.descriptors = t.descriptors;
        s.waveIndexCount = t.waveIndex ? t.waveIndexBytes / kWaveIndexSize : 0;
        s.zoneCount = t.zones ? t.zoneBytes / kZoneSize : 0;
        s.descriptorCount = t.descriptors ? t.descriptorBytes / kDescriptorSize : 0;
        s.firstSynthetic = kSetFixedK[5 + g];
        s.sampleBase = kSetSampleBase[5 + g];
    }
}

bool CWaveRomTables::LocateWave(int group, int waveNumber, int* set, int* waveIndex)
{
    if (waveNumber < kFirstWave || group < 0 || group >= kGroupCount)
        return false;
    if (waveNumber > kGroupLastWave[group])
        waveNumber = kGroupLastWave[group];
    if (group == 0 && waveNumber >= kSet1FirstWave) {
        *set = 1;
        *waveIndex = waveNumber - kSet1FirstWave;
    } else {
        *set = group == 0 ? 0 : group + 1;
        *waveIndex = waveNumber - kFirstWave;
    }
    return true;
}

bool CWaveRomTables::ResolveZone(int group, int waveNumber, int playedNote, Zone* out) const
{
    *out = Zone();
    int set = 0, h = 0;
    if (samples_ == nullptr || !LocateWave(group, waveNumber, &set, &h))
        return false;
    const Set& s = sets_[set];
    if (static_cast<std::size_t>(h) >= s.waveIndexCount)
        return false;
    const std::uint8_t* entry = s.waveIndex + static_cast<std::size_t>(h) * kWaveIndexSize;
    const int kind = entry[2];
    if (kind == kKindMultisample)
        return ResolveMultisample(s, entry, playedNote, out);
    if (kind == kKindCycleSet1 || kind == kKindCycleSet2)
        return ResolveCycleSet(s, set, h, kind, playedNote, out);
    return false;
}

bool CWaveRomTables::ResolveMultisample(const Set& s, const std::uint8_t* entry, int playedNote, Zone* out) const
{
    const std::size_t first = ReadLE16(entry);
    const std::size_t count = entry[3];
    if (first + count > s.zoneCount || s.descriptors == nullptr)
        return false;
    for (std::size_t z = first; z < first + count; ++z) {
        const std::uint8_t* zone = s.zones + z * kZoneSize;
        if (static_cast<std::int8_t>(zone[2]) < playedNote)
            continue;
        const std::size_t d = ReadLE16(zone);
        if (d >= s.descriptorCount)
            return false;
        const std::uint8_t* desc = s.descriptors + d * kDescriptorSize;
        const std::int64_t start = static_cast<std::int64_t>(static_cast<std::int32_t>(ReadLE32(desc + 2))) + s.sampleBase;
        const std::uint32_t loopWord = ReadLE32(desc + 6);
        const std::int64_t loopStart = static_cast<std::int64_t>(loopWord & 0xFFFFFF) + s.sampleBase;
        const std::int64_t end = static_cast<std::int64_t>(static_cast<std::int32_t>(ReadLE32(desc + 10))) + s.sampleBase;
        const bool loop = (loopWord & kLoopFlag) != 0;
        // The render reads two samples past its position and parks at end.
        if (!InData(start) || !InData(end) || start > end)
            return false;
        if (loop && (loopStart < start || loopStart >= end))
            return false;
        const int rootKey = static_cast<std::int8_t>(zone[5]);
        out->start = static_cast<std::int32_t>(start);
        out->loopStart = static_cast<std::int32_t>(loop ? loopStart : end);
        out->end = static_cast<std::int32_t>(end);
        out->loop = loop;
        out->levelTrim = Fine99(static_cast<std::int8_t>(zone[6]));
        out->pitch = Fine99(static_cast<std::int8_t>(zone[4])) + desc[0] * 256 + desc[1] +
                     (rootKey < 0 ? 0 : (playedNote - rootKey) * 128);
        out->kind = kKindMultisample;
        return true;
    }
    return false;
}

bool CWaveRomTables::ResolveCycleSet(const Set& s, int set, int waveIndex, int kind, int playedNote, Zone* out) const
{
    const CycleZone* table = kind == kKindCycleSet1 ? kCycleSet1 : kCycleSet2;
    const int count = kind == kKindCycleSet1 ? 9 : 8;
    const std::int64_t region = static_cast<std::int64_t>(s.sampleBase) +
                                static_cast<std::int64_t>(waveIndex - s.firstSynthetic) * kCycleSetStride[kind] +
                                (set <= 1 ? 0 : kCycleRegionLead);
    for (int i = 0; i < count; ++i) {
        const CycleZone& c = table[i];
        if (c.topKey < playedNote)
            continue;
        const std::int64_t start = region + c.offset;
        const std::int64_t end = start + c.length;
        if (!InData(start) || !InData(end))
            return false;
        out->start = out->loopStart = static_cast<std::int32_t>(start);
        out->end = static_cast<std::int32_t>(end);
        out->loop = true;
        out->levelTrim = Fine99(c.levelIndex);
        out->pitch = Fine99(c.fineIndex) + (playedNote - c.rootKey) * 128;
        out->kind = kind;
        return true;
    }
    return false;
}
