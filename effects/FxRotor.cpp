#include "FxRotor.h"

void FxRotor::Init(State& s, const FxRotaryImage& image)
{
    s = State{};
    s.accelPeriod = static_cast<std::uint32_t>(image.accelPeriod);
    s.phaseScale = 1.0f / 8192.0f;
}

void FxRotor::Init(Horn& h, const FxRotaryImage& image)
{
    h = Horn{};
    h.hiZero = image.crossover[0];
    h.loZero = image.crossover[1];
    h.hiPole = image.crossover[2];
    h.loPole = image.crossover[3];
    h.hornFb = image.crossover[4];
    h.hornPrevGain = image.crossover[5];
    h.hiGain = image.crossover[6];
    h.loGain = image.crossover[7];
}

std::uint32_t FxRotor::AccelStep(int acceleration)
{
    return static_cast<std::uint32_t>(acceleration) * 4096u;
}

std::uint32_t FxRotor::SpeedTarget(std::int32_t slowInc, std::int32_t fastInc, float m2)
{
    const float span = static_cast<float>(fastInc - slowInc) * m2;
    // Compared in float, so that NaN or a huge value never reaches the conversion.
    const float limit = 32767.0f;
    const std::int32_t whole = span >= -limit && span <= limit ? static_cast<std::int32_t>(span) : 0;
    return static_cast<std::uint32_t>(whole) * 65536u;
}

