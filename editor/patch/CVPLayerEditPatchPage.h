// A final patch page: a group page shown with the mix-envelope view (pages
// 5..11) or the mix-modulation view (pages 12..18). It lights its view button
// and moves between the patch pages: group button k leads to page 5 + k or
// 12 + k, the other view button to the same group in the other view (7 pages
// away); the page's own group and view lead nowhere. The panels of the two
// views are not part of these pages yet.
#pragma once

#include "CVPLayerEditPatch.h"

#include <utility>

template <typename GroupPage>
class CVPLayerEditPatchPage : public GroupPage {
public:
    static constexpr int kFirstMixEnvPage = 5;
    static constexpr int kFirstMixEnvModPage = 12;

    // group 0..6; modView: the mix-modulation view; args build the group page.
    template <typename... Args>
    CVPLayerEditPatchPage(int group, bool modView, Args&&... args)
        : GroupPage(std::forward<Args>(args)...), group_(group), modView_(modView)
    {
    }

    void UpdateValues() override
    {
        GroupPage::UpdateValues();
        this->SetViewButtonState(modView_ ? 1 : 0, 1, true);
    }
    void ShowMixEnvView(int) override
    {
        if (modView_)
            this->LeaveFor(kFirstMixEnvPage + group_);
    }
    void ShowMixEnvModView(int) override
    {
        if (!modView_)
            this->LeaveFor(kFirstMixEnvModPage + group_);
    }
    void ShowGroupPage(int group, int) override
    {
        if (group != group_ && group >= 0 && group < CVPLayerEditPatch::kGroupCount)
            this->LeaveFor((modView_ ? kFirstMixEnvModPage : kFirstMixEnvPage) + group);
    }

    int GetGroup() const { return group_; }
    bool IsModView() const { return modView_; }

private:
    const int group_;
    const bool modView_;
};
