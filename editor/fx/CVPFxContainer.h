// The effect parameter panel of one effect slot on the effect page, and the
// whole panel for "No Effect": a panel class is a tag and a table of FxRow
// rows (FxPanelDesc), and this class is the one engine that builds, shows and
// edits every one of them. A panel without rows has no controls.
//
// The page owns its two panels and creates them anew on every full redraw,
// which runs in the GUI tick under the editor mutex; a panel's handlers never
// delete or re-create controls. Every read and write addresses the slot's
// effect in the current performance's edit buffer, asked anew each time, and
// every write runs under the engine lock and shows what the instrument then
// holds (a refused write shows the held value).
#pragma once

#include "FxRow.h"
#include "framework/CBrnControlListener.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnPopupMenu;
class CVPLayerBase;

class CVPFxContainer : public CBrnControlListener {
public:
    static constexpr int kSlotOffset = 108;  // slot 1's controls sit this much lower

    CVPFxContainer();
    ~CVPFxContainer() override;
    CVPFxContainer(const CVPFxContainer&) = delete;
    CVPFxContainer& operator=(const CVPFxContainer&) = delete;

    // Binds the panel to page and slot (0 or 1; anything else counts as 0),
    // builds the four popups and the controls. False when any of them cannot
    // be made: the panel is then Term'ed again and must not be shown.
    bool Init(CVPLayerBase* page, int slot);
    // Removes the controls from the page and frees them and the popups.
    void Term();

    // --- Control listener --------------------------------------------------------
    void OnValueChanged(CBrnControl* control, int value) override;
    void OnTextEntered(CBrnControl* control, const char* text) override;
    bool OnLButtonDown(CBrnControl* control, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers) override;

    // --- Panel operations ------------------------------------------------------------
    virtual bool CreateControls();
    virtual void DeleteControls();
    virtual void OnTick(std::uint32_t elapsedMs);
    // Every control from the edit buffer (after the range hooks for the
    // slot's effect), not marked dirty, updated deferred.
    virtual void UpdateControls();
    // Ends any inline edit without committing it.
    virtual void EndEditing();
    virtual CBrnPopupMenu* GetModSourceMenu() { return menus_[kModSourceMenu].get(); }
    virtual CBrnPopupMenu* GetMixMenu() { return menus_[kMixMenu].get(); }
    virtual CBrnPopupMenu* GetEnableMenu() { return menus_[kEnableMenu].get(); }
    virtual CBrnPopupMenu* GetBusMenu() { return menus_[kBusMenu].get(); }
    // The panel's own popup (FxMenu::Own rows); null for panels without one.
    CBrnPopupMenu* GetOwnMenu() { return menus_[kOwnMenu].get(); }
    // Writes the stored performance's value (or the effect's default when the
    // slot now plays another effect) of control's parameter; false when it
    // is not this panel's, has no parameter, already holds it or the write
    // was refused.
    virtual bool RevertControl(CBrnControl* control, int slot);

    // The EqFrequencyTable entry for x typed into field, in the unit that
    // field shows now (upper band: the field stores the entry - 9).
    int EqFrequencyFromText(double x, int field, bool upperBand);

    // --- For the page and tests ---------------------------------------------------------
    std::int32_t GetTag() const { return desc_.tag; }
    int GetSlot() const { return slot_; }
    int GetYOffset() const { return yOffset_; }
    int GetControlCount() const { return desc_.count; }
    CBrnCtrlCharEditText* GetControl(int index) const;
    const FxRow* GetRow(int index) const;
    // The typed-text range of row index now (hooks applied).
    int GetRangeHigh(int index) const;

protected:
    explicit CVPFxContainer(const FxPanelDesc& desc);

private:
    enum Menu : int { kModSourceMenu, kMixMenu, kEnableMenu, kBusMenu, kOwnMenu, kMenuCount };

    // The index of a control of this panel, -1 for any other.
    int IndexOf(const CBrnControl* control) const;
    bool BuildMenus();
    // The instrument's value of field in the slot (revert: the stored one).
    int Read(int field, bool revert) const;
    // Writes value to field unless unchanged and !always; then shows what the
    // instrument holds. The setter's answer.
    bool Write(int index, int value, bool always);
    void Show(int index, int value, bool dirty);
    void ShowRateUnit(int index, int value, bool dirty);
    void FormatValue(int index, int value, char* text, std::size_t size) const;
    int TextToValue(int index, const char* text);
    void TrackMenu(int index);
    void Flip(int index);
    int ControlHigh(int index) const;
    int ControlLow(int index) const;

    FxPanelDesc desc_;
    CVPLayerBase* page_ = nullptr;
    int slot_ = 0;
    int yOffset_ = 0;
    std::unique_ptr<CBrnPopupMenu> menus_[kMenuCount];
    std::unique_ptr<std::unique_ptr<CBrnCtrlCharEditText>[]> controls_;
    std::unique_ptr<int[]> rangeHigh_;
};
