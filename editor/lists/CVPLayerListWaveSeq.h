// The wave-sequence/wave list: every entry of a bank (its wave sequences and
// waves) in 17 rows, scrolled a column at a time by a horizontal scroll bar,
// under the 18 bank buttons, with the three list buttons.
#pragma once

#include "editor/core/CVPLayerList.h"
#include "framework/CBrnCtrlScrollBar.h"

class CVPLayerListWaveSeq : public CVPLayerList {
public:
    CVPLayerListWaveSeq();
    ~CVPLayerListWaveSeq() override;

    CBrnCtrlButton* GetBankButton(int bank) const;
    CBrnCtrlScrollBar* GetScrollBar() const { return scroll_.get(); }

    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnValueChanged(CBrnControl* control, int value) override;

protected:
    CVPLayerListWaveSeq(int kind, const char* title);

    bool PassesPress(int x, int y) override { return !InArea(x, y); }
    bool IsButtonVisible(int) override { return true; }
    void OnBankChanged() override;
    void OnItemCountChanged() override;
    void OnSelectionChanged() override;
    void OnTopChanged() override { Redraw(false); }

    std::array<std::unique_ptr<CBrnCtrlButton>, kBankButtons> banks_;
    std::unique_ptr<CBrnCtrlScrollBar> scroll_;
};
