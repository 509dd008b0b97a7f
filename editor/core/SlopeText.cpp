#include "SlopeText.h"

#include <algorithm>
#include <cstdio>

void FormatSlope(int value, char* dest, std::size_t size)
{
    if (dest == nullptr || size == 0)
        return;
    long d = 2L * value;
    const char sign = d >= 0 ? '+' : '-';
    if (d < 0)
        d = -d;
    std::snprintf(dest, size, "%c%ld.%02ld", sign, d / 100, d % 100);
}

int SlopeFromText(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Hundredths, built from the digits; capped well past the clamp so long texts cannot overflow.
    constexpr long kCap = 100000;
    long hundredths = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        hundredths = std::min(kCap, hundredths * 10 + (*p - '0'));
    hundredths = std::min(kCap, hundredths * 100);
    if (*p == '.') {
        ++p;
        for (long place = 10; place > 0 && *p >= '0' && *p <= '9'; ++p, place /= 10)
            hundredths = std::min(kCap, hundredths + (*p - '0') * place);
    }
    const long clamped = std::clamp(negative ? -hundredths : hundredths, -200L, 200L);
    return static_cast<int>(clamped / 2);
}
