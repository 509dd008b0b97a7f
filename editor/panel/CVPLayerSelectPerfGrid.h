// The performance grid the two select pages share: 50 cells of one bank in
// four columns of 13 rows, each "NN name" in an LCD font, one of them
// highlighted. Draws into a page's offscreen image and invalidates deferred.
#pragma once

#include "framework/CBrnCtrlButton.h"

#include <array>
#include <cstdint>

class CBrnBmp;
class CBrnControlListener;
class CBrnCriticalSection;
class CBrnWindowLayer;
class CVpHost;

class CVPLayerSelectPerfGrid {
public:
    static constexpr int kPerformances = 50;

    // The performance under a page point, -1 outside the grid.
    static int HitTest(int x, int y);

    // The 18 bank buttons both select pages show above the grid: created
    // hidden, reporting to the listener; false when one cannot be made.
    using BankButtons = std::array<CBrnCtrlButton, 18>;
    static constexpr std::int32_t kBankButtonId = 0x626E6B62;  // 'bnkb'
    static bool CreateBankButtons(CBrnWindowLayer* layer, BankButtons& buttons, CBrnBmp* const* bitmaps,
                                  CBrnControlListener* listener);
    static void DestroyBankButtons(BankButtons& buttons);

    // engineLock: the lock under which the instrument's names are read.
    CVPLayerSelectPerfGrid(CBrnWindowLayer* layer, CVpHost* engine, CBrnCriticalSection* engineLock,
                           CBrnBmp* const* bitmaps)
        : layer_(layer), engine_(engine), engineLock_(engineLock), bitmaps_(bitmaps)
    {
    }

    // "NN " and the stored name of the performance, over what the cell holds.
    void DrawName(int bank, int number, int font, bool invalidate);
    // The cell erased and drawn unhighlighted.
    void RedrawCell(int bank, int number);
    void Highlight(int bank, int number);
    void DrawColumnLines();
    // Every name, each cell invalidated, the highlight (none for -1), then the lines.
    void Redraw(int bank, int highlighted);
    // A page's full redraw: lines first, names not invalidated, then the highlight.
    void DrawAll(int bank, int highlighted);

private:
    CBrnWindowLayer* layer_;
    CVpHost* engine_;
    CBrnCriticalSection* engineLock_;
    CBrnBmp* const* bitmaps_;
};
