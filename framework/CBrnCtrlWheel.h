// A value wheel worked by dragging vertically: up increases. Without Shift
// each pixel moves by the step and the value first snaps to a multiple of the
// step; with Shift it moves by 1. With the spring set, the end of a drag
// proposes the rest value.
#pragma once

#include "CBrnControl.h"

#include <cstdint>

struct BrnWheelParam : BrnControlParam {
    std::int32_t frames = 1;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t rest = 0;
    bool spring = false;
};

class CBrnCtrlWheel : public CBrnControl {
public:
    // How far the drag accumulator may run past either end of the range: far
    // beyond any drag, yet it can never overflow.
    static constexpr std::int64_t kOvershootLimit = std::int64_t{1} << 30;

    CBrnCtrlWheel() = default;
    ~CBrnCtrlWheel() override;

    // False for a missing record or strip, fewer than one frame, a step below
    // 1 or a maximum below the minimum.
    bool Create(const BrnWheelParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    void SetValue(int value, bool dirty) override;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return OnLButtonDown(m, x, y, mod); }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;

    int GetFrame() const;
    std::int32_t GetAccumulator() const { return accumulator_; }

private:
    BrnWheelParam param_{};
    int lastX_ = 0;
    int lastY_ = 0;
    std::int32_t accumulator_ = 0;
    std::int32_t lastReported_ = 0;
};
