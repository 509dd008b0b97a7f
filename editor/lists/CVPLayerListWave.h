// The wave list of the wave-sequence page: the ROM and CARD1 to CARD6 waves
// in 18 rows with the scroll bar, and the Insert/Replace choice for the steps
// the client writes. The choice lives in the editor, so it outlasts the list.
#pragma once

#include "CVPLayerListWaveSeq.h"
#include "framework/CBrnCtrlLed.h"

class CVPLayerListWave : public CVPLayerListWaveSeq {
public:
    CVPLayerListWave();
    ~CVPLayerListWave() override;

    CBrnCtrlButton* GetWaveBankButton(int bank) const;
    CBrnCtrlLed* GetOptionLed(int index) const;

    // 1 Replace (any non-zero flag), 0 Insert; the editor keeps it.
    void SetOption(int flag) override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void OnValueChanged(CBrnControl* control, int value) override;

protected:
    void OnBankChanged() override;

private:
    std::array<std::unique_ptr<CBrnCtrlButton>, kBankButtons> waveBanks_;
    std::array<std::unique_ptr<CBrnCtrlLed>, 2> leds_;
};
