// The quartic soft clipper with its Edge drive, shared by the distortion and
// overdrive and by the delay with distortion or overdrive.
#pragma once

class FxShaper {
public:
    static constexpr float kTop = 507.0f / 512.0f;  // the initial ceiling

    // Edge 1..111 (clamped): the drive, stored negative.
    static float Drive(int edge);
    // y = sign(x) x (top - 511/512 x s^4) x level with
    // s = 511/512 - min(|x| x |drive|, 511/512); the sign of 0 is +1.
    static float Shape(float x, float drive, float top, float level);
};
