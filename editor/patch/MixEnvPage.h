// A mix-envelope page (modes 5 to 11). Leaving for the performance, effect or
// wave-sequence pages drops the selected point; moving among the patch pages
// keeps it.
#pragma once

#include "CVPEditPatchMixEnvBase.h"
#include "MixPanelPage.h"

template <typename Group>
class MixEnvPage : public MixPanelPage<MixEnvPage<Group>, Group, CVPEditPatchMixEnvBase> {
    using Base = MixPanelPage<MixEnvPage<Group>, Group, CVPEditPatchMixEnvBase>;
    friend Base;

public:
    template <typename... Args>
    MixEnvPage(int group, const CVPEditPatchMixEnvBase::Ids& ids, Args&&... args)
        : Base(group, false, ids, std::forward<Args>(args)...)
    {
    }

    void GotoPerfEdit(int value) override
    {
        this->SetSelectedPoint(-1);
        Base::GotoPerfEdit(value);
    }
    void GotoFxEdit(int value) override
    {
        this->SetSelectedPoint(-1);
        Base::GotoFxEdit(value);
    }
    void GotoWaveSeqEdit(int value) override
    {
        this->SetSelectedPoint(-1);
        Base::GotoWaveSeqEdit(value);
    }

    virtual void SelectMixEnvPoint(int point, bool deselect) { this->panel_.SelectMixEnvPoint(point, deselect); }
    CVPEditPatchMixEnvBase& GetMixEnvPanel() { return this->panel_; }

private:
    bool PanelDown(CBrnMouse* mouse, int x, int y, int modifiers)
    {
        return this->panel_.OnLButtonDown(mouse, x, y, modifiers);
    }
    bool PanelDblClk(CBrnMouse*, int x, int y, int modifiers) { return this->panel_.OnLButtonDblClk(x, y, modifiers); }
    bool PanelControlDblClk(CBrnControl* control, int modifiers)
    {
        return this->panel_.OnControlDblClk(control, modifiers);
    }
};
