// A button that reports its press (value with bit 31) and its release (plain
// value), bracketed as one edit, and that Space can press while it holds the
// key focus. The pressed frame follows the press, not the pointer.
#pragma once

#include "CBrnControl.h"

#include <cstdint>

struct BrnSwitchParam : BrnControlParam {
    std::int32_t states = 1;
};

class CBrnCtrlSwitch : public CBrnControl {
public:
    CBrnCtrlSwitch() = default;
    ~CBrnCtrlSwitch() override;

    // False for a missing record or strip, or fewer than one state.
    bool Create(const BrnSwitchParam* param, std::int32_t id, std::int32_t userIndex);
    void ClearCreateData() override;
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    // Bit 31 sets the pressed mark, a value without it clears the mark.
    void SetValue(int value, bool dirty) override;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return OnLButtonDown(m, x, y, mod); }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnRButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;
    bool OnChar(int ch) override;
    using CBrnControl::OnChar;

    bool IsPressed() const { return pressed_ != 0; }
    int GetFrame() const { return 2 * value_ + (pressed_ != 0 ? 1 : 0); }

private:
    BrnSwitchParam param_{};
    std::uint32_t pressed_ = 0;
    bool spaceKey_ = false;
};
