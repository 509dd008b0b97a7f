// The Amp and Envelope 1 groups of the patch pages: one page told by a
// descriptor. Each edits a five-point envelope of the current oscillator
// (levels and times as numbers and as a graph whose points the user drags),
// three modulation amounts and the envelope macro; Amp adds two modulation
// sources with their amounts. Every field, macro and revert is the group
// form's; this class adds the graph: drawn once per tick when anything it
// shows may have changed, and point drags that write on every move.
#pragma once

#include "CVPLayerEditPatchGroup.h"
#include "PatchEnvGraph.h"

#include <array>
#include <cstdint>

struct EnvPageDesc {
    const PatchGroupTable* table;
    std::int32_t numberId, menuId;
    int levelCount;                        // levels with a field: 4 (Amp, L4 stays 0) or 5
    int firstLevelField, firstTimeField;   // table rows of L0 and T1
    std::array<int, 4> timeOffsets;        // x offset of a time drag, P1..P4
    std::array<int, 5> levelOffsets;       // y offset of a level drag, P0..P4
};

extern const EnvPageDesc kAmpEnvPage;
extern const EnvPageDesc kEnv1EnvPage;

class CVPLayerEditPatchEnv : public CVPLayerEditPatchGroup {
public:
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;

    explicit CVPLayerEditPatchEnv(const EnvPageDesc& desc);

    ~CVPLayerEditPatchEnv() override;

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

    const EnvPageDesc& GetDesc() const { return desc_; }
    // The table rows of a point's level and time (-1: the point has none).
    int LevelField(int point) const;
    int TimeField(int point) const;
    // The graph as the fields show it.
    PatchEnvGraph::Values GraphValues() const;
    int GetDragPoint() const { return dragPoint_; }
    bool IsGraphDirty() const { return graphDirty_; }
    // How often the graph was drawn (benchmarks and tests count the draws).
    int GetGraphDrawCount() const { return graphDraws_; }

private:
    void DrawGraph();
    bool PressGraph(int x, int y, int modifiers, bool fromFirst);
    bool BeginDrag(int x, int y, int modifiers, int point);
    bool RevertPoint(int point);
    void DragTime(int x, int modifiers);
    void DragLevel(int y, int modifiers);
    void SetFromDrag(int field, int value);
    bool HoldsCapture() const;
    // A page going away mid-drag hands the mouse back.
    void EndDrag();

    const EnvPageDesc& desc_;
    bool graphDirty_ = false;
    int graphDraws_ = 0;
    int dragPoint_ = -1;
    int lastX_ = 0, lastY_ = 0;
    std::array<float, PatchEnvGraph::kPoints> dragX_{};
    std::array<float, PatchEnvGraph::kPoints> dragY_{};
};
