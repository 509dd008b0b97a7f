// The mix-modulation panel of patch pages 12 to 18: the two X and two Y
// routes that move the oscillator mix, each a source and a signed amount,
// shown as rows of two fields and as four bars in a plot, where a bar can be
// pressed and dragged. Written once; each mix-modulation page owns one and
// hands it its events after its group page (MixModPage).
//
// Amount changes only set a flag: the page's tick draws the plot once.
#pragma once

#include <array>
#include <cstdint>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnMouse;
class CVPLayerEditPatch;

class CVPEditPatchMixEnvModBase {
public:
    static constexpr int kRows = 4;

    struct Ids {
        std::int32_t amount, source;
    };

    CVPEditPatchMixEnvModBase(CVPLayerEditPatch& page, const Ids& ids);
    ~CVPEditPatchMixEnvModBase();
    CVPEditPatchMixEnvModBase(const CVPEditPatchMixEnvModBase&) = delete;
    CVPEditPatchMixEnvModBase& operator=(const CVPEditPatchMixEnvModBase&) = delete;

    // --- The page's operations, run after the group page's ---------------------------
    bool OnCreate();
    void OnDestroy();
    void OnTimer(std::uint32_t elapsedMs);
    void UpdateValues();
    void EndEdits();
    bool RevertControl(CBrnControl* control);
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers, bool doubleClick);
    bool OnMouseMove(int x, int y, int modifiers);
    bool OnLButtonUp(CBrnMouse* mouse);
    bool OnControlDown(CBrnControl* control, int modifiers);
    void OnControlDblClk(CBrnControl* control, int modifiers);
    void OnValueChanged(CBrnControl* control, int value);
    void OnTextEntered(CBrnControl* control, const char* text);

    CBrnCtrlCharEditText* GetAmountField(int row) const;
    CBrnCtrlCharEditText* GetSourceField(int row) const;
    int GetDragTarget() const { return dragTarget_; }
    int GetPlotDrawings() const { return plotDrawings_; }

private:
    bool Editable();
    // Row of an amount (or source) field of the panel, or -1.
    int AmountRow(const CBrnControl* control) const;
    int SourceRow(const CBrnControl* control) const;
    void SetModAmountFromPosition(float position);
    void DrawMixModPlot();
    void DrawMixModLabels();
    void ShowModField(CBrnCtrlCharEditText* field, bool amount, int value);
    bool RevertModField(CBrnCtrlCharEditText* field, bool amount, int row);

    CVPLayerEditPatch& page_;
    const Ids ids_;
    std::array<CBrnCtrlCharEditText*, kRows> amounts_{};
    std::array<CBrnCtrlCharEditText*, kRows> sources_{};
    bool plotDirty_ = false;
    int dragTarget_ = -1;
    int lastX_ = 0;
    int lastY_ = 0;
    std::array<float, kRows> dragPositions_{};
    int plotDrawings_ = 0;
};
