// The base of the five list windows: a layer over the whole editor that shows,
// in a framed area, a titled two-column grid of up to 1000 short entries, bank
// buttons above them and up to three list buttons below. It reports every
// choice to its client; the client fills the entries, decides what a choice
// means and closes the list through the editor.
#pragma once

#include "CVPLayerBase.h"
#include "CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlButton.h"

#include <array>
#include <cstdint>
#include <memory>

class CBrnControl;
class CBrnWindow;
class CVPCore;
class CVPLayerListListener;

// A control identifier from four letters, as the controls' reports carry it.
constexpr std::int32_t ListControlId(const char (&s)[5])
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 24 | static_cast<std::uint32_t>(s[1]) << 16 |
                                     static_cast<std::uint32_t>(s[2]) << 8 | static_cast<std::uint32_t>(s[3]));
}

class CVPLayerList : public CVPLayerBase {
public:
    enum Kind { kPatch = 0, kPatchWrite = 1, kWave = 2, kWaveSeq = 3, kWaveSeqWrite = 4 };
    static constexpr int kKindCount = 5;

    static constexpr std::int32_t kIdListButton = ListControlId("butt");
    static constexpr std::int32_t kIdBankButton = ListControlId("bkbt");
    static constexpr std::int32_t kIdWaveBankButton = ListControlId("wlbb");
    static constexpr std::int32_t kIdScrollBar = ListControlId("scro");
    static constexpr std::int32_t kIdOptionLed = ListControlId("mled");

    static constexpr int kMaxEntries = CVPPanelLayout::kListMaxEntries;
    static constexpr int kEntrySize = 32;  // 31 characters and a terminator
    static constexpr int kBankButtons = 18;
    enum ButtonState { kUsable = 0, kLit = 1, kDisabled = 2 };

    ~CVPLayerList() override;

    // Stores the client, then attaches the layer (which creates the controls).
    bool AttachList(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps, CVPLayerListListener* client);

    void SetBankCount(int count);
    // False unless 0 <= bank < bank count; otherwise the client refills the entries.
    virtual bool SelectBank(int bank);
    // Clears the first count texts and keeps the selection only when it stays below count.
    void SetItemCount(int count);
    // Ignored unless 0 <= entry < count; at most 31 characters are kept.
    virtual void SetItemText(int entry, const char* text);
    // -1 removes the highlight; false for an entry at or beyond the count.
    bool SelectItem(int entry);
    bool SetTopItem(int entry);
    // Button 0 apply, 1 apply and close, 2 close; state 0 usable, 1 lit, 2 disabled.
    void SetButtonState(int button, int state);
    virtual void SetOption(int option);

    int GetKind() const { return kind_; }
    CVPLayerListListener* GetClient() const { return client_; }
    int GetBankCount() const { return bankCount_; }
    int GetCurrentBank() const { return currentBank_; }
    int GetItemCount() const { return itemCount_; }
    int GetSelectedItem() const { return selectedItem_; }
    int GetTopItem() const { return topItem_; }
    int GetPressedItem() const { return pressedItem_; }
    int GetRows() const { return rows_; }
    int GetOption() const { return option_; }
    const char* GetItemText(int entry) const;
    const char* GetTitle() const { return title_; }
    CBrnCtrlButton* GetListButton(int button) const;
    // The list area in layer coordinates.
    CVPPanelLayout::Rect GetArea() const { return area_; }

    int GetPageWidth() override { return CVPPanelLayout::kEditor.w; }
    int GetPageHeight() override { return CVPPanelLayout::kEditor.h; }
    bool OnCreate() override;
    bool OnDestroy() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;

    // The control-listener hooks of the same names stay reachable beside the layer's own.
    using CBrnControlListener::OnLButtonDown;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnLButtonUp;
    using CBrnControlListener::OnRButtonDown;
    using CBrnControlListener::OnCaptureReleased;
    using CVPLayerBase::OnBankChanged;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnRButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnCaptureReleased(CBrnMouse* mouse) override;

    void OnValueChanged(CBrnControl* control, int value) override;

protected:
    CVPLayerList(int kind, const char* title);

    // Whether a press outside the list area goes to the layers below.
    virtual bool PassesPress(int x, int y);
    // (x, y) relative to the entries area.
    virtual void OnItemPress(int x, int y);
    virtual void OnItemDoubleClick(int x, int y);
    virtual void UpdateBankButtons() {}
    virtual bool IsValidBank(int bank) { return bank >= 0 && bank < bankCount_; }
    virtual void OnBankChanged();
    virtual void OnItemCountChanged() {}
    virtual bool IsValidSelection(int entry) { return entry >= -1 && entry < itemCount_; }
    virtual void OnSelectionChanged() {}
    virtual bool IsValidTop(int entry) { return entry >= 0 && entry < itemCount_; }
    virtual void OnTopChanged() {}
    virtual void DrawBackground();
    virtual void DrawFrame();
    virtual void DrawTitle();
    virtual void DrawItem(int entry, bool invalidate);
    virtual void DrawItems();
    virtual int GetButtonX(int button);
    virtual int GetButtonY(int button);
    virtual bool IsButtonVisible(int) { return false; }
    virtual int GetButtonBitmapIndex(int button);

    // The write lists keep the lower page and the upper LCD (but not its mode
    // buttons) from presses while the rest of the panel stays usable.
    bool PassesPressBesideLcds(int x, int y);
    // Entry under a point of the entries area.
    int EntryAt(int x, int y) const;
    bool InArea(int x, int y) const { return area_.Contains(x, y); }

    // A three-state button from a shared bitmap at (x, y) of the layer, added
    // without drawing, listened to by the list, standing on the button backing
    // inside the area; null when it cannot be made.
    std::unique_ptr<CBrnCtrlButton> MakeButton(int bitmap, int x, int y, std::int32_t id, int index, bool shown);
    // The 18 bank buttons in three rows of six, in bank order.
    bool MakeBankGrid(std::array<std::unique_ptr<CBrnCtrlButton>, kBankButtons>* grid);

    const int kind_;
    CVPLayerListListener* client_ = nullptr;
    int bankCount_ = 0;
    int currentBank_ = 0;
    int pressedBank_ = -1;
    int itemCount_ = 0;
    int selectedItem_ = -1;
    int topItem_ = 0;
    int pressedItem_ = -1;
    std::unique_ptr<char[]> texts_;  // kMaxEntries x kEntrySize
    CVPPanelLayout::Point textAt_ = CVPPanelLayout::kListTextAt;
    CVPPanelLayout::Point cell_ = CVPPanelLayout::kListCell;
    int columns_ = CVPPanelLayout::kListColumns;
    int rows_ = 0;
    int entryFont_ = CVPPanelLayout::kListEntryFont;
    int selectedFont_ = CVPPanelLayout::kListSelectedFont;
    std::uint32_t entryColour_ = CVPPanelLayout::kListEntryColour;
    std::uint32_t selectedColour_ = CVPPanelLayout::kListSelectedColour;
    CVPPanelLayout::Rect area_{};
    std::uint32_t fillColour_ = CVPPanelLayout::kListFillColour;
    CVPPanelLayout::Rect frame_{};    // from the area's origin
    std::uint32_t frameColour_ = CVPPanelLayout::kListFrameColour;
    char title_[256] = {};
    CVPPanelLayout::Point titleAt_ = CVPPanelLayout::kListTitleAt;
    int titleFont_ = CVPPanelLayout::kListTitleFont;
    CVPPanelLayout::Rect entries_{};  // from the area's origin
    int buttonY_ = 0;                 // from the area's origin
    int option_ = 0;
    bool entriesChanged_ = false;
    std::array<std::unique_ptr<CBrnCtrlButton>, 3> buttons_;
    int buttonGap_ = CVPPanelLayout::kListButtonGap;
    bool opened_ = false;  // the client was told OnListOpened

private:
    void MakeButtonBacking();

    CBrnBmp buttonBacking_;  // the list area over the bare panel, opaque
};
