#include "CVPLayerEditPatch.h"

#include "CVPEditorBase.h"
#include "CVPLayerList.h"
#include "CVPLayerListener.h"
#include "CVPPanelLayout.h"
#include "LcdText.h"
#include "ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using L = CVPPanelLayout;

constexpr int kCtrl = 2;

// Part parameters naming the part's patch; patch and wave parameters shown here.
constexpr int kPartPatchBank = 0;
constexpr int kPartPatchNumber = 1;
constexpr int kStructureParam = 24;
constexpr int kHardSyncParam = 25;
constexpr int kWaveBankParam = 2;
constexpr int kWaveNumberParam = 3;
constexpr int kLevelParam = 73;

// Control value = engine value x scale.
constexpr int kPatchNumberScale = 40;
constexpr int kWaveNumberScale = 12;
constexpr int kLevelScale = 20;

constexpr int kNameLength = 15;
constexpr int kWaveNameLength = 10;
// Entries 0..31 of every bank are wave sequences; the RAM banks hold nothing else.
constexpr int kLastSequence = 31;
constexpr int kLastRamBank = 2;
constexpr int kRom11 = 10;

constexpr int kWaveSeqPage = 20;
constexpr int kPerfEditPage = 3;
constexpr int kFxEditPage = 19;

constexpr const char* kStructureTexts[3] = {"1osc", "2osc", "4osc"};
constexpr int kWaveSeqListKind = CVPLayerList::kWaveSeq;

// Rows a structure leaves unused (0 one oscillator, 1 two, 2 four).
constexpr bool kHiddenByStructure[3][4] = {{false, true, true, true}, {false, true, false, true}, {}};

// Position of bank 0..17 in the bank popup (separators before the cards and the last bank).
int BankMenuPosition(int bank)
{
    if (bank <= 10)
        return bank;
    if (bank <= 16)
        return bank + 1;
    return 19;
}

const char* StructureText(int structure)
{
    return structure >= 0 && structure <= 2 ? kStructureTexts[structure] : "err";
}

}  // namespace

CVPLayerEditPatch::CVPLayerEditPatch() = default;

CVPLayerEditPatch::~CVPLayerEditPatch() { DestroyControls(); }

int CVPLayerEditPatch::WaveEntryCount(int bank, bool inList)
{
    const int last = CVpHost::LastWaveNumber(bank);
    if (last >= 0)
        return last + 1;
    return inList ? 32 : 516;
}

// --- Creation ----------------------------------------------------------------------------------

bool CVPLayerEditPatch::OnCreate()
{
    if (!CVPLayerEditBase::OnCreate())
        return false;
    if (!CreateControls())
        return false;
    currentRow_ = GetCurrentOsc();
    previousRow_ = GetPreviousOsc();
    return true;
}

bool CVPLayerEditPatch::CreateControls()
{
    auto button = [this](CBrnCtrlButton** slot, const L::Placed& place, int states, std::int32_t id, int index) {
        *slot = new (std::nothrow) CBrnCtrlButton();
        if (*slot == nullptr)
            return false;
        BrnButtonParam param;
        param.x = place.at.x;
        param.y = place.at.y;
        param.bitmap = GetBitmap(place.bitmap);
        param.states = states;
        if (!(*slot)->Create(&param, id, index) || !AddControl(*slot, false))
            return false;
        (*slot)->Show(false);
        (*slot)->SetListener(this);
        return true;
    };
    auto field = [this](CBrnCtrlCharEditText** slot, const ValueFieldRow& row, int font, int editFont,
                        std::int32_t id, int index, int yOffset) {
        *slot = new (std::nothrow) CBrnCtrlCharEditText();
        return *slot != nullptr &&
               CreateValueField(*slot, row, GetBitmap(font), GetBitmap(editFont), id, index, this, this, yOffset);
    };
    for (int i = 0; i < 2; ++i)
        if (!button(&viewButtons_[i], L::kPatchViewButtons[i], 2, kViewButtonId, i))
            return false;
    for (int k = 0; k < kGroupCount; ++k)
        if (!button(&groupButtons_[k], L::PatchGroupButton(k), 2, kGroupButtonId, k))
            return false;
    if (!button(&groupButtons_[kListButton], L::kPatchListButton, 3, kGroupButtonId, kListButton))
        return false;
    for (int i = 0; i < kRows; ++i) {
        speakers_[i] = new (std::nothrow) CBrnCtrlSwitch();
        if (speakers_[i] == nullptr)
            return false;
        BrnSwitchParam param;
        param.x = L::PatchSpeaker(i).x;
        param.y = L::PatchSpeaker(i).y;
        param.bitmap = GetBitmap(L::kButtonSpeaker);
        param.states = 6;
        if (!speakers_[i]->Create(&param, kSpeakerId, i) || !AddControl(speakers_[i], false))
            return false;
        speakers_[i]->Show(false);
        speakers_[i]->SetListener(this);
    }
    for (int i = 0; i < kHeaderFields; ++i)
        if (!field(&header_[i], L::kPatchHeaderFields[i], L::kPatchHeaderFonts[i], L::kLcdChar0Invert, kHeaderId, i,
                   0))
            return false;
    for (int c = 0; c < kRowColumns; ++c)
        for (int i = 0; i < kRows; ++i)
            if (!field(&rows_[c][i], L::kPatchRowFields[c], L::kPatchRowFonts[c], L::kPatchRowHighlightFonts[c],
                       kRowIds[c], i, L::kPatchRowPitch * i))
                return false;
    partMenu_ = new (std::nothrow) CBrnPopupMenu();
    if (partMenu_ == nullptr || !partMenu_->Create())
        return false;
    for (int i = 0; i < 8; ++i) {
        const char text[2] = {static_cast<char>('1' + i), '\0'};
        partMenu_->InsertItem(i, i + 1, text, 0);
    }
    partMenu_->EnableAll(true);
    return true;
}

bool CVPLayerEditPatch::OnDestroy()
{
    // A wave still sounding from the list stops with the page.
    if (auditioning_)
        StopAudition();
    DestroyControls();
    return CVPLayerEditBase::OnDestroy();
}

void CVPLayerEditPatch::DestroyControls()
{
    if (partMenu_ != nullptr) {
        partMenu_->Destroy();
        delete partMenu_;
        partMenu_ = nullptr;
    }
    auto drop = [this](auto*& control) {
        if (control == nullptr)
            return;
        RemoveControl(control);
        control->Destroy();
        delete control;
        control = nullptr;
    };
    for (int c = kRowColumns - 1; c >= 0; --c)
        for (int i = kRows - 1; i >= 0; --i)
            drop(rows_[c][i]);
    for (int i = kHeaderFields - 1; i >= 0; --i)
        drop(header_[i]);
    for (int i = kRows - 1; i >= 0; --i)
        drop(speakers_[i]);
    for (int i = 7; i >= 0; --i)
        drop(groupButtons_[i]);
    for (int i = 1; i >= 0; --i)
        drop(viewButtons_[i]);
}

// --- Engine access ----------------------------------------------------------------------------

WaveAddress CVPLayerEditPatch::CurrentWave()
{
    WaveAddress at;
    at.osc = GetCurrentOsc();
    GetPartPatch(&at.bank, &at.patch);
    return at;
}

void CVPLayerEditPatch::GetOscWave(int osc, int* bank, int* number)
{
    int b = -1, n = -1;
    WriteLocked([&](CVpHost& engine) {
        int patchBank = 0, patch = 0;
        GetPartPatch(&patchBank, &patch);
        b = engine.GetWaveParam(patchBank, patch, osc, kWaveBankParam);
        n = engine.GetWaveParam(patchBank, patch, osc, kWaveNumberParam);
    });
    if (bank != nullptr)
        *bank = b;
    if (number != nullptr)
        *number = n;
}

int CVPLayerEditPatch::WriteWave(int osc, int param, int value)
{
    int held = value;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        engine.SetWaveParam(bank, patch, osc, param, value);
        held = engine.GetWaveParam(bank, patch, osc, param);
    });
    return held;
}

int CVPLayerEditPatch::WritePatch(int param, int value)
{
    int held = value;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        engine.SetPatchParam(bank, patch, param, value);
        held = engine.GetPatchParam(bank, patch, param);
    });
    return held;
}

int CVPLayerEditPatch::WritePart(int param, int value)
{
    int held = value;
    const int part = header_[kPartField] != nullptr ? header_[kPartField]->GetValue() : GetCurrentPart();
    WriteLocked([&](CVpHost& engine) {
        const int bank = core_->getBank(), perf = core_->getProgram();
        engine.SetPartParam(bank, perf, part, param, value);
        held = engine.GetPartParam(bank, perf, part, param);
    });
    return held;
}

int CVPLayerEditPatch::ReadWave(int osc, int param, bool stored)
{
    int value = -1;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        value = engine.GetWaveParam(bank, patch, osc, param, stored);
    });
    return value;
}

int CVPLayerEditPatch::ReadPatch(int param, bool stored)
{
    int value = -1;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, patch = 0;
        GetPartPatch(&bank, &patch);
        value = engine.GetPatchParam(bank, patch, param, stored);
    });
    return value;
}

int CVPLayerEditPatch::ReadPart(int param, bool stored)
{
    int value = -1;
    WriteLocked([&](CVpHost& engine) {
        value = engine.GetPartParam(core_->getBank(), core_->getProgram(), GetCurrentPart(), param, stored);
    });
    return value;
}

// --- Controls -----------------------------------------------------------------------------------

CBrnCtrlCharEditText* CVPLayerEditPatch::GetHeaderField(int i) const
{
    return i >= 0 && i < kHeaderFields ? header_[i] : nullptr;
}

CBrnCtrlCharEditText* CVPLayerEditPatch::GetRowField(int column, int row) const
{
    return column >= 0 && column < kRowColumns && row >= 0 && row < kRows ? rows_[column][row] : nullptr;
}

CBrnCtrlSwitch* CVPLayerEditPatch::GetSpeaker(int row) const
{
    return row >= 0 && row < kRows ? speakers_[row] : nullptr;
}

CBrnCtrlButton* CVPLayerEditPatch::GetGroupButton(int k) const { return k >= 0 && k < 8 ? groupButtons_[k] : nullptr; }

CBrnCtrlButton* CVPLayerEditPatch::GetViewButton(int i) const { return i >= 0 && i < 2 ? viewButtons_[i] : nullptr; }

int CVPLayerEditPatch::HeaderIndex(const CBrnControl* control) const
{
    if (control == nullptr || control->GetId() != kHeaderId)
        return -1;
    const int i = control->GetUserIndex();
    return i >= 0 && i < kHeaderFields && header_[i] == control ? i : -1;
}

bool CVPLayerEditPatch::RowField(const CBrnControl* control, int* column, int* row) const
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

void CVPLayerEditPatch::ShowField(CBrnControl* field, int value, const char* text)
{
    if (field == nullptr)
        return;
    field->SetValue(value, true);
    field->SetText(text, true);
    field->Update(true, false);
}

void CVPLayerEditPatch::SetViewButtonState(int index, int state, bool redraw)
{
    if (CBrnCtrlButton* b = GetViewButton(index))
        b->SetValue(state, redraw);
}

void CVPLayerEditPatch::SetGroupButtonState(int index, int state, bool redraw)
{
    if (CBrnCtrlButton* b = GetGroupButton(index))
        b->SetValue(state, redraw);
}

void CVPLayerEditPatch::EndFieldEdits()
{
    for (auto& column : rows_)
        for (CBrnCtrlCharEditText* f : column)
            if (f != nullptr)
                f->EndEdit();
    for (CBrnCtrlCharEditText* f : header_)
        if (f != nullptr)
            f->EndEdit();
}

void CVPLayerEditPatch::LeaveFor(int mode)
{
    EndFieldEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, mode);
}

void CVPLayerEditPatch::GotoPerfEdit(int) { LeaveFor(kPerfEditPage); }
void CVPLayerEditPatch::GotoPatchEdit(int) {}
void CVPLayerEditPatch::GotoFxEdit(int) { LeaveFor(kFxEditPage); }
void CVPLayerEditPatch::GotoWaveSeqEdit(int) { LeaveFor(kWaveSeqPage); }

// --- Complete redisplay -------------------------------------------------------------------------

void CVPLayerEditPatch::UpdateValues()
{
    CVPLayerEditBase::UpdateValues();
    int patchBank = -1, patch = -1;
    GetPartPatch(&patchBank, &patch);
    const int structure = HasPatch(patch) ? ReadPatch(kStructureParam, false) : -1;
    FollowStructure(structure, patch);
    for (CBrnCtrlButton* b : viewButtons_) {
        b->SetValue(0, false);
        b->Update(true, false);
    }
    for (int k = 0; k < 8; ++k) {
        if (k < kGroupCount)
            groupButtons_[k]->SetValue(0, false);
        groupButtons_[k]->Update(true, false);
    }
    ShowHeader(patchBank, patch);
    ShowRows(patchBank, patch);
    for (int i = 0; i < CVPLayerEditBase::kModeButtonCount; ++i)
        UpdateModeButton(i);
    DrawStatics();
}

// The structure decides which rows are in use; no patch hides all. A value
// the instrument should not hold leaves both as they were.
void CVPLayerEditPatch::FollowStructure(int structure, int patch)
{
    if (!HasPatch(patch)) {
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

void CVPLayerEditPatch::ShowHeader(int patchBank, int patch)
{
    auto set = [](CBrnCtrlCharEditText* f, int value, const char* text) {
        f->SetValue(value, false);
        f->SetText(text, false);
    };
    const int part = GetCurrentPart();
    char text[kLcdTextSize];
    std::snprintf(text, sizeof text, "%d", part + 1);
    set(header_[kPartField], part, text);
    if (!HasPatch(patch)) {
        set(header_[kNumberField], header_[kNumberField]->GetValue(), "--");
        set(header_[kBankField], header_[kBankField]->GetValue(), "----");
        set(header_[kNameField], 0, "---------------");
        set(header_[kStructureField], header_[kStructureField]->GetValue(), "--- ");
        set(header_[kHardSyncField], header_[kHardSyncField]->GetValue(), "--- ");
        SetPatchEditEnabled(false);
    } else {
        FormatNumber(text, 2, patch);
        set(header_[kNumberField], patch * kPatchNumberScale, text);
        FormatBankName(patchBank, text);
        set(header_[kBankField], patchBank, text);
        char name[kNameLength + 1] = {};
        bool named = false;
        WriteLocked([&](CVpHost& engine) { named = engine.GetPatchName(patchBank, patch, name, 0); });
        if (named) {
            TrimTrailingBlanks(name, kNameLength);
            set(header_[kNameField], 0, name);
        }
        set(header_[kStructureField], structure_, StructureText(structure_));
        if (structure_ == 0 && currentRow_ != 0)
            SelectOscRow(0, false);
        else if (structure_ == 1 && (currentRow_ == 1 || currentRow_ == 3))
            SelectOscRow(currentRow_ - 1, false);
        const int sync = ReadPatch(kHardSyncParam, false);
        if (structure_ == 0) {
            set(header_[kHardSyncField], sync, "--- ");
        } else {
            FormatOnOff(sync, text);
            std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
            set(header_[kHardSyncField], sync, text);
        }
        SetPatchEditEnabled(true);
    }
    bool unchanged = true;
    WriteLocked([&](CVpHost& engine) { unchanged = engine.IsPatchEditUnchanged(part); });
    set(header_[kEditedMark], unchanged ? 0 : 1, unchanged ? " " : "*");
    for (CBrnCtrlCharEditText* f : header_)
        f->Update(true, false);
}

void CVPLayerEditPatch::ShowRows(int patchBank, int patch)
{
    if (!HasPatch(patch)) {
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
    WriteLocked([&](CVpHost& engine) { mask = engine.GetWaveMuteMask(); });
    for (int i = 0; i < kRows; ++i)
        ShowRow(i, patchBank, patch, mask);
}

void CVPLayerEditPatch::ShowRow(int row, int patchBank, int patch, int mask)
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
        WriteLocked([&](CVpHost& engine) {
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

void CVPLayerEditPatch::DrawHighlight()
{
    if (CBrnOffscreenContext* context = GetOffscreen(); context != nullptr) {
        const L::Rect old = L::PatchRowHighlight(previousRow_);
        const L::Rect now = L::PatchRowHighlight(currentRow_);
        context->EraseRect(old.x, old.y, old.w, old.h);
        context->SetFillColor(L::kLcdLineColour);
        context->FillRect(now.x, now.y, now.w, now.h);
    }
    SetPreviousOsc(previousRow_);
    for (int c = 0; c < kRowColumns; ++c) {
        if (previousRow_ >= 0 && previousRow_ < kRows) {
            CBrnCtrlCharEditText* f = rows_[c][previousRow_];
            f->SetFont(GetBitmap(L::kPatchRowFonts[c]));
            f->SetEditFont(GetBitmap(L::kPatchRowFonts[c]));
            f->SetBackColor(0, false);
        }
        if (currentRow_ >= 0 && currentRow_ < kRows) {
            CBrnCtrlCharEditText* f = rows_[c][currentRow_];
            f->SetFont(GetBitmap(L::kPatchRowHighlightFonts[c]));
            f->SetEditFont(GetBitmap(L::kPatchRowHighlightFonts[c]));
            f->SetBackColor(L::kLcdLineColour, false);
        }
    }
}

void CVPLayerEditPatch::DrawStatics()
{
    auto text = [this](int row, int column, const char* s, int font) {
        DrawLcdText(row, column, s, static_cast<int>(std::strlen(s)), font);
    };
    text(0, 0, "Part Bank  No PatchName", L::kLcdChar0 + 7);
    text(2, 18, "Structure:", L::kLcdChar0);
    text(3, 18, "Hard Sync:", L::kLcdChar0);
    text(4, 0, "Osc Bank  No  WaveName        Lev", L::kLcdChar0 + 7);
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    context->SetPenColor(L::kLcdLineColour);
    context->SetPenWidth(1.0f);
    context->MoveTo(L::kPatchSeparatorTop.x, L::kPatchSeparatorTop.y);
    context->LineTo(L::kPatchSeparatorBottom.x, L::kPatchSeparatorBottom.y);
    context->MoveTo(L::kPatchGroupFrame[0].x, L::kPatchGroupFrame[0].y);
    for (std::size_t i = 1; i < L::kPatchGroupFrame.size(); ++i)
        context->LineTo(L::kPatchGroupFrame[i].x, L::kPatchGroupFrame[i].y);
    if (const CBrnBmp* frame = GetBitmap(L::kEditPatchMixEnv); frame != nullptr)
        context->DrawBitmap(L::kEditPatchMixEnvAt.x, L::kEditPatchMixEnvAt.y, frame->GetWidth(), frame->GetHeight(),
                            frame, 0, 0);
}

void CVPLayerEditPatch::UpdateModeButton(int button)
{
    int number = 0;
    GetOscWave(GetCurrentOsc(), nullptr, &number);
    switch (button) {
    case kPatchButton:
        SetModeButtonState(kPatchButton, kLit, true);
        break;
    case kWaveSeqButton:
        if (number > kLastSequence) {
            SetWaveSeqEditEnabled(false);
            SetModeButtonState(kWaveSeqButton, kDisabled, true);
        } else if (!IsWaveSeqEditEnabled()) {
            SetModeButtonState(kWaveSeqButton, kNormal, true);
            SetWaveSeqEditEnabled(true);
        }
        break;
    case kBackButton:
        if (!IsEditPage(false) || (GetPreviousPage() == kWaveSeqPage && number > kLastSequence))
            SetModeButtonState(kBackButton, kDisabled, true);
        else
            SetModeButtonState(kBackButton, kNormal, true);
        break;
    default:
        break;
    }
}

// --- Rows ---------------------------------------------------------------------------------------

void CVPLayerEditPatch::SelectOscRow(int row, bool fromPress)
{
    previousRow_ = currentRow_;
    currentRow_ = row;
    SetCurrentOsc(row);
    ResetEditState();
    RefreshWaveList();
    if (fromPress)
        rowChanged_ = true;
}

void CVPLayerEditPatch::ApplyStructure(int structure, int patch)
{
    FollowStructure(structure, patch);
    char text[kLcdTextSize];
    if (HasPatch(patch) && structure == 0) {
        SetSelectedPoint(-1);
        header_[kHardSyncField]->SetText("--- ", true);
        if (currentRow_ != 0)
            SelectOscRow(0, true);
    } else if (structure != 0) {
        FormatOnOff(header_[kHardSyncField]->GetValue(), text);
        std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
        header_[kHardSyncField]->SetText(text, true);
        if (structure == 1 && (currentRow_ == 1 || currentRow_ == 3))
            SelectOscRow(currentRow_ - 1, true);
    }
    Redraw(false);
}

void CVPLayerEditPatch::ShowOscRowWave(int row)
{
    const int bank = rows_[kWaveBank][row]->GetValue();
    const int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
    char name[kWaveNameLength + 1] = {};
    bool named = false, unchanged = true;
    WriteLocked([&](CVpHost& engine) {
        named = engine.GetWaveName(bank, number, name, 0);
        unchanged = engine.IsWaveSeqEditUnchanged(bank, number);
    });
    if (named)
        TrimWaveSeqName(name, number);
    else
        std::snprintf(name, sizeof name, "err");
    rows_[kWaveName][row]->SetText(name, true);
    rows_[kSeqMark][row]->SetText(number <= kLastSequence ? "*" : " ", true);
    UpdateModeButton(kWaveSeqButton);
    UpdateModeButton(kBackButton);
    ResetEditState();
    RefreshWaveList();
    rows_[kSeqEdited][row]->SetText(unchanged ? " " : "*", true);
    for (int c : {kWaveName, kSeqMark, kSeqEdited})
        rows_[c][row]->Update(true, false);
}

void CVPLayerEditPatch::MoveRowToRom11IfSequenceBank(int row)
{
    const int bank = rows_[kWaveBank][row]->GetValue();
    const int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
    if (bank > kLastRamBank || number <= kLastSequence)
        return;
    const int held = WriteWave(row, kWaveBankParam, kRom11);
    char text[kLcdTextSize];
    FormatBankName(held, text);
    ShowField(rows_[kWaveBank][row], held, text);
}

// --- Speakers -----------------------------------------------------------------------------------

bool CVPLayerEditPatch::PressSpeaker(int row, int modifiers)
{
    int mask = 0;
    WriteLocked([&](CVpHost& engine) { mask = engine.GetWaveMuteMask(); });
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
    WriteLocked([&](CVpHost& engine) { engine.SetWaveMuteMask(mask); });
    return false;
}

// --- Presses ------------------------------------------------------------------------------------

bool CVPLayerEditPatch::OnLButtonDown(CBrnControl* control, int, int, int modifiers)
{
    if (control == nullptr)
        return false;
    const bool speaker = control->GetId() == kSpeakerId;
    if ((modifiers & kCtrl) != 0 && !speaker) {
        RevertControlValue(control, -1);
        return true;
    }
    if (speaker) {
        const int row = control->GetUserIndex();
        if (row >= 0 && row < kRows && !noPatch_ && !hiddenRows_[row])
            PressSpeaker(row, modifiers);
        return false;
    }
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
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
    switch (HeaderIndex(control)) {
    case kPartField:
        return PressPart();
    case kBankField:
        return PartHasPatch() && PressPatchBank();
    case kStructureField:
        return PartHasPatch() && PressStructure();
    case kHardSyncField:
        return PartHasPatch() && structure_ != 0 && PressHardSync();
    default:
        return false;
    }
}

bool CVPLayerEditPatch::PressWaveBank(int row)
{
    CBrnPopupMenu* menu = GetBankMenu();
    CBrnCtrlCharEditText* field = rows_[kWaveBank][row];
    if (menu == nullptr)
        return true;
    const int bank = field->GetValue();
    menu->CheckAll(false);
    menu->CheckItem(BankMenuPosition(bank), true);
    const BrnRect& layer = GetRect();
    const int id = menu->TrackCommand(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                      GetWindow());
    if (id <= 0 || id - 1 == bank)
        return true;
    const int heldBank = WriteWave(row, kWaveBankParam, id - 1);
    char text[kLcdTextSize];
    FormatBankName(heldBank, text);
    ShowField(field, heldBank, text);
    // The wave number comes into the new bank's range.
    int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
    const int newBank = id - 1;
    if (newBank <= kLastRamBank && number > kLastSequence)
        number = kLastSequence;
    else if (newBank >= 11 && newBank <= 17 && number >= WaveEntryCount(newBank, false))
        number = WaveEntryCount(newBank, false) - 1;
    const int heldNumber = WriteWave(row, kWaveNumberParam, number);
    FormatNumber(text, 3, heldNumber);
    ShowField(rows_[kWaveNumber][row], heldNumber * kWaveNumberScale, text);
    ShowOscRowWave(row);
    return true;
}

bool CVPLayerEditPatch::PressPart()
{
    if (partMenu_ == nullptr)
        return true;
    const int current = GetCurrentPart();
    partMenu_->CheckAll(false);
    partMenu_->CheckItem(current, true);
    WriteLocked([&](CVpHost& engine) {
        for (int j = 0; j < 8; ++j)
            partMenu_->EnableItem(j, HasPatch(engine.GetPartParam(core_->getBank(), core_->getProgram(), j,
                                                                  kPartPatchNumber)));
    });
    CBrnCtrlCharEditText* field = header_[kPartField];
    const BrnRect& layer = GetRect();
    const int part = partMenu_->Track(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                      GetWindow());
    if (part < 0 || part >= 8 || part == current)
        return true;
    char text[4];
    std::snprintf(text, sizeof text, "%d", part + 1);
    ShowField(field, part, text);
    ResetEditState();
    SetCurrentPart(part, noPatch_);
    RefreshWaveList();
    Redraw(false);
    return true;
}

bool CVPLayerEditPatch::PressPatchBank()
{
    CBrnPopupMenu* menu = GetBankMenu();
    if (menu == nullptr)
        return true;
    CBrnCtrlCharEditText* field = header_[kBankField];
    const int bank = field->GetValue();
    menu->CheckAll(false);
    menu->CheckItem(BankMenuPosition(bank), true);
    const BrnRect& layer = GetRect();
    const int id = menu->TrackCommand(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                      GetWindow());
    if (id <= 0 || id - 1 == bank)
        return true;
    const int held = WritePart(kPartPatchBank, id - 1);
    char text[kLcdTextSize];
    FormatBankName(held, text);
    ShowField(field, held, text);
    RefreshAfterPatchChoice();
    return true;
}

bool CVPLayerEditPatch::PressStructure()
{
    const int value = header_[kStructureField]->GetValue();
    const int next = value == 0 ? 1 : value == 1 ? 2 : 0;
    const int held = WritePatch(kStructureParam, next);
    ShowField(header_[kStructureField], held, StructureText(held));
    ApplyStructure(held, GetPartPatch(nullptr, nullptr));
    return true;
}

bool CVPLayerEditPatch::PressHardSync()
{
    const int value = header_[kHardSyncField]->GetValue();
    const int held = WritePatch(kHardSyncParam, value == 0 ? 1 : 0);
    char text[kLcdTextSize];
    FormatOnOff(held, text);
    std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
    ShowField(header_[kHardSyncField], held, text);
    return true;
}

bool CVPLayerEditPatch::OnLButtonDown(CBrnMouse*, int x, int y, int)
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

bool CVPLayerEditPatch::DoubleClickRow(int row)
{
    if (noPatch_ || hiddenRows_[row])
        return false;
    int number = 0;
    GetOscWave(row, nullptr, &number);
    if (number < 0 || number > kLastSequence)
        return false;
    LeaveFor(kWaveSeqPage);
    return true;
}

bool CVPLayerEditPatch::HitTestModBar(int bar, int x, int y) const
{
    int under = -1;
    const bool acrossPlot = x >= 372 && x <= 476;
    if (acrossPlot && y >= 65 && y <= 80)
        under = 0;
    else if (acrossPlot && y > 80 && y <= 95)
        under = 1;
    else if (structure_ == 2 && y >= 29 && y <= 133)
        under = x >= 423 && x <= 441 ? 2 : (x >= 405 && x < 423 ? 3 : -1);
    return under >= 0 && under == bar;
}

bool CVPLayerEditPatch::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    for (int i = 0; i < kRows; ++i)
        if (L::PatchRowBand(i).Contains(x, y)) {
            DoubleClickRow(i);
            return true;
        }
    return false;
}

bool CVPLayerEditPatch::OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers)
{
    const bool ctrl = (modifiers & kCtrl) != 0;
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
        const bool inUse = !noPatch_ && !hiddenRows_[row];
        if (column == kLevel || column == kWaveNumber) {
            if (!inUse || ctrl)
                return false;
            BeginTextEdit(rows_[column][row], false);
            return true;
        }
        if (column != kWaveBank)
            DoubleClickRow(row);
        return false;
    }
    switch (HeaderIndex(control)) {
    case kNumberField:
    case kNameField:
        if (ctrl || noPatch_ || !PartHasPatch())
            return false;
        static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
        return true;
    case kStructureField:
    case kHardSyncField:
        // A double-click steps once more.
        OnLButtonDown(control, x, y, modifiers);
        return true;
    default:
        return false;
    }
}

// --- Drags and typing ------------------------------------------------------------------------

void CVPLayerEditPatch::OnValueChanged(CBrnControl* control, int value)
{
    CVPLayerEditBase::OnValueChanged(control, value);
    if (control == nullptr || !HasPatch(ReadPart(kPartPatchNumber, false)))
        return;
    if (control->GetId() == kGroupButtonId) {
        const int k = control->GetUserIndex();
        if (k >= 0 && k < kGroupCount)
            ShowGroupPage(k, value);
        else if (k == kListButton)
            OpenWaveList(value);
        return;
    }
    if (control->GetId() == kViewButtonId) {
        if (control->GetUserIndex() == 0)
            ShowMixEnvView(value);
        else if (control->GetUserIndex() == 1)
            ShowMixEnvModView(value);
        return;
    }
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
        if (!noPatch_ && !hiddenRows_[row])
            DragRowField(column, row, value);
        return;
    }
    if (HeaderIndex(control) == kNumberField) {
        const int v = ClampValue(value, 0, kLastPatch * kPatchNumberScale);
        const int n = v / kPatchNumberScale;
        if (n == ReadPart(kPartPatchNumber, false))
            return;
        const int held = WritePart(kPartPatchNumber, n);
        char text[kLcdTextSize];
        FormatNumber(text, 2, held);
        ShowField(control, held * kPatchNumberScale, text);
        RefreshAfterPatchChoice();
    }
}

void CVPLayerEditPatch::DragRowField(int column, int row, int value)
{
    char text[kLcdTextSize];
    const int osc = GetCurrentOsc();
    if (column == kLevel) {
        const int level = value / kLevelScale;
        if (level == ReadWave(osc, kLevelParam, false))
            return;
        const int held = WriteWave(osc, kLevelParam, level);
        FormatNumber(text, 2, held);
        ShowField(rows_[kLevel][row], held * kLevelScale, text);
    } else if (column == kWaveNumber) {
        const int bank = rows_[kWaveBank][row]->GetValue();
        if (CVpHost::LastWaveNumber(bank) >= 0 && (bank <= kLastRamBank || bank >= 11))
            value = ClampValue(value, 0, WaveEntryCount(bank, false) * kWaveNumberScale - 1);
        const int number = value / kWaveNumberScale;
        if (number == ReadWave(osc, kWaveNumberParam, false))
            return;
        const int held = WriteWave(osc, kWaveNumberParam, number);
        FormatNumber(text, 3, held);
        ShowField(rows_[kWaveNumber][row], held * kWaveNumberScale, text);
        MoveRowToRom11IfSequenceBank(row);
        ShowOscRowWave(row);
    }
}

void CVPLayerEditPatch::OnTextEntered(CBrnControl* control, const char* text)
{
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
        if (noPatch_ || hiddenRows_[row])
            return;
        if (column == kLevel) {
            SetOscParamFromText(text, 0, 99, GetCurrentOsc(), kLevelParam, control, 2, false, kLevelScale);
        } else if (column == kWaveNumber) {
            const int last = WaveEntryCount(rows_[kWaveBank][row]->GetValue(), false) - 1;
            SetOscParamFromText(text, 0, last, GetCurrentOsc(), kWaveNumberParam, control, 3, false,
                                kWaveNumberScale);
            if (rows_[kWaveBank][row]->GetValue() <= kLastRamBank &&
                rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale > kLastSequence) {
                MoveRowToRom11IfSequenceBank(row);
                ShowOscRowWave(row);
            }
            Redraw(false);
        }
        return;
    }
    switch (HeaderIndex(control)) {
    case kNumberField:
        SetPerfParamFromText(text, 0, kLastPatch, header_[kPartField]->GetValue(), kPartPatchNumber, control, 2,
                             false, kPatchNumberScale);
        RefreshAfterPatchChoice();
        break;
    case kNameField: {
        int bank = -1, patch = -1;
        GetPartPatch(&bank, &patch);
        if (!HasPatch(patch) || text == nullptr)
            return;
        char name[kNameLength + 1] = {};
        std::strncpy(name, text, kNameLength);
        TrimTrailingBlanks(name, kNameLength);
        PadWithBlanks(name, kNameLength);
        char held[kNameLength + 1] = {};
        WriteLocked([&](CVpHost& engine) {
            engine.RenamePatch(bank, patch, name);
            engine.GetPatchName(bank, patch, held, 0);
        });
        TrimTrailingBlanks(held, kNameLength);
        control->SetText(held, true);
        control->Update(true, false);
        break;
    }
    default:
        break;
    }
}

// --- Revert -------------------------------------------------------------------------------------

bool CVPLayerEditPatch::RevertControl(CBrnControl* control, int modifiers)
{
    bool reverted = false;
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
        if (!noPatch_ && !hiddenRows_[row])
            reverted = RevertRowField(column, row);
    } else if (const int index = HeaderIndex(control); index >= 0) {
        reverted = RevertHeaderField(index);
    }
    CVPLayerEditBase::RevertControl(control, modifiers);
    return reverted;
}

bool CVPLayerEditPatch::RevertRowField(int column, int row)
{
    int param = 0, scale = 1;
    switch (column) {
    case kWaveBank: param = kWaveBankParam; break;
    case kWaveNumber: param = kWaveNumberParam; scale = kWaveNumberScale; break;
    case kLevel: param = kLevelParam; scale = kLevelScale; break;
    default: return false;
    }
    const int stored = ReadWave(row, param, true);
    if (stored == ReadWave(row, param, false))
        return false;
    const int held = WriteWave(row, param, stored);
    char text[kLcdTextSize];
    if (column == kWaveBank)
        FormatBankName(held, text);
    else
        FormatNumber(text, column == kLevel ? 2 : 3, held);
    ShowField(rows_[column][row], held * scale, text);
    if (column != kLevel) {
        const int bank = rows_[kWaveBank][row]->GetValue();
        const int number = rows_[kWaveNumber][row]->GetValue() / kWaveNumberScale;
        if (bank <= kLastRamBank && number > kLastSequence) {
            if (column == kWaveBank) {
                const int n = WriteWave(row, kWaveNumberParam, kLastSequence);
                FormatNumber(text, 3, n);
                ShowField(rows_[kWaveNumber][row], n * kWaveNumberScale, text);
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

bool CVPLayerEditPatch::RevertHeaderField(int index)
{
    char text[kLcdTextSize];
    switch (index) {
    case kBankField:
    case kNumberField: {
        const int param = index == kBankField ? kPartPatchBank : kPartPatchNumber;
        const int stored = ReadPart(param, true);
        if (stored == ReadPart(param, false))
            return false;
        const int held = WritePart(param, stored);
        if (index == kBankField) {
            FormatBankName(held, text);
            ShowField(header_[kBankField], held, text);
        } else {
            if (HasPatch(held))
                FormatNumber(text, 2, held);
            else
                std::snprintf(text, sizeof text, "--");
            ShowField(header_[kNumberField], held * kPatchNumberScale, text);
        }
        RefreshAfterPatchChoice();
        if (index == kNumberField && held == -1 && editor_ != nullptr)
            editor_->RedrawAll(false);
        return true;
    }
    case kNameField: {
        int bank = -1, patch = -1;
        GetPartPatch(&bank, &patch);
        if (!HasPatch(patch))
            return false;
        char stored[kNameLength + 1] = {}, edited[kNameLength + 1] = {};
        bool differs = false;
        WriteLocked([&](CVpHost& engine) {
            if (engine.GetPatchName(bank, patch, stored, 1) && engine.GetPatchName(bank, patch, edited, 0) &&
                std::memcmp(stored, edited, kNameLength) != 0) {
                differs = true;
                engine.RenamePatch(bank, patch, stored);
            }
        });
        if (!differs)
            return false;
        TrimTrailingBlanks(stored, kNameLength);
        header_[kNameField]->SetText(stored, true);
        header_[kNameField]->Update(true, false);
        return true;
    }
    case kStructureField:
    case kHardSyncField: {
        if (!PartHasPatch() || (index == kHardSyncField && structure_ == 0))
            return false;
        const int param = index == kStructureField ? kStructureParam : kHardSyncParam;
        const int stored = ReadPatch(param, true);
        if (stored == ReadPatch(param, false))
            return false;
        const int held = WritePatch(param, stored);
        if (index == kStructureField) {
            ShowField(header_[kStructureField], held, StructureText(held));
            ApplyStructure(held, GetPartPatch(nullptr, nullptr));
        } else {
            FormatOnOff(held, text);
            std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
            ShowField(header_[kHardSyncField], held, text);
        }
        return true;
    }
    case kEditedMark: {
        int bank = 0, number = 0;
        GetOscWave(GetCurrentOsc(), &bank, &number);
        const int part = GetCurrentPart();
        WriteLocked([&](CVpHost& engine) { engine.RefreshPartsUsingPatch(part); });
        int bankAfter = 0, numberAfter = 0;
        GetOscWave(GetCurrentOsc(), &bankAfter, &numberAfter);
        if (bank != bankAfter || number != numberAfter)
            ResetEditState();
        Redraw(false);
        RefreshWaveList();
        return true;
    }
    default:
        return false;
    }
}

void CVPLayerEditPatch::RefreshAfterPatchChoice()
{
    ResetEditState();
    RefreshWaveList();
    Redraw(false);
}

// --- Notifications and the tick -------------------------------------------------------------

void CVPLayerEditPatch::OnPatchChanged(int part, int, int, bool edited)
{
    if (part != GetCurrentPart() || header_[kEditedMark] == nullptr)
        return;
    ShowField(header_[kEditedMark], edited ? 1 : 0, edited ? "*" : " ");
}

void CVPLayerEditPatch::OnPartParamChanged(int field, int part, int value)
{
    if (part != GetCurrentPart())
        return;
    if (field == kPartPatchNumber) {
        pending_[0] = true;
        pendingValue_[0] = value;
    } else if (field == kPartPatchBank) {
        pending_[1] = true;
        pendingValue_[1] = value;
        pendingPart_ = part;
    }
}

void CVPLayerEditPatch::ShowPendingPartParam(int flag)
{
    const int value = pendingValue_[flag];
    char text[kLcdTextSize];
    if (flag == 0) {
        if (HasPatch(value))
            FormatNumber(text, 2, value);
        else
            std::snprintf(text, sizeof text, "--");
        ShowField(header_[kNumberField], HasPatch(value) ? value * kPatchNumberScale : 0, text);
    } else {
        int number = -1;
        WriteLocked([&](CVpHost& engine) {
            number = engine.GetPartParam(core_->getBank(), core_->getProgram(), pendingPart_, kPartPatchNumber);
        });
        header_[kBankField]->SetValue(value, true);
        if (HasPatch(number)) {
            FormatBankName(value, text);
            header_[kBankField]->SetText(text, true);
        }
        header_[kBankField]->Update(true, false);
    }
    ResetEditState();
    RefreshWaveList();
    Redraw(false);
}

void CVPLayerEditPatch::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditBase::OnTimer(elapsedMs);
    if (rowChanged_) {
        rowChanged_ = false;
        Redraw(true);
    }
    for (int flag = 0; flag < 2; ++flag)
        if (pending_[flag]) {
            pending_[flag] = false;
            ShowPendingPartParam(flag);
        }
    const int ms = static_cast<int>(elapsedMs);
    for (CBrnCtrlButton* b : viewButtons_)
        if (b != nullptr)
            b->OnTick(ms);
    for (CBrnCtrlButton* b : groupButtons_)
        if (b != nullptr)
            b->OnTick(ms);
    for (CBrnCtrlSwitch* s : speakers_)
        if (s != nullptr)
            s->OnTick(ms);
    for (CBrnCtrlCharEditText* f : header_)
        if (f != nullptr)
            f->OnTick(ms);
    for (auto& column : rows_)
        for (CBrnCtrlCharEditText* f : column)
            if (f != nullptr)
                f->OnTick(ms);
}

void CVPLayerEditPatch::ApplyProgramChanged(int program)
{
    CVPLayerEditBase::ApplyProgramChanged(program);
    DropEditorKeyFocus(false);
    RefreshWaveList();
}

// --- Wave list ----------------------------------------------------------------------------------

CVPLayerList* CVPLayerEditPatch::OpenList() const
{
    if (editor_ == nullptr)
        return nullptr;
    auto* list = dynamic_cast<CVPLayerList*>(editor_->GetList());
    return list != nullptr && list->GetKind() == kWaveSeqListKind ? list : nullptr;
}

void CVPLayerEditPatch::ClearListRequest()
{
    if (editor_ != nullptr)
        editor_->requestedListKind = -1;
}

void CVPLayerEditPatch::OpenWaveList(int value)
{
    if (value % 2 != 0)
        ClearListRequest();
    else
        RequestWaveList(-1, -1);
}

void CVPLayerEditPatch::RequestWaveList(int bank, int entry)
{
    if (editor_ == nullptr)
        return;
    int b = 0, n = 0;
    GetOscWave(currentRow_, &b, &n);
    ListRequest request;
    request.client = this;
    request.kind = kWaveSeqListKind;
    request.bankCount = CVPLayerList::kBankButtons;
    request.bank = bank < 0 ? b : bank;
    request.itemCount = WaveEntryCount(request.bank, true);
    request.selectedItem = entry < 0 ? n : entry;
    request.buttonStates[0] = CVPLayerList::kDisabled;
    request.buttonStates[1] = CVPLayerList::kDisabled;
    request.buttonStates[2] = CVPLayerList::kUsable;
    editor_->RequestList(request);
}

void CVPLayerEditPatch::OnListOpened(CVPLayerList*) { SetGroupButtonState(kListButton, 1, true); }

void CVPLayerEditPatch::OnListClosed(CVPLayerList*) { SetGroupButtonState(kListButton, 0, true); }

void CVPLayerEditPatch::FillItems(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    const int count = WaveEntryCount(bank, true);
    if (list->GetItemCount() != count)
        list->SetItemCount(count);
    WriteLocked([&](CVpHost& engine) {
        char name[kWaveNameLength + 1];
        char text[CVPLayerList::kEntrySize];
        for (int i = 0; i < count; ++i) {
            name[0] = '\0';
            if (!engine.GetWaveName(bank, i, name, 0))
                name[0] = '\0';
            std::snprintf(text, sizeof text, "%03d:%s", i, name);
            list->SetItemText(i, text);
        }
    });
}

void CVPLayerEditPatch::OnBankSelected(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    int b = 0, n = 0;
    GetOscWave(currentRow_, &b, &n);
    if (bank <= kLastRamBank)
        list->SetTopItem(0);
    list->SetItemCount(WaveEntryCount(bank, true));
    list->SelectBank(bank);
    list->SelectItem(bank == b ? n : -1);
    if (list->GetKind() == kWaveSeqListKind) {
        list->SetButtonState(0, CVPLayerList::kDisabled);
        list->SetButtonState(1, CVPLayerList::kDisabled);
    }
    if (bank != b)
        list->Redraw(false);
}

void CVPLayerEditPatch::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (list == nullptr)
        return;
    list->SelectItem(entry);
    int b = 0, n = 0;
    GetOscWave(currentRow_, &b, &n);
    const int state = bank == b && entry == n ? CVPLayerList::kDisabled : CVPLayerList::kUsable;
    list->SetButtonState(0, state);
    list->SetButtonState(1, state);
    AuditionWave(bank, entry);
}

void CVPLayerEditPatch::OnItemReleased(CVPLayerList*, int, int) { StopAudition(); }

void CVPLayerEditPatch::OnListCancelled(CVPLayerList*) { ClearListRequest(); }

void CVPLayerEditPatch::OnListButton(CVPLayerList*, int button, int bank, int entry)
{
    if (button < 0)
        return;
    if (button == 0 || button == 1) {
        SetOscWave(GetCurrentOsc(), bank, entry);
        // The applied entry is now the oscillator's own wave: nothing left to apply.
        SetWaveListApplyState();
        if (entry <= kLastSequence)
            ResetEditState();
        Redraw(false);
    }
    if (button == 1 || button == 2)
        ClearListRequest();
}

void CVPLayerEditPatch::SetOscWave(int osc, int bank, int entry)
{
    WriteLocked([&](CVpHost& engine) {
        int patchBank = 0, patch = 0;
        GetPartPatch(&patchBank, &patch);
        engine.SetWaveParam(patchBank, patch, osc, kWaveBankParam, bank);
        engine.SetWaveParam(patchBank, patch, osc, kWaveNumberParam, entry);
    });
}

// The open list follows the current oscillator's wave, in that bank's own
// entries (a card bank is never shown as another bank's list).
void CVPLayerEditPatch::RefreshWaveList()
{
    CVPLayerList* list = OpenList();
    if (list == nullptr)
        return;
    int b = 0, n = 0;
    GetOscWave(currentRow_, &b, &n);
    if (b < 0 || b >= CVPLayerList::kBankButtons)
        return;
    const int count = WaveEntryCount(b, true);
    const bool bankChanged = list->GetCurrentBank() != b;
    list->SetItemCount(count);
    list->SelectBank(b);
    list->SelectItem(n >= 0 && n < count ? n : -1);
    if (b <= kLastRamBank)
        list->SetTopItem(0);
    SetWaveListApplyState();
    if (bankChanged)
        list->Redraw(false);
}

void CVPLayerEditPatch::SetWaveListApplyState()
{
    CVPLayerList* list = OpenList();
    if (list == nullptr)
        return;
    int b = 0, n = 0;
    GetOscWave(currentRow_, &b, &n);
    const bool current = list->GetCurrentBank() == b && list->GetSelectedItem() == n;
    const int state = current ? CVPLayerList::kDisabled : CVPLayerList::kUsable;
    list->SetButtonState(0, state);
    list->SetButtonState(1, state);
}

// --- Audition -----------------------------------------------------------------------------------

void CVPLayerEditPatch::AuditionWave(int bank, int entry)
{
    // One wave at a time: a press that was never released ends here.
    if (auditioning_)
        StopAudition();
    EnableLiveUpdates(false);
    WriteLocked([&](CVpHost& engine) { engine.AuditionWave(bank, entry, 60, 127); });
    auditioning_ = true;
}

void CVPLayerEditPatch::StopAudition()
{
    auditioning_ = false;
    EnableLiveUpdates(true);
    WriteLocked([&](CVpHost& engine) { engine.AuditionWave(0, 0, 60, 0); });
}
