// A mix-modulation page (modes 12 to 18): a group page with the
// mix-modulation panel on the right. Every event goes to the group page
// first; the panel takes it only when the group page did not (value and text
// changes go to both).
#pragma once

#include "CVPEditPatchMixEnvModBase.h"
#include "CVPLayerEditPatchPage.h"

#include <utility>

template <typename Group>
class MixModPage : public CVPLayerEditPatchPage<Group> {
    using Page = CVPLayerEditPatchPage<Group>;

public:
    template <typename... Args>
    MixModPage(int group, const CVPEditPatchMixEnvModBase::Ids& ids, Args&&... args)
        : Page(group, true, std::forward<Args>(args)...), panel_(*this, ids)
    {
    }
    ~MixModPage() override { panel_.OnDestroy(); }

    bool OnCreate() override { return Page::OnCreate() && panel_.OnCreate(); }
    bool OnDestroy() override
    {
        panel_.OnDestroy();
        return Page::OnDestroy();
    }
    void OnTimer(std::uint32_t elapsedMs) override
    {
        Page::OnTimer(elapsedMs);
        panel_.OnTimer(elapsedMs);
    }
    void UpdateValues() override
    {
        Page::UpdateValues();
        panel_.UpdateValues();
    }
    bool RevertControl(CBrnControl* control, int modifiers) override
    {
        return Page::RevertControl(control, modifiers) || panel_.RevertControl(control);
    }
    void EndFieldEdits() override
    {
        Page::EndFieldEdits();
        panel_.EndEdits();
    }

    // --- Mouse in the layer -----------------------------------------------------------
    using Page::OnLButtonUp;
    using Page::OnMouseMove;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnLButtonDown(mouse, x, y, modifiers) || panel_.OnLButtonDown(mouse, x, y, modifiers, false);
    }
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnLButtonDblClk(mouse, x, y, modifiers) || panel_.OnLButtonDown(mouse, x, y, modifiers, true);
    }
    bool OnMouseMove(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnMouseMove(mouse, x, y, modifiers) || panel_.OnMouseMove(x, y, modifiers);
    }
    bool OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnLButtonUp(mouse, x, y, modifiers) || panel_.OnLButtonUp(mouse);
    }

    // --- Control listener -------------------------------------------------------------
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override
    {
        return Page::OnLButtonDown(control, x, y, modifiers) || panel_.OnControlDown(control, modifiers);
    }
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override
    {
        if (Page::OnLButtonDblClk(control, x, y, modifiers))
            return true;
        panel_.OnControlDblClk(control, modifiers);
        return false;
    }
    void OnValueChanged(CBrnControl* control, int value) override
    {
        Page::OnValueChanged(control, value);
        panel_.OnValueChanged(control, value);
    }
    void OnTextEntered(CBrnControl* control, const char* text) override
    {
        Page::OnTextEntered(control, text);
        panel_.OnTextEntered(control, text);
    }

    CVPEditPatchMixEnvModBase& GetMixModPanel() { return panel_; }

private:
    CVPEditPatchMixEnvModBase panel_;
};
