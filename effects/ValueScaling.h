// Conversions between normalized floats 0..1 and integer ranges, shared by the
// host parameters, the engine's modulation values and every effect parameter.
// Single precision, truncation toward zero.
#pragma once

float ValueToNormalized(float value, float min, float max);
int NormalizedToIndex(float x, int count, int offset = 0);
float IndexToNormalized(int value, int count, int offset = 0);
int NormalizedToIndexCentered(float x, int count, int offset = 0);
