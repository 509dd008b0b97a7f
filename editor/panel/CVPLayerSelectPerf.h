// Page mode 1, "Performance Select": the 50 performances of the shown bank in
// four columns with the bank buttons above them. A click makes a performance
// the instrument's current program, a double click opens the performance edit
// page. The core's notifications reach it on the GUI tick
// and only record numbers and flags, which the same tick draws.
#pragma once

#include "CVPLayerSelectPerfBase.h"

class CVPLayerSelectPerf : public CVPLayerSelectPerfBase {
public:
    CVPLayerSelectPerf() = default;
    ~CVPLayerSelectPerf() override;

    void UpdateValues() override;

    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonDown;

    int GetSelectedNumber() const { return number_; }

protected:
    void ApplyProgramChanged(int program) override;
    void RedrawStaleGrid() override;
    // The selection shows only in the instrument's own bank.
    bool HighlightsRenamed() override { return CoreShowsShownBank(); }
    int RedrawnHighlight() override { return CoreShowsShownBank() ? number_ : -1; }
};
