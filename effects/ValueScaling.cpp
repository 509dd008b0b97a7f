#include "ValueScaling.h"

#include <cmath>

namespace {

int ClampIndex(float scaled, int count)
{
    // Compare in float first so that huge or NaN inputs never reach an int conversion.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int>(scaled);
}

}  // namespace

float ValueToNormalized(float value, float min, float max) { return (value - min) / (max - min); }

int NormalizedToIndex(float x, int count, int offset)
{
    if (count <= 0)
        return offset;
    return offset + ClampIndex(std::trunc(static_cast<float>(count) * x), count);
}

float IndexToNormalized(int value, int count, int offset)
{
    if (count < 2)
        return 0.0f;
    long long d = static_cast<long long>(value) - offset;
    if (d < 0)
        d = 0;
    if (d > count - 1)
        d = count - 1;
    return static_cast<float>(d) / static_cast<float>(count - 1);
}

int NormalizedToIndexCentered(float x, int count, int offset)
{
    if (count <= 0)
        return offset;
    const float scaled = static_cast<float>(count) * x - 1.0f / static_cast<float>(2 * count);
    return offset + ClampIndex(std::trunc(scaled), count);
}
