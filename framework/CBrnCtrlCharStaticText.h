// A fixed grid of character cells from a bitmap font that only shows text.
#pragma once

#include "CBrnControl.h"

#include <cstdint>

struct BrnCharTextParam : BrnControlParam {
    std::int32_t cellWidth = 0;   // 0: the font's width
    std::int32_t cellHeight = 0;  // 0: the font's height / 128
    std::int32_t lines = 0;
    std::int32_t columns = 0;
};

class CBrnCtrlCharStaticText : public CBrnControl {
public:
    CBrnCtrlCharStaticText() = default;
    ~CBrnCtrlCharStaticText() override;

    // False (nothing kept) without a record or a font, or with fewer than one
    // column or line. The bitmap of the record head is the font.
    bool Create(const BrnCharTextParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    // At most `columns` bytes into the start of the buffer, the rest of those
    // columns cleared.
    void SetText(const char* text, bool dirty) override;
    const char* GetText() const override { return text_; }

    int GetLines() const { return lines_; }
    int GetColumns() const { return columns_; }
    int GetCellWidth() const { return cellWidth_; }
    int GetCellHeight() const { return cellHeight_; }

private:
    void Reset();

    std::int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    const CBrnBmp* font_ = nullptr;
    const CBrnBmp* background_ = nullptr;
    std::int32_t backgroundX_ = 0, backgroundY_ = 0;
    std::int32_t cellWidth_ = 0, cellHeight_ = 0;
    std::int32_t lines_ = 1, columns_ = 1;
    char* text_ = nullptr;
};
