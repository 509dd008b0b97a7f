// A mix-modulation page (modes 12 to 18). A double-click in the panel is its
// press with the double flag; a double-click on one of its controls reaches
// the panel but is never reported as taken.
#pragma once

#include "CVPEditPatchMixEnvModBase.h"
#include "MixPanelPage.h"

template <typename Group>
class MixModPage : public MixPanelPage<MixModPage<Group>, Group, CVPEditPatchMixEnvModBase> {
    using Base = MixPanelPage<MixModPage<Group>, Group, CVPEditPatchMixEnvModBase>;
    friend Base;

public:
    template <typename... Args>
    MixModPage(int group, const CVPEditPatchMixEnvModBase::Ids& ids, Args&&... args)
        : Base(group, true, ids, std::forward<Args>(args)...)
    {
    }

    CVPEditPatchMixEnvModBase& GetMixModPanel() { return this->panel_; }

private:
    bool PanelDown(CBrnMouse* mouse, int x, int y, int modifiers)
    {
        return this->panel_.OnLButtonDown(mouse, x, y, modifiers, false);
    }
    bool PanelDblClk(CBrnMouse* mouse, int x, int y, int modifiers)
    {
        return this->panel_.OnLButtonDown(mouse, x, y, modifiers, true);
    }
    bool PanelControlDblClk(CBrnControl* control, int modifiers)
    {
        this->panel_.OnControlDblClk(control, modifiers);
        return false;
    }
};
