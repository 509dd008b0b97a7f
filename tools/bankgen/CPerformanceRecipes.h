// The 50 performances of each bank: first layered, split and velocity-
// switched combinations of the bank's patches, then each patch on its own.
#pragma once

#include "PatchDesc.h"
#include "PerformanceDesc.h"

#include <vector>

class CPerformanceRecipes {
public:
    static constexpr int kPerformances = 50;

    // Each performance at the common loudness (see CPerformanceLevels).
    static std::vector<PerformanceDesc> Build(const std::vector<PatchDesc>& patches, int bank);
};
