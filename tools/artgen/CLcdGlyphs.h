// The LCD's 5 x 7 dot-matrix character set: codes 32 to 127 and 0x17 ("-1").
#pragma once

#include <array>
#include <cstdint>

class CLcdGlyphs {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 7;
    static constexpr int kCodes = 128;

    CLcdGlyphs();

    // Whether the dot at (column, row) of a character is lit; false outside the matrix.
    bool Dot(int code, int column, int row) const;
    // Whether the set holds a character for the code (every other cell stays blank).
    bool Defined(int code) const;

private:
    std::array<std::array<std::uint8_t, kRows>, kCodes> rows_;
    std::array<bool, kCodes> defined_{};
};
