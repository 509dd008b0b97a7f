// The list of RAM locations a wave sequence is written to: one bank's 32 wave
// sequences in 16 rows at the right of the panel, RAM1 to RAM3 to choose from,
// no list buttons. Like the patch write list it keeps presses off the LCD pages.
#pragma once

#include "editor/core/CVPLayerList.h"

class CVPLayerListWaveSeqWrite : public CVPLayerList {
public:
    CVPLayerListWaveSeqWrite();

    CBrnCtrlButton* GetBankButton(int bank) const;

    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnValueChanged(CBrnControl* control, int value) override;

protected:
    bool PassesPress(int x, int y) override { return PassesPressBesideLcds(x, y); }
    void UpdateBankButtons() override;
    void OnBankChanged() override;
    void OnTopChanged() override { Redraw(false); }

private:
    static constexpr int kRamBanks = 3;

    std::array<std::unique_ptr<CBrnCtrlButton>, kBankButtons> banks_;
};
