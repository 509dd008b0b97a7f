// A horizontal or vertical scroll bar: two arrow buttons from an eight-frame
// strip (first arrow 0..3, second 4..7; +1 pressed, +2 disabled), a track of
// two lines and a proportional thumb. It proposes values; the owner's
// SetValue moves the thumb. Held arrows and track repeat from the tick.
#pragma once

#include "CBrnControl.h"

#include <cstdint>

struct BrnScrollBarParam : BrnControlParam {
    std::int32_t vertical = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t pageSize = 0;
    std::int32_t lineStep = 1;
    std::int32_t pageStep = 1;
    std::uint32_t trackColor = 0;
    std::uint32_t secondColor = 0;
    std::uint32_t backColor = 0;
};

class CBrnCtrlScrollBar : public CBrnControl {
public:
    enum Part { kNone = 0, kFirstArrow, kSecondArrow, kTrackBefore, kTrackAfter, kThumb };
    static constexpr int kMinThumb = 8;
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kRepeatMs = 16;

    CBrnCtrlScrollBar() = default;
    ~CBrnCtrlScrollBar() override;

    // False for a missing record or arrow strip.
    bool Create(const BrnScrollBarParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    void SetValue(int value, bool dirty) override;
    void SetMin(int value) override;
    void SetMax(int value, int = 0) override;
    void SetPageSize(int pageSize, bool dirty);
    int GetPageSize() const { return param_.pageSize; }
    // What an arrow and a track press move by.
    void SetSteps(int lineStep, int pageStep);
    int GetLineStep() const { return param_.lineStep; }
    int GetPageStep() const { return param_.pageStep; }
    void OnTick(int ms) override;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;

    // The part under a point in control coordinates (kNone outside the bar).
    Part HitTestPart(int x, int y) const;
    int GetPressedPart() const { return pressed_; }
    int GetTrackLength() const { return trackLength_; }
    int GetFreeTrack() const { return freeTrack_; }
    int GetThumbLength() const { return thumbLength_; }
    int GetThumbPosition() const { return thumbPos_; }

private:
    std::int64_t Range() const { return std::int64_t{max_} - min_; }
    int ValueToPixels(std::int64_t value) const;
    std::int64_t PixelsToValue(int pixels) const;
    void UpdateGeometry();
    void PartAction();
    void Propose(std::int64_t value);
    bool Press(CBrnMouse* m, int x, int y);

    BrnScrollBarParam param_{};
    int buttonWidth_ = 0;
    int buttonHeight_ = 0;
    int pressed_ = kNone;
    int trackLength_ = 0;
    int freeTrack_ = 0;
    int thumbLength_ = 0;
    int thumbPos_ = 0;
    int repeatMs_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
    int pressThumbPos_ = 0;
};
