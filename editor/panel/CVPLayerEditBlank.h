// An edit page whose own content is not built yet: the edit-mode buttons over
// an empty LCD. It serves the edit pages (modes 3 and 5 to 20) until each gets
// its real page, so moving between them works now. It is the page of the mode
// the editor created it for, and shows the button states that page shows: its
// own button lit, Patch and WaveSeq disabled where they cannot lead, Back
// disabled where the page before cannot be shown again.
#pragma once

#include "editor/core/CVPLayerEditBase.h"

class CVPLayerEditBlank : public CVPLayerEditBase {
public:
    CVPLayerEditBlank() = default;

    // Takes the editor's page mode as its own, then builds the base.
    bool OnCreate() override;
    void UpdateValues() override;
    // Each requests its target, except the one leading to this page.
    void GotoPerfEdit(int value) override;
    void GotoPatchEdit(int value) override;
    void GotoFxEdit(int value) override;
    void GotoWaveSeqEdit(int value) override;

    int GetMode() const { return mode_; }

private:
    // The button that leads to this page.
    int OwnButton() const;
    void Leave(int button, int mode);
    void UpdateModeButtons();

    int mode_ = 0;
};
