#include "CVPEditPerfPartGrid.h"

#include "CVPLayerEditPerf.h"
#include "PerfEditTexts.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"

#include <algorithm>
#include <cstdlib>
#include <new>

using namespace perfedit;
using L = CVPPanelLayout;

namespace {

// Speaker states: muted, sounding, each plain and current; then no patch.
constexpr int kSpeakerMuted = 0, kSpeakerSounding = 1, kSpeakerCurrent = 2, kSpeakerNoPatch = 4;

// Position of bank b in the shared bank popup (separators before the cards and the last bank).
int BankMenuPosition(int bank) { return bank <= 10 ? bank : (bank <= 16 ? bank + 1 : 19); }

}  // namespace

CVPEditPerfPartGrid::CVPEditPerfPartGrid(CVPLayerEditPerf& page) : page_(page) {}

// --- Controls -----------------------------------------------------------------------------------

bool CVPEditPerfPartGrid::Create()
{
    for (int part = 0; part < kParts; ++part) {
        CBrnCtrlSwitch*& speaker = speakers_[static_cast<std::size_t>(part)];
        speaker = new (std::nothrow) CBrnCtrlSwitch();
        if (speaker == nullptr)
            return false;
        BrnSwitchParam param;
        param.x = L::PerfSpeaker(part).x;
        param.y = L::PerfSpeaker(part).y;
        param.bitmap = page_.GetBitmap(L::kButtonSpeaker);
        param.states = 6;
        if (!speaker->Create(&param, kSpeakerId, part))
            return false;
        page_.AddPageControl(speaker);
    }

    for (int column = 0; column < kGridColumns; ++column) {
        const GridColumn& col = kGrid[static_cast<std::size_t>(column)];
        for (int part = 0; part < kParts; ++part) {
            CBrnCtrlCharEditText*& field = grid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(part)];
            field = new (std::nothrow) CBrnCtrlCharEditText();
            if (field == nullptr)
                return false;
            BrnCharEditParam param;
            param.x = col.x;
            param.y = kGridTop + kGridPitch * part;
            param.bitmap = page_.GetBitmap(col.font);
            param.editFont = page_.GetBitmap(col.currentFont);
            param.lines = 1;
            param.columns = col.columns;
            param.min = col.min;
            param.max = col.max;
            param.step = col.step;
            if (!field->Create(&param, col.id, part))
                return false;
            page_.AddPageControl(field);
            if (column == kPartNumberCol) {
                const char number[2] = {static_cast<char>('1' + part), '\0'};
                field->SetText(number, true);
            }
        }
    }
    return true;
}

void CVPEditPerfPartGrid::Destroy()
{
    for (int column = kGridColumns - 1; column >= 0; --column)
        for (int part = kParts - 1; part >= 0; --part)
            page_.DropControl(grid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(part)]);
    for (int part = kParts - 1; part >= 0; --part)
        page_.DropControl(speakers_[static_cast<std::size_t>(part)]);
}

void CVPEditPerfPartGrid::Tick(int ms)
{
    for (CBrnCtrlSwitch* speaker : speakers_)
        if (speaker != nullptr)
            speaker->OnTick(ms);
    for (const auto& column : grid_)
        for (CBrnCtrlCharEditText* field : column)
            if (field != nullptr)
                field->OnTick(ms);
}

void CVPEditPerfPartGrid::EndEdits()
{
    for (int column = 0; column < kGridColumns; ++column) {
        if (column == kEditedMarkCol)
            continue;
        for (CBrnCtrlCharEditText* field : grid_[static_cast<std::size_t>(column)])
            if (field != nullptr)
                field->EndEdit();
    }
}

CBrnCtrlCharEditText* CVPEditPerfPartGrid::GetGridField(int column, int part) const
{
    if (column < 0 || column >= kGridColumns || part < 0 || part >= kParts)
        return nullptr;
    return grid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(part)];
}

CBrnCtrlSwitch* CVPEditPerfPartGrid::GetSpeaker(int part) const
{
    return part >= 0 && part < kParts ? speakers_[static_cast<std::size_t>(part)] : nullptr;
}

bool CVPEditPerfPartGrid::GridCell(const CBrnControl* control, int* column, int* part) const
{
    if (control == nullptr)
        return false;
    for (int c = 0; c < kGridColumns; ++c)
        if (control->GetId() == kGrid[static_cast<std::size_t>(c)].id) {
            const int p = control->GetUserIndex();
            if (p < 0 || p >= kParts || GetGridField(c, p) != control)
                return false;
            *column = c;
            *part = p;
            return true;
        }
    return false;
}

// --- Drawing -------------------------------------------------------------------------------------

void CVPEditPerfPartGrid::DrawHighlight()
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (context != nullptr) {
        const L::Rect previous = GridRow(page_.previousPart_);
        context->EraseRect(previous.x, previous.y, previous.w, previous.h);
        const L::Rect current = GridRow(page_.currentPart_);
        context->SetFillColor(kRowFill);
        context->FillRect(current.x, current.y, current.w, current.h);
    }
}

// Every row's fields in the column's fonts: the current part's row in the
// second, on the row's fill. All rows, so two selections between redraws
// leave no row behind in the current fonts.
void CVPEditPerfPartGrid::ApplyRowFonts()
{
    for (int column = 0; column < kGridColumns; ++column) {
        const GridColumn& col = kGrid[static_cast<std::size_t>(column)];
        for (int part = 0; part < kParts; ++part) {
            CBrnCtrlCharEditText* field = GetGridField(column, part);
            if (field == nullptr)
                continue;
            const bool current = part == page_.currentPart_;
            const CBrnBmp* font = page_.GetBitmap(current ? col.currentFont : col.font);
            field->SetFont(font);
            field->SetEditFont(font);
            field->SetBackColor(current ? kRowFill : 0, false);
        }
    }
}

void CVPEditPerfPartGrid::UpdatePartNumbers()
{
    for (CBrnCtrlCharEditText* field : grid_[kPartNumberCol])
        if (field != nullptr)
            field->Update(true, false);
}

void CVPEditPerfPartGrid::ShowRows()
{
    const int mask = page_.ReadMuteMask();
    for (int part = 0; part < kParts; ++part) {
        ShowGridRow(part, false);
        if (CBrnCtrlSwitch* speaker = GetSpeaker(part))
            speaker->SetValue(SpeakerState(part, mask), false);
    }
}

void CVPEditPerfPartGrid::UpdateRows()
{
    for (CBrnCtrlSwitch* speaker : speakers_)
        if (speaker != nullptr)
            speaker->Update(true, false);
    for (int column = kBankCol; column < kGridColumns; ++column)
        for (CBrnCtrlCharEditText* field : grid_[static_cast<std::size_t>(column)])
            if (field != nullptr)
                field->Update(true, false);
}

// Bank, patch number, name and edited mark of a part's row, from the instrument.
void CVPEditPerfPartGrid::ShowGridRow(int part, bool dirty)
{
    const int patch = page_.ReadPartParam(part, kPatchParam);
    const int bank = page_.ReadPartParam(part, kBankParam);
    CBrnCtrlCharEditText* number = GetGridField(kPatchNumberCol, part);
    CBrnCtrlCharEditText* bankField = GetGridField(kBankCol, part);
    CBrnCtrlCharEditText* name = GetGridField(kPatchNameCol, part);
    CBrnCtrlCharEditText* mark = GetGridField(kEditedMarkCol, part);
    if (number == nullptr || bankField == nullptr || name == nullptr || mark == nullptr)
        return;
    char text[kLcdTextSize];
    if (IsPatch(patch)) {
        number->SetValue(kPatchScale * patch, dirty);
        FormatNumber(text, 2, patch);
        number->SetText(text, dirty);
        bankField->SetValue(bank, dirty);
        FormatBankName(bank, text);
        bankField->SetText(text, dirty);
        char patchName[16] = {};
        bool named = false;
        page_.WriteLocked([&](CVpHost& engine) { named = engine.GetPatchName(bank, patch, patchName, 0); });
        if (named)
            name->SetText(patchName, dirty);
    } else {
        number->SetValue(-kPatchScale, dirty);
        number->SetText(kNoPatchNumber, dirty);
        bankField->SetText(kNoPatchBank, dirty);
        name->SetText(kNoPatchName, dirty);
    }
    bool unchanged = true;
    page_.WriteLocked([&](CVpHost& engine) { unchanged = engine.IsPatchEditUnchanged(part); });
    mark->SetText(unchanged ? " " : "*", dirty);
}

void CVPEditPerfPartGrid::ShowSpeaker(int part)
{
    if (CBrnCtrlSwitch* speaker = GetSpeaker(part))
        speaker->SetValue(SpeakerState(part, page_.ReadMuteMask()), true);
}

void CVPEditPerfPartGrid::ShowEditedMark(int part, bool edited)
{
    if (CBrnCtrlCharEditText* mark = GetGridField(kEditedMarkCol, part))
        mark->SetText(edited ? "*" : " ", true);
}

int CVPEditPerfPartGrid::SpeakerState(int part, int mask) const
{
    const int current = part == page_.currentPart_ ? 1 : 0;
    if (!page_.PartHasPatch(part))
        return kSpeakerNoPatch + current;
    return kSpeakerCurrent * current + (((mask >> part) & 1) == 0 ? kSpeakerSounding : kSpeakerMuted);
}

// --- Input ---------------------------------------------------------------------------------------

void CVPEditPerfPartGrid::DragPatchNumber(int part, int value)
{
    const int currentPart = page_.currentPart_;
    // Truncation toward zero: -79..-40 no patch, -39..39 patch 0, up to 34.
    const int q = std::clamp(value / kPatchScale, -1, kLastPatch);
    if (q == page_.ReadPartParam(currentPart, kPatchParam))
        return;
    page_.WritePartParam(currentPart, kPatchParam, q);
    const int held = page_.ReadPartParam(currentPart, kPatchParam);
    page_.UpdatePartRow(part, held);
    // The row shows the held patch; the field keeps the dragged value while it matches.
    if (CBrnCtrlCharEditText* field = GetGridField(kPatchNumberCol, part); field != nullptr && held == q)
        field->SetValue(value, true);
}

void CVPEditPerfPartGrid::TypePatchNumber(int part, const char* text)
{
    const int currentPart = page_.currentPart_;
    const long n = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    CBrnCtrlCharEditText* field = GetGridField(kPatchNumberCol, part);
    if (n < 0) {
        page_.WritePartParam(currentPart, kPatchParam, -1);
        if (field != nullptr) {
            field->SetValue(-kPatchScale, true);
            field->SetText(kNoPatchNumber, true);
        }
    } else {
        page_.SetPerfParamFromText(text, 0, kLastPatch, currentPart, kPatchParam, field, 2, false, kPatchScale);
    }
    page_.UpdatePartRow(part, page_.ReadPartParam(currentPart, kPatchParam));
}

bool CVPEditPerfPartGrid::OnCellDown(int column, int part)
{
    if (column == kBankCol) {
        if (part != page_.currentPart_) {
            page_.SelectPart(part);
            page_.SyncPatchList(255);
        } else {
            ShowBankMenu(part);
        }
        return true;
    }
    if (part != page_.currentPart_) {
        page_.SelectPart(part);
        page_.SyncPatchList(255);
    }
    return false;
}

void CVPEditPerfPartGrid::ShowBankMenu(int part)
{
    CBrnCtrlCharEditText* number = GetGridField(kPatchNumberCol, part);
    CBrnCtrlCharEditText* bankField = GetGridField(kBankCol, part);
    CBrnPopupMenu* menu = page_.GetBankMenu();
    if (number == nullptr || bankField == nullptr || menu == nullptr || !page_.PartHasPatch(part))
        return;
    const int bank = page_.ReadPartParam(part, kBankParam);
    menu->CheckAll(false);
    menu->CheckItem(BankMenuPosition(bank), true);
    const BrnRect& page = page_.GetRect();
    const BrnRect& at = bankField->GetRect();
    const int answer = menu->TrackCommand(page.left + at.left, page.top + at.top, page_.GetWindow());
    if (answer < 1 || answer - 1 == bank)
        return;
    page_.WritePartParam(part, kBankParam, answer - 1);
    ShowGridRow(part, true);
    page_.ResetEditState();
    page_.SyncPatchList(255);
}

void CVPEditPerfPartGrid::PressSpeaker(int part, int modifiers)
{
    CBrnCtrlSwitch* pressed = GetSpeaker(part);
    if (pressed == nullptr || pressed->GetValue() < 0 || pressed->GetValue() > 3)
        return;
    if ((modifiers & kCtrl) != 0) {
        page_.WriteMuteMask(page_.ReadMuteMask() ^ (1 << part));
    } else {
        bool anyMuted = false;
        for (CBrnCtrlSwitch* speaker : speakers_)
            anyMuted = anyMuted || (speaker != nullptr && (speaker->GetValue() == 0 || speaker->GetValue() == 2));
        const bool muted = pressed->GetValue() == 0 || pressed->GetValue() == 2;
        page_.WriteMuteMask(muted || !anyMuted ? ~(1 << part) & 0xFF : 0);
    }
    // The switches show the mask the instrument now holds.
    const int mask = page_.ReadMuteMask();
    for (int p = 0; p < kParts; ++p)
        if (CBrnCtrlSwitch* speaker = GetSpeaker(p))
            speaker->SetValue(SpeakerState(p, mask), true);
}

bool CVPEditPerfPartGrid::OnCellDblClk(int column, int part, bool ctrl)
{
    if (column == kPatchNumberCol) {
        if (!ctrl)
            page_.BeginTextEdit(GetGridField(column, part), false);
    } else if (column != kBankCol && page_.PartHasPatch(part)) {
        page_.RequestPatchPage();
    }
    return true;
}

bool CVPEditPerfPartGrid::RevertCell(int column, int part)
{
    if (column != kBankCol && column != kPatchNumberCol)
        return false;
    const int param = column == kBankCol ? kBankParam : kPatchParam;
    const int stored = page_.ReadPartParam(part, param, true);
    bool reverted = false;
    if (stored != page_.ReadPartParam(part, param) && stored != kNothingHeld)
        reverted = page_.WritePartParam(part, param, stored);
    ShowGridRow(part, true);
    if (part != page_.currentPart_) {
        page_.SelectPart(part);
        page_.SyncPatchList(255);
    }
    return reverted;
}
