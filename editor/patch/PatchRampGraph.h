// The pitch ramp graph of the Pitch page: the ramp amount (-127..127) as the
// height where the ramp starts and the ramp time (0..100) as where it meets
// the zero line, each with a handle the user drags. Pure: the page hands in
// the values its fields show.
#pragma once

class CBrnBmp;
class CBrnDrawContext;

class PatchRampGraph {
public:
    static constexpr int kMaxAmount = 127;
    static constexpr int kMaxTime = 100;
    static constexpr int kHandle = 5;

    // The height of an amount: +127 at 167, 0 at 199, -127 at 231.
    static int AmountY(int amount);
    // Hit tests of the two handles (inclusive bounds).
    static bool HitsAmount(int amount, int x, int y);
    static bool HitsTime(int time, int x, int y);
    // What a handle drag's accumulated position sets (clamped).
    static int AmountFromDrag(float y);
    static int TimeFromDrag(float x);

    // Erases the graph and draws its frame and zero line, restoring the part of
    // picture (placed at pictureX, pictureY; may be null) under the erased
    // area; with hasRamp also the ramp and its two handles.
    static void Draw(CBrnDrawContext& context, bool hasRamp, int amount, int time, const CBrnBmp* picture = nullptr,
                     int pictureX = 0, int pictureY = 0);
};
