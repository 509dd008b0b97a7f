#include "CVPLayerEditPerf.h"

#include "PerfEditTexts.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerListener.h"
#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

#include <algorithm>
#include <cstring>

using namespace perfedit;
using L = CVPPanelLayout;

namespace {

constexpr int kFxPage = CVPEditorBase::kPageEditFx;
constexpr int kWaveSeqPage = CVPEditorBase::kPageEditWaveSeq;

}  // namespace

CVPLayerEditPerf::CVPLayerEditPerf() : patchList_(*this), grid_(*this), fields_(*this), zones_(*this) {}

CVPLayerEditPerf::~CVPLayerEditPerf()
{
    DestroyControls();
}

// --- Instrument access ----------------------------------------------------------------------

bool CVPLayerEditPerf::WritePartParam(int part, int param, int value)
{
    bool written = false;
    WriteLocked([&](CVpHost& engine) {
        written = engine.SetPartParam(core_->getBank(), core_->getProgram(), part, param, value);
    });
    return written;
}

bool CVPLayerEditPerf::WriteMuteMask(int mask)
{
    bool written = false;
    WriteLocked([&](CVpHost& engine) { written = engine.SetPartMuteMask(mask); });
    return written;
}

// Reads take the lock too: a program change or a chunk load on another
// thread never shows half done.
int CVPLayerEditPerf::ReadPartParam(int part, int param, bool stored) const
{
    CBrnCriticalSection* lock = EngineLock();
    if (lock == nullptr)
        return kNothingHeld;
    CBrnLockGuard guard(*lock);
    return engine_->GetPartParam(core_->getBank(), core_->getProgram(), part, param, stored);
}

int CVPLayerEditPerf::ReadMuteMask() const
{
    CBrnCriticalSection* lock = EngineLock();
    if (lock == nullptr)
        return 0;
    CBrnLockGuard guard(*lock);
    return engine_->GetPartMuteMask();
}

bool CVPLayerEditPerf::PartHasPatch(int part) const { return IsPatch(ReadPartParam(part, kPatchParam)); }

// --- Creation ---------------------------------------------------------------------------------

bool CVPLayerEditPerf::OnCreate()
{
    if (!CVPLayerEditBase::OnCreate() || !CreateControls())
        return false;
    currentPart_ = std::clamp(GetCurrentPart(), 0, kParts - 1);
    SetCurrentPart(currentPart_, false);
    previousPart_ = 7;
    return true;
}

// The controls go on in one order (a press goes to the first control under
// it): the list button, the grid, the fields.
bool CVPLayerEditPerf::CreateControls()
{
    return patchList_.CreateButton() && grid_.Create() && fields_.Create();
}

void CVPLayerEditPerf::AddPageControl(CBrnControl* control)
{
    AddControl(control, false);
    control->Show(false);
    control->SetListener(this);
}

bool CVPLayerEditPerf::OnDestroy()
{
    // The core goes with the base: the audition ends while it is still there.
    if (patchList_.IsAuditioning())
        patchList_.StopAudition();
    fields_.Disarm();
    DestroyControls();
    return CVPLayerEditBase::OnDestroy();
}

void CVPLayerEditPerf::DestroyControls()
{
    fields_.Destroy();
    grid_.Destroy();
    patchList_.DestroyButton();
}

CBrnCtrlCharEditText* CVPLayerEditPerf::GetField(int row) const { return fields_.GetField(row); }

CBrnCtrlCharEditText* CVPLayerEditPerf::GetGridField(int column, int part) const
{
    return grid_.GetGridField(column, part);
}

CBrnCtrlSwitch* CVPLayerEditPerf::GetSpeaker(int part) const { return grid_.GetSpeaker(part); }

// --- Drawing -------------------------------------------------------------------------------------

void CVPLayerEditPerf::UpdateValues()
{
    // The buttons' states first: the base draws them.
    UpdateModeButtons(true);
    CVPLayerEditBase::UpdateValues();
    grid_.DrawHighlight();
    grid_.ApplyRowFonts();
    grid_.UpdatePartNumbers();
    grid_.ShowRows();
    if (CBrnCtrlButton* listButton = patchList_.GetListButton())
        listButton->Update(true, false);
    grid_.UpdateRows();
    fields_.ShowAll();
    for (const Label& label : kLabels)
        DrawLcdText(label.row, label.column, label.text, static_cast<int>(std::strlen(label.text)),
                    L::kLcdChar0 + label.font);
    DrawLcdText(0, 0, kHeader, static_cast<int>(std::strlen(kHeader)), L::kLcdChar0 + 7);
    if (CBrnOffscreenContext* context = GetOffscreen(); context != nullptr) {
        const CBrnBmp* font = GetBitmap(L::kLcdChar0 + 7);
        if (font != nullptr)
            for (const Caption& caption : kZoneCaptions)
                context->DrawCellText(caption.x, caption.y, caption.text, static_cast<int>(std::strlen(caption.text)),
                                      font, font->GetWidth(), font->GetHeight() / L::kFontCells);
        context->SetPenWidth(1.0f);
        context->SetPenColor(kRowFill);
        context->MoveTo(kSeparatorX, kSeparatorTop);
        context->LineTo(kSeparatorX, kSeparatorBottom);
        if (const CBrnBmp* zones = GetBitmap(L::kKeyVelocityZones))
            context->DrawBitmap(L::kKeyVelocityZonesAt.x, L::kKeyVelocityZonesAt.y, zones->GetWidth(),
                                zones->GetHeight(), zones, 0, 0);
    }
    DrawZones(-1);
}

void CVPLayerEditPerf::DrawZones(int target) { zones_.DrawZones(target); }

void CVPLayerEditPerf::UpdateModeButtons(bool all)
{
    const bool hasPatch = PartHasPatch(currentPart_);
    if (all)
        SetModeButtonState(kPerformButton, kLit, false);
    if (!hasPatch) {
        SetPatchEditEnabled(false);
        SetModeButtonState(kPatchButton, kDisabled, !all);
    } else if (!IsPatchEditEnabled()) {
        SetModeButtonState(kPatchButton, kNormal, !all);
        SetPatchEditEnabled(true);
    }
    // This page edits no oscillator, so it offers no wave sequence.
    SetWaveSeqEditEnabled(false);
    SetModeButtonState(kWaveSeqButton, kDisabled, !all);
    int back = kDisabled;
    if (IsEditPage(false)) {
        const int previous = GetPreviousPage();
        if (!hasPatch)
            back = previous == kFxPage ? kNormal : kDisabled;
        else
            back = previous == kWaveSeqPage && !CurrentOscHasWaveSeq() ? kDisabled : kNormal;
    }
    SetModeButtonState(kBackButton, back, !all);
}

// --- Mouse on the page ----------------------------------------------------------------------

bool CVPLayerEditPerf::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    for (int part = 0; part < kParts; ++part)
        if (x >= 4 && x <= 198 && y >= 39 + 12 * part && y <= 50 + 12 * part && part != currentPart_) {
            SelectPart(part);
            SyncPatchList(255);
        }
    return zones_.OnBarDown(mouse, x, y, modifiers);
}

bool CVPLayerEditPerf::OnMouseMove(CBrnMouse*, int x, int y, int modifiers)
{
    return zones_.OnMouseMove(x, y, modifiers);
}

bool CVPLayerEditPerf::OnLButtonUp(CBrnMouse* mouse, int, int, int) { return zones_.OnLButtonUp(mouse); }

bool CVPLayerEditPerf::OnCaptureReleased(CBrnMouse*)
{
    zones_.OnCaptureReleased();
    return false;
}

bool CVPLayerEditPerf::OnLButtonDblClk(CBrnMouse*, int x, int y, int modifiers)
{
    for (int part = 0; part < kParts; ++part)
        if (x >= 4 && x <= 198 && y >= 39 + 12 * part && y <= 50 + 12 * part) {
            if (!PartHasPatch(part))
                return false;
            RequestPatchPage();
            return true;
        }
    if (kBusLabel.Contains(x, y)) {
        CancelTextEdits();
        if (listener_ != nullptr)
            listener_->RequestPage(this, kFxPage);
        return true;
    }
    return zones_.OnBarDblClk(x, y, modifiers);
}

void CVPLayerEditPerf::RequestPatchPage()
{
    CancelTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, CVPEditorBase::kPageLastPatch);
}

// --- Controls -------------------------------------------------------------------------------------

void CVPLayerEditPerf::OnValueChanged(CBrnControl* control, int value)
{
    if (control == nullptr)
        return;
    if (control == patchList_.GetListButton()) {
        patchList_.OnButtonChanged(value);
        return;
    }
    if (const int row = fields_.RowOf(control); row >= 0) {
        fields_.DragRow(row, value);
        return;
    }
    int column = 0, part = 0;
    if (grid_.GridCell(control, &column, &part) && column == kPatchNumberCol) {
        grid_.DragPatchNumber(part, value);
        return;
    }
    CVPLayerEditBase::OnValueChanged(control, value);
}

void CVPLayerEditPerf::OnTextEntered(CBrnControl* control, const char* text)
{
    if (const int row = fields_.RowOf(control); row >= 0) {
        fields_.TypeRow(row, text);
        return;
    }
    int column = 0, part = 0;
    if (grid_.GridCell(control, &column, &part) && column == kPatchNumberCol)
        grid_.TypePatchNumber(part, text);
}

bool CVPLayerEditPerf::OnLButtonDown(CBrnControl* control, int, int, int modifiers)
{
    if (control == nullptr)
        return false;
    if (control->GetId() == kSpeakerId) {
        grid_.PressSpeaker(control->GetUserIndex(), modifiers);
        return false;
    }
    const int row = fields_.RowOf(control);
    int column = 0, part = 0;
    const bool grid = grid_.GridCell(control, &column, &part);
    if (row < 0 && !grid)
        return false;
    if ((modifiers & kCtrl) != 0) {
        if (RevertControlValue(control, -1) && grid && (column == kBankCol || column == kPatchNumberCol))
            partChanged_ = true;
        return true;
    }
    if (row >= 0)
        return fields_.PressRow(row);
    return grid_.OnCellDown(column, part);
}

bool CVPLayerEditPerf::OnLButtonDblClk(CBrnControl* control, int, int, int modifiers)
{
    if (control == nullptr)
        return false;
    const bool ctrl = (modifiers & kCtrl) != 0;
    if (const int row = fields_.RowOf(control); row >= 0)
        return fields_.OnFieldDblClk(row, ctrl);
    int column = 0, part = 0;
    if (!grid_.GridCell(control, &column, &part))
        return false;
    return grid_.OnCellDblClk(column, part, ctrl);
}

void CVPLayerEditPerf::OnKeyFocusLost(CBrnControl* control)
{
    if (fields_.IsLearning())
        fields_.StopLearning();
    // What was typed and not entered (or learned and left with Escape) goes:
    // the field shows what the instrument holds again at once.
    if (const int row = fields_.RowOf(control); row >= 0) {
        fields_.ShowFieldFromInstrument(row, true);
        return;
    }
    int column = 0, part = 0;
    if (grid_.GridCell(control, &column, &part) && column == kPatchNumberCol)
        grid_.ShowGridRow(part, true);
}

void CVPLayerEditPerf::CancelTextEdits()
{
    grid_.EndEdits();
    fields_.EndEdits();
}

bool CVPLayerEditPerf::RevertControl(CBrnControl* control, int)
{
    if (const int row = fields_.RowOf(control); row >= 0) {
        const bool reverted = fields_.RevertRow(row, currentPart_);
        const int partner = kFields[static_cast<std::size_t>(row)].partner;
        if (partner >= 0) {
            fields_.RevertRow(partner, currentPart_);
            zones_.RequestRedraw(-1);
        }
        return reverted;
    }
    int column = 0, part = 0;
    if (!grid_.GridCell(control, &column, &part))
        return false;
    return grid_.RevertCell(column, part);
}

// --- Selection and rows ----------------------------------------------------------------------

void CVPLayerEditPerf::SelectPart(int part)
{
    if (part < 0 || part >= kParts)
        return;
    previousPart_ = currentPart_;
    currentPart_ = part;
    partChanged_ = true;
    SetCurrentPart(part, false);
    ResetEditState();
}

void CVPLayerEditPerf::UpdatePartRow(int part, int patch)
{
    if (part < 0 || part >= kParts)
        return;
    grid_.ShowGridRow(part, true);
    grid_.ShowSpeaker(part);
    if (!IsPatch(patch))
        zones_.RequestRedraw(-1);
    UpdateModeButtons(false);
    ResetEditState();
    SyncPatchList(255);
}

void CVPLayerEditPerf::GotoPatchEdit(int)
{
    CancelTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, CVPEditorBase::kPageLastPatch);
}

void CVPLayerEditPerf::GotoFxEdit(int)
{
    CancelTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, kFxPage);
}

void CVPLayerEditPerf::GotoWaveSeqEdit(int)
{
    CancelTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, kWaveSeqPage);
}

// --- Notifications and the tick ----------------------------------------------------------------

void CVPLayerEditPerf::OnPatchChanged(int part, int, int, bool edited) { grid_.ShowEditedMark(part, edited); }

void CVPLayerEditPerf::OnPartParamChanged(int field, int part, int value)
{
    if (part < 0 || part >= kParts)
        return;
    switch (field) {
    case kBankParam: pendingBank_[static_cast<std::size_t>(part)] = {true, value}; break;
    case kPatchParam: pendingPatch_[static_cast<std::size_t>(part)] = {true, value}; break;
    case kLevelParam:
    case kBusParam:
    case kDetuneParam:
    case kTransposeParam:
        if (part != currentPart_)
            break;
        for (int row = 0; row < kDetailRows; ++row)
            if (kFields[static_cast<std::size_t>(row)].param == field)
                pendingDetail_[static_cast<std::size_t>(row)] = {true, value};
        break;
    default: break;
    }
}

void CVPLayerEditPerf::ApplyPendingChanges()
{
    for (int row = 0; row < kDetailRows; ++row) {
        Pending& pending = pendingDetail_[static_cast<std::size_t>(row)];
        if (!pending.set)
            continue;
        pending.set = false;
        if (CBrnCtrlCharEditText* field = GetField(row))
            field->EndEdit();
        fields_.ShowField(row, pending.value, true);
    }
    for (int part = 0; part < kParts; ++part) {
        Pending& patch = pendingPatch_[static_cast<std::size_t>(part)];
        if (patch.set) {
            patch.set = false;
            if (CBrnCtrlCharEditText* field = GetGridField(kPatchNumberCol, part))
                field->EndEdit();
            UpdatePartRow(part, patch.value);
        }
        Pending& bank = pendingBank_[static_cast<std::size_t>(part)];
        if (bank.set) {
            bank.set = false;
            if (CBrnCtrlCharEditText* field = GetGridField(kBankCol, part))
                field->EndEdit();
            grid_.ShowGridRow(part, true);
            ResetEditState();
            SyncPatchList(255);
        }
    }
}

void CVPLayerEditPerf::OnMidiEvent(CBrnAudioPlugin*, int status, int data1, int data2, int, bool internalSource)
{
    fields_.RecordNote(status, data1, data2, internalSource);
}

void CVPLayerEditPerf::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditBase::OnTimer(elapsedMs);
    if (partChanged_) {
        partChanged_ = false;
        Redraw(true);
    }
    ApplyPendingChanges();
    fields_.ApplyLearnedNote();
    const int ms = static_cast<int>(elapsedMs);
    if (CBrnCtrlButton* listButton = patchList_.GetListButton())
        listButton->OnTick(ms);
    grid_.Tick(ms);
    fields_.Tick(ms);
    zones_.Tick();
}

void CVPLayerEditPerf::ApplyProgramChanged(int program)
{
    CVPLayerEditBase::ApplyProgramChanged(program);
    SyncPatchList(255);
}

// --- The patch list ------------------------------------------------------------------------------

void CVPLayerEditPerf::SyncPatchList(int entry) { patchList_.SyncPatchList(entry); }

void CVPLayerEditPerf::FillItems(CVPLayerList* list, int bank) { patchList_.FillItems(list, bank); }

void CVPLayerEditPerf::OnBankSelected(CVPLayerList* list, int bank) { patchList_.OnBankSelected(list, bank); }

void CVPLayerEditPerf::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    patchList_.OnItemPressed(list, bank, entry);
}

void CVPLayerEditPerf::OnItemReleased(CVPLayerList*, int, int) { patchList_.StopAudition(); }

void CVPLayerEditPerf::OnListButton(CVPLayerList*, int button, int bank, int entry)
{
    patchList_.OnListButton(button, bank, entry);
}

void CVPLayerEditPerf::OnListCancelled(CVPLayerList*) { patchList_.OnListCancelled(); }

void CVPLayerEditPerf::OnListOpened(CVPLayerList*) { patchList_.OnListOpened(); }

void CVPLayerEditPerf::OnListClosed(CVPLayerList*) { patchList_.OnListClosed(); }
