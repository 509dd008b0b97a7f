// The mix-envelope panel of patch pages 5 to 11: the five points of the mix
// path in a plot (select, drag, centre, send to a corner, revert), five point
// buttons, the oscillator shares of each point, the four segment times, the
// loop mode and the repeat count. Written once; each mix-envelope page owns
// one and hands it its events after its group page (MixEnvPage).
//
// Moves only set flags: the page's tick draws the 104 x 104 plot once.
#pragma once

#include <array>
#include <cstdint>

class CBrnControl;
class CBrnCtrlButton;
class CBrnCtrlCharEditText;
class CBrnMouse;
class CVPLayerEditPatch;

class CVPEditPatchMixEnvBase {
public:
    static constexpr int kPoints = 5;
    static constexpr int kNumberFields = 24;  // 0..19 shares (5 row + point), 20..23 times
    static constexpr int kFirstTime = 20;
    enum MenuField { kLoop, kRepeats, kMenuFields };

    struct Ids {
        std::int32_t button, number, menu;
    };

    CVPEditPatchMixEnvBase(CVPLayerEditPatch& page, const Ids& ids);
    ~CVPEditPatchMixEnvBase();
    CVPEditPatchMixEnvBase(const CVPEditPatchMixEnvBase&) = delete;
    CVPEditPatchMixEnvBase& operator=(const CVPEditPatchMixEnvBase&) = delete;

    // The letter (0 A .. 3 D) around the plot under a layer point, or -1.
    static int HitTestMixEnvPoint(int x, int y);
    // Plot pixel of a point value (0..255).
    static int PixelX(int v) { return 372 + v * 100 / 255; }
    static int PixelY(int v) { return 29 + v * 100 / 255; }

    // --- The page's operations, run after the group page's ---------------------------
    bool OnCreate();
    void OnDestroy();
    void OnTimer(std::uint32_t elapsedMs);
    void UpdateValues();
    void EndEdits();
    bool RevertControl(CBrnControl* control);
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers);
    bool OnMouseMove(int x, int y, int modifiers);
    bool OnLButtonUp(CBrnMouse* mouse);
    bool OnLButtonDblClk(int x, int y, int modifiers);
    bool OnControlDown(CBrnControl* control, int modifiers);
    bool OnControlDblClk(CBrnControl* control, int modifiers);
    void OnValueChanged(CBrnControl* control, int value);
    void OnTextEntered(CBrnControl* control, const char* text);

    // deselect: clear the selection; otherwise select point (0..4).
    void SelectMixEnvPoint(int point, bool deselect);

    // --- What the panel shows (tests) -------------------------------------------------
    CBrnCtrlCharEditText* GetNumberField(int i) const;
    CBrnCtrlCharEditText* GetMenuField(int i) const;
    CBrnCtrlButton* GetPointButton(int i) const;
    bool IsPlotDirty() const { return plotDirty_; }
    int GetDragPoint() const { return dragPoint_; }
    // Counts the plot's drawings (tests: the tick draws it once).
    int GetPlotDrawings() const { return plotDrawings_; }

private:
    bool Editable();
    int Read(int param, bool stored = false);
    // Writes under the engine lock; answers what the instrument holds.
    int Write(int param, int value);
    void ReadPoints(std::array<int, kPoints>* xs, std::array<int, kPoints>* ys);
    // Hit points as a bit mask (bit i: point i).
    int HitPoints(int x, int y);
    void ShowMixShares(int point, int x, int y);
    void SetMixPointFromPosition(float x, float y);
    void BeginMixPointDrag(int point, CBrnMouse* mouse, int x, int y);
    void RevertMixPoint(int point);
    void CentreMixPoint(int point);
    void MoveMixPointToCorner(int corner);
    void DrawMixEnvPlot();
    void DrawSelectedMixEnvPoint(const std::array<int, kPoints>& px, const std::array<int, kPoints>& py);
    void DrawMixEnvLabels();
    // Field slot: 0..23 number fields, 24 loop, 25 repeats; -1 for another control.
    int FieldOf(const CBrnControl* control) const;
    int ButtonOf(const CBrnControl* control) const;
    // Parameter of a field slot; -1 for the share fields.
    static int ParamOf(int slot);
    void ShowMixField(int slot, int value);
    bool RevertMixField(int slot);
    void ShowCounted(CBrnCtrlCharEditText* field, int value, int shown, bool repeats);

    CVPLayerEditPatch& page_;
    const Ids ids_;
    std::array<CBrnCtrlCharEditText*, kNumberFields> numbers_{};
    std::array<CBrnCtrlCharEditText*, kMenuFields> menus_{};
    std::array<CBrnCtrlButton*, kPoints> buttons_{};
    bool plotDirty_ = false;
    bool highlight_ = false;
    int dragPoint_ = -1;
    int lastX_ = 0;
    int lastY_ = 0;
    std::array<std::array<float, 2>, kPoints> dragPositions_{};
    int plotDrawings_ = 0;
};
