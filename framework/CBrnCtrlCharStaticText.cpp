#include "CBrnCtrlCharStaticText.h"

#include "CBrnBmp.h"
#include "CBrnDrawContext.h"
#include "CBrnUiLock.h"

#include <cstring>
#include <new>

namespace {

// A grid whose size is taken from its cells stays within this many pixels.
constexpr long long kMaxSide = 1 << 20;

}  // namespace

CBrnCtrlCharStaticText::~CBrnCtrlCharStaticText()
{
    Destroy();
}

void CBrnCtrlCharStaticText::Reset()
{
    delete[] text_;
    text_ = nullptr;
    x_ = y_ = width_ = height_ = 0;
    font_ = background_ = nullptr;
    backgroundX_ = backgroundY_ = 0;
    cellWidth_ = cellHeight_ = 0;
    lines_ = columns_ = 1;
}

bool CBrnCtrlCharStaticText::Create(const BrnCharTextParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr || param->columns < 1 || param->lines < 1)
        return false;
    const int cellWidth = param->cellWidth != 0 ? param->cellWidth : param->bitmap->GetWidth();
    const int cellHeight = param->cellHeight != 0 ? param->cellHeight : param->bitmap->GetHeight() / 128;
    const long long bytes = static_cast<long long>(param->columns) * param->lines;
    char* text = bytes <= (1 << 24) ? new (std::nothrow) char[static_cast<std::size_t>(bytes)] : nullptr;
    if (text == nullptr)
        return false;
    std::memset(text, 0, static_cast<std::size_t>(bytes));
    BrnControlParam head = *param;
    const long long width = static_cast<long long>(param->columns) * cellWidth;
    const long long height = static_cast<long long>(param->lines) * cellHeight;
    if ((head.width == 0 && width > kMaxSide) || (head.height == 0 && height > kMaxSide)) {
        delete[] text;
        return false;
    }
    if (head.width == 0)
        head.width = static_cast<std::int32_t>(width);
    if (head.height == 0)
        head.height = static_cast<std::int32_t>(height);
    if (!CBrnControl::Create(&head, id, userIndex)) {
        delete[] text;
        return false;
    }
    delete[] text_;
    text_ = text;
    x_ = head.x;
    y_ = head.y;
    width_ = head.width;
    height_ = head.height;
    font_ = param->bitmap;
    background_ = param->background;
    backgroundX_ = param->backgroundX;
    backgroundY_ = param->backgroundY;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    lines_ = param->lines;
    columns_ = param->columns;
    return true;
}

void CBrnCtrlCharStaticText::Destroy()
{
    CBrnUiLock guard;
    Reset();
    if (created_)
        CBrnControl::Destroy();
}

void CBrnCtrlCharStaticText::SetText(const char* text, bool dirty)
{
    if (text_ == nullptr)
        return;
    const std::size_t n = text != nullptr ? strnlen(text, static_cast<std::size_t>(columns_)) : 0;
    if (n > 0)
        std::memcpy(text_, text, n);
    std::memset(text_ + n, 0, static_cast<std::size_t>(columns_) - n);
    if (dirty)
        SetDirty(true);
}

void CBrnCtrlCharStaticText::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || text_ == nullptr)
        return;
    context->EraseRect(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_));
    if (background_ != nullptr)
        context->DrawBitmap(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_), background_, backgroundX_,
                            backgroundY_);
    const char* p = text_;
    for (int line = 0; line < lines_; ++line)
        for (int column = 0; column < columns_; ++column) {
            const int code = static_cast<unsigned char>(*p++);
            context->DrawBitmap(rect_.left + column * cellWidth_, rect_.top + line * cellHeight_, cellWidth_,
                                cellHeight_, font_, 0, code * cellHeight_);
        }
}
