#include "PerfEditFormat.h"

#include "PerfEditTexts.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace perfedit {

namespace {

template <std::size_t N>
void NameText(const std::array<const char*, N>& names, int value, char* out, std::size_t size)
{
    std::snprintf(out, size, "%s", value >= 0 && value < static_cast<int>(N) ? names[static_cast<std::size_t>(value)] : "err");
}

}  // namespace

void FormatNoteName(int key, char* out, std::size_t size)
{
    if (out == nullptr || size == 0)
        return;
    if (key < 0 || key >= kKeyCount) {
        std::snprintf(out, size, "%8s", "err");
        return;
    }
    const int octave = key / 12 - 1;
    const char* pitch = kPitchNames[static_cast<std::size_t>(key % 12)];
    const char name[4] = {pitch[0], pitch[1],
                          octave < 0 ? static_cast<char>(CVPPanelLayout::kMinusOneCode) : static_cast<char>('0' + octave),
                          '\0'};
    std::snprintf(out, size, "%8s", name);
}

void FormatBusText(int value, char* out, std::size_t size)
{
    if (out == nullptr || size == 0)
        return;
    for (const BusName& bus : kBusNames)
        if (bus.value == value) {
            std::snprintf(out, size, "%s", bus.text);
            return;
        }
    if (value >= 1 && value <= 99)
        std::snprintf(out, size, "A:%2d/B:%2d", 100 - value, value);
    else
        std::snprintf(out, size, "%9s", "err");
}

void FormatField(const FieldRow& row, int value, char* out, std::size_t size)
{
    if (out == nullptr || size == 0)
        return;
    switch (row.kind) {
    case Kind::Number: FormatNumber(out, size, row.columns, value); break;
    case Kind::Signed: FormatSignedValue(value, out, size, row.columns); break;
    case Kind::Bus: FormatBusText(value, out, size); break;
    case Kind::Cycle:
        if (row.param == kSustainParam)
            NameText(kSustainNames, value, out, size);
        else if (row.shift == 2)
            NameText(kVoiceModeNames, value, out, size);
        else
            NameText(kKeyPriorityNames, value, out, size);
        break;
    case Kind::Menu:
        if (row.param == kScaleParam)
            NameText(kScaleNames, value, out, size);
        else
            NameText(kRootKeyNames, value, out, size);
        break;
    case Kind::Note: FormatNoteName(value, out, size); break;
    }
}

int KeyFromText(const char* text)
{
    if (text == nullptr)
        return 0;
    const long n = std::strtol(text, nullptr, 10);
    if (n != 0)
        return static_cast<int>(std::clamp<long>(n, -1, kKeyCount));
    const std::size_t length = std::strlen(text);
    if (std::strspn(text, "0 ") == length || length < 8)
        return 0;
    char name[16];
    for (int key = 0; key < kKeyCount; ++key) {
        FormatNoteName(key, name, sizeof name);
        if (std::memcmp(text + 5, name + 5, 3) == 0)
            return key;
    }
    return 0;
}

}  // namespace perfedit
