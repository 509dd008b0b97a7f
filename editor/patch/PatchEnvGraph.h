// The envelope graph of the Amp and Envelope 1 pages: five points P0..P4, each
// with a level 0..99 and, from P1 on, a time 0..99 from the previous point,
// drawn inside the frame at 42 pixels for a full level and 82 for a full time.
// It also tells where presses hit the points and what a point drag sets.
// Everything here is pure: the pages hand in the values their fields show.
#pragma once

#include <array>

class CBrnDrawContext;

class PatchEnvGraph {
public:
    static constexpr int kPoints = 5;
    static constexpr int kMaxValue = 99;
    static constexpr int kHitRadius = 5;

    struct Values {
        std::array<int, kPoints> levels{};      // L0..L4 (the Amp page's L4 is always 0)
        std::array<int, kPoints - 1> times{};   // T1..T4
        bool runsOn = false;  // Envelope 1: the line goes on from P4 to the frame's end
    };

    // Li' = Li x 42 / 99 (level clamped to 0..99).
    static int ScaledLevel(int level);
    // Si' = (T1 + ... + Ti) x 82 / 99, the sum scaled as a whole; S0' = 0.
    static int ScaledStart(const Values& v, int point);
    // Where point i is drawn: (138 + Si', 204 - Li').
    static int PointX(const Values& v, int point);
    static int PointY(const Values& v, int point);
    // The hit centre of point i (P0 and P1 lie one pixel off the others).
    static int HitX(const Values& v, int point);
    static int HitY(const Values& v, int point);
    // The point hit at (x, y) within 5 pixels, searched from P4 down (a
    // press) or from P0 up (a double-click); -1 when none.
    static int HitPoint(const Values& v, int x, int y, bool fromFirst);

    // The drag's local x of a time drag: the pointer's x less the span of the earlier times.
    static int DragLocalX(const Values& v, int x, int point);
    // What a drag position sets, truncated toward zero and clamped to 0..99.
    static int TimeFromDrag(float x);
    static int LevelFromDrag(float y);

    // Erases the graph's area and draws the frame; with values (a part that
    // plays a patch) also the line through the points and the five handles.
    static void Draw(CBrnDrawContext& context, const Values* values);
};
