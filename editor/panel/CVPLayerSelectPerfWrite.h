// Page mode 2, "Performance Select (Write Mode)": the grid of the select page
// while a write is pending. A click only chooses the RAM slot the current
// performance will be stored to; the choice travels through the editor to the
// upper LCD's bank and number fields, which hold the write target, and back to
// this page, which highlights it. ROM and card banks are shown disabled.
#pragma once

#include "CVPLayerSelectPerfBase.h"

class CVPLayerSelectPerfWrite : public CVPLayerSelectPerfBase {
public:
    CVPLayerSelectPerfWrite() = default;
    ~CVPLayerSelectPerfWrite() override;

    void UpdateValues() override;
    void ShowProgramNumber(int number) override;
    void ShowBank(int bank) override;

    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonDown;

    int GetTargetNumber() const { return number_; }
    int GetTargetBank() const { return targetBank_; }

protected:
    void ApplyProgramChanged(int program) override;
    bool AcceptsBank(int bank) const override { return IsWritable(bank); }
    void RedrawStaleGrid() override;
    int RedrawnHighlight() override { return number_; }

private:
    static bool IsWritable(int bank) { return bank >= 0 && bank < 3; }

    int targetBank_ = 0;
    bool firstDraw_ = true;
};
