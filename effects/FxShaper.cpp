#include "FxShaper.h"

#include "FxDspBlocks.h"
#include "FxTables.h"

#include <cmath>

float FxShaper::Drive(int edge)
{
    edge = edge < 1 ? 1 : (edge > 111 ? 111 : edge);
    const int e = edge - 1;
    const int m = e < 100 ? e : 100;
    float a = static_cast<float>(m) * 0.01f;
    if (a > kFxCoefMax)
        a = kFxCoefMax;
    const float t = static_cast<float>(FxEdgeTable[e - m]) / 512.0f;
    const float b = 1.0f + a;
    const float b2 = b * b;
    const float u = 1.0f + t;
    return -(kFxCoefMax * (b2 * b2) * (u * u));
}

float FxShaper::Shape(float x, float drive, float top, float level)
{
    float d = std::fabs(x) * std::fabs(drive);
    if (d > kFxCoefMax)
        d = kFxCoefMax;
    const float s = kFxCoefMax - d;
    const float s2 = s * s;
    const float y = (top - kFxCoefMax * (s2 * s2)) * level;
    return x < 0.0f ? -y : y;
}
