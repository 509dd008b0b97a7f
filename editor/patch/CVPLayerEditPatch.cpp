#include "CVPLayerEditPatch.h"

#include "PatchEditParams.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPLayerListener.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/core/ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

#include <cstring>
#include <new>

using namespace patchedit;

namespace {

using L = CVPPanelLayout;

}  // namespace

CVPLayerEditPatch::CVPLayerEditPatch() : patchHeader_(*this), oscRows_(*this), waveList_(*this) {}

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
    oscRows_.ReadSelection();
    return true;
}

// The controls go on in one order (a press goes to the first control under
// it): buttons, speakers, header, row fields.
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
    for (int i = 0; i < 2; ++i)
        if (!button(&viewButtons_[i], L::kPatchViewButtons[i], 2, kViewButtonId, i))
            return false;
    for (int k = 0; k < kGroupCount; ++k)
        if (!button(&groupButtons_[k], L::PatchGroupButton(k), 2, kGroupButtonId, k))
            return false;
    if (!button(&groupButtons_[kListButton], L::kPatchListButton, 3, kGroupButtonId, kListButton))
        return false;
    return oscRows_.CreateSpeakers() && patchHeader_.Create() && oscRows_.CreateFields();
}

bool CVPLayerEditPatch::CreateField(CBrnCtrlCharEditText** slot, const ValueFieldRow& row, int font, int editFont,
                                    std::int32_t id, int index, int yOffset)
{
    *slot = new (std::nothrow) CBrnCtrlCharEditText();
    return *slot != nullptr &&
           CreateValueField(*slot, row, GetBitmap(font), GetBitmap(editFont), id, index, this, this, yOffset);
}

bool CVPLayerEditPatch::OnDestroy()
{
    // A wave still sounding from the list stops with the page.
    if (waveList_.IsAuditioning())
        waveList_.StopAudition();
    DestroyControls();
    return CVPLayerEditBase::OnDestroy();
}

void CVPLayerEditPatch::DestroyControls()
{
    oscRows_.DestroyFields();
    patchHeader_.Destroy();
    oscRows_.DestroySpeakers();
    for (int i = 7; i >= 0; --i)
        DropControl(groupButtons_[i]);
    for (int i = 1; i >= 0; --i)
        DropControl(viewButtons_[i]);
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
    const CBrnCtrlCharEditText* partField = GetHeaderField(kPartField);
    const int part = partField != nullptr ? partField->GetValue() : GetCurrentPart();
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

CBrnCtrlCharEditText* CVPLayerEditPatch::GetHeaderField(int i) const { return patchHeader_.GetField(i); }

CBrnCtrlCharEditText* CVPLayerEditPatch::GetRowField(int column, int row) const
{
    return oscRows_.GetField(column, row);
}

CBrnCtrlSwitch* CVPLayerEditPatch::GetSpeaker(int row) const { return oscRows_.GetSpeaker(row); }

CBrnCtrlButton* CVPLayerEditPatch::GetGroupButton(int k) const { return k >= 0 && k < 8 ? groupButtons_[k] : nullptr; }

CBrnCtrlButton* CVPLayerEditPatch::GetViewButton(int i) const { return i >= 0 && i < 2 ? viewButtons_[i] : nullptr; }

int CVPLayerEditPatch::HeaderIndex(const CBrnControl* control) const { return patchHeader_.IndexOf(control); }

bool CVPLayerEditPatch::RowField(const CBrnControl* control, int* column, int* row) const
{
    return oscRows_.FieldOf(control, column, row);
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
    oscRows_.EndEdits();
    patchHeader_.EndEdits();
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
    oscRows_.FollowStructure(structure, patch);
    for (CBrnCtrlButton* b : viewButtons_) {
        b->SetValue(0, false);
        b->Update(true, false);
    }
    for (int k = 0; k < 8; ++k) {
        if (k < kGroupCount)
            groupButtons_[k]->SetValue(0, false);
        groupButtons_[k]->Update(true, false);
    }
    patchHeader_.ShowHeader(patchBank, patch);
    oscRows_.ShowRows(patchBank, patch);
    for (int i = 0; i < CVPLayerEditBase::kModeButtonCount; ++i)
        UpdateModeButton(i);
    DrawStatics();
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

bool CVPLayerEditPatch::HitTestModBar(int bar, int x, int y) const
{
    int under = -1;
    const bool acrossPlot = x >= 372 && x <= 476;
    if (acrossPlot && y >= 65 && y <= 80)
        under = 0;
    else if (acrossPlot && y > 80 && y <= 95)
        under = 1;
    else if (GetStructure() == 2 && y >= 29 && y <= 133)
        under = x >= 423 && x <= 441 ? 2 : (x >= 405 && x < 423 ? 3 : -1);
    return under >= 0 && under == bar;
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
        oscRows_.OnSpeakerDown(control->GetUserIndex(), modifiers);
        return false;
    }
    int column = 0, row = 0;
    if (RowField(control, &column, &row))
        return oscRows_.OnFieldDown(column, row);
    return patchHeader_.OnFieldDown(HeaderIndex(control));
}

bool CVPLayerEditPatch::OnLButtonDown(CBrnMouse*, int x, int y, int) { return oscRows_.OnBandDown(x, y); }

bool CVPLayerEditPatch::OnLButtonDblClk(CBrnMouse*, int x, int y, int) { return oscRows_.OnBandDblClk(x, y); }

bool CVPLayerEditPatch::OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers)
{
    int column = 0, row = 0;
    if (RowField(control, &column, &row))
        return oscRows_.OnFieldDblClk(column, row, (modifiers & kCtrl) != 0);
    return patchHeader_.OnFieldDblClk(HeaderIndex(control), control, x, y, modifiers);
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
        oscRows_.OnFieldChanged(column, row, value);
        return;
    }
    if (HeaderIndex(control) == kNumberField)
        patchHeader_.OnNumberChanged(control, value);
}

void CVPLayerEditPatch::OnTextEntered(CBrnControl* control, const char* text)
{
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
        oscRows_.OnFieldText(control, column, row, text);
        return;
    }
    patchHeader_.OnFieldText(HeaderIndex(control), control, text);
}

// --- Revert -------------------------------------------------------------------------------------

bool CVPLayerEditPatch::RevertControl(CBrnControl* control, int modifiers)
{
    bool reverted = false;
    int column = 0, row = 0;
    if (RowField(control, &column, &row)) {
        reverted = oscRows_.RevertField(column, row);
    } else if (const int index = HeaderIndex(control); index >= 0) {
        reverted = patchHeader_.RevertHeaderField(index);
    }
    CVPLayerEditBase::RevertControl(control, modifiers);
    return reverted;
}

// --- Notifications and the tick -------------------------------------------------------------

void CVPLayerEditPatch::OnPatchChanged(int part, int, int, bool edited) { patchHeader_.OnPatchChanged(part, edited); }

void CVPLayerEditPatch::OnPartParamChanged(int field, int part, int value)
{
    patchHeader_.OnPartParamChanged(field, part, value);
}

void CVPLayerEditPatch::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditBase::OnTimer(elapsedMs);
    if (oscRows_.TakeRowChange())
        Redraw(true);
    patchHeader_.ShowPendingPartParams();
    const int ms = static_cast<int>(elapsedMs);
    for (CBrnCtrlButton* b : viewButtons_)
        if (b != nullptr)
            b->OnTick(ms);
    for (CBrnCtrlButton* b : groupButtons_)
        if (b != nullptr)
            b->OnTick(ms);
    oscRows_.TickSpeakers(ms);
    patchHeader_.Tick(ms);
    oscRows_.TickFields(ms);
}

void CVPLayerEditPatch::ApplyProgramChanged(int program)
{
    CVPLayerEditBase::ApplyProgramChanged(program);
    DropEditorKeyFocus(false);
    RefreshWaveList();
}

// --- Wave list ----------------------------------------------------------------------------------

void CVPLayerEditPatch::OpenWaveList(int value) { waveList_.OpenWaveList(value); }

void CVPLayerEditPatch::OnListOpened(CVPLayerList*) { waveList_.OnListOpened(); }

void CVPLayerEditPatch::OnListClosed(CVPLayerList*) { waveList_.OnListClosed(); }

void CVPLayerEditPatch::FillItems(CVPLayerList* list, int bank) { waveList_.FillItems(list, bank); }

void CVPLayerEditPatch::OnBankSelected(CVPLayerList* list, int bank) { waveList_.OnBankSelected(list, bank); }

void CVPLayerEditPatch::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    waveList_.OnItemPressed(list, bank, entry);
}

void CVPLayerEditPatch::OnItemReleased(CVPLayerList*, int, int) { waveList_.OnItemReleased(); }

void CVPLayerEditPatch::OnListCancelled(CVPLayerList*) { waveList_.OnListCancelled(); }

void CVPLayerEditPatch::OnListButton(CVPLayerList*, int button, int bank, int entry)
{
    waveList_.OnListButton(button, bank, entry);
}

void CVPLayerEditPatch::AuditionWave(int bank, int entry) { waveList_.AuditionWave(bank, entry); }

void CVPLayerEditPatch::StopAudition() { waveList_.StopAudition(); }
