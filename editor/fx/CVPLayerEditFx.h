// Page 19 of the lower LCD, the effect edit page: the routing of the two effect
// slots, the Mix3 and Mix4 levels with their modulation source and amount, the
// effect of EFFECT1 and EFFECT2, and below each effect its parameter panel
// (CVPFxContainer by panel type), whose six label rows the page draws.
//
// Every value is read from the current performance's edit buffer when shown
// and written there at once, under the engine lock; a field then shows what
// the instrument holds. The panels are re-created only by the full redraw
// (UpdateValues), which runs in the GUI tick under the editor mutex; the
// handlers ask for it with Redraw(false) and never delete a control.
#pragma once

#include "CVPFxContainer.h"
#include "editor/core/CVPLayerEditBase.h"
#include "framework/CBrnCtrlCharEditText.h"

#include <array>
#include <cstdint>
#include <memory>

class CBrnPopupMenu;

class CVPLayerEditFx : public CVPLayerEditBase {
public:
    static constexpr std::int32_t kAmountId = 0x7465664E;  // 'tefN'
    static constexpr std::int32_t kMainId = 0x7465664D;    // 'tefM'
    enum MainField : int { kRouting, kMix3, kMix4, kMixMod3, kMixMod4, kEffect1, kEffect2, kMainCount };
    static constexpr int kAmountCount = 2;
    static constexpr int kPanelTypeCount = 27;
    static constexpr int kGroupCount = 26;  // sub-menus, groups 1..26

    CVPLayerEditFx() = default;
    ~CVPLayerEditFx() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void UpdateValues() override;
    bool RevertControl(CBrnControl* control, int slot) override;
    void GotoPerfEdit(int value) override;
    void GotoPatchEdit(int value) override;
    void GotoFxEdit(int value) override;
    void GotoWaveSeqEdit(int value) override;

    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;
    using CBrnMouseListener::OnLButtonDblClk;
    using CBrnMouseListener::OnLButtonDown;

    // Effect 0..55 to its panel type 0..26; -1 for any other number.
    static int GetFxPanelType(int effect);
    // A command id of the effect popup to the effect it chooses; -1 for none.
    static int MenuIdToEffect(int id);

    // Replaces slot's panel by a new one of the type's class (types without
    // a class of their own and -1: the empty panel). A panel that cannot be
    // made leaves the slot's panel as it was; the answer is then false.
    bool CreateFxPanel(int type, int slot);
    void DrawPanelLabels(int effect, int slot);
    // Redraws count cells of slot's label rows from the panel point (x, y)
    // (slot 0's coordinates) on: as the label row has them, or blank. A rate
    // field that says FIXED hides the unit after it this way.
    void ShowPanelLabelCells(int slot, int x, int y, int count, bool shown, bool dirty);
    // Checks the current effect's item; EFFECT2 (fieldIndex kEffect2) greys
    // all while locked, else only the vocoder-delay group.
    void CheckEffectMenuItem(int fieldIndex, int effect);
    // The effect popup, built once (also what the benchmark builds).
    bool BuildEffectMenu();
    void DestroyEffectMenu();

    // --- For tests ----------------------------------------------------------------------
    CVPFxContainer* GetPanel(int slot) const;
    CBrnCtrlCharEditText* GetMainField(int index);
    CBrnCtrlCharEditText* GetAmountField(int index);
    CBrnPopupMenu* GetEffectMenu() const { return effectMenu_.get(); }
    bool IsEffect2Locked() const { return effect2Locked_; }

protected:
    void ApplyProgramChanged(int program) override;

private:
    struct Slot {
        int effect = 0;
        int pendingType = -1;
        std::unique_ptr<CVPFxContainer> panel;
    };

    // The common field and drag scale of a page field; false for any other control.
    bool FieldOf(const CBrnControl* control, int* common, int* scale) const;
    // Writes common field under the engine lock; the instrument's value
    // afterwards through held. The setter's answer.
    bool WriteCommon(int common, int value, int* held);
    bool WriteCommonField(CBrnControl* control, int value, int* held);
    void FormatMain(int index, int value, char* text, std::size_t size);
    void ShowMain(int index, int value, bool dirty);
    void ShowAmount(int index, int value, int controlValue, bool dirty);
    void ChooseEffect(int index);
    void ChooseSource(int index);
    void ToggleRouting();
    void ForceFx2Off();
    void UpdateModeButtons();
    void DrawStaticLabels();
    void DrawRoutingDiagram();
    void EndAllEditing();
    void Leave(int mode);
    void ReleaseAll();

    std::array<CBrnCtrlCharEditText, kAmountCount> amountFields_;
    std::array<CBrnCtrlCharEditText, kMainCount> mainFields_;
    std::unique_ptr<CBrnPopupMenu> sourceMenu_;
    std::unique_ptr<CBrnPopupMenu> effectMenu_;
    std::array<std::unique_ptr<CBrnPopupMenu>, kGroupCount> subMenus_;
    std::array<Slot, 2> slots_;
    bool effect2Locked_ = false;
    bool routingRedraw_ = false;
};
