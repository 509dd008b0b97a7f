// Builds the whole factory data image: for every bank its performances,
// patches and wave sequences, plus the init performance and init patch.
#pragma once

#include <vector>

struct FactoryImageData {
    std::vector<std::vector<unsigned char>> performances;  // 18 x 9,050
    std::vector<std::vector<unsigned char>> patches;       // 18 x 14,910
    std::vector<std::vector<unsigned char>> romWaveSeqs;   // 17 x 8,784 (banks 0..16)
    std::vector<unsigned char> bank17WaveSeqs;             // 131,840
    std::vector<unsigned char> initPerformance;            // 181
    std::vector<unsigned char> initPatch;                  // 426
};

class CFactoryImageBuilder {
public:
    static FactoryImageData Build();

private:
    static std::vector<unsigned char> InitPerformance();
    static std::vector<unsigned char> InitPatch();
};
