#include "DecimalText.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

double DecimalFromText(const char* text)
{
    if (text == nullptr)
        return 0.0;
    while (*text == ' ')
        ++text;
    double sign = 1.0;
    if (*text == '-' || *text == '+') {
        sign = *text == '-' ? -1.0 : 1.0;
        ++text;
    }
    // A second sign is no number; from_chars would take a minus.
    const bool digitOrPoint = (*text >= '0' && *text <= '9') || *text == '.';
    if (!digitOrPoint)
        return 0.0;
    double value = 0.0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large for a double: as large as a double goes, which any limit
        // the caller applies then takes; too small: 0.
        const char* p = text;
        while (*p == '0')
            ++p;
        value = *p >= '1' && *p <= '9' ? std::numeric_limits<double>::max() : 0.0;
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return sign * value;
}
