// Lays the catalogue out into the wave-ROM image: renders every zone, places
// sample data around the fixed tables, writes the records, scrambles the image
// and emits the program's constant tables and names as C++ source.
#pragma once

#include "CWaveCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

class CWaveRomBuilder {
public:
    struct Stats {
        std::size_t waves = 0, zones = 0, cycleWaves = 0;
        std::size_t samplesStored = 0;   // zone and cycle data, without guards
        std::size_t samplesFree = 0;
    };

    explicit CWaveRomBuilder(std::vector<SetDef> sets);
    // Renders and lays out everything; throws std::runtime_error when the
    // catalogue does not fit.
    void Build();
    // The image in file order, scrambled or not.
    std::vector<std::uint8_t> Image(bool scrambled) const;
    std::string ConstantSource() const;
    const Stats& GetStats() const { return stats_; }

private:
    struct Zone {
        ZoneSound sound;
        int root = 0, top = 0;
        std::int32_t start = 0;   // absolute sample index
    };
    struct Wave {
        std::vector<Zone> zones;
        std::vector<std::vector<std::int16_t>> cycles;
    };
    struct Range {
        std::int32_t begin, end;
    };

    void Render();
    void PlaceCycleRegions();
    void PlaceTables();
    void PlaceZones();
    void WriteRecords();
    void Reserve(std::int32_t begin, std::int32_t end, const char* what);
    bool IsFree(std::int32_t begin, std::int32_t end) const;
    std::int32_t AllocateIn(std::int32_t begin, std::int32_t end, std::int32_t count);
    std::int32_t Allocate(int set, std::int32_t count);
    void PutSample(std::int32_t index, std::int16_t value);
    std::vector<std::uint8_t> Records(int set, std::vector<std::uint8_t>* zones, std::vector<std::uint8_t>* descs) const;

    std::vector<SetDef> sets_;
    std::vector<std::vector<Wave>> waves_;
    std::vector<Range> reserved_;
    std::vector<std::uint8_t> image_;
    std::vector<std::uint8_t> constIndex_[3], constZones_[3], constDescs_[3];
    Stats stats_;
};
