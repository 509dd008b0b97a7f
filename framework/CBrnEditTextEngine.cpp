#include "CBrnEditTextEngine.h"

#include "CBrnDrawContext.h"
#include "CBrnEditTextEngineListener.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kShift = 1;
constexpr int kBlinkPeriod = 500;
constexpr int kBlinkStep = 20;

}  // namespace

CBrnEditTextEngine::CBrnEditTextEngine(CBrnEditTextEngineListener* listener, std::uint32_t capacity)
    : listener_(listener)
{
    capacity = std::max(capacity, kMinCapacity);
    buffer_ = new (std::nothrow) char[capacity];
    if (buffer_ != nullptr) {
        buffer_[0] = '\0';
        capacity_ = capacity;
    }
}

CBrnEditTextEngine::~CBrnEditTextEngine()
{
    delete[] buffer_;
}

void CBrnEditTextEngine::SetFont(const CBrnBmp* font, ARGB selectionColour, ARGB caretColour, int charWidth,
                                 int lineHeight)
{
    font_ = font;
    selectionColour_ = selectionColour;
    caretColour_ = caretColour;
    charWidth_ = charWidth > 0 || font == nullptr ? charWidth : font->GetWidth();
    lineHeight_ = lineHeight > 0 || font == nullptr ? lineHeight : font->GetHeight() / 128;
}

bool CBrnEditTextEngine::Reserve(std::uint32_t bytes)
{
    if (bytes <= capacity_ && buffer_ != nullptr)
        return true;
    if (bytes > static_cast<std::uint32_t>(kMaxLength) + 1)
        return false;
    std::uint32_t capacity = std::max(capacity_, kMinCapacity);
    while (capacity < bytes)
        capacity *= 2;
    char* grown = new (std::nothrow) char[capacity];
    if (grown == nullptr)
        return false;
    if (buffer_ != nullptr)
        std::memcpy(grown, buffer_, static_cast<std::size_t>(length_) + 1);
    else
        grown[0] = '\0';
    delete[] buffer_;
    buffer_ = grown;
    capacity_ = capacity;
    return true;
}

void CBrnEditTextEngine::Redraw()
{
    if (listener_ != nullptr)
        listener_->OnRedraw(this);
}

void CBrnEditTextEngine::TextChanged()
{
    if (listener_ != nullptr)
        listener_->OnTextChanged(this);
    Redraw();
}

void CBrnEditTextEngine::SelectionChanged()
{
    if (listener_ != nullptr)
        listener_->OnSelectionChanged(this, selStart_, selEnd_);
    Redraw();
}

void CBrnEditTextEngine::CollapseTo(int index)
{
    caret_ = selStart_ = selEnd_ = index;
}

void CBrnEditTextEngine::SetText(const char* text)
{
    if (text == nullptr)
        text = "";
    // Anything past the longest text is cut, so a huge paste cannot grow the
    // buffer without bound.
    const int length = static_cast<int>(strnlen(text, static_cast<std::size_t>(kMaxLength)));
    if (!Reserve(static_cast<std::uint32_t>(length) + 1))
        return;
    const bool hadSelection = HasSelection();
    std::memmove(buffer_, text, static_cast<std::size_t>(length));
    buffer_[length] = '\0';
    length_ = length;
    CollapseTo(length);
    TextChanged();
    if (hadSelection)
        SelectionChanged();
}

void CBrnEditTextEngine::SetCaret(int index)
{
    if (index < 0 || index > length_)
        return;
    // An empty selection follows the caret, so a later Shift command selects
    // from where the caret is.
    if (HasSelection())
        caret_ = index;
    else
        CollapseTo(index);
    if (listener_ != nullptr)
        listener_->OnCaretMoved(this, index);
    Redraw();
}

void CBrnEditTextEngine::DeleteSelection()
{
    const int start = std::clamp(selStart_, 0, length_);
    const int end = std::clamp(selEnd_, start, length_);
    std::memmove(buffer_ + start, buffer_ + end, static_cast<std::size_t>(length_ - end) + 1);
    length_ -= end - start;
    selStart_ = start;
    caret_ = selEnd_ = start;
    Redraw();
    TextChanged();
    SelectionChanged();
}

void CBrnEditTextEngine::RemoveAtCaret()
{
    if (caret_ >= length_) {
        Redraw();
        return;
    }
    std::memmove(buffer_ + caret_, buffer_ + caret_ + 1, static_cast<std::size_t>(length_ - caret_));
    --length_;
    CollapseTo(caret_);
    TextChanged();
}

void CBrnEditTextEngine::HandleKey(int key, int modifiers)
{
    if (buffer_ == nullptr)
        return;
    const bool shift = (modifiers & kShift) != 0;
    const bool selection = HasSelection();
    switch (key) {
    case 13:
        if (listener_ != nullptr)
            listener_->OnEnter(this);
        return;
    case 27:
        if (listener_ != nullptr)
            listener_->OnEscape(this);
        return;
    case 127:
        if (selection)
            DeleteSelection();
        else
            RemoveAtCaret();
        return;
    case 8:
        if (selection) {
            DeleteSelection();
        } else if (caret_ == 0) {
            Redraw();
        } else {
            --caret_;
            RemoveAtCaret();
        }
        return;
    case 28:
        if (!selection) {
            if (caret_ <= 0)
                return;
            if (shift) {
                selEnd_ = caret_;
                selStart_ = caret_ = caret_ - 1;
                SelectionChanged();
            } else {
                CollapseTo(caret_ - 1);
                Redraw();
            }
        } else if (!shift) {
            CollapseTo(selStart_);
            SelectionChanged();
        } else if (caret_ == selStart_) {
            if (selStart_ > 0)
                caret_ = --selStart_;
            SelectionChanged();
        } else if (caret_ == selEnd_) {
            if (selEnd_ > selStart_)
                caret_ = --selEnd_;
            SelectionChanged();
        }
        return;
    case 29:
        if (!selection) {
            if (caret_ >= length_)
                return;
            if (shift) {
                selStart_ = caret_;
                caret_ = selEnd_ = caret_ + 1;
                SelectionChanged();
            } else {
                CollapseTo(caret_ + 1);
                Redraw();
            }
        } else if (!shift) {
            CollapseTo(selEnd_);
            SelectionChanged();
        } else if (caret_ == selEnd_) {
            if (selEnd_ < length_)
                caret_ = ++selEnd_;
            SelectionChanged();
        } else {
            if (selStart_ < selEnd_)
                caret_ = ++selStart_;
            SelectionChanged();
        }
        return;
    case 30:
        if (shift) {
            caret_ = selStart_ = 0;
            SelectionChanged();
        } else {
            CollapseTo(0);
            if (selection)
                SelectionChanged();
            else
                Redraw();
        }
        return;
    case 31:
        if (shift) {
            caret_ = selEnd_ = length_;
            SelectionChanged();
        } else {
            CollapseTo(length_);
            if (selection)
                SelectionChanged();
            else
                Redraw();
        }
        return;
    default:
        return;
    }
}

void CBrnEditTextEngine::OnChar(int ch)
{
    if (ch < 32 || ch > 255 || buffer_ == nullptr)
        return;
    if (HasSelection())
        DeleteSelection();
    // At the longest text a further character is dropped.
    if (!Reserve(static_cast<std::uint32_t>(length_) + 2))
        return;
    const int caret = std::clamp(caret_, 0, length_);
    std::memmove(buffer_ + caret + 1, buffer_ + caret, static_cast<std::size_t>(length_ - caret) + 1);
    buffer_[caret] = static_cast<char>(ch);
    ++length_;
    CollapseTo(caret + 1);
    TextChanged();
}

void CBrnEditTextEngine::BlinkTick()
{
    const bool wasVisible = IsCaretVisible();
    blink_ -= kBlinkStep;
    while (blink_ < 0)
        blink_ += kBlinkPeriod;
    if (IsCaretVisible() != wasVisible)
        Redraw();
}

void CBrnEditTextEngine::Draw(CBrnDrawContext* context, int x, int y, int width)
{
    if (font_ == nullptr || context == nullptr || buffer_ == nullptr)
        return;
    const int cw = charWidth_, lh = lineHeight_;
    if (HasSelection()) {
        const int left = cw * selStart_;
        const int w = std::min(cw * selEnd_, width) - left;
        if (w > 0) {
            context->SetFillColor(selectionColour_);
            context->FillRect(x + left, y, w, lh);
        }
    }
    int remaining = width;
    for (int i = 0; i < length_ && remaining > 0; ++i, remaining -= cw) {
        const int w = std::min(cw, remaining);
        if (w >= cw / 2) {
            const int code = static_cast<unsigned char>(buffer_[i]);
            context->DrawBitmap(x + i * cw, y, w, lh, font_, 0, lh * code);
        }
        if (cw <= 0)
            break;
    }
    if (!HasSelection() && IsCaretVisible()) {
        // The line sits just left of the character at the caret, but never
        // left of the field.
        const int p = std::max(cw * caret_ - 1, 0);
        if (p < width) {
            context->SetPenWidth(1.0f);
            context->SetPenColor(caretColour_);
            // Pixel centres lie on whole coordinates: the ends reach half a
            // pixel out so both end pixels are covered whole.
            const float cx = static_cast<float>(x + p);
            context->MoveTo(cx, static_cast<float>(y) - 0.5f);
            context->LineTo(cx, static_cast<float>(y + lh - 1) + 0.5f);
        }
    }
}
