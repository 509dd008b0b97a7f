// The LCD's dot-matrix character set: codes 32 to 127 and 0x17 ("-1"). Letters
// stand on a 5 x 7 body (row 6 is the baseline); g, j, p, q and y reach into
// the two descender rows below it, the last rows of the 6 x 9 cell.
#pragma once

#include <array>
#include <cstdint>

class CLcdGlyphs {
public:
    static constexpr int kColumns = 5;
    static constexpr int kBodyRows = 7;
    static constexpr int kDescenderRows = 2;
    static constexpr int kRows = kBodyRows + kDescenderRows;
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
