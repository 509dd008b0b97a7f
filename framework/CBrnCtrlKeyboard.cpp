#include "CBrnCtrlKeyboard.h"

#include "BrnGeometry.h"
#include "CBrnBmp.h"
#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnMouse.h"
#include "CBrnOffscreenContext.h"
#include "CBrnUiLock.h"
#include "CBrnWindowLayer.h"
#include "SystemServices.h"

CBrnCtrlKeyboard::~CBrnCtrlKeyboard()
{
    if (created_)
        Destroy();
}

bool CBrnCtrlKeyboard::Create(const BrnKeyboardParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr) {
        Trace("pParam = 0.");
        Destroy();
        return false;
    }
    if (param->bitmap == nullptr) {
        Trace("m_pBmpKeys = 0.");
        Destroy();
        return false;
    }
    BrnKeyboardParam p = *param;
    if (p.width == 0)
        p.width = p.bitmap->GetWidth();
    if (p.height == 0)
        p.height = p.bitmap->GetHeight() / kFrames;
    // The hit map is read for every pixel of the control and the note map for
    // every lit note: without them, or with counts they cannot hold, refuse.
    const bool tablesOk = p.width >= 0 && p.height >= 0 && p.noteCount >= 0 && p.noteCount <= kNone &&
                          p.stripCount >= 0 && (p.noteCount == 0 || p.notes != nullptr) &&
                          (p.stripCount == 0 || p.strips != nullptr) &&
                          (p.hitMap != nullptr || p.width == 0 || p.height == 0);
    if (!tablesOk) {
        Destroy();
        return false;
    }
    if (!CBrnControl::Create(&p, id, userIndex))
        return false;
    param_ = p;
    pressed_ = kNone;
    last_ = kNone;
    strips_.assign(static_cast<std::size_t>(p.stripCount), kRedraw);
    span_ = BrnRect{};
    return true;
}

void CBrnCtrlKeyboard::Destroy()
{
    // The capture release is not reached when the control goes away by
    // other means (its page closing, the editor closing): switch off here.
    ReleaseHeld();
    CBrnControl::Destroy();
    strips_.clear();
    strips_.shrink_to_fit();
    created_ = false;
}

std::uint32_t CBrnCtrlKeyboard::GetStripState(int strip) const
{
    if (strip < 0 || static_cast<std::size_t>(strip) >= strips_.size())
        return 0;
    return strips_[static_cast<std::size_t>(strip)];
}

void CBrnCtrlKeyboard::MarkStrip(int strip, std::uint32_t state)
{
    if (strip < 0 || static_cast<std::size_t>(strip) >= strips_.size())
        return;
    strips_[static_cast<std::size_t>(strip)] = (state & 7u) | kRedraw;
}

void CBrnCtrlKeyboard::SetKeyState(int n)
{
    if (n < 0 || n >= param_.noteCount || param_.notes == nullptr)
        return;
    const BrnKeyboardNote& note = param_.notes[n];
    const auto bit = static_cast<std::uint32_t>(note.bit);
    for (int s : {note.stripA, note.stripB})
        if (s != -1)
            MarkStrip(s, GetStripState(s) | bit);
}

void CBrnCtrlKeyboard::ClearKeyState(int n)
{
    if (n < 0 || n >= param_.noteCount || param_.notes == nullptr)
        return;
    const BrnKeyboardNote& note = param_.notes[n];
    const auto keep = 7u - static_cast<std::uint32_t>(note.bit);
    for (int s : {note.stripA, note.stripB})
        if (s != -1)
            MarkStrip(s, GetStripState(s) & keep);
}

void CBrnCtrlKeyboard::SetValue(int value, bool dirty)
{
    if (!created_)
        return;
    const int n = (value & 0x7FFFFFFF) - param_.firstNote;
    if (n < 0 || n >= param_.noteCount)
        return;
    if ((static_cast<std::uint32_t>(value) & 0x80000000u) != 0)
        SetKeyState(n);
    else
        ClearKeyState(n);
    if (dirty)
        SetDirty(true);
}

void CBrnCtrlKeyboard::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr)
        return;
    const int h = RectHeight(rect_);
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        if ((strips_[i] & kRedraw) == 0)
            continue;
        strips_[i] &= ~kRedraw;
        const BrnRect& s = param_.strips[i];
        const int frame = static_cast<int>(strips_[i] & 7u);
        context->DrawBitmap(rect_.left + s.left, rect_.top, s.right - s.left, h, param_.bitmap, s.left, frame * h);
        if (s.left < span_.left)
            span_.left = s.left;
        if (s.right > span_.right)
            span_.right = s.right;
    }
}

void CBrnCtrlKeyboard::Update(bool force, bool immediate)
{
    CBrnUiLock guard;
    RectSet(&span_, RectWidth(rect_), 0, 0, RectHeight(rect_));
    if (force)
        for (std::uint32_t& s : strips_)
            s |= kRedraw;
    if (visible_) {
        if (!(force || dirty_) || layer_ == nullptr)
            return;
        dirty_ = false;
        Draw(layer_->GetOffscreen());
        if (span_.left < span_.right) {
            const BrnRect area{rect_.left + span_.left, rect_.top + span_.top, rect_.left + span_.right,
                               rect_.top + span_.bottom};
            layer_->InvalidateRect(area, immediate);
        }
        return;
    }
    if (erasePending_ && layer_ != nullptr) {
        erasePending_ = false;
        DrawHidden(layer_->GetOffscreen());
        layer_->InvalidateRect(rect_, immediate);
    }
}

int CBrnCtrlKeyboard::NoteAt(int x, int y) const
{
    const int w = RectWidth(rect_), h = RectHeight(rect_);
    if (x < 0 || x >= w || y < 0 || y >= h || param_.hitMap == nullptr)
        return kNone;
    const int n = param_.hitMap[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    return n < param_.noteCount ? n : kNone;
}

void CBrnCtrlKeyboard::Report(int noteIndex, bool on)
{
    if (listener_ == nullptr)
        return;
    const auto note = static_cast<std::uint32_t>(param_.firstNote + noteIndex);
    listener_->OnValueChanged(this, static_cast<int>(on ? (note | 0x80000000u) : note));
}

bool CBrnCtrlKeyboard::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    // A second press before any release must not leave the first key on.
    ReleaseHeld();
    if (m != nullptr && layer_ != nullptr)
        m->SetCapture(this, layer_->GetWindow());
    ApplyCursor();
    if (x < 0 || x >= RectWidth(rect_) || y < 0 || y >= RectHeight(rect_))
        return true;
    pressed_ = NoteAt(x, y);
    if (pressed_ != kNone) {
        BeginGesture();
        Report(pressed_, true);
    }
    last_ = pressed_;
    return true;
}

bool CBrnCtrlKeyboard::OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod)
{
    return OnLButtonDown(m, x, y, mod);
}

bool CBrnCtrlKeyboard::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (!HoldsCapture())
        return false;
    if (listener_ != nullptr && listener_->OnMouseMove(this, x, y, mod))
        return true;
    const int n = NoteAt(x, y);
    pressed_ = n;
    if (n == last_)
        return true;
    if (n != kNone) {
        // A press that fell on no key opens its gesture on the first key reached.
        if (!IsGestureOpen())
            BeginGesture();
        Report(n, true);
    }
    if (last_ != kNone)
        Report(last_, false);
    last_ = n;
    return true;
}

bool CBrnCtrlKeyboard::OnLButtonUp(CBrnMouse* m, int, int, int)
{
    if (HoldsCapture() && m != nullptr)
        m->ReleaseCapture();
    return true;
}

bool CBrnCtrlKeyboard::OnCaptureReleased(CBrnMouse*)
{
    ReleaseHeld();
    return false;
}

void CBrnCtrlKeyboard::ReleaseHeld()
{
    const int held = pressed_;
    pressed_ = kNone;
    last_ = kNone;
    if (held != kNone)
        Report(held, false);
    // Closes only a gesture that was opened: begin and end stay paired.
    EndGesture();
}
