#include "CWaveRomBuilder.h"

#include "engine/WaveRomLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

using namespace waverom;

namespace {

void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

std::int32_t SetAreaEnd(int set) { return set + 1 < kSetCount ? kSetSampleBase[set + 1] : kParkPosition; }

std::int32_t RegionStart(int set, int h, int k, int kind)
{
    return kSetSampleBase[set] + (h - k) * kCycleSetStride[kind] + (set <= 1 ? 0 : kCycleRegionLead);
}

const CycleZone* CycleTable(int kind, int* count)
{
    *count = kind == kKindCycleSet1 ? 9 : 8;
    return kind == kKindCycleSet1 ? kCycleSet1 : kCycleSet2;
}

std::string Padded(const std::string& name)
{
    std::string s = name;
    s.resize(static_cast<std::size_t>(kNameLength), ' ');
    return s;
}

void EmitBytes(std::string& out, const char* name, const std::vector<std::uint8_t>& bytes)
{
    out += "const std::uint8_t " + std::string(name) + "[" + std::to_string(std::max<std::size_t>(1, bytes.size())) + "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0)
            out += "\n   ";
        out += " " + std::to_string(bytes[i]) + ",";
    }
    if (bytes.empty())
        out += "0";
    out += "\n};\n";
}

void EmitNames(std::string& out, const char* decl, const std::vector<std::string>& names)
{
    out += std::string(decl) + " = {\n";
    for (const std::string& n : names) {
        std::string escaped;
        for (char c : Padded(n)) {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        out += "    \"" + escaped + "\",\n";
    }
    out += "};\n";
}

}  // namespace

CWaveRomBuilder::CWaveRomBuilder(std::vector<SetDef> sets) : sets_(std::move(sets)) {}

void CWaveRomBuilder::Build()
{
    image_.assign(kFileSize, 0);
    reserved_.clear();
    stats_ = Stats();
    Render();
    Reserve(kParkPosition, kSampleCount, "parking");
    PlaceCycleRegions();
    PlaceTables();
    PlaceZones();
    WriteRecords();
    std::int32_t used = 0;
    for (const Range& r : reserved_)
        used += r.end - r.begin;
    stats_.samplesFree = static_cast<std::size_t>(kSampleCount - used);
}

void CWaveRomBuilder::Render()
{
    struct Job {
        int set, wave;
    };
    std::vector<Job> jobs;
    waves_.assign(sets_.size(), {});
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        waves_[s].resize(sets_[s].waves.size());
        for (std::size_t w = 0; w < sets_[s].waves.size(); ++w)
            jobs.push_back({static_cast<int>(s), static_cast<int>(w)});
    }
    // Waves are independent, so the threads' order never changes the result.
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            const WaveDef& def = sets_[static_cast<std::size_t>(jobs[j].set)].waves[static_cast<std::size_t>(jobs[j].wave)];
            Wave& wave = waves_[static_cast<std::size_t>(jobs[j].set)][static_cast<std::size_t>(jobs[j].wave)];
            if (def.kind == kKindMultisample) {
                for (const auto& [root, top] : CWaveCatalogue::Zones(def.recipe)) {
                    Zone z;
                    z.sound = CWaveSynth::RenderZone(def.recipe, root, top);
                    z.root = root;
                    z.top = top;
                    wave.zones.push_back(std::move(z));
                }
            } else {
                int count = 0;
                const CycleZone* table = CycleTable(def.kind, &count);
                for (int i = 0; i < count; ++i) {
                    // Harmonics that stay under the alias limit at the zone's top key.
                    const double rate = std::exp2((table[i].topKey - table[i].rootKey) / 12.0 + Fine99(table[i].fineIndex) / 1536.0);
                    const double maxHarmonic = 0.9 * table[i].length / (2 * std::max(1.0, rate));
                    wave.cycles.push_back(CWaveSynth::RenderCycle(def.recipe, table[i].length, maxHarmonic));
                }
            }
        }
    };
    const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
}

bool CWaveRomBuilder::IsFree(std::int32_t begin, std::int32_t end) const
{
    for (const Range& r : reserved_)
        if (begin < r.end && r.begin < end)
            return false;
    return true;
}

void CWaveRomBuilder::Reserve(std::int32_t begin, std::int32_t end, const char* what)
{
    if (begin < 0 || end > kSampleCount || begin > end || !IsFree(begin, end))
        throw std::runtime_error(std::string("overlapping or outside the data: ") + what);
    reserved_.push_back({begin, end});
}

void CWaveRomBuilder::PutSample(std::int32_t index, std::int16_t value)
{
    Put16(&image_[static_cast<std::size_t>(index) * 2], static_cast<std::uint16_t>(value));
}

void CWaveRomBuilder::PlaceCycleRegions()
{
    std::vector<Range> kind2Tails;
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        const SetDef& set = sets_[s];
        for (std::size_t h = 0; h < set.waves.size(); ++h) {
            const WaveDef& def = set.waves[h];
            // Group 6 has no descriptor table: all its waves are single-cycle sets.
            const bool multisample = def.kind == kKindMultisample;
            if (multisample && (static_cast<int>(h) >= set.firstSynthetic || s == 7))
                throw std::runtime_error("a multisample at a single-cycle wave index: " + def.name);
            if (multisample)
                continue;
            const std::int32_t n = RegionStart(static_cast<int>(s), static_cast<int>(h), set.firstSynthetic, def.kind);
            Reserve(n, n + kCycleSetStride[def.kind], def.name.c_str());
            int count = 0;
            const CycleZone* table = CycleTable(def.kind, &count);
            const Wave& wave = waves_[s][h];
            for (int i = 0; i < count; ++i) {
                const std::vector<std::int16_t>& c = wave.cycles[static_cast<std::size_t>(i)];
                for (std::size_t j = 0; j < c.size(); ++j)
                    PutSample(n + table[i].offset + static_cast<std::int32_t>(j), c[j]);
                // Set 1 keeps two guard samples after every cycle: the loop continues seamlessly.
                if (def.kind == kKindCycleSet1) {
                    PutSample(n + table[i].offset + table[i].length, c[0]);
                    PutSample(n + table[i].offset + table[i].length + 1, c[1]);
                }
                stats_.samplesStored += c.size();
            }
            if (def.kind == kKindCycleSet2)
                kind2Tails.push_back({n + kCycleSetStride[def.kind], n + kCycleSetStride[def.kind] + 2});
            ++stats_.cycleWaves;
            ++stats_.waves;
        }
    }
    // The last cycle of set 2 reads two samples past its region; where no other
    // region follows, those two samples continue its loop.
    for (const Range& t : kind2Tails) {
        if (!IsFree(t.begin, t.end))
            continue;
        Reserve(t.begin, t.end, "cycle tail");
        const std::int32_t last = t.begin - kCycleSetStride[kKindCycleSet2] + kCycleSet2[7].offset;
        for (int i = 0; i < 2; ++i)
            Put16(&image_[static_cast<std::size_t>(t.begin + i) * 2], image_[static_cast<std::size_t>(last + i) * 2] |
                                                                          (image_[static_cast<std::size_t>(last + i) * 2 + 1] << 8));
    }
}

std::vector<std::uint8_t> CWaveRomBuilder::Records(int set, std::vector<std::uint8_t>* zones, std::vector<std::uint8_t>* descs) const
{
    const SetDef& def = sets_[static_cast<std::size_t>(set)];
    std::vector<std::uint8_t> index(def.waves.size() * kWaveIndexSize, 0);
    zones->clear();
    descs->clear();
    for (std::size_t h = 0; h < def.waves.size(); ++h) {
        std::uint8_t* e = &index[h * kWaveIndexSize];
        const WaveDef& w = def.waves[h];
        e[2] = static_cast<std::uint8_t>(w.kind);
        // Byte 4 is not read by the engine; it marks waves with a definite pitch.
        e[4] = CWaveCatalogue::IsPitched(w.recipe) ? 1 : 0;
        if (w.kind != kKindMultisample)
            continue;
        const Wave& wave = waves_[static_cast<std::size_t>(set)][h];
        Put16(e, static_cast<std::uint32_t>(zones->size() / kZoneSize));
        e[3] = static_cast<std::uint8_t>(wave.zones.size());
        for (const Zone& z : wave.zones) {
            std::uint8_t zr[kZoneSize] = {};
            Put16(zr, static_cast<std::uint32_t>(descs->size() / kDescriptorSize));
            zr[2] = static_cast<std::uint8_t>(z.top);
            zr[5] = static_cast<std::uint8_t>(static_cast<std::int8_t>(z.root));
            zones->insert(zones->end(), zr, zr + kZoneSize);

            std::uint8_t d[kDescriptorSize] = {};
            const int pitch = kRecordedRatePitch + z.sound.pitchDelta;
            d[0] = static_cast<std::uint8_t>(pitch >> 8);
            d[1] = static_cast<std::uint8_t>(pitch);
            const std::int32_t base = kSetSampleBase[set];
            const std::int32_t n = static_cast<std::int32_t>(z.sound.samples.size());
            const std::int32_t end = z.start + n - base;
            Put32(d + 2, static_cast<std::uint32_t>(z.start - base));
            if (z.sound.loopLength > 0)
                Put32(d + 6, static_cast<std::uint32_t>(end - z.sound.loopLength) | kLoopFlag);
            else
                Put32(d + 6, static_cast<std::uint32_t>(z.start - base));
            Put32(d + 10, static_cast<std::uint32_t>(end));
            descs->insert(descs->end(), d, d + kDescriptorSize);
        }
    }
    return index;
}

void CWaveRomBuilder::PlaceTables()
{
    // The record sizes do not depend on where samples go, so reserve them first.
    std::vector<std::uint8_t> zones, descs;
    for (int s = 0; s < 2; ++s) {
        const std::vector<std::uint8_t> index = Records(s, &zones, &descs);
        const std::uint32_t begin = kSectionOffset[s];
        const std::uint32_t end = begin + 0x40 + static_cast<std::uint32_t>(index.size() + zones.size() + descs.size());
        Reserve(static_cast<std::int32_t>(begin / 2), static_cast<std::int32_t>((end + 1) / 2), "section tables");
    }
    for (int g = 0; g < 3; ++g) {
        const int s = 2 + g;
        const std::vector<std::uint8_t> index = Records(s, &zones, &descs);
        const FixedTableOffsets& t = kFixedTables[g];
        if (t.waveIndex + index.size() > t.zones || t.zones + zones.size() > t.descriptors)
            throw std::runtime_error("fixed tables of group " + std::to_string(g + 1) + " do not fit");
        const std::uint32_t end = t.descriptors + static_cast<std::uint32_t>(descs.size());
        if (static_cast<std::int32_t>((end + 1) / 2) > SetAreaEnd(s))
            throw std::runtime_error("descriptors of group " + std::to_string(g + 1) + " leave the group's area");
        Reserve(static_cast<std::int32_t>(t.waveIndex / 2), static_cast<std::int32_t>((end + 1) / 2), "fixed tables");
    }
}

std::int32_t CWaveRomBuilder::AllocateIn(std::int32_t begin, std::int32_t end, std::int32_t count)
{
    // First fit, around everything reserved.
    std::int32_t pos = begin;
    while (pos + count <= end) {
        bool moved = false;
        for (const Range& r : reserved_) {
            if (pos < r.end && r.begin < pos + count) {
                pos = r.end;
                moved = true;
            }
        }
        if (!moved) {
            reserved_.push_back({pos, pos + count});
            return pos;
        }
    }
    return -1;
}

std::int32_t CWaveRomBuilder::Allocate(int set, std::int32_t count)
{
    // The set's own area first, then the free space of the areas above its
    // base, the last first: a descriptor's loop start counts up from the base.
    std::int32_t pos = AllocateIn(kSetSampleBase[set], SetAreaEnd(set), count);
    for (int other = kSetCount - 1; pos < 0 && other > set; --other)
        pos = AllocateIn(kSetSampleBase[other], SetAreaEnd(other), count);
    if (pos < 0)
        throw std::runtime_error("set " + std::to_string(set) + " does not fit into the data file");
    return pos;
}

void CWaveRomBuilder::PlaceZones()
{
    // The last sets first: a set can only spill into the areas above its own,
    // so the sets with the fewest places to go take theirs before the others.
    for (std::size_t s = sets_.size(); s-- > 0;) {
        // Largest zones first packs the areas around the tables best.
        std::vector<Zone*> order;
        for (Wave& w : waves_[s])
            for (Zone& z : w.zones)
                order.push_back(&z);
        std::stable_sort(order.begin(), order.end(), [](const Zone* a, const Zone* b) {
            return a->sound.samples.size() > b->sound.samples.size();
        });
        for (Zone* z : order) {
            const std::int32_t n = static_cast<std::int32_t>(z->sound.samples.size());
            z->start = Allocate(static_cast<int>(s), n + 2);
            for (std::int32_t i = 0; i < n; ++i)
                PutSample(z->start + i, z->sound.samples[static_cast<std::size_t>(i)]);
            // Two guard samples: the loop's first two, or silence after a one-shot.
            const std::int32_t loopStart = n - z->sound.loopLength;
            PutSample(z->start + n, z->sound.loopLength ? z->sound.samples[static_cast<std::size_t>(loopStart)] : 0);
            PutSample(z->start + n + 1, z->sound.loopLength ? z->sound.samples[static_cast<std::size_t>(loopStart + 1)] : 0);
            stats_.samplesStored += static_cast<std::size_t>(n);
            ++stats_.zones;
        }
        for (const Wave& w : waves_[s])
            if (!w.zones.empty())
                ++stats_.waves;
    }
}

void CWaveRomBuilder::WriteRecords()
{
    std::vector<std::uint8_t> zones, descs;
    for (int s = 0; s < 2; ++s) {
        const std::vector<std::uint8_t> index = Records(s, &zones, &descs);
        std::uint8_t* header = &image_[kSectionOffset[s]];
        std::memcpy(header, "CALDERAPHON WAVE", 16);
        const std::uint32_t idx = 0x40;
        const std::uint32_t zon = idx + static_cast<std::uint32_t>(index.size());
        const std::uint32_t des = zon + static_cast<std::uint32_t>(zones.size());
        Put32(header + kHeaderWaveIndex, idx / 2);
        Put16(header + kHeaderK, static_cast<std::uint32_t>(sets_[static_cast<std::size_t>(s)].firstSynthetic));
        Put32(header + kHeaderZones, zon / 2);
        Put32(header + kHeaderDescriptors, des / 2);
        std::copy(index.begin(), index.end(), header + idx);
        std::copy(zones.begin(), zones.end(), header + zon);
        std::copy(descs.begin(), descs.end(), header + des);
    }
    for (int g = 0; g < 3; ++g) {
        const std::vector<std::uint8_t> index = Records(2 + g, &zones, &descs);
        const FixedTableOffsets& t = kFixedTables[g];
        std::copy(index.begin(), index.end(), &image_[t.waveIndex]);
        std::copy(zones.begin(), zones.end(), &image_[t.zones]);
        std::copy(descs.begin(), descs.end(), &image_[t.descriptors]);
    }
    for (int g = 0; g < 3; ++g)
        constIndex_[g] = Records(5 + g, &constZones_[g], &constDescs_[g]);
}

std::vector<std::uint8_t> CWaveRomBuilder::Image(bool scrambled) const
{
    std::vector<std::uint8_t> out = image_;
    if (scrambled)
        ApplyKeystream(out.data(), out.size(), kScrambleStart);
    return out;
}

std::string CWaveRomBuilder::ConstantSource() const
{
    std::string out =
        "// Generated by calderaphon-wavegen from its catalogue. Do not edit.\n"
        "#include \"WaveRomConstants.h\"\n\nnamespace waverom {\nnamespace {\n\n";
    const char* groupNames[3] = {"kGroup4", "kGroup5", "kGroup6"};
    for (int g = 0; g < 3; ++g) {
        EmitBytes(out, (std::string(groupNames[g]) + "WaveIndex").c_str(), constIndex_[g]);
        EmitBytes(out, (std::string(groupNames[g]) + "Zones").c_str(), constZones_[g]);
        if (g < 2)
            EmitBytes(out, (std::string(groupNames[g]) + "Descriptors").c_str(), constDescs_[g]);
    }
    std::vector<std::string> card[6];
    for (int g = 0; g < 6; ++g) {
        for (const WaveDef& w : sets_[static_cast<std::size_t>(2 + g)].waves)
            card[g].push_back(w.name);
        EmitNames(out, ("const char kCard" + std::to_string(g + 1) + "Names[" + std::to_string(card[g].size()) + "][11]").c_str(), card[g]);
    }
    out += "\n}  // namespace\n\n";
    std::vector<std::string> rom;
    for (int s = 0; s < 2; ++s)
        for (const WaveDef& w : sets_[static_cast<std::size_t>(s)].waves)
            rom.push_back(w.name);
    EmitNames(out, "const char kRomWaveNames[484][11]", rom);
    out += "const char* const kCardWaveNames[6] = {";
    for (int g = 0; g < 6; ++g)
        out += "kCard" + std::to_string(g + 1) + "Names[0], ";
    out += "};\nconst int kCardWaveCounts[6] = {";
    for (int g = 0; g < 6; ++g)
        out += std::to_string(card[g].size()) + ", ";
    out += "};\n\nconst ConstantTables kGroupConstantTables[3] = {\n";
    for (int g = 0; g < 3; ++g) {
        const std::string n = groupNames[g];
        out += "    {" + n + "WaveIndex, " + std::to_string(constIndex_[g].size()) + ", " + n + "Zones, " +
               std::to_string(constZones_[g].size()) + ", " + (g < 2 ? n + "Descriptors, " + std::to_string(constDescs_[g].size()) : std::string("nullptr, 0")) + "},\n";
    }
    out += "};\n\n}  // namespace waverom\n";
    return out;
}
