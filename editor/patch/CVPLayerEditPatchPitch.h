// The Pitch group of the patch pages: tuning (semitones, fine, keyboard
// slope), the pitch macro with the eight parameters it sets (two modulation
// sources with their amounts, the ramp amount and time, the velocity amount
// and the bend range) and the ramp graph with a handle for its amount and one
// for its time. Fields, macro and reverts are the group form's; this class adds
// the slope's decimal text, the ramp time's "ON", the bend-range menu and the
// graph, drawn once per tick when anything it shows may have changed.
#pragma once

#include "CVPLayerEditPatchGroup.h"

#include <cstdint>

class CVPLayerEditPatchPitch : public CVPLayerEditPatchGroup {
public:
    static constexpr std::int32_t kNumberId = 0x7465706F;  // 'tepo'
    static constexpr std::int32_t kMenuId = 0x7465706D;    // 'tepm'
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;
    // Table rows: 'tepo' 0..7, then 'tepm' 0..3.
    enum Field { kSemi, kFine, kSlope, kAmount1, kAmount2, kRampAmount, kRampTime, kVelocityAmount, kMacro, kSource1,
                 kSource2, kBendRange, kFields };
    // The ramp time that shows "ON".
    static constexpr int kRampOn = 100;
    enum DragMode { kNoDrag = -1, kDragAmount = 0, kDragTime = 1 };

    CVPLayerEditPatchPitch();
    ~CVPLayerEditPatchPitch() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void UpdateValues() override;
    bool RevertControl(CBrnControl* control, int modifiers) override;

    using CVPLayerEditPatchGroup::OnLButtonDblClk;
    using CVPLayerEditPatchGroup::OnLButtonDown;
    using CBrnControlListener::OnLButtonUp;
    using CBrnControlListener::OnMouseMove;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnMouseMove(CBrnMouse* mouse, int x, int y, int modifiers) override;

    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;

    // The ramp amount and time as their fields show them.
    int ShownRampAmount() const;
    int ShownRampTime() const;
    int GetDragMode() const { return dragMode_; }
    bool IsGraphDirty() const { return graphDirty_; }
    int GetGraphDrawCount() const { return graphDraws_; }

protected:
    void FieldText(int i, int value, char* text, int size) const override;

private:
    void DrawGraph();
    bool PressGraph(int x, int y, int modifiers, bool timeFirst);
    bool PressBendRange();
    void SetFromDrag(int field, int value);
    bool HoldsCapture() const;
    // A page going away mid-drag hands the mouse back.
    void EndDrag();

    CBrnPopupMenu* bendMenu_ = nullptr;
    bool graphDirty_ = false;
    int graphDraws_ = 0;
    int dragMode_ = kNoDrag;
    int last_ = 0;
    float dragAmount_ = 0.0f;
    float dragTime_ = 0.0f;
};
