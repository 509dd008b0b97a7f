// Page mode 21, "Global": the instrument's global settings on one screen (the
// four assignable controllers and their polarities, the MIDI receive filters,
// bend range, wave-sequence sync, voices, output 3/4 and output gain) and a
// tuning block (A4 frequency, transpose and the twelve notes of one user scale
// laid over a keyboard octave).
//
// The page keeps no copy of any setting: its 32 value fields are one table of
// rows (GlobalPageFields.h), each naming where its setting is read and
// written, and the page's handlers act on a row's kind; every write
// goes to the instrument or the core under the engine lock, after which the
// field shows what they hold.
#pragma once

#include "editor/core/CVPLayerLowerLcd.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnPopupMenu;

class CVPLayerGlobal : public CVPLayerLowerLcd {
public:
    static constexpr std::int32_t kFieldId = 0x74676C6F;  // 'tglo'
    static constexpr int kFieldCount = 32;
    // Fields addressed by number.
    enum Field : int {
        kBendRangeField = 4,
        kTransposeField = 5,
        kTuneField = 7,
        kScaleField = 9,
        kFirstNoteField = 10,
        kPolarityField = 28,
        kSubOutputField = 29,
        kGainField = 30,
        kVoicesField = 31
    };
    // The four menus, in the order they are built.
    enum Menu : int { kControllerMenu, kVoicesMenu, kBendRangeMenu, kScaleMenu, kMenuCount, kNoMenu = -1 };

    CVPLayerGlobal() = default;
    ~CVPLayerGlobal() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    void UpdateValues() override;
    void OnBendRangeChanged(int range) override;

    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;
    using CBrnWindowLayer::OnLButtonDblClk;
    using CBrnWindowLayer::OnLButtonDown;

    // The field of an index 0..31, null outside or while the page is not created.
    CBrnCtrlCharEditText* GetField(int index) const;
    CBrnPopupMenu* GetMenu(int menu) const;

    // A4 in Hz, any number (a typed -1 too): limited to the tuning range,
    // written (unless skipIfEqual and the instrument holds it already) and
    // shown as the instrument then holds it.
    void ApplyMasterTune(double hertz, bool dirty, bool skipIfEqual);
    // The text a menu field shows for a setting (the field's own formatter).
    static void FormatMenuChoice(int field, double setting, char* text, std::size_t size);

    // The four menus built afresh (any built before are dropped first); on a
    // failure none is left.
    bool CreateMenus();
    void DestroyMenus();

private:
    bool CreateFields();
    void DestroyFields();
    void DrawLabels();

    // Index of a page field (the control's identifier checked), else -1.
    int FieldIndex(const CBrnControl* control) const;
    double ReadSetting(int index);
    bool WriteSetting(int index, double setting);
    // Shows a setting in its field: value and text, marked dirty when asked.
    void ShowSetting(int index, double setting, bool dirty);
    // The same with the field's value kept when it already stands for the setting.
    void ShowKeepingValue(int index, double setting, int value);
    void Press(int index);
    void ChooseFromMenu(int index);

    std::array<CBrnCtrlCharEditText*, kFieldCount> fields_{};
    std::array<CBrnPopupMenu*, kMenuCount> menus_{};
};
