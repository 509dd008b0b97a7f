#include "CVPLayerList.h"

#include "CVPEditorBase.h"
#include "CVPLayerListListener.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"

#include <algorithm>
#include <cstring>

namespace {
using L = CVPPanelLayout;
}

CVPLayerList::CVPLayerList(int kind, const char* title)
    : kind_(kind), texts_(new char[kMaxEntries * kEntrySize]())
{
    const L::ListGeometry& g = L::kLists[static_cast<std::size_t>(kind)];
    area_ = g.area;
    frame_ = g.frame;
    entries_ = g.entries;
    rows_ = g.rows;
    cell_.y = g.cellHeight;
    buttonY_ = g.buttonY;
    std::strncpy(title_, title, sizeof title_ - 1);
}

CVPLayerList::~CVPLayerList()
{
    if (IsCreated())
        Destroy();
}

bool CVPLayerList::AttachList(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps,
                              CVPLayerListListener* client)
{
    client_ = client;
    return Attach(x, y, window, core, bitmaps);
}

void CVPLayerList::MakeButtonBacking()
{
    // The fill over the bare panel, made opaque: a button erases its rectangle
    // before it draws, and a ghosted (disabled) one would otherwise show the
    // page behind the list at full strength.
    buttonBacking_.Release();
    if (!buttonBacking_.Create(area_.w, area_.h))
        return;
    const CBrnBmp* panel = GetBitmap(L::kVpBack);
    const std::uint32_t fa = fillColour_ >> 24;
    for (int y = 0; y < area_.h; ++y)
        for (int x = 0; x < area_.w; ++x) {
            const std::uint32_t under = panel != nullptr ? panel->GetPixel(area_.x + x, area_.y + y) : 0u;
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t f = fillColour_ >> shift & 0xFF, u = under >> shift & 0xFF;
                out |= (f * fa + u * (255 - fa) + 127) / 255 << shift;
            }
            buttonBacking_.SetPixel(x, y, out);
        }
}

std::unique_ptr<CBrnCtrlButton> CVPLayerList::MakeButton(int bitmap, int x, int y, std::int32_t id, int index,
                                                         bool shown)
{
    CBrnBmp* strip = GetBitmap(bitmap);
    if (strip == nullptr)
        return nullptr;
    BrnButtonParam p;
    p.x = x;
    p.y = y;
    p.bitmap = strip;
    p.states = 3;
    if (!buttonBacking_.IsEmpty() &&
        area_.Contains(L::Rect{x, y, strip->GetWidth(), strip->GetHeight() / (2 * p.states)})) {
        p.background = &buttonBacking_;
        p.backgroundX = x - area_.x;
        p.backgroundY = y - area_.y;
    }
    auto button = std::make_unique<CBrnCtrlButton>();
    if (!button->Create(&p, id, index) || !AddControl(button.get(), false))
        return nullptr;
    if (shown)
        button->Show(true);
    else
        button->Hide(false);
    button->SetListener(this);
    return button;
}

bool CVPLayerList::MakeBankGrid(std::array<std::unique_ptr<CBrnCtrlButton>, kBankButtons>* grid)
{
    for (int b = 0; b < kBankButtons; ++b) {
        const int x = L::kListBankColumns[static_cast<std::size_t>(b % 6)];
        const int y = L::kListBankRows[static_cast<std::size_t>(b / 6)];
        (*grid)[static_cast<std::size_t>(b)] = MakeButton(L::BankButtonBitmap(b), area_.x + x, area_.y + y, kIdBankButton, b, true);
        if (!(*grid)[static_cast<std::size_t>(b)])
            return false;
    }
    return true;
}

bool CVPLayerList::OnCreate()
{
    MakeButtonBacking();
    for (int i = 0; i < 3; ++i) {
        buttons_[static_cast<std::size_t>(i)] =
            MakeButton(GetButtonBitmapIndex(i), GetButtonX(i), GetButtonY(i), kIdListButton, i, IsButtonVisible(i));
        if (!buttons_[static_cast<std::size_t>(i)])
            return false;
    }
    pressedBank_ = -1;
    pressedItem_ = -1;
    opened_ = true;
    if (client_ != nullptr)
        client_->OnListOpened(this);
    return true;
}

bool CVPLayerList::OnDestroy()
{
    // A press still open ends for the client first, so an audition it started stops.
    if (pressedItem_ >= 0) {
        const int bank = pressedBank_, entry = pressedItem_;
        pressedBank_ = pressedItem_ = -1;
        if (client_ != nullptr)
            client_->OnItemReleased(this, bank, entry);
    }
    if (opened_ && client_ != nullptr)
        client_->OnListClosed(this);
    opened_ = false;
    RemoveAllControls();
    for (auto& button : buttons_)
        button.reset();
    return true;
}

int CVPLayerList::GetButtonBitmapIndex(int button)
{
    return button >= 0 && button < 3 ? L::kListButtonBitmaps[static_cast<std::size_t>(button)] : -1;
}

int CVPLayerList::GetButtonX(int button)
{
    auto width = [this](int i) {
        const CBrnBmp* b = GetBitmap(GetButtonBitmapIndex(i));
        return b != nullptr ? b->GetWidth() : 0;
    };
    const int right = area_.x + area_.w, g = buttonGap_;
    switch (button) {
    case 2: return right - width(2) - g;
    case 1: return right - 2 * g - width(2) - width(1);
    default: return right - 3 * g - width(2) - width(1) - width(0);
    }
}

int CVPLayerList::GetButtonY(int) { return area_.y + buttonY_; }

CBrnCtrlButton* CVPLayerList::GetListButton(int button) const
{
    return button >= 0 && button < 3 ? buttons_[static_cast<std::size_t>(button)].get() : nullptr;
}

const char* CVPLayerList::GetItemText(int entry) const
{
    return entry >= 0 && entry < kMaxEntries ? &texts_[static_cast<std::size_t>(entry) * kEntrySize] : "";
}

void CVPLayerList::SetBankCount(int count)
{
    bankCount_ = std::clamp(count, 0, kBankButtons);
    if (currentBank_ >= bankCount_)
        currentBank_ = 0;
    UpdateBankButtons();
}

bool CVPLayerList::SelectBank(int bank)
{
    if (!IsValidBank(bank))
        return false;
    currentBank_ = bank;
    OnBankChanged();
    return true;
}

void CVPLayerList::OnBankChanged()
{
    if (client_ != nullptr)
        client_->FillItems(this, currentBank_);
}

void CVPLayerList::SetItemCount(int count)
{
    count = std::clamp(count, 0, kMaxEntries);
    std::memset(texts_.get(), 0, static_cast<std::size_t>(count) * kEntrySize);
    itemCount_ = count;
    entriesChanged_ = true;
    if (selectedItem_ >= count)
        selectedItem_ = -1;
    OnItemCountChanged();
}

void CVPLayerList::SetItemText(int entry, const char* text)
{
    if (entry < 0 || entry >= itemCount_ || text == nullptr)
        return;
    char* dest = &texts_[static_cast<std::size_t>(entry) * kEntrySize];
    std::strncpy(dest, text, kEntrySize - 1);
    dest[kEntrySize - 1] = '\0';
    entriesChanged_ = true;
}

bool CVPLayerList::SelectItem(int entry)
{
    if (!IsValidSelection(entry))
        return false;
    selectedItem_ = entry < 0 ? -1 : entry;
    entriesChanged_ = true;
    OnSelectionChanged();
    return true;
}

bool CVPLayerList::SetTopItem(int entry)
{
    if (!IsValidTop(entry))
        return false;
    topItem_ = entry;
    OnTopChanged();
    return true;
}

void CVPLayerList::SetButtonState(int button, int state)
{
    CBrnCtrlButton* b = GetListButton(button);
    if (b == nullptr)
        return;
    b->SetValue(std::clamp(state, 0, 2), false);
    b->SetDirty(true);
}

void CVPLayerList::SetOption(int option) { option_ = option; }

// ---- Drawing ----

void CVPLayerList::DrawBackground()
{
    CBrnOffscreenContext* c = GetOffscreen();
    c->SetFillColor(fillColour_);
    c->FillRect(area_.x, area_.y, area_.w, area_.h);
    // The edit pages' BACK button lies under the write lists, one column of it
    // past their last bank button: the opaque backing covers all of it, or that
    // column would show through the translucent fill.
    if (buttonBacking_.IsEmpty())
        return;
    for (const L::Placed& button : L::kEditModeButtons) {
        if (button.bitmap != L::kButtonBack)
            continue;
        const L::BitmapEntry& art = L::Bitmaps()[static_cast<std::size_t>(button.bitmap)];
        const int left = std::max(area_.x, L::kLowerLcd.x + button.at.x);
        const int top = std::max(area_.y, L::kLowerLcd.y + button.at.y);
        const int right = std::min(area_.Right(), L::kLowerLcd.x + button.at.x + art.width);
        const int bottom = std::min(area_.Bottom(), L::kLowerLcd.y + button.at.y + L::FrameHeight(art));
        if (left < right && top < bottom)
            c->DrawBitmap(left, top, right - left, bottom - top, &buttonBacking_, left - area_.x, top - area_.y);
    }
}

void CVPLayerList::DrawFrame()
{
    CBrnOffscreenContext* c = GetOffscreen();
    c->SetPenWidth(1.0f);
    c->SetPenColor(frameColour_);
    c->DrawRect(area_.x + frame_.x, area_.y + frame_.y, frame_.w, frame_.h);
}

void CVPLayerList::DrawTitle()
{
    GetOffscreen()->DrawCellText(area_.x + titleAt_.x, area_.y + titleAt_.y, title_, static_cast<int>(sizeof title_),
                                 GetBitmap(titleFont_), 0, 0);
}

void CVPLayerList::DrawItem(int entry, bool invalidate)
{
    const int d = entry - topItem_;
    if (d < 0 || d >= columns_ * rows_)
        return;
    const int x = area_.x + entries_.x + d / rows_ * cell_.x;
    const int y = area_.y + entries_.y + d % rows_ * cell_.y;
    const bool selected = entry == selectedItem_;
    CBrnOffscreenContext* c = GetOffscreen();
    c->EraseRect(x, y, cell_.x, cell_.y);
    c->SetFillColor(selected ? selectedColour_ : entryColour_);
    c->FillRect(x, y, cell_.x, cell_.y);
    if (entry < itemCount_) {
        const CBrnBmp* font = GetBitmap(selected ? selectedFont_ : entryFont_);
        // The text stays inside its cell: a long entry never runs into the next column.
        const int fits = font != nullptr && font->GetWidth() > 0 ? (cell_.x - textAt_.x) / font->GetWidth() : 0;
        c->DrawCellText(x + textAt_.x, y + textAt_.y, GetItemText(entry), std::min(fits, kEntrySize - 1), font, 0, 0);
    }
    if (invalidate)
        InvalidateArea(x, y, cell_.x, cell_.y);
}

void CVPLayerList::DrawItems()
{
    for (int i = 0; i < columns_ * rows_; ++i)
        DrawItem(topItem_ + i, false);
}

void CVPLayerList::UpdateValues()
{
    CBrnOffscreenContext* c = GetOffscreen();
    if (c == nullptr)
        return;
    c->EraseRect(0, 0, GetWidth(), GetHeight());
    DrawBackground();
    DrawFrame();
    DrawTitle();
    DrawItems();
    for (auto& button : buttons_)
        if (button)
            button->Update(true, false);
}

void CVPLayerList::OnTimer(std::uint32_t elapsedMs)
{
    // Every visible cell, the empty ones too: a count that shrank leaves no old text behind.
    if (entriesChanged_) {
        entriesChanged_ = false;
        for (int i = 0; i < columns_ * rows_; ++i)
            DrawItem(topItem_ + i, true);
    }
    for (auto& button : buttons_)
        if (button)
            button->OnTick(static_cast<int>(elapsedMs));
}

// ---- Mouse ----

int CVPLayerList::EntryAt(int x, int y) const { return x / cell_.x * rows_ + y / cell_.y + topItem_; }

bool CVPLayerList::PassesPress(int, int) { return false; }

bool CVPLayerList::PassesPressBesideLcds(int x, int y)
{
    if (InArea(x, y) || editor_ == nullptr)
        return false;
    BrnRect page{}, upper{};
    editor_->GetPageRect(&page);
    if (x >= page.left && x < page.right && y >= page.top && y < page.bottom)
        return false;
    editor_->GetUpperLcdRect(&upper);
    if (x >= upper.left && x < upper.right && y >= upper.top && y < upper.bottom) {
        // The editor gives the mode buttons in window coordinates, which are the list's.
        for (int i = 0; i < static_cast<int>(L::kModeButtons.size()); ++i) {
            BrnRect b{};
            editor_->GetModeButtonRect(i, &b);
            if (x >= b.left && x < b.right && y >= b.top && y < b.bottom)
                return true;
        }
        return false;
    }
    return true;
}

void CVPLayerList::OnItemPress(int x, int y)
{
    if (CBrnMouse* mouse = CBrnMouse::Get())
        mouse->SetCapture(this, GetWindow());
    const int entry = EntryAt(x, y);
    if (entry < itemCount_) {
        pressedItem_ = entry;
        pressedBank_ = currentBank_;
        if (client_ != nullptr)
            client_->OnItemPressed(this, currentBank_, entry);
    }
}

void CVPLayerList::OnItemDoubleClick(int x, int y)
{
    const int entry = EntryAt(x, y);
    if (entry >= 0 && entry < itemCount_ && client_ != nullptr)
        client_->OnListButton(this, 1, currentBank_, entry);
}

bool CVPLayerList::OnLButtonDown(CBrnMouse*, int x, int y, int)
{
    if (entries_.Contains(x - area_.x, y - area_.y))
        OnItemPress(x - area_.x - entries_.x, y - area_.y - entries_.y);
    return InArea(x, y) || !PassesPress(x, y);
}

bool CVPLayerList::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    if (entries_.Contains(x - area_.x, y - area_.y))
        OnItemDoubleClick(x - area_.x - entries_.x, y - area_.y - entries_.y);
    return InArea(x, y) || !PassesPress(x, y);
}

bool CVPLayerList::OnLButtonUp(CBrnMouse*, int, int, int)
{
    const bool held = IsCaptureOwner();
    const int bank = pressedBank_, entry = pressedItem_;
    // Cleared first: releasing the capture must not end the press a second time.
    pressedBank_ = pressedItem_ = -1;
    if (held)
        CBrnMouse::Get()->ReleaseCapture();
    if (entry >= 0) {
        if (client_ != nullptr)
            client_->OnItemReleased(this, bank, entry);
        return true;
    }
    return held;
}

bool CVPLayerList::OnRButtonDown(CBrnMouse*, int x, int y, int) { return !PassesPress(x, y); }

bool CVPLayerList::OnCaptureReleased(CBrnMouse*)
{
    // The window lost the mouse during a press: the press ends here, so what
    // the client started on it (an audition) stops.
    if (pressedItem_ >= 0) {
        const int bank = pressedBank_, entry = pressedItem_;
        pressedBank_ = pressedItem_ = -1;
        if (client_ != nullptr)
            client_->OnItemReleased(this, bank, entry);
    }
    return false;
}

// ---- Controls ----

void CVPLayerList::OnValueChanged(CBrnControl* control, int value)
{
    if (control == nullptr || control->GetId() != kIdListButton || value != kUsable || client_ == nullptr)
        return;
    client_->OnListButton(this, control->GetUserIndex(), currentBank_, selectedItem_);
}
