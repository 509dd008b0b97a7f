#include "CBrnCtrlCharEditText.h"

#include "CBrnBmp.h"
#include "CBrnCharGrid.h"
#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnMouse.h"
#include "CBrnUiLock.h"
#include "CBrnWindowLayer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kCursorArrow = 0;
constexpr int kCursorIBeam = 4;
constexpr ARGB kSelectionColour = 0xFF3F3F7Fu;
constexpr ARGB kCaretColour = 0xFFFFFFFFu;
// The drag accumulator is deliberately not clamped to the range; this only
// keeps its arithmetic far from overflow.
constexpr long long kAccumulatorBound = 1LL << 30;

}  // namespace

CBrnCtrlCharEditText::CBrnCtrlCharEditText() : engine_(std::make_unique<CBrnEditTextEngine>(this, 1024)) {}

CBrnCtrlCharEditText::~CBrnCtrlCharEditText()
{
    Destroy();
}

bool CBrnCtrlCharEditText::Create(const BrnCharEditParam* param, std::int32_t id, std::int32_t userIndex)
{
    BrnControlParam head;
    int cellWidth = 0;
    int cellHeight = 0;
    std::unique_ptr<char[]> text;
    if (!CBrnCharGrid::Prepare(param, 1, head, cellWidth, cellHeight, text) ||
        !CBrnControl::Create(&head, id, userIndex))
        return false;
    delete[] text_;
    text_ = text.release();
    font_ = param->bitmap;
    background_ = param->background;
    backgroundX_ = param->backgroundX;
    backgroundY_ = param->backgroundY;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    lines_ = param->lines;
    columns_ = param->columns;
    step_ = param->step;
    editFont_ = param->editFont;
    colour_ = param->colour;
    SetBackColor(param->backColour, false);
    editing_ = false;
    accumulator_ = lastReported_ = 0;
    SetMin(param->min);
    SetMax(param->max);
    engine_->SetFont(font_, kSelectionColour, kCaretColour, cellWidth_, cellHeight_);
    SetDirty(true);
    return true;
}

void CBrnCtrlCharEditText::Destroy()
{
    CBrnUiLock guard;
    EndEdit();
    if (created_)
        CBrnControl::Destroy();
    delete[] text_;
    text_ = nullptr;
}

bool CBrnCtrlCharEditText::BeginEdit(const char* text)
{
    CBrnUiLock guard;
    if (!created_)
        return false;
    if (focusIndex_ != 1)
        SetKeyFocus(1);
    if (editing_)
        return false;
    editing_ = true;
    engine_->SetText(text != nullptr ? text : text_);
    engine_->SetCaret(engine_->GetLength());
    return true;
}

void CBrnCtrlCharEditText::EndEdit()
{
    if (!editing_)
        return;
    editing_ = false;
    SetKeyFocus(-1);
    SetDirty(true);
}

void CBrnCtrlCharEditText::LeaveEdit()
{
    if (!editing_)
        return;
    editing_ = false;
    ReleaseKeyFocus();
    SetDirty(true);
}

void CBrnCtrlCharEditText::SetText(const char* text, bool dirty)
{
    if (text_ == nullptr)
        return;
    const std::size_t n = text != nullptr ? strnlen(text, static_cast<std::size_t>(columns_)) : 0;
    // A page refresh that shows the same value again must not wipe what the
    // user is typing; a value that really changed still replaces it.
    const std::size_t columns = static_cast<std::size_t>(columns_);
    const bool same = (n == 0 || std::memcmp(text_, text, n) == 0) && (n < columns ? text_[n] == 0 : text[n] == 0);
    if (n > 0)
        std::memcpy(text_, text, n);
    std::memset(text_ + n, 0, columns - n);
    if (editing_ && !same)
        engine_->SetText(text);
    if (dirty)
        SetDirty(true);
}

void CBrnCtrlCharEditText::DrawBackground(CBrnDrawContext* context)
{
    const int t = focusThickness_;
    const int x = rect_.left - t, y = rect_.top - t;
    const int w = RectWidth(rect_) + 2 * t, h = RectHeight(rect_) + 2 * t;
    context->EraseRect(x, y, w, h);
    if (background_ != nullptr) {
        context->DrawBitmap(x, y, w, h, background_, backgroundX_ - t, backgroundY_ - t);
    } else if (backColor_ != 0) {
        context->SetFillColor(backColor_);
        context->FillRect(x, y, w, h);
    }
}

void CBrnCtrlCharEditText::DrawHidden(CBrnDrawContext* context)
{
    if (context == nullptr)
        return;
    context->EraseRect(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_));
    DrawBackground(context);
}

void CBrnCtrlCharEditText::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || text_ == nullptr)
        return;
    DrawBackground(context);
    if (editing_) {
        engine_->Draw(context, rect_.left, rect_.top, RectWidth(rect_));
    } else if (font_ != nullptr) {
        const int h = std::min(cellHeight_, RectHeight(rect_));
        const char* p = text_;
        for (int line = 0; line < lines_; ++line)
            for (int column = 0; column < columns_; ++column) {
                const int code = static_cast<unsigned char>(*p++) & 0x7F;
                const int x = rect_.left + column * cellWidth_, y = rect_.top + line * h;
                if (enabled_)
                    context->DrawBitmap(x, y, cellWidth_, h, font_, 0, code * cellHeight_);
                else
                    context->DrawBitmapAlpha(x, y, cellWidth_, h, font_, disabledOpacity_, 0, code * cellHeight_);
            }
    }
    if (HasKeyFocus())
        DrawFocus(context);
}

void CBrnCtrlCharEditText::OnTick(int ms)
{
    if (editing_)
        engine_->BlinkTick();
    CBrnControl::OnTick(ms);
}

bool CBrnCtrlCharEditText::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    CBrnUiLock guard;
    // A press ends any edit in the window, this one's included, uncommitted.
    DropKeyFocus();
    if (editing_)
        return true;
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, modifiers))
        return true;
    if ((modifiers & kCtrl) != 0 && listener_ != nullptr) {
        int value = 0;
        if (listener_->GetDefaultValue(this, &value))
            SetValue(value, false);
    }
    lastX_ = x;
    lastY_ = y;
    accumulator_ = lastReported_ = GetValue();
    BeginGesture();
    if (layer_ != nullptr && mouse != nullptr)
        mouse->SetCapture(this, layer_->GetWindow());
    return true;
}

bool CBrnCtrlCharEditText::OnMouseMove(CBrnMouse*, int x, int y, int modifiers)
{
    if (listener_ != nullptr && listener_->OnMouseMove(this, x, y, modifiers))
        return true;
    if (editing_ || !HoldsCapture())
        return true;
    long long accumulator = accumulator_;
    long long d = 1;
    if ((modifiers & kShift) == 0) {
        d = step_;
        if (d != 0 && accumulator % d != 0)
            accumulator = d * (accumulator / d) + (y > lastY_ ? d : 0);
    }
    accumulator += (static_cast<long long>(lastY_) - y) * d;
    accumulator_ = static_cast<std::int32_t>(std::clamp(accumulator, -kAccumulatorBound, kAccumulatorBound));
    const int lo = GetMin(), hi = GetMax();
    const int proposal = accumulator_ < lo ? lo : (accumulator_ > hi ? hi : accumulator_);
    lastX_ = x;
    lastY_ = y;
    if (proposal != lastReported_) {
        lastReported_ = proposal;
        if (listener_ != nullptr)
            listener_->OnValueChanged(this, proposal);
    }
    return true;
}

bool CBrnCtrlCharEditText::OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (editing_) {
        SelectCursor(kCursorIBeam);
    } else if (listener_ != nullptr) {
        listener_->OnLButtonUp(this, x, y, modifiers);
    }
    if (HoldsCapture() && mouse != nullptr)
        mouse->ReleaseCapture();
    return true;
}

bool CBrnCtrlCharEditText::OnCaptureReleased(CBrnMouse*)
{
    EndGesture();
    if (listener_ != nullptr)
        listener_->OnCaptureReleased(this);
    return false;
}

bool CBrnCtrlCharEditText::OnLButtonDblClk(CBrnMouse*, int x, int y, int modifiers)
{
    if (!editing_ && listener_ != nullptr)
        listener_->OnLButtonDblClk(this, x, y, modifiers);
    return true;
}

bool CBrnCtrlCharEditText::OnRButtonDown(CBrnMouse*, int x, int y, int modifiers)
{
    if (editing_ || listener_ == nullptr)
        return false;
    return listener_->OnRButtonDown(this, x, y, modifiers);
}

void CBrnCtrlCharEditText::OnKeyFocusLost()
{
    LeaveEdit();
    SelectCursor(kCursorArrow);
}

bool CBrnCtrlCharEditText::PassKey(int key, int modifiers)
{
    if (!editing_)
        return false;
    if (key < 32 || key == 127)
        engine_->HandleKey(key, modifiers);
    return true;
}

bool CBrnCtrlCharEditText::OnKeyDown(int key, int, int modifiers)
{
    return PassKey(key, modifiers);
}

bool CBrnCtrlCharEditText::OnKeyRepeat(int key, int, int modifiers)
{
    return PassKey(key, modifiers);
}

bool CBrnCtrlCharEditText::OnChar(int ch)
{
    if (!editing_ || ch < 32 || ch > 127)
        return false;
    engine_->OnChar(ch);
    return true;
}

void CBrnCtrlCharEditText::OnRedraw(CBrnEditTextEngine*)
{
    SetDirty(true);
}

void CBrnCtrlCharEditText::OnEnter(CBrnEditTextEngine* engine)
{
    if (listener_ != nullptr)
        listener_->OnTextEntered(this, engine->GetText());
    LeaveEdit();
}

void CBrnCtrlCharEditText::OnEscape(CBrnEditTextEngine*)
{
    LeaveEdit();
}
