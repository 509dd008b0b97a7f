// Page mode 1, "Performance Select": the 50 performances of the shown bank in
// four columns with the bank buttons above them. A click makes a performance
// the instrument's current program, a double click opens the performance edit
// page. The core's notifications reach it on the GUI tick
// and only record numbers and flags, which the same tick draws.
#pragma once

#include "CVPLayerLowerLcd.h"
#include "framework/CBrnCtrlButton.h"

#include <array>

class CVPLayerSelectPerf : public CVPLayerLowerLcd {
public:
    CVPLayerSelectPerf() = default;
    ~CVPLayerSelectPerf() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsed) override;
    void UpdateValues() override;
    void SelectPerformance(int number) override;

    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonDown;
    void OnValueChanged(CBrnControl* control, int value) override;

    virtual void RedrawNameCell(int number);
    virtual void OnBankButton(int bank);

    CBrnCtrlButton* GetBankButton(int bank) { return &bankButtons_[static_cast<std::size_t>(bank)]; }
    int GetSelectedNumber() const { return selected_; }

protected:
    // The core's broadcasts, applied on the GUI tick.
    void ApplyProgramChanged(int program) override;
    void ApplyProgramNameChanged() override;
    void ApplyBankChanged(int bank) override;

private:
    void Highlight(int number);
    void RedrawGrid(bool highlight);
    void MoveHighlight();
    bool CoreShowsShownBank();

    std::array<CBrnCtrlButton, 18> bankButtons_;
    int pending_ = 0;
    int selected_ = 0;
    int previousSelected_ = 0;
    int previousShownBank_ = 0;
    bool gridStale_ = false;
    bool selectionPending_ = false;
    bool bankNotified_ = false;
    bool nameChanged_ = false;
};
