// The patch list: a bank's 35 patches in 36 cells under the 18 bank buttons,
// with the apply, apply-and-close and close buttons. Presses beside it reach
// the panel, so the list stays open while the panel is played.
#pragma once

#include "editor/core/CVPLayerList.h"

class CVPLayerListPatch : public CVPLayerList {
public:
    CVPLayerListPatch();

    CBrnCtrlButton* GetBankButton(int bank) const;

    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnValueChanged(CBrnControl* control, int value) override;

protected:
    CVPLayerListPatch(int kind, const char* title);

    bool PassesPress(int x, int y) override { return !InArea(x, y); }
    bool IsButtonVisible(int) override { return true; }
    void UpdateBankButtons() override { SetBankStates(false); }
    void OnBankChanged() override;

private:
    // Banks below the count usable, the others disabled; optionally the current bank lit.
    void SetBankStates(bool lightCurrent);

    std::array<std::unique_ptr<CBrnCtrlButton>, kBankButtons> banks_;
};
