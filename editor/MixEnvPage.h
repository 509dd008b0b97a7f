// A mix-envelope page (modes 5 to 11): a group page with the mix-envelope
// panel on the right. Every event goes to the group page first; the panel
// takes it only when the group page did not (value and text changes go to
// both). Leaving for the performance, effect or wave-sequence pages drops
// the selected point; moving among the patch pages keeps it.
#pragma once

#include "CVPEditPatchMixEnvBase.h"
#include "CVPLayerEditPatchPage.h"

#include <utility>

template <typename Group>
class MixEnvPage : public CVPLayerEditPatchPage<Group> {
    using Page = CVPLayerEditPatchPage<Group>;

public:
    template <typename... Args>
    MixEnvPage(int group, const CVPEditPatchMixEnvBase::Ids& ids, Args&&... args)
        : Page(group, false, std::forward<Args>(args)...), panel_(*this, ids)
    {
    }
    ~MixEnvPage() override { panel_.OnDestroy(); }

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
    void GotoPerfEdit(int value) override
    {
        this->SetSelectedPoint(-1);
        Page::GotoPerfEdit(value);
    }
    void GotoFxEdit(int value) override
    {
        this->SetSelectedPoint(-1);
        Page::GotoFxEdit(value);
    }
    void GotoWaveSeqEdit(int value) override
    {
        this->SetSelectedPoint(-1);
        Page::GotoWaveSeqEdit(value);
    }

    // --- Mouse in the layer -----------------------------------------------------------
    using Page::OnLButtonUp;
    using Page::OnMouseMove;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnLButtonDown(mouse, x, y, modifiers) || panel_.OnLButtonDown(mouse, x, y, modifiers);
    }
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override
    {
        return Page::OnLButtonDblClk(mouse, x, y, modifiers) || panel_.OnLButtonDblClk(x, y, modifiers);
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
        return Page::OnLButtonDblClk(control, x, y, modifiers) || panel_.OnControlDblClk(control, modifiers);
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

    virtual void SelectMixEnvPoint(int point, bool deselect) { panel_.SelectMixEnvPoint(point, deselect); }
    CVPEditPatchMixEnvBase& GetMixEnvPanel() { return panel_; }

private:
    CVPEditPatchMixEnvBase panel_;
};
