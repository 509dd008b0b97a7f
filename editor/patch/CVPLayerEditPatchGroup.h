// A patch group page run from its table (PatchGroupTable): it creates one
// value field per row, shows each from the current oscillator of the current
// part's patch, writes drags, typed numbers, menu choices and toggles back
// under the engine lock (the field then shows what the instrument holds),
// reverts a field on Ctrl+click and keeps the group's macro rule. Every group
// page is a table with a few extras (Pitch, Amp and Env1 add their graphs).
#pragma once

#include "CVPLayerEditPatch.h"
#include "CVPPatchMacro.h"
#include "PatchGroupTable.h"

#include <cstdint>
#include <vector>

class CVPLayerEditPatchGroup : public CVPLayerEditPatch {
public:
    // paramBase is added to every row's parameter; the ids tag the number and
    // the menu fields.
    CVPLayerEditPatchGroup(const PatchGroupTable& table, int paramBase, std::int32_t numberId, std::int32_t menuId);
    ~CVPLayerEditPatchGroup() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void UpdateValues() override;
    bool RevertControl(CBrnControl* control, int modifiers) override;
    void EndFieldEdits() override;

    using CVPLayerEditPatch::OnLButtonDblClk;
    using CVPLayerEditPatch::OnLButtonDown;
    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;

    const PatchGroupTable& GetTable() const { return table_; }
    int GetParamBase() const { return paramBase_; }
    // The field of table row i (null outside the table or before creation).
    CBrnCtrlCharEditText* GetField(int i) const;
    // The table row of a control of this page, or -1.
    int FieldIndex(const CBrnControl* control) const;
    // The wave parameter behind table row i.
    int ParamOf(int i) const { return paramBase_ + table_.fields[i].param; }

protected:
    // Labels that depend on values (drawn after the table's labels).
    virtual void DrawValueLabels() {}
    // Reads field i's value from the edit buffer or the stored patch.
    int ReadField(int i, bool stored);
    // Writes field i (a bit field keeps the parameter's other bits; the macro
    // field applies its macro; a field under the macro turns it to USER).
    bool WriteField(int i, int value, bool fromStored);
    // Shows value in field i (its scaled control value and its text).
    void ShowFieldValue(int i, int value, bool draw);
    // Reads every field from the edit buffer and shows it.
    void ShowAllFields(bool draw);
    // The text of value in field i; a page with texts of its own overrides it.
    virtual void FieldText(int i, int value, char* text, int size) const;
    void TurnMacroToUser();

private:
    bool PressField(int i);
    CBrnPopupMenu* MenuOf(int i) const;

    const PatchGroupTable& table_;
    const int paramBase_;
    const std::int32_t numberId_;
    const std::int32_t menuId_;
    CVPPatchMacro macro_;
    std::vector<CBrnCtrlCharEditText*> fields_;
    CBrnPopupMenu* macroMenu_ = nullptr;
    CBrnPopupMenu* ownMenu_ = nullptr;
    int macroField_ = -1;
};
