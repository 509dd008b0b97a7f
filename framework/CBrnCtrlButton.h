// A push button drawn from a strip of two frames (normal, pressed) per state.
// It reports its state once, when the left button is released inside it;
// leaving and coming back before the release still clicks.
#pragma once

#include "CBrnControl.h"

#include <cstdint>

struct BrnButtonParam : BrnControlParam {
    std::int32_t states = 1;
    std::int32_t reserved = 0;
};

class CBrnCtrlButton : public CBrnControl {
public:
    CBrnCtrlButton() = default;
    ~CBrnCtrlButton() override;

    // False for a missing record or strip, or fewer than one state.
    bool Create(const BrnButtonParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    void SetValue(int value, bool dirty) override;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return OnLButtonDown(m, x, y, mod); }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;

    bool IsPressed() const { return pressed_ != 0; }
    int GetFrame() const { return 2 * value_ + (pressed_ != 0 ? 1 : 0); }
    const BrnButtonParam& GetParam() const { return param_; }

private:
    BrnButtonParam param_{};
    std::uint32_t pressed_ = 0;
};
