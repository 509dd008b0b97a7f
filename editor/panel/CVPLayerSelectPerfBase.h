// What the two performance select pages share: the bank buttons above the
// grid, the number the grid highlights, and the flags the core's
// notifications set and the GUI tick turns into drawing. The pages differ in
// what a click means and in how a stale grid and its buttons are redrawn.
#pragma once

#include "CVPLayerSelectPerfGrid.h"
#include "editor/core/CVPLayerLowerLcd.h"
#include "framework/CBrnCtrlButton.h"

#include <cstdint>

class CVPLayerSelectPerfBase : public CVPLayerLowerLcd {
public:
    ~CVPLayerSelectPerfBase() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsed) override;
    void SelectPerformance(int number) override;
    void OnValueChanged(CBrnControl* control, int value) override;

    virtual void RedrawNameCell(int number);
    virtual void OnBankButton(int bank);

    CBrnCtrlButton* GetBankButton(int bank) { return &bankButtons_[static_cast<std::size_t>(bank)]; }

protected:
    CVPLayerSelectPerfBase() = default;

    // The core's broadcasts, applied on the GUI tick.
    void ApplyProgramNameChanged() override;
    void ApplyBankChanged(int bank) override;

    // Whether a bank button may bring its bank into view.
    virtual bool AcceptsBank(int) const { return true; }
    // The tick's redraw of a stale grid and of the bank buttons' states.
    virtual void RedrawStaleGrid() = 0;
    // Whether a renamed highlighted cell shows its highlight again.
    virtual bool HighlightsRenamed() { return true; }
    // The number a whole-grid redraw highlights (-1: none).
    virtual int RedrawnHighlight() = 0;

    // The grid drawn into this page.
    CVPLayerSelectPerfGrid Grid();
    void Highlight(int number);
    bool CoreShowsShownBank();

    CVPLayerSelectPerfGrid::BankButtons bankButtons_;
    int number_ = 0;  // the highlighted performance
    int pendingNumber_ = 0;
    int previousNumber_ = 0;
    int previousShownBank_ = 0;
    bool gridStale_ = false;
    bool numberPending_ = false;
    bool bankChanged_ = false;
    bool nameChanged_ = false;

private:
    void MoveHighlight();
};
