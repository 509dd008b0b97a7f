// The vector joystick of the back panel: a knob dragged within a circle. Its
// value is one packed word of two sign-magnitude halves (vertical in bits
// 16..31, up positive; horizontal in bits 0..15, left positive), each -509..509
// with the panel's record. It proposes positions to its listener and shows a
// position only when its owner sets one. Shift drags a tenth of the pointer's
// way; Ctrl centres it.
#pragma once

#include "framework/CBrnControl.h"

#include <cstdint>

struct VPJoystickParam : BrnControlParam {
    std::int32_t frames = 1;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    CBrnBmp* shadow = nullptr;
};

class CVPCtrlJoystick : public CBrnControl {
public:
    // Geometry in control coordinates.
    static constexpr int kCentreX = 99;
    static constexpr int kCentreY = 101;
    static constexpr int kHitRadius = 60;
    static constexpr int kTravel = 51;
    // Where the centred knob's top-left lies for the panel's record; the knob's
    // travel is limited around it.
    static constexpr int kKnobRestX = 125;
    static constexpr int kKnobRestY = 202;

    // Packs a signed pair; a half's sign lies in its top bit.
    static std::uint32_t Pack(int horizontal, int vertical);
    static int Horizontal(std::uint32_t packed);
    static int Vertical(std::uint32_t packed);

    CVPCtrlJoystick() = default;
    ~CVPCtrlJoystick() override;

    // False without a record or knob bitmap.
    bool Create(const VPJoystickParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;
    void Draw(CBrnDrawContext* context) override;
    // Stores the packed value as it is.
    void SetValue(int value, bool dirty) override;
    // Stores the packed value without asking for a redraw.
    virtual void SetPosition(int packed);
    virtual int GetPosition() const;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return OnLButtonDown(m, x, y, mod); }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;

    // Top-left corners of the knob and its shadow for a packed value, in the
    // layer's coordinates, as Draw places them.
    void KnobAndShadow(std::uint32_t packed, int* kx, int* ky, int* sx, int* sy) const;

private:
    int Clamp(long long v) const;
    void Report(std::uint32_t packed);

    VPJoystickParam param_{};
    int lastX_ = 0;
    int lastY_ = 0;
    int anchorX_ = 0;
    int anchorY_ = 0;
    bool fine_ = false;
    bool reported_ = false;
    std::uint32_t lastReported_ = 0;
};
