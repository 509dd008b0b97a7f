#include "CVPEditPatchOscRows.h"

#include "CVPLayerEditPatch.h"
#include "PatchEditParams.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"

#include <cstdio>
#include <new>

using namespace patchedit;

namespace {

using L = CVPPanelLayout;

// Rows a structure leaves unused (0 one oscillator, 1 two, 2 four).
constexpr bool kHiddenByStructure[3][4] = {{false, true, true, true}, {false, true, false, true}, {}};

}  // namespace

CVPEditPatchOscRows::CVPEditPatchOscRows(CVPLayerEditPatch& page) : page_(page) {}

// --- Controls -----------------------------------------------------------------------------------

bool CVPEditPatchOscRows::CreateSpeakers()
{
    for (int i = 0; i < kRows; ++i) {
        speakers_[i] = new (std::nothrow) CBrnCtrlSwitch();
        if (speakers_[i] == nullptr)
            return false;
        BrnSwitchParam param;
        param.x = L::PatchSpeaker(i).x;
        param.y = L::PatchSpeaker(i).y;
        param.bitmap = page_.GetBitmap(L::kButtonSpeaker);
        param.states = 6;
        if (!speakers_[i]->Create(&param, kSpeakerId, i) || !page_.AddControl(speakers_[i], false))
            return false;
        speakers_[i]->Show(false);
        speakers_[i]->SetListener(&page_);
    }
    return true;
}

bool CVPEditPatchOscRows::CreateFields()
{
    for (int c = 0; c < kRowColumns; ++c)
        for (int i = 0; i < kRows; ++i)
            if (!page_.CreateField(&rows_[c][i], L::kPatchRowFields[c], L::kPatchRowFonts[c],
                                   L::kPatchRowHighlightFonts[c], kRowIds[c], i, L::kPatchRowPitch * i))
                return false;
    return true;
}

void CVPEditPatchOscRows::DestroyFields()
{
    for (int c = kRowColumns - 1; c >= 0; --c)
        for (int i = kRows - 1; i >= 0; --i)
            page_.DropControl(rows_[c][i]);
}

void CVPEditPatchOscRows::DestroySpeakers()
{
    for (int i = kRows - 1; i >= 0; --i)
        page_.DropControl(speakers_[i]);
}

void CVPEditPatchOscRows::TickSpeakers(int ms)
{
    for (CBrnCtrlSwitch* s : speakers_)
        if (s != nullptr)
            s->OnTick(ms);
}

void CVPEditPatchOscRows::TickFields(int ms)
{
    for (auto& column : rows_)
        for (CBrnCtrlCharEditText* f : column)
            if (f != nullptr)
                f->OnTick(ms);
}

void CVPEditPatchOscRows::EndEdits()
{
    for (auto& column : rows_)
        for (CBrnCtrlCharEditText* f : column)
            if (f != nullptr)
                f->EndEdit();
}

void CVPEditPatchOscRows::ReadSelection()
{
    currentRow_ = page_.GetCurrentOsc();
    previousRow_ = page_.GetPreviousOsc();
}

bool CVPEditPatchOscRows::TakeRowChange()
{
    const bool changed = rowChanged_;
    rowChanged_ = false;
    return changed;
}

CBrnCtrlCharEditText* CVPEditPatchOscRows::GetField(int column, int row) const
{
    return column >= 0 && column < kRowColumns && row >= 0 && row < kRows ? rows_[column][row] : nullptr;
}

CBrnCtrlSwitch* CVPEditPatchOscRows::GetSpeaker(int row) const
{
    return row >= 0 && row < kRows ? speakers_[row] : nullptr;
}

bool CVPEditPatchOscRows::FieldOf(const CBrnControl* control, int* column, int* row) const
{
    if (control == nullptr)
        return false;
    for (int c = 0; c < kRowColumns; ++c) {
        if (control->GetId() != kRowIds[c])
            continue;
        const int i = control->GetUserIndex();
        if (i < 0 || i >= kRows || rows_[c][i] != control)
            return false;
        *column = c;
        *row = i;
        return true;
    }
    return false;
}

// --- Display ------------------------------------------------------------------------------------

// The structure decides which rows are in use; no patch hides all. A value
// the instrument should not hold leaves both as they were.
void CVPEditPatchOscRows::FollowStructure(int structure, int patch)
{
    if (!CVPLayerEditPatch::HasPatch(patch)) {
        hiddenRows_.fill(true);
        modRowEnabled_.fill(false);
        return;
    }
    structure_ = structure;
    if (structure < 0 || structure > 2)
        return;
    for (int i = 0; i < kRows; ++i) {
        hiddenRows_[i] = kHiddenByStructure[structure][i];
        modRowEnabled_[i] = structure == 2 || (structure == 1 && i < 2);
    }
}

void CVPEditPatchOscRows::ShowRows(int patchBank, int patch)
{
    if (!CVPLayerEditPatch::HasPatch(patch)) {
        noPatch_ = true;
        for (CBrnCtrlSwitch* s : speakers_) {
            s->SetValue(kUnused, false);
            s->Update(true, false);
        }
        return;
    }
    noPatch_ = false;
    DrawHighlight();
    int mask = 0;
    page_.WriteLocked([&](CVpHost& engine) { mask = engine.GetWaveMuteMask(); });
    for (int i = 0; i < kRows; ++i)
        ShowRow(i, patchBank, patch, mask);
}

void CVPEditPatchOscRows::ShowRow(int row, int patchBank, int patch, int mask)
{
    auto set = [](CBrnCtrlCharEditText* f, int value, const char* text) {
        f->SetValue(value, false);
        f->SetText(text, false);
    };
    const bool hidden = hiddenRows_[row];
    const bool current = row == currentRow_;
    speakers_[row]->SetValue(hidden ? kUnused : ((mask >> row) & 1 ? kMuted : kSounding) + (current ? 2 : 0), false);
    speakers_[row]->Update(true, false);
    if (hidden) {
        set(rows_[kLetter][row], 0, " ");
        set(rows_[kWaveNumber][row], rows_[kWaveNumber][row]->GetValue(), "   ");
        set(rows_[kWaveBank][row], rows_[kWaveBank][row]->GetValue(), "     ");
        set(rows_[kWaveName][row], 0, "          ");
        set(rows_[kSeqMark][row], 0, " ");
        set(rows_[kSeqEdited][row], 0, " ");
        set(rows_[kLevel][row], rows_[kLevel][row]->GetValue(), "  ");
    } else {
        int bank = 0, number = 0, level = 0;
        char name[kWaveNameLength + 1] = {};
        bool named = false, unchanged = true;
        page_.WriteLocked([&](CVpHost& engine) {
            bank = engine.GetWaveParam(patchBank, patch, row, kWaveBankParam);
            number = engine.GetWaveParam(patchBank, patch, row, kWaveNumberParam);
            level = engine.GetWaveParam(patchBank, patch, row, kLevelParam);
            named = engine.GetWaveName(bank, number, name, 0);
            unchanged = engine.IsWaveSeqEditUnchanged(bank, number);
        });
        char text[kLcdTextSize];
        const char letter[2] = {static_cast<char>('A' + row), '\0'};
        set(rows_[kLetter][row], 0, letter);
        FormatNumber(text, 3, number);
        set(rows_[kWaveNumber][row], number * kWaveNumberScale, text);
        FormatBankName(bank, text);
        set(rows_[kWaveBank][row], bank, text);
        if (named) {
            TrimWaveSeqName(name, number);
            set(rows_[kWaveName][row], 0, name);
            set(rows_[kSeqMark][row], 0, number <= kLastSequence ? "*" : " ");
        }
        set(rows_[kSeqEdited][row], 0, unchanged ? " " : "*");
        FormatNumber(text, 2, level);
        set(rows_[kLevel][row], level * kLevelScale, text);
    }
    for (int c = 0; c < kRowColumns; ++c)
        rows_[c][row]->Update(true, false);
}

void CVPEditPatchOscRows::DrawHighlight()
{
    if (CBrnOffscreenContext* context = page_.GetOffscreen(); context != nullptr) {
        const L::Rect old = L::PatchRowHighlight(previousRow_);
        const L::Rect now = L::PatchRowHighlight(currentRow_);
        context->EraseRect(old.x, old.y, old.w, old.h);
        context->SetFillColor(L::kLcdLineColour);
        context->FillRect(now.x, now.y, now.w, now.h);
    }
    page_.SetPreviousOsc(previousRow_);
    for (int c = 0; c < kRowColumns; ++c) {
        if (previousRow_ >= 0 && previousRow_ < kRows) {
            CBrnCtrlCharEditText* f = rows_[c][previousRow_];
            f->SetFont(page_.GetBitmap(L::kPatchRowFonts[c]));
            f->SetEditFont(page_.GetBitmap(L::kPatchRowFonts[c]));
            f->SetBackColor(0, false);
        }
        if (currentRow_ >= 0 && currentRow_ < kRows) {
            CBrnCtrlCharEditText* f = rows_[c][currentRow_];
            f->SetFont(page_.GetBitmap(L::kPatchRowHighlightFonts[c]));
            f->SetEditFont(page_.GetBitmap(L::kPatchRowHighlightFonts[c]));
            f->SetBackColor(L::kLcdLineColour, false);
        }
    }
}

// --- Rows ---------------------------------------------------------------------------------------

void CVPEditPatchOscRows::SelectOscRow(int row, bool fromPress)
{
    previousRow_ = currentRow_;
    currentRow_ = row;
    page_.SetCurrentOsc(row);
    page_.ResetEditState();
    page_.RefreshWaveList();
    if (fromPress)
        rowChanged_ = true;
}

void CVPEditPatchOscRows::ShowOscRowWave(int row)
{
    const int bank = rows_[kWaveBank][row]->GetValue();
    const int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
    char name[kWaveNameLength + 1] = {};
    bool named = false, unchanged = true;
    page_.WriteLocked([&](CVpHost& engine) {
        named = engine.GetWaveName(bank, number, name, 0);
        unchanged = engine.IsWaveSeqEditUnchanged(bank, number);
    });
    if (named)
        TrimWaveSeqName(name, number);
    else
        std::snprintf(name, sizeof name, "err");
    rows_[kWaveName][row]->SetText(name, true);
    rows_[kSeqMark][row]->SetText(number <= kLastSequence ? "*" : " ", true);
    page_.UpdateModeButton(CVPLayerEditBase::kWaveSeqButton);
    page_.UpdateModeButton(CVPLayerEditBase::kBackButton);
    page_.ResetEditState();
    page_.RefreshWaveList();
    rows_[kSeqEdited][row]->SetText(unchanged ? " " : "*", true);
    for (int c : {kWaveName, kSeqMark, kSeqEdited})
        rows_[c][row]->Update(true, false);
}

void CVPEditPatchOscRows::MoveRowToRom11IfSequenceBank(int row)
{
    const int bank = rows_[kWaveBank][row]->GetValue();
    const int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
    if (bank > kLastRamBank || number <= kLastSequence)
        return;
    const int held = page_.WriteWave(row, kWaveBankParam, kRom11);
    char text[kLcdTextSize];
    FormatBankName(held, text);
    CVPLayerEditPatch::ShowField(rows_[kWaveBank][row], held, text);
}

// --- Speakers -----------------------------------------------------------------------------------

void CVPEditPatchOscRows::OnSpeakerDown(int row, int modifiers)
{
    if (row >= 0 && row < kRows && !noPatch_ && !hiddenRows_[row])
        PressSpeaker(row, modifiers);
}

bool CVPEditPatchOscRows::PressSpeaker(int row, int modifiers)
{
    int mask = 0;
    page_.WriteLocked([&](CVpHost& engine) { mask = engine.GetWaveMuteMask(); });
    auto show = [this](int i, int state) {
        speakers_[i]->SetValue(state, true);
        speakers_[i]->Update(true, false);
    };
    auto solo = [&](int i) {
        mask = 0xF & ~(1 << i);
        for (int j = 0; j < kRows; ++j) {
            const bool current = j == currentRow_;
            if (j == i)
                show(j, current ? kSoundingCurrent : kSounding);
            else
                show(j, hiddenRows_[j] ? kUnused : current ? kMutedCurrent : kMuted);
        }
    };
    const int state = speakers_[row]->GetValue();
    const bool muted = state == kMuted || state == kMutedCurrent;
    if ((modifiers & kCtrl) != 0) {
        mask ^= 1 << row;
        show(row, muted ? state + 1 : state - 1);
    } else if (muted) {
        solo(row);
    } else {
        bool anyMuted = false;
        for (CBrnCtrlSwitch* s : speakers_)
            anyMuted = anyMuted || s->GetValue() == kMuted || s->GetValue() == kMutedCurrent;
        if (!anyMuted) {
            solo(row);
        } else {
            mask = 0;
            for (int j = 0; j < kRows; ++j)
                show(j, hiddenRows_[j] ? kUnused : j == currentRow_ ? kSoundingCurrent : kSounding);
        }
    }
    page_.WriteLocked([&](CVpHost& engine) { engine.SetWaveMuteMask(mask); });
    return false;
}

// --- Presses ------------------------------------------------------------------------------------

bool CVPEditPatchOscRows::OnFieldDown(int column, int row)
{
    const bool inUse = !noPatch_ && !hiddenRows_[row];
    if (column == kWaveBank) {
        if (!inUse)
            return false;
        if (row != currentRow_) {
            SelectOscRow(row, true);
            return true;
        }
        return PressWaveBank(row);
    }
    if (inUse && row != currentRow_)
        SelectOscRow(row, true);
    return false;
}

bool CVPEditPatchOscRows::PressWaveBank(int row)
{
    CBrnPopupMenu* menu = page_.GetBankMenu();
    CBrnCtrlCharEditText* field = rows_[kWaveBank][row];
    if (menu == nullptr)
        return true;
    const int bank = field->GetValue();
    menu->CheckAll(false);
    menu->CheckItem(BankMenuPosition(bank), true);
    const BrnRect& layer = page_.GetRect();
    const int id = menu->TrackCommand(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                      page_.GetWindow());
    if (id <= 0 || id - 1 == bank)
        return true;
    const int heldBank = page_.WriteWave(row, kWaveBankParam, id - 1);
    char text[kLcdTextSize];
    FormatBankName(heldBank, text);
    CVPLayerEditPatch::ShowField(field, heldBank, text);
    // The wave number comes into the new bank's range.
    int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
    const int newBank = id - 1;
    if (newBank <= kLastRamBank && number > kLastSequence)
        number = kLastSequence;
    else if (newBank >= 11 && newBank <= 17 && number >= CVPLayerEditPatch::WaveEntryCount(newBank, false))
        number = CVPLayerEditPatch::WaveEntryCount(newBank, false) - 1;
    const int heldNumber = page_.WriteWave(row, kWaveNumberParam, number);
    FormatNumber(text, 3, heldNumber);
    CVPLayerEditPatch::ShowField(rows_[kWaveNumber][row], heldNumber * kWaveNumberScale, text);
    ShowOscRowWave(row);
    return true;
}

bool CVPEditPatchOscRows::OnBandDown(int x, int y)
{
    for (int i = 0; i < kRows; ++i) {
        if (!L::PatchRowBand(i).Contains(x, y))
            continue;
        if (!noPatch_ && !hiddenRows_[i] && i != currentRow_)
            SelectOscRow(i, true);
        return true;
    }
    return false;
}

bool CVPEditPatchOscRows::DoubleClickRow(int row)
{
    if (noPatch_ || hiddenRows_[row])
        return false;
    int number = 0;
    page_.GetOscWave(row, nullptr, &number);
    if (number < 0 || number > kLastSequence)
        return false;
    page_.LeaveFor(kWaveSeqPage);
    return true;
}

bool CVPEditPatchOscRows::OnBandDblClk(int x, int y)
{
    for (int i = 0; i < kRows; ++i)
        if (L::PatchRowBand(i).Contains(x, y)) {
            DoubleClickRow(i);
            return true;
        }
    return false;
}

bool CVPEditPatchOscRows::OnFieldDblClk(int column, int row, bool ctrl)
{
    const bool inUse = !noPatch_ && !hiddenRows_[row];
    if (column == kLevel || column == kWaveNumber) {
        if (!inUse || ctrl)
            return false;
        page_.BeginTextEdit(rows_[column][row], false);
        return true;
    }
    if (column != kWaveBank)
        DoubleClickRow(row);
    return false;
}

// --- Drags and typing ------------------------------------------------------------------------

void CVPEditPatchOscRows::OnFieldChanged(int column, int row, int value)
{
    if (!noPatch_ && !hiddenRows_[row])
        DragRowField(column, row, value);
}

void CVPEditPatchOscRows::DragRowField(int column, int row, int value)
{
    char text[kLcdTextSize];
    const int osc = page_.GetCurrentOsc();
    if (column == kLevel) {
        const int level = value / kLevelScale;
        if (level == page_.ReadWave(osc, kLevelParam, false))
            return;
        const int held = page_.WriteWave(osc, kLevelParam, level);
        FormatNumber(text, 2, held);
        CVPLayerEditPatch::ShowField(rows_[kLevel][row], held * kLevelScale, text);
    } else if (column == kWaveNumber) {
        const int bank = rows_[kWaveBank][row]->GetValue();
        if (CVpHost::LastWaveNumber(bank) >= 0 && (bank <= kLastRamBank || bank >= 11))
            value = page_.ClampValue(value, 0, CVPLayerEditPatch::WaveEntryCount(bank, false) * kWaveNumberScale - 1);
        const int number = value / kWaveNumberScale;
        if (number == page_.ReadWave(osc, kWaveNumberParam, false))
            return;
        const int held = page_.WriteWave(osc, kWaveNumberParam, number);
        FormatNumber(text, 3, held);
        CVPLayerEditPatch::ShowField(rows_[kWaveNumber][row], held * kWaveNumberScale, text);
        MoveRowToRom11IfSequenceBank(row);
        ShowOscRowWave(row);
    }
}

void CVPEditPatchOscRows::OnFieldText(CBrnControl* control, int column, int row, const char* text)
{
    if (noPatch_ || hiddenRows_[row])
        return;
    if (column == kLevel) {
        page_.SetOscParamFromText(text, 0, 99, page_.GetCurrentOsc(), kLevelParam, control, 2, false, kLevelScale);
    } else if (column == kWaveNumber) {
        const int last = CVPLayerEditPatch::WaveEntryCount(rows_[kWaveBank][row]->GetValue(), false) - 1;
        page_.SetOscParamFromText(text, 0, last, page_.GetCurrentOsc(), kWaveNumberParam, control, 3, false,
                                  kWaveNumberScale);
        if (rows_[kWaveBank][row]->GetValue() <= kLastRamBank &&
            rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale > kLastSequence) {
            MoveRowToRom11IfSequenceBank(row);
            ShowOscRowWave(row);
        }
        page_.Redraw(false);
    }
}

// --- Revert -------------------------------------------------------------------------------------

bool CVPEditPatchOscRows::RevertField(int column, int row)
{
    return !noPatch_ && !hiddenRows_[row] && RevertRowField(column, row);
}

bool CVPEditPatchOscRows::RevertRowField(int column, int row)
{
    int param = 0, scale = 1;
    switch (column) {
    case kWaveBank: param = kWaveBankParam; break;
    case kWaveNumber: param = kWaveNumberParam; scale = kWaveNumberScale; break;
    case kLevel: param = kLevelParam; scale = kLevelScale; break;
    default: return false;
    }
    const int stored = page_.ReadWave(row, param, true);
    if (stored == page_.ReadWave(row, param, false))
        return false;
    const int held = page_.WriteWave(row, param, stored);
    char text[kLcdTextSize];
    if (column == kWaveBank)
        FormatBankName(held, text);
    else
        FormatNumber(text, column == kLevel ? 2 : 3, held);
    CVPLayerEditPatch::ShowField(rows_[column][row], held * scale, text);
    if (column != kLevel) {
        const int bank = rows_[kWaveBank][row]->GetValue();
        const int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
        if (bank <= kLastRamBank && number > kLastSequence) {
            if (column == kWaveBank) {
                const int n = page_.WriteWave(row, kWaveNumberParam, kLastSequence);
                FormatNumber(text, 3, n);
                CVPLayerEditPatch::ShowField(rows_[kWaveNumber][row], n * kWaveNumberScale, text);
            } else {
                MoveRowToRom11IfSequenceBank(row);
            }
        }
        ShowOscRowWave(row);
    }
    if (row != currentRow_)
        SelectOscRow(row, true);
    return true;
}
