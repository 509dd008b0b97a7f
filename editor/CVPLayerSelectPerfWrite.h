// Page mode 2, "Performance Select (Write Mode)": the grid of the select page
// while a write is pending. A click only chooses the RAM slot the current
// performance will be stored to; the choice travels through the editor to the
// upper LCD's bank and number fields, which hold the write target, and back to
// this page, which highlights it. ROM and card banks are shown disabled.
#pragma once

#include "CVPLayerLowerLcd.h"
#include "framework/CBrnCtrlButton.h"

#include <array>

class CVPLayerSelectPerfWrite : public CVPLayerLowerLcd {
public:
    CVPLayerSelectPerfWrite() = default;
    ~CVPLayerSelectPerfWrite() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsed) override;
    void UpdateValues() override;
    void SelectPerformance(int number) override;
    void ShowProgramNumber(int number) override;
    void ShowBank(int bank) override;

    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonDown;
    void OnValueChanged(CBrnControl* control, int value) override;

    virtual void RedrawNameCell(int number);
    virtual void OnBankButton(int bank);

    CBrnCtrlButton* GetBankButton(int bank) { return &bankButtons_[static_cast<std::size_t>(bank)]; }
    int GetTargetNumber() const { return target_; }
    int GetTargetBank() const { return targetBank_; }

protected:
    // The core's broadcasts, applied on the GUI tick.
    void ApplyProgramChanged(int program) override;
    void ApplyProgramNameChanged() override;
    void ApplyBankChanged(int bank) override;

private:
    static bool IsWritable(int bank) { return bank >= 0 && bank < 3; }
    void Highlight(int number);
    void MoveHighlight();

    std::array<CBrnCtrlButton, 18> bankButtons_;
    int pendingTarget_ = 0;
    int target_ = 0;
    int previousTarget_ = 0;
    int previousShownBank_ = 0;
    int targetBank_ = 0;
    bool gridStale_ = false;
    bool targetPending_ = false;
    bool bankRequested_ = false;
    bool nameChanged_ = false;
    bool firstDraw_ = true;
};
