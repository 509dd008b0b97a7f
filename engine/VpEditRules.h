// Rules the instrument's edit-buffer writes share: bounds, the origins of the
// records a buffer holds, the bytes of names and the wave number's two fields.
#pragma once

#include "CVpHost.h"
#include "VpRecordLayout.h"

#include <cstdint>

namespace vpedit {

// Stores go to the RAM banks 0..2 only.
inline constexpr int kRamBanks = 3;

inline bool Below(int value, int limit) { return static_cast<unsigned>(value) < static_cast<unsigned>(limit); }

inline bool ValidOrigin(const CVpHost::Origin& o) { return o.bank >= 0 && o.number >= 0; }
inline bool OriginIs(const CVpHost::Origin& o, int bank, int number)
{
    return ValidOrigin(o) && o.bank == bank && o.number == number;
}

// Names compare with every byte that is not 0 or printable taken as a blank.
inline unsigned char Printable(unsigned char b) { return b == 0 || (b >= 32 && b <= 126) ? b : 32; }
inline bool PrintableEqual(const unsigned char* a, const unsigned char* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (Printable(a[i]) != Printable(b[i]))
            return false;
    return true;
}

// Renames: the new side maps everything outside 32..126 to a blank.
inline unsigned char NewNameByte(unsigned char b) { return b >= 32 && b <= 126 ? b : 32; }

// The bytes of a caller's name up to its first 0 byte, at most `n`; the rest `fill`.
inline void TakeName(const char* name, int n, unsigned char fill, unsigned char* out)
{
    int i = 0;
    for (; i < n && name[i] != '\0'; ++i)
        out[i] = static_cast<unsigned char>(name[i]);
    for (; i < n; ++i)
        out[i] = fill;
}

inline void WriteWaveNumber(unsigned char* wave, int number)
{
    if (number <= vplayout::kMaxStoredWaveNumber) {
        vplayout::PutBE16(wave + vplayout::kWaveNumber, static_cast<std::uint32_t>(number));
        wave[vplayout::kWaveNumberExtension] = 0;
    } else {
        vplayout::PutBE16(wave + vplayout::kWaveNumber, vplayout::kMaxStoredWaveNumber);
        wave[vplayout::kWaveNumberExtension] = static_cast<unsigned char>(number - vplayout::kMaxStoredWaveNumber);
    }
}

}  // namespace vpedit
