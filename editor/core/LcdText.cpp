#include "LcdText.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kErr = "err";

// Copies at most count characters of text (stopping at its terminator) into
// dest, cut to the buffer, and terminates.
void CopyText(char* dest, std::size_t size, const char* text, std::size_t count = kLcdTextSize)
{
    if (dest == nullptr || size == 0)
        return;
    std::size_t n = 0;
    while (n < count && n + 1 < size && text[n] != '\0') {
        dest[n] = text[n];
        ++n;
    }
    dest[n] = '\0';
}

// snprintf cuts and terminates on its own; an empty buffer takes nothing.
template <typename... Args>
void Print(char* dest, std::size_t size, const char* format, Args... args)
{
    if (dest == nullptr || size == 0)
        return;
    std::snprintf(dest, size, format, args...);
}

// The named controllers; the others read "CC" and their number only.
struct NamedController {
    int number;
    const char* longName;
    const char* shortName;
};

constexpr NamedController kNamedControllers[] = {
    {1, "Modulation Wheel", "Modulation"},
    {2, "Breath Controller", "Breath Ctrl"},
    {4, "Foot Controller", "Foot Ctrl"},
    {5, "Portamento time", "Porta time"},
    {7, "Main Volume", "Main Volume"},
    {8, "Balance", "Balance"},
    {10, "Pan", "Pan"},
    {11, "Expression Controller", "Exp Ctrl"},
    {12, "Effects Controller", "Effects Ctrl"},
    {64, "Damper Pedal", "Damper Pedal"},
    {65, "Portamento", "Portamento"},
    {66, "Sostenuto", "Sostenuto"},
    {67, "Soft Pedal", "Soft Pedal"},
    {69, "Hold 2", "Hold 2"},
    {91, "Ext Effects Depth", "Ext FX Depth"},
    {92, "Tremolo Depth", "Tremolo Depth"},
    {93, "Chorus Depth", "Chorus Depth"},
    {94, "Celeste Depth", "Celeste Depth"},
    {95, "Phaser Depth", "Phaser Depth"},
};

using NameField = std::array<char, kControllerNameLength + 1>;
using NameTable = std::array<NameField, kControllerNameCount>;

constexpr void Append(NameField& field, int& n, const char* text)
{
    for (; *text != '\0' && n < kControllerNameLength; ++text)
        field[n++] = *text;
}

// "CC" with the number right-aligned in two characters, then ":" and the name.
constexpr NameTable BuildControllerNames(bool shortForm)
{
    NameTable table{};
    for (int i = 0; i < kControllerNameCount - 1; ++i) {
        NameField& field = table[i];
        const int number = i + 1;
        int n = 0;
        Append(field, n, "CC");
        if (number >= 100)
            field[n++] = static_cast<char>('0' + number / 100);
        field[n++] = number >= 10 ? static_cast<char>('0' + number / 10 % 10) : ' ';
        field[n++] = static_cast<char>('0' + number % 10);
        for (const NamedController& named : kNamedControllers)
            if (named.number == number) {
                Append(field, n, ":");
                Append(field, n, shortForm ? named.shortName : named.longName);
            }
    }
    int n = 0;
    Append(table[kControllerNameCount - 1], n, "No Assign");
    return table;
}

constexpr NameTable kControllerNamesLong = BuildControllerNames(false);
constexpr NameTable kControllerNamesShort = BuildControllerNames(true);

}  // namespace

const char* ControllerNameEntry(int index, bool shortForm)
{
    if (index < 0 || index >= kControllerNameCount)
        return nullptr;
    return shortForm ? kControllerNamesShort[index].data() : kControllerNamesLong[index].data();
}

void FormatNumber(char* dest, std::size_t size, int width, int value)
{
    if ((width >= 2 && width <= 9) || width == 12)
        Print(dest, size, "%*d", width, value);
    else
        Print(dest, size, "%d", value);
}

void FormatSignedValue(int value, char* dest, std::size_t size, int width)
{
    char text[kLcdTextSize];
    std::snprintf(text, sizeof text, value > 0 ? "+%d" : "%d", value);
    const int n = static_cast<int>(std::strlen(text));
    if (width == -1 || n >= width) {
        CopyText(dest, size, text);
        return;
    }
    // Blanks first; a width beyond the buffer is cut at its end like any text.
    if (dest == nullptr || size == 0)
        return;
    std::size_t pos = 0;
    for (int i = 0; i < width - n && pos + 1 < size; ++i)
        dest[pos++] = ' ';
    CopyText(dest + pos, size - pos, text);
}

void PadLeft(char* dest, std::size_t size, int count)
{
    if (dest == nullptr || size == 0 || count <= 0)
        return;
    const std::size_t limit = size < kLcdTextSize ? size - 1 : kLcdTextSize - 1;
    std::size_t length = 0;
    while (length + 1 < size && dest[length] != '\0')
        ++length;
    char text[kLcdTextSize];
    CopyText(text, sizeof text, dest, length);
    std::size_t pos = 0;
    for (int i = 0; i < count && pos < limit; ++i)
        dest[pos++] = ' ';
    CopyText(dest + pos, limit - pos + 1, text);
}

void FormatBankName(int bank, char* dest, std::size_t size)
{
    CopyText(dest, size, bank >= 0 && bank < kBankNameCount ? kBankNames[bank] : kErr);
}

void FormatBankKind(int bank, char* dest, std::size_t size)
{
    static constexpr const char* kRam[] = {"RAM1", "RAM2", "RAM3"};
    if (bank >= 0 && bank <= 2)
        CopyText(dest, size, kRam[bank]);
    else if (bank >= 3 && bank <= 10)
        CopyText(dest, size, "ROM");
    else
        CopyText(dest, size, kErr);
}

void FormatModSourceName(int source, char* dest, std::size_t size, bool rightAligned)
{
    if (source < 0 || source >= kModSourceCount) {
        CopyText(dest, size, kErr);
        return;
    }
    CopyText(dest, size, rightAligned ? kModSourceNamesRight[source] : kModSourceNames[source]);
}

void FormatRepeats(int value, char* dest, std::size_t size)
{
    if (value == 0)
        CopyText(dest, size, "OFF");
    else if (value >= 1 && value <= 126)
        Print(dest, size, "%3d", value);
    else if (value == 127)
        CopyText(dest, size, "INF");
    else
        CopyText(dest, size, kErr);
}

void FormatOnOff(int value, char* dest, std::size_t size)
{
    CopyText(dest, size, value == 0 ? "OFF" : value == 1 ? "ON" : kErr);
}

void TrimWaveSeqName(char* name, std::size_t size, int waveNumber)
{
    if (name == nullptr || size == 0 || waveNumber >= 32 || name[0] == '\0')
        return;
    // A name shorter than its marker and seven characters ends where it ends.
    std::size_t n = 0;
    while (n < 7 && n + 1 < size && name[n + 1] != '\0') {
        name[n] = name[n + 1];
        ++n;
    }
    name[n] = '\0';
}

void GetControllerName(int index, char* dest, std::size_t size, int length, bool shortForm)
{
    const char* entry = ControllerNameEntry(index, shortForm);
    if (entry == nullptr) {
        CopyText(dest, size, kErr);
        return;
    }
    CopyText(dest, size, entry, length > 0 ? static_cast<std::size_t>(length) : 0);
}
