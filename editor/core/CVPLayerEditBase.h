// The base of the edit pages (performance, patch, effect and wave-sequence
// pages): the row of five edit-mode buttons at the top of the page that moves
// between them, the bank popup, the Goto operations through which a page
// leaves for another edit page, and the writers that turn a typed or chosen
// value into a write to the instrument and a refreshed value field.
//
// The writers write straight into the instrument's edit buffers under the
// engine lock and then show what the instrument holds, read back after the
// write: a value the instrument refused or changed is never shown as stored.
#pragma once

#include "CVPLayerLowerLcd.h"

#include <array>
#include <cstdint>

class CBrnControl;
class CBrnCtrlButton;
class CBrnCtrlCharEditText;
class CBrnPopupMenu;

class CVPLayerEditBase : public CVPLayerLowerLcd {
public:
    static constexpr std::int32_t kModeButtonId = 0x656D6274;  // 'embt'
    enum ModeButton : int { kPerformButton, kPatchButton, kEffectsButton, kWaveSeqButton, kBackButton, kModeButtonCount };
    enum ButtonState : int { kNormal = 0, kLit = 1, kDisabled = 2 };
    static constexpr int kBankMenuItems = 20;

    CVPLayerEditBase() = default;
    ~CVPLayerEditBase() override;

    // --- Operations added for the edit pages -------------------------------------
    virtual CBrnPopupMenu* GetBankMenu() { return bankMenu_; }
    // Leave for the performance edit page (3), the patch pages (4, the last
    // patch page shown), the effect page (19) or the wave-sequence page (20):
    // each page ends its own work and requests the target; the operation that
    // leads to the page itself does nothing.
    virtual void GotoPerfEdit(int /*value*/) {}
    virtual void GotoPatchEdit(int /*value*/) {}
    virtual void GotoFxEdit(int /*value*/) {}
    virtual void GotoWaveSeqEdit(int /*value*/) {}

    // --- Overrides -------------------------------------------------------------------
    // The lower LCD's menus and registration, the five buttons, the bank popup.
    bool OnCreate() override;
    bool OnDestroy() override;
    void OnTimer(std::uint32_t elapsedMs) override;
    // Clears the LCD, then draws the buttons again over it. A page's own
    // UpdateValues calls this first.
    void UpdateValues() override;
    // Which button acts and the edit mode it leaves behind.
    void OnModeButton(int button, int value) override;
    // The edit-mode buttons only; Back only while the page before was an edit page.
    void OnValueChanged(CBrnControl* control, int value) override;

    // --- Operations --------------------------------------------------------------------
    // 0 normal, 1 lit, 2 disabled.
    void SetModeButtonState(int index, int state, bool redraw);
    // -1 for an index outside 0..4.
    int GetModeButtonState(int index) const;
    CBrnCtrlButton* GetModeButton(int index) const;
    // The patch the current part of the current performance plays: its bank and
    // number (-1: none) through the pointers, the number as the answer.
    int GetPartPatch(int* bank, int* number);
    // Starts typing into field: the inverted font (dark or bright) for the
    // edited text, the shown text as the edit text with the caret at its end.
    void BeginTextEdit(CBrnCtrlCharEditText* field, bool dark);

    // Typed text as a value: decimal with leading blanks and a sign, up to the
    // first character that is no digit (none: 0), limited to max, then raised
    // to min.
    static int ValueFromText(const char* text, int min, int max);

    // Writers. Each resolves the record being edited afresh, writes, and shows
    // the value the instrument holds afterwards in field: scale x value as the
    // field's value, the text formatted to width (signed: with a sign).
    // A part parameter of the current performance.
    void SetPerfParamFromText(const char* text, int min, int max, int part, int param, CBrnControl* field, int width,
                              bool isSigned, int scale);
    // A wave parameter of the current part's patch.
    void SetOscParamFromText(const char* text, int min, int max, int osc, int param, CBrnControl* field, int width,
                             bool isSigned, int scale);
    // A common parameter of the current part's patch.
    void SetPatchParamFromText(const char* text, int min, int max, int param, CBrnControl* field, int width,
                               bool isSigned, int scale);
    // A step parameter of the wave sequence the current oscillator plays; the
    // write's answer.
    bool SetWaveSeqStepFromText(const char* text, int min, int max, int step, int param, CBrnControl* field,
                                int width, bool isSigned, int scale);
    // The same with a dragged value; a refused duration leaves the field as it was.
    bool SetWaveSeqStepFromDrag(int value, int min, int max, int step, int param, CBrnControl* field, int width,
                                bool isSigned, int scale);
    // A header parameter of that wave sequence (value - 1 stored when
    // storeMinusOne); a refused write answers false and leaves the field.
    bool SetWaveSeqParamFromText(const char* text, int min, int max, int param, CBrnControl* field,
                                 bool storeMinusOne, int width, bool isSigned, int scale);
    // A chosen menu value: the field shows text once the instrument holds value.
    void SetPatchParamFromMenu(const char* text, int value, int param, CBrnControl* field, int scale);
    void SetOscParamFromMenu(const char* text, int value, int osc, int param, CBrnControl* field);

protected:
    void ApplyProgramChanged(int program) override;
    void ApplyBankChanged(int bank) override;

private:
    // Bank and number of the wave sequence the current oscillator plays.
    void GetCurrentWaveSeq(int* bank, int* number);
    // Shows held in field; nothing when the write was refused and there is
    // nothing to read (the instrument's 0xFFFF).
    static void ShowHeld(CBrnControl* field, bool written, int held, int width, bool isSigned, int scale);
    void DestroyButtons();

    std::array<CBrnCtrlButton*, kModeButtonCount> modeButtons_{};
    CBrnPopupMenu* bankMenu_ = nullptr;
};
