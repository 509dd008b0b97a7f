#include "CBrnCtrlCharStaticText.h"

#include "CBrnBmp.h"
#include "CBrnCharGrid.h"
#include "CBrnDrawContext.h"
#include "CBrnUiLock.h"

#include <cstring>
#include <memory>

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
    BrnControlParam head;
    int cellWidth = 0;
    int cellHeight = 0;
    std::unique_ptr<char[]> text;
    if (!CBrnCharGrid::Prepare(param, 0, head, cellWidth, cellHeight, text) ||
        !CBrnControl::Create(&head, id, userIndex))
        return false;
    delete[] text_;
    text_ = text.release();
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
