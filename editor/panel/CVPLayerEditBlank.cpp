#include "CVPLayerEditBlank.h"

#include "editor/core/CVPLayerListener.h"

namespace {

constexpr int kPerfEditMode = 3;
constexpr int kPatchRequest = 4;
constexpr int kFxEditMode = 19;
constexpr int kWaveSeqEditMode = 20;
constexpr int kLastPatchNumber = 34;

bool IsPatchMode(int mode) { return mode >= 4 && mode <= 18; }

}  // namespace

bool CVPLayerEditBlank::OnCreate()
{
    mode_ = GetPageMode();
    return CVPLayerEditBase::OnCreate();
}

int CVPLayerEditBlank::OwnButton() const
{
    if (mode_ == kPerfEditMode)
        return kPerformButton;
    if (IsPatchMode(mode_))
        return kPatchButton;
    if (mode_ == kFxEditMode)
        return kEffectsButton;
    if (mode_ == kWaveSeqEditMode)
        return kWaveSeqButton;
    return -1;
}

void CVPLayerEditBlank::Leave(int button, int mode)
{
    if (button != OwnButton() && listener_ != nullptr)
        listener_->RequestPage(this, mode);
}

void CVPLayerEditBlank::GotoPerfEdit(int) { Leave(kPerformButton, kPerfEditMode); }
void CVPLayerEditBlank::GotoPatchEdit(int) { Leave(kPatchButton, kPatchRequest); }
void CVPLayerEditBlank::GotoFxEdit(int) { Leave(kEffectsButton, kFxEditMode); }
void CVPLayerEditBlank::GotoWaveSeqEdit(int) { Leave(kWaveSeqButton, kWaveSeqEditMode); }

void CVPLayerEditBlank::UpdateValues()
{
    UpdateModeButtons();
    CVPLayerEditBase::UpdateValues();
}

void CVPLayerEditBlank::UpdateModeButtons()
{
    const int own = OwnButton();
    const int patch = GetPartPatch(nullptr, nullptr);
    const bool hasPatch = patch >= 0 && patch <= kLastPatchNumber;
    // The performance page edits no oscillator, so it offers no wave sequence.
    const bool hasWaveSeq = mode_ != kPerfEditMode && hasPatch && CurrentOscHasWaveSeq();

    SetModeButtonState(kPerformButton, own == kPerformButton ? kLit : kNormal, true);
    SetModeButtonState(kEffectsButton, own == kEffectsButton ? kLit : kNormal, true);
    if (own == kPatchButton) {
        SetModeButtonState(kPatchButton, kLit, true);
    } else {
        SetPatchEditEnabled(hasPatch);
        SetModeButtonState(kPatchButton, hasPatch ? kNormal : kDisabled, true);
    }
    if (own == kWaveSeqButton) {
        SetModeButtonState(kWaveSeqButton, kLit, true);
    } else {
        SetWaveSeqEditEnabled(hasWaveSeq);
        SetModeButtonState(kWaveSeqButton, hasWaveSeq ? kNormal : kDisabled, true);
    }
    const int previous = GetPreviousPage();
    bool backUsable = IsEditPage(false);
    if (IsPatchMode(previous) && !hasPatch)
        backUsable = false;
    if (previous == kWaveSeqEditMode && !(hasPatch && CurrentOscHasWaveSeq()))
        backUsable = false;
    SetModeButtonState(kBackButton, backUsable ? kNormal : kDisabled, true);
}
