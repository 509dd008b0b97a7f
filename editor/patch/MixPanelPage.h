// A group page with one of the two mix panels on the right: the mix envelope
// (modes 5 to 11) or the mix modulation (modes 12 to 18). Every event goes to
// the group page first; the panel takes it only when the group page did not
// (value and text changes go to both). The panels take a press and a
// double-click in their own ways, so the page that names the panel says how
// (Derived::PanelDown, PanelDblClk, PanelControlDblClk).
#pragma once

#include "CVPLayerEditPatchPage.h"

#include <utility>

template <typename Derived, typename Group, typename Panel>
class MixPanelPage : public CVPLayerEditPatchPage<Group> {
protected:
    using Page = CVPLayerEditPatchPage<Group>;

public:
    template <typename... Args>
    MixPanelPage(int group, bool mixMod, const typename Panel::Ids& ids, Args&&... args)
        : Page(group, mixMod, std::forward<Args>(args)...), panel_(*this, ids)
    {
    }
    ~MixPanelPage() override { panel_.OnDestroy(); }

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
        return Page::OnLButtonDown(mouse, x, y, modifiers) || self().PanelDown(mouse, x, y, modifiers);
    }
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnLButtonDblClk(mouse, x, y, modifiers) || self().PanelDblClk(mouse, x, y, modifiers);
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
        return Page::OnLButtonDblClk(control, x, y, modifiers) || self().PanelControlDblClk(control, modifiers);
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

protected:
    Panel panel_;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};
