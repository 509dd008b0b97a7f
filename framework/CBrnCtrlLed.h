// An indicator or clickable lamp: the value picks the frame of its strip. A
// click reports value | bit 31 on the press and the plain value once the
// capture ends. No pressed look, no disabled look, no focus frame.
#pragma once

#include "CBrnControl.h"

#include <cstdint>

struct BrnLedParam : BrnControlParam {
    std::int32_t spare = 0;
    std::int32_t frames = 1;
};

class CBrnCtrlLed : public CBrnControl {
public:
    CBrnCtrlLed() = default;
    ~CBrnCtrlLed() override;

    // False for a missing record or strip, or fewer than one frame.
    bool Create(const BrnLedParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    void SetValue(int value, bool dirty) override;
    // 0 x, 1 y, 2 width, 3 height, 6 background x, 7 background y, 8 spare,
    // 9 frames; setting 4 and 5 stores the strip and the background bitmap.
    int GetProperty(int index) const override;
    void SetProperty(int index, int value, CBrnBmp* bitmap) override;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return OnLButtonDown(m, x, y, mod); }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnRButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;

private:
    BrnLedParam param_{};
};
