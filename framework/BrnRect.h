// Rectangles of the GUI: left and top inclusive, right and bottom exclusive.
#pragma once

#include <cstdint>

struct BrnRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
