// Value texts shared by every effect display. Text buffers hold at least
// kFxTextLength characters including the terminating NUL; a null buffer
// receives nothing.
#pragma once

constexpr int kFxTextLength = 32;

void FormatFxInt(long value, char* text);
void FormatLfoRate(int index, char* text);
// value with a fixed number of decimals and a decimal point whatever the locale.
void FormatFxFixed(float value, int decimals, const char* suffix, char* text);
void CopyFxText(const char* source, char* text);

extern const char* const FxModSourceNames[15];
const char* FxEffectTypeName(int type);  // clamped to 0..55
