// The current performance on the upper display: its bank (chosen from the
// bank menu), number (dragged or typed), name (typed, reverted with
// Ctrl+click), the edited mark (Ctrl+click drops the performance's edits) and
// the master volume (dragged or typed as host automation). On the
// performance write page the bank and number choose the slot to write
// instead of the performance to play.
//
// Part of the upper LCD (CVPLayerUpperLcd), which owns one, creates its
// fields after its own title and hands it the events of its fields. The
// host's volume changes arrive on any thread and show at the next tick.
#pragma once

#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPopupMenu.h"

#include <array>
#include <atomic>
#include <cstdint>

class CBrnControl;
class CVPLayerUpperLcd;

class CVPUpperLcdPerformance {
public:
    enum Field { kBankField, kNumberField, kNameField, kVolumeField, kEditedMark, kFields };
    static constexpr std::int32_t kFieldId = 0x75636574;  // 'ucet'

    explicit CVPUpperLcdPerformance(CVPLayerUpperLcd& lcd);
    CVPUpperLcdPerformance(const CVPUpperLcdPerformance&) = delete;
    CVPUpperLcdPerformance& operator=(const CVPUpperLcdPerformance&) = delete;

    // --- Controls: the fields, then the bank menu --------------------------------------
    bool Create();
    void Destroy();
    void Tick(int ms);
    // The name of the performance playing as the instrument holds it.
    void ReadCurrentName();

    // --- Display ---------------------------------------------------------------------------
    // Every field set from the instrument (drawn by UpdateFields).
    void ShowPerformance(int bank, int number);
    void UpdateFields();
    void RefreshPerformanceFields();
    void ShowProgramNumber(int number);
    void ShowBank(int bank);
    void SelectProgramNumber(int number);
    void ShowName();
    void SetShownNumber(int number) { shownNumber_ = number; }
    // The next redraw shows RAM1 (the write page proposes it for a read-only bank).
    void ShowRam1AtNextDraw() { showRam1Pending_ = true; }
    void EnableReadOnlyBankItems(bool enable);
    // A program change ends any typing in the layer without applying the text.
    void DropTextFocus();

    // --- Input ---------------------------------------------------------------------------------
    bool OnBankFieldDown();
    bool OnFieldDblClk(CBrnControl* control, int modifiers);
    void OnBeginEdit(CBrnControl* control);
    void OnEndEdit(CBrnControl* control);
    void OnFieldChanged(CBrnControl* control, int value);
    void OnFieldText(CBrnControl* control, const char* text);
    void RevertField(CBrnControl* control);

    // --- Reports ---------------------------------------------------------------------------------
    void OnPerformanceChanged(bool edited);
    void OnMasterVolumeChanged();
    // Any thread: the volume the host set, shown at the next tick.
    void RecordHostVolume(float value);
    void ShowHostVolume();

    // --- What the fields show -----------------------------------------------------------------
    CBrnCtrlCharEditText* GetField(int index) { return &fields_[static_cast<std::size_t>(index)]; }
    CBrnPopupMenu* GetBankMenu() { return &bankMenu_; }
    int GetShownNumber() const { return shownNumber_; }
    const char* GetName() const { return name_; }

private:
    void ReadPerformanceFields(int bank, int number);
    void ShowVolume(int volume);
    bool ReadName(int bank, int number, char* name, int stored);
    float MasterLevel();

    CVPLayerUpperLcd& lcd_;
    std::array<CBrnCtrlCharEditText, kFields> fields_;
    CBrnPopupMenu bankMenu_;
    int shownNumber_ = 0;
    bool showRam1Pending_ = false;
    char name_[16] = {};
    std::atomic<int> hostVolume_{-1};  // volume 0..99 the host set, -1 none
};
