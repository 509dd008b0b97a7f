#include "FxFormat.h"

#include "FxPageTexts.h"

#include <climits>

void FormatFxModSource(int value, char* text, std::size_t size, bool rightAligned)
{
    FormatFxEntry(rightAligned ? fxtexts::kModSourceRight : fxtexts::kModSourceLeft, value, text, size);
}

void FormatFxMix(int value, char* text, std::size_t size) { FormatFxEntry(fxtexts::kFxMixTexts, value, text, size); }

void FormatFxEnable(int value, char* text, std::size_t size)
{
    FormatFxEntry(fxtexts::kEnableTexts, value, text, size);
}

void FormatFxBus(int value, char* text, std::size_t size) { FormatFxEntry(fxtexts::kBusTexts, value, text, size); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, then one sign: the position of what follows, negative through *sign.
const char* SkipLead(const char* p, bool* negative)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    *negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    return p;
}

}  // namespace

int FxIntegerFromText(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    const char* p = SkipLead(text, &negative);
    long long value = 0;
    for (; IsDigit(*p); ++p)
        if (value < INT_MAX)
            value = value * 10 + (*p - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

double FxDecimalFromText(const char* text)
{
    if (text == nullptr)
        return 0.0;
    bool negative = false;
    const char* p = SkipLead(text, &negative);
    double value = 0.0;
    int digits = 0;
    for (; IsDigit(*p); ++p, ++digits)
        if (value < 1e12)
            value = value * 10.0 + (*p - '0');
    if (*p == '.') {
        double unit = 0.1;
        for (++p; IsDigit(*p); ++p, ++digits, unit /= 10.0)
            value += (*p - '0') * unit;
    }
    if (digits == 0)
        return 0.0;
    return negative ? -value : value;
}

int LfoRateFromText(double x)
{
    if (x < 0.0)
        return -1;
    const double limit = x + 0.0005;
    for (std::size_t k = 0; k < fxtexts::kLfoRateHundredths.size(); ++k) {
        const double rate = k == 0 ? 0.0005 : fxtexts::kLfoRateHundredths[k] / 100.0;
        if (rate > limit)
            return static_cast<int>(k) - 1;
    }
    return static_cast<int>(fxtexts::kLfoRateHundredths.size());
}

int EqFrequencyIndex(double x, int shown, bool upperBand)
{
    const int first = upperBand ? 9 : 0;
    const int last = upperBand ? 27 : 29;
    const bool hertz = shown >= 0 && shown <= 16;
    const bool kilohertz = shown >= 17 && shown <= 29;
    if (!hertz && !kilohertz)
        return first;
    for (int k = first; k <= last; ++k) {
        const double f = fxtexts::kEqFrequencyTable[static_cast<std::size_t>(k)];
        const double compared = hertz ? f : f * 0.001 - 0.0001;
        if (compared > x)
            return k > first ? k - 1 : first;
    }
    return last;
}
