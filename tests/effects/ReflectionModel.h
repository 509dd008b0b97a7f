// The reflection structure worked out sample by sample in double precision
// from its description: an input h[n] into a line read at 25 weighted taps,
// two allpasses in series, the diffused signal times a gate gain, then one
// allpass per side. Tests compare the effects' impulse responses with it.
#pragma once

#include "effects/FxTables.h"

#include <array>
#include <vector>

struct ReflectionModel {
    std::array<int, 25> taps{};
    std::array<int, 4> delays{};

    // Taps and allpass delays for a Pre Delay (ms) and Decay Time (ms x 10).
    ReflectionModel(int preDelay, int decayTime)
    {
        for (int j = 0; j < 25; ++j) {
            const float t = (static_cast<float>(decayTime) * FxReflectionTimes[j] + static_cast<float>(preDelay)) * 31.25f;
            taps[j] = static_cast<int>(t) + 1;
            if (taps[j] > 31259)
                taps[j] = 31259;
        }
        for (int k = 0; k < 4; ++k)
            delays[k] = 1 - static_cast<int>(FxReflectionAllpassFactors[k] * static_cast<float>(decayTime) * -31.25f);
    }

    // Left and right wet signals for the line input h (gains of the type).
    void respond(const std::vector<double>& h, const float* gains, double gate, std::vector<double>& left,
                 std::vector<double>& right) const
    {
        const std::size_t n = h.size();
        const double c[4] = {-0.7, -0.7, -0.7124, -0.7};
        std::vector<double> u[4];
        for (auto& v : u)
            v.assign(n, 0.0);
        left.assign(n, 0.0);
        right.assign(n, 0.0);
        auto past = [&](int k, std::size_t i) { return i >= static_cast<std::size_t>(delays[k]) ? u[k][i - delays[k]] : 0.0; };
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < 25; ++j)
                if (i >= static_cast<std::size_t>(taps[j]))
                    sum += static_cast<double>(gains[j]) * h[i - taps[j]];
            u[0][i] = sum - c[0] * past(0, i);
            const double o0 = c[0] * u[0][i] + past(0, i);
            u[1][i] = o0 - c[1] * past(1, i);
            const double o1 = (c[1] * u[1][i] + past(1, i)) * gate;
            u[2][i] = o1 - c[2] * past(2, i);
            u[3][i] = o1 - c[3] * past(3, i);
            left[i] = c[2] * u[2][i] + past(2, i);
            right[i] = c[3] * u[3][i] + past(3, i);
        }
    }
};
