// calderaphon-wavegen: writes the wave-ROM data file and the program's constant
// tables from the catalogue.
//   calderaphon-wavegen <data file> <generated C++ source>
#include "CWaveCatalogue.h"
#include "CWaveRomBuilder.h"

#include "engine/WaveRomLayout.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>

namespace {

void CheckNames(const std::vector<SetDef>& sets)
{
    const int expected[waverom::kSetCount] = {365, 119, 1, 48, 66, 16, 99, 66};
    std::set<std::string> group0;
    for (const SetDef& s : sets) {
        if (static_cast<int>(s.waves.size()) != expected[s.set])
            throw std::runtime_error("set " + std::to_string(s.set) + " holds " + std::to_string(s.waves.size()) + " waves");
        std::set<std::string> names;
        for (const WaveDef& w : s.waves) {
            auto& seen = s.set <= 1 ? group0 : names;
            if (!seen.insert(w.name).second)
                throw std::runtime_error("name used twice in a group: " + w.name);
        }
    }
}

bool WriteFile(const std::string& path, const void* data, std::size_t size)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !ok) {
        std::remove(temp.c_str());
        return false;
    }
    std::remove(path.c_str());
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data file> <generated source>\n", argv[0]);
        return 2;
    }
    try {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<SetDef> sets = CWaveCatalogue::Build();
        CheckNames(sets);
        CWaveRomBuilder builder(std::move(sets));
        builder.Build();
        const std::vector<std::uint8_t> image = builder.Image(true);
        const std::string source = builder.ConstantSource();
        if (!WriteFile(argv[1], image.data(), image.size()) || !WriteFile(argv[2], source.data(), source.size())) {
            std::fprintf(stderr, "wavegen: cannot write the output files\n");
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const auto& st = builder.GetStats();
        std::printf("wavegen: %zu waves (%zu single-cycle), %zu zones, %.1f s of sound stored, %zu samples free, made in %.2f s\n",
                    st.waves, st.cycleWaves, st.zones, st.samplesStored / 31250.0, st.samplesFree, seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wavegen: %s\n", e.what());
        return 1;
    }
}
