#include "CBrnCharGrid.h"

#include "CBrnBmp.h"

#include <cstring>
#include <new>

namespace {

// A grid whose size is taken from its cells stays within this many pixels.
constexpr long long kMaxSide = 1 << 20;
constexpr long long kMaxTextBytes = 1 << 24;

}  // namespace

bool CBrnCharGrid::Prepare(const BrnCharTextParam* param, int sparePerLine, BrnControlParam& head, int& cellWidth,
                           int& cellHeight, std::unique_ptr<char[]>& text)
{
    if (param == nullptr || param->bitmap == nullptr || param->columns < 1 || param->lines < 1)
        return false;
    cellWidth = param->cellWidth != 0 ? param->cellWidth : param->bitmap->GetWidth();
    cellHeight = param->cellHeight != 0 ? param->cellHeight : param->bitmap->GetHeight() / 128;
    const long long bytes = (static_cast<long long>(param->columns) + sparePerLine) * param->lines;
    if (bytes > kMaxTextBytes)
        return false;
    head = *param;
    const long long width = static_cast<long long>(param->columns) * cellWidth;
    const long long height = static_cast<long long>(param->lines) * cellHeight;
    if ((head.width == 0 && width > kMaxSide) || (head.height == 0 && height > kMaxSide))
        return false;
    text.reset(new (std::nothrow) char[static_cast<std::size_t>(bytes)]);
    if (!text)
        return false;
    std::memset(text.get(), 0, static_cast<std::size_t>(bytes));
    if (head.width == 0)
        head.width = static_cast<std::int32_t>(width);
    if (head.height == 0)
        head.height = static_cast<std::int32_t>(height);
    return true;
}
