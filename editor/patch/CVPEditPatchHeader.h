// The header of the patch pages: the current part (chosen from a menu of the
// parts that play a patch), the bank, number and name of the patch it plays
// with the edited mark, and the patch's structure and hard sync. The bank
// comes from the bank menu, the number is dragged or typed, the name typed,
// structure and hard sync step with a press; a field reverts to the stored
// record, the edited mark drops the patch's edits. A patch number or bank
// the instrument reports from outside shows at the next tick.
//
// Part of the patch page (CVPLayerEditPatch), which owns one and hands it the
// events of its fields.
#pragma once

#include <array>
#include <cstdint>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnPopupMenu;
class CVPLayerEditPatch;

class CVPEditPatchHeader {
public:
    static constexpr std::int32_t kHeaderId = 0x74706170;  // 'tpap'
    enum HeaderField { kPartField, kBankField, kNumberField, kNameField, kStructureField, kHardSyncField, kEditedMark,
                       kHeaderFields };

    explicit CVPEditPatchHeader(CVPLayerEditPatch& page);
    CVPEditPatchHeader(const CVPEditPatchHeader&) = delete;
    CVPEditPatchHeader& operator=(const CVPEditPatchHeader&) = delete;

    // --- Controls ------------------------------------------------------------------------
    // The fields, then the part menu.
    bool Create();
    void Destroy();
    void Tick(int ms);
    // Ends every inline edit of the header without committing.
    void EndEdits();

    // --- Display ---------------------------------------------------------------------------
    void ShowHeader(int patchBank, int patch);
    // The part's patch number and bank reported since the last tick.
    void ShowPendingPartParams();

    // --- Input (index: the header field, -1 for none) -------------------------------------
    bool OnFieldDown(int index);
    bool OnFieldDblClk(int index, CBrnControl* control, int x, int y, int modifiers);
    // A dragged patch number.
    void OnNumberChanged(CBrnControl* control, int value);
    void OnFieldText(int index, CBrnControl* control, const char* text);
    bool RevertHeaderField(int index);

    // --- The instrument's reports -------------------------------------------------------------
    void OnPatchChanged(int part, bool edited);
    void OnPartParamChanged(int field, int part, int value);

    // --- What the header shows -------------------------------------------------------------
    CBrnCtrlCharEditText* GetField(int i) const;
    // The header's field of a control, or -1.
    int IndexOf(const CBrnControl* control) const;

private:
    void ApplyStructure(int structure, int patch);
    void ShowPendingPartParam(int flag);
    void RefreshAfterPatchChoice();
    bool PressPart();
    bool PressPatchBank();
    bool PressStructure();
    bool PressHardSync();

    CVPLayerEditPatch& page_;
    std::array<CBrnCtrlCharEditText*, kHeaderFields> header_{};
    CBrnPopupMenu* partMenu_ = nullptr;
    // Patch number (0) and bank (1) of the current part changed from outside,
    // each with its own value, shown on the next tick.
    std::array<bool, 2> pending_{};
    std::array<int, 2> pendingValue_{};
    int pendingPart_ = 0;
};
