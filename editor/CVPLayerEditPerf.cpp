#include "CVPLayerEditPerf.h"

#include "CVPEditorBase.h"
#include "CVPLayerList.h"
#include "CVPLayerListener.h"
#include "CVPPanelLayout.h"
#include "LcdText.h"
#include "PerfEditFormat.h"
#include "PerfEditTexts.h"
#include "PerfZoneGeometry.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace perfedit;
using L = CVPPanelLayout;

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kLastPatch = 34;
constexpr int kPatchEntries = kLastPatch + 2;  // "No Patch" and 35 patches
constexpr int kBankCount = 18;
constexpr int kNothingHeld = 0xFFFF;
constexpr int kFxPage = CVPEditorBase::kPageEditFx;
constexpr int kWaveSeqPage = CVPEditorBase::kPageEditWaveSeq;
constexpr int kAuditionKey = 60;
constexpr int kAuditionVelocity = 127;

// Speaker states: muted, sounding, each plain and current; then no patch.
constexpr int kSpeakerMuted = 0, kSpeakerSounding = 1, kSpeakerCurrent = 2, kSpeakerNoPatch = 4;

bool IsPatch(int patch) { return patch >= 0 && patch <= kLastPatch; }

// Position of bank b in the shared bank popup (separators before the cards and the last bank).
int BankMenuPosition(int bank) { return bank <= 10 ? bank : (bank <= 16 ? bank + 1 : 19); }

}  // namespace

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

bool CVPLayerEditPerf::CreateControls()
{
    auto add = [this](CBrnControl* control) {
        AddControl(control, false);
        control->Show(false);
        control->SetListener(this);
    };
    listButton_ = new (std::nothrow) CBrnCtrlButton();
    if (listButton_ == nullptr)
        return false;
    BrnButtonParam button;
    button.x = L::kPerfListButton.at.x;
    button.y = L::kPerfListButton.at.y;
    button.bitmap = GetBitmap(L::kPerfListButton.bitmap);
    button.states = 3;
    if (!listButton_->Create(&button, kListButtonId, 0))
        return false;
    add(listButton_);

    for (int part = 0; part < kParts; ++part) {
        CBrnCtrlSwitch*& speaker = speakers_[static_cast<std::size_t>(part)];
        speaker = new (std::nothrow) CBrnCtrlSwitch();
        if (speaker == nullptr)
            return false;
        BrnSwitchParam param;
        param.x = L::PerfSpeaker(part).x;
        param.y = L::PerfSpeaker(part).y;
        param.bitmap = GetBitmap(L::kButtonSpeaker);
        param.states = 6;
        if (!speaker->Create(&param, kSpeakerId, part))
            return false;
        add(speaker);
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
            param.bitmap = GetBitmap(col.font);
            param.editFont = GetBitmap(col.currentFont);
            param.lines = 1;
            param.columns = col.columns;
            param.min = col.min;
            param.max = col.max;
            param.step = col.step;
            if (!field->Create(&param, col.id, part))
                return false;
            add(field);
            if (column == kPartNumberCol) {
                const char number[2] = {static_cast<char>('1' + part), '\0'};
                field->SetText(number, true);
            }
        }
    }

    for (int row = 0; row < kRowCount; ++row) {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        CBrnCtrlCharEditText*& field = fields_[static_cast<std::size_t>(row)];
        field = new (std::nothrow) CBrnCtrlCharEditText();
        if (field == nullptr)
            return false;
        BrnCharEditParam param;
        param.x = r.at.x;
        param.y = r.at.y;
        param.bitmap = GetBitmap(L::kLcdChar0WG);
        param.editFont = GetBitmap(L::kLcdChar0Invert);
        param.lines = 1;
        param.columns = r.columns;
        param.min = r.min;
        param.max = r.max;
        param.step = r.step;
        if (!field->Create(&param, r.id, r.index))
            return false;
        add(field);
    }

    scaleMenu_ = new (std::nothrow) CBrnPopupMenu();
    rootKeyMenu_ = new (std::nothrow) CBrnPopupMenu();
    if (scaleMenu_ == nullptr || rootKeyMenu_ == nullptr || !scaleMenu_->Create() || !rootKeyMenu_->Create())
        return false;
    for (std::size_t i = 0; i < kScaleNames.size(); ++i)
        scaleMenu_->InsertItem(static_cast<int>(i), static_cast<int>(i) + 1, kScaleNames[i], 0);
    for (std::size_t i = 0; i < kRootKeyNames.size(); ++i)
        rootKeyMenu_->InsertItem(static_cast<int>(i), static_cast<int>(i) + 1, kRootKeyNames[i], 0);
    scaleMenu_->EnableAll(true);
    rootKeyMenu_->EnableAll(true);
    return true;
}

bool CVPLayerEditPerf::OnDestroy()
{
    // The core goes with the base: the audition ends while it is still there.
    if (auditioning_)
        StopAudition();
    learnArmed_.store(kNoLearn, std::memory_order_relaxed);
    DestroyControls();
    return CVPLayerEditBase::OnDestroy();
}

void CVPLayerEditPerf::DestroyControls()
{
    for (CBrnPopupMenu** menu : {&rootKeyMenu_, &scaleMenu_}) {
        if (*menu == nullptr)
            continue;
        (*menu)->Destroy();
        delete *menu;
        *menu = nullptr;
    }
    auto drop = [this](auto*& control) {
        if (control == nullptr)
            return;
        // A typing ended by its destruction reports nothing back to the page.
        control->SetListener(nullptr);
        RemoveControl(control);
        control->Destroy();
        delete control;
        control = nullptr;
    };
    for (int row = kRowCount - 1; row >= 0; --row)
        drop(fields_[static_cast<std::size_t>(row)]);
    for (int column = kGridColumns - 1; column >= 0; --column)
        for (int part = kParts - 1; part >= 0; --part)
            drop(grid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(part)]);
    for (int part = kParts - 1; part >= 0; --part)
        drop(speakers_[static_cast<std::size_t>(part)]);
    drop(listButton_);
}

CBrnCtrlCharEditText* CVPLayerEditPerf::GetField(int row) const
{
    return row >= 0 && row < kRowCount ? fields_[static_cast<std::size_t>(row)] : nullptr;
}

CBrnCtrlCharEditText* CVPLayerEditPerf::GetGridField(int column, int part) const
{
    if (column < 0 || column >= kGridColumns || part < 0 || part >= kParts)
        return nullptr;
    return grid_[static_cast<std::size_t>(column)][static_cast<std::size_t>(part)];
}

CBrnCtrlSwitch* CVPLayerEditPerf::GetSpeaker(int part) const
{
    return part >= 0 && part < kParts ? speakers_[static_cast<std::size_t>(part)] : nullptr;
}

// --- Field rows --------------------------------------------------------------------------------

int CVPLayerEditPerf::RowOf(const CBrnControl* control) const
{
    for (int row = 0; row < kRowCount; ++row)
        if (control != nullptr && control == fields_[static_cast<std::size_t>(row)])
            return row;
    return -1;
}

int CVPLayerEditPerf::FieldValue(int row, int param) const
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    return r.mask != 0 ? (param >> r.shift) & r.mask : param;
}

void CVPLayerEditPerf::ShowField(int row, int value, bool dirty)
{
    CBrnCtrlCharEditText* field = GetField(row);
    if (field == nullptr)
        return;
    char text[kLcdTextSize];
    FormatField(kFields[static_cast<std::size_t>(row)], value, text, sizeof text);
    field->SetValue(value * kFields[static_cast<std::size_t>(row)].scale, dirty);
    field->SetText(text, dirty);
}

void CVPLayerEditPerf::ShowFieldFromInstrument(int row, bool dirty)
{
    const int held = ReadPartParam(currentPart_, kFields[static_cast<std::size_t>(row)].param);
    ShowField(row, FieldValue(row, held), dirty);
}

// Writes the row's setting for part (a bit field into its parameter's other
// bits), then shows what the instrument holds when part is the current part.
bool CVPLayerEditPerf::WriteRow(int row, int part, int value)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    int word = value;
    if (r.mask != 0) {
        const int old = ReadPartParam(part, r.param);
        word = ((old & 0xFFFF) & ~(r.mask << r.shift)) | ((value & r.mask) << r.shift);
    }
    const bool written = WritePartParam(part, r.param, word);
    if (part == currentPart_)
        ShowFieldFromInstrument(row, true);
    return written;
}

void CVPLayerEditPerf::DragRow(int row, int proposal)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    const int q = proposal / r.scale;
    if (IsZoneRow(row)) {
        zoneRedraw_ = currentPart_ + (r.learn == kLearnVelocity ? kParts : 0);
        lowEndGrabbed_ = r.lowEnd;
        SetZoneValue(q, row, true, true);
        PushOppositeEnd(q, r.partner, currentPart_, true);
        return;
    }
    switch (r.kind) {
    case Kind::Number:
    case Kind::Signed:
        if (q != ReadPartParam(currentPart_, r.param))
            WriteRow(row, currentPart_, q);
        break;
    case Kind::Bus: {
        const int bus = std::clamp(q, r.low, r.high);
        if (bus != ReadPartParam(currentPart_, r.param))
            WriteRow(row, currentPart_, bus);
        break;
    }
    default: break;  // the choices take presses, not drags
    }
}

void CVPLayerEditPerf::TypeRow(int row, const char* text)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    if (IsZoneRow(row)) {
        zoneRedraw_ = currentPart_ + (r.learn == kLearnVelocity ? kParts : 0);
        lowEndGrabbed_ = r.lowEnd;
        int value = r.kind == Kind::Note ? KeyFromText(text) : ValueFromText(text, r.low, r.high);
        value = std::clamp(value, r.low, r.high);
        WritePartParam(currentPart_, r.param, value);
        ShowFieldFromInstrument(row, true);
        PushOppositeEnd(value, r.partner, currentPart_, false);
        return;
    }
    switch (r.kind) {
    case Kind::Number:
    case Kind::Signed:
        SetPerfParamFromText(text, r.low, r.high, currentPart_, r.param, GetField(row), r.columns,
                             r.kind == Kind::Signed, r.scale);
        break;
    case Kind::Bus: WriteRow(row, currentPart_, ValueFromText(text, r.low, r.high)); break;
    default: break;
    }
}

// A press on a choice field: true when the press is used up.
bool CVPLayerEditPerf::PressRow(int row)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    CBrnCtrlCharEditText* field = GetField(row);
    if (field == nullptr)
        return false;
    const int shown = field->GetValue() / r.scale;
    if (r.kind == Kind::Cycle) {
        WriteRow(row, currentPart_, r.next[static_cast<std::size_t>(shown & 3)]);
        return true;
    }
    if (r.kind != Kind::Menu)
        return false;
    CBrnPopupMenu* menu = r.param == kScaleParam ? scaleMenu_ : rootKeyMenu_;
    if (menu == nullptr)
        return true;
    menu->CheckAll(false);
    menu->CheckItem(shown, true);
    const BrnRect& page = GetRect();
    const int answer = menu->Track(page.left + r.at.x, page.top + r.at.y, GetWindow());
    if (answer >= 0 && answer != shown)
        WriteRow(row, currentPart_, answer);
    return true;
}

// Sets the row's setting of part back to the stored performance's.
bool CVPLayerEditPerf::RevertRow(int row, int part)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    const int stored = ReadPartParam(part, r.param, true);
    const int edit = ReadPartParam(part, r.param);
    if (stored == edit || stored == kNothingHeld)
        return false;
    const bool written = r.mask != 0 ? WriteRow(row, part, FieldValue(row, stored)) : WriteRow(row, part, stored);
    if (IsZoneRow(row) && part == currentPart_)
        zoneRedraw_ = -1;
    return written;
}

// --- Drawing -------------------------------------------------------------------------------------

void CVPLayerEditPerf::UpdateValues()
{
    // The buttons' states first: the base draws them.
    UpdateModeButtons(true);
    CVPLayerEditBase::UpdateValues();
    CBrnOffscreenContext* context = GetOffscreen();
    if (context != nullptr) {
        const L::Rect previous = GridRow(previousPart_);
        context->EraseRect(previous.x, previous.y, previous.w, previous.h);
        const L::Rect current = GridRow(currentPart_);
        context->SetFillColor(kRowFill);
        context->FillRect(current.x, current.y, current.w, current.h);
    }
    ApplyRowFonts();
    for (CBrnCtrlCharEditText* field : grid_[kPartNumberCol])
        if (field != nullptr)
            field->Update(true, false);
    const int mask = ReadMuteMask();
    for (int part = 0; part < kParts; ++part) {
        ShowGridRow(part, false);
        if (CBrnCtrlSwitch* speaker = GetSpeaker(part))
            speaker->SetValue(SpeakerState(part, mask), false);
    }
    if (listButton_ != nullptr)
        listButton_->Update(true, false);
    for (CBrnCtrlSwitch* speaker : speakers_)
        if (speaker != nullptr)
            speaker->Update(true, false);
    for (int column = kBankCol; column < kGridColumns; ++column)
        for (CBrnCtrlCharEditText* field : grid_[static_cast<std::size_t>(column)])
            if (field != nullptr)
                field->Update(true, false);
    for (int row = 0; row < kRowCount; ++row) {
        ShowFieldFromInstrument(row, false);
        if (CBrnCtrlCharEditText* field = GetField(row))
            field->Update(true, false);
    }
    for (const Label& label : kLabels)
        DrawLcdText(label.row, label.column, label.text, static_cast<int>(std::strlen(label.text)),
                    L::kLcdChar0 + label.font);
    DrawLcdText(0, 0, kHeader, static_cast<int>(std::strlen(kHeader)), L::kLcdChar0 + 7);
    if (context != nullptr) {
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

// Every row's fields in the column's fonts: the current part's row in the
// second, on the row's fill. All rows, so two selections between redraws
// leave no row behind in the current fonts.
void CVPLayerEditPerf::ApplyRowFonts()
{
    for (int column = 0; column < kGridColumns; ++column) {
        const GridColumn& col = kGrid[static_cast<std::size_t>(column)];
        for (int part = 0; part < kParts; ++part) {
            CBrnCtrlCharEditText* field = GetGridField(column, part);
            if (field == nullptr)
                continue;
            const bool current = part == currentPart_;
            const CBrnBmp* font = GetBitmap(current ? col.currentFont : col.font);
            field->SetFont(font);
            field->SetEditFont(font);
            field->SetBackColor(current ? kRowFill : 0, false);
        }
    }
}

// Bank, patch number, name and edited mark of a part's row, from the instrument.
void CVPLayerEditPerf::ShowGridRow(int part, bool dirty)
{
    const int patch = ReadPartParam(part, kPatchParam);
    const int bank = ReadPartParam(part, kBankParam);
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
        WriteLocked([&](CVpHost& engine) { named = engine.GetPatchName(bank, patch, patchName, 0); });
        if (named)
            name->SetText(patchName, dirty);
    } else {
        number->SetValue(-kPatchScale, dirty);
        number->SetText(kNoPatchNumber, dirty);
        bankField->SetText(kNoPatchBank, dirty);
        name->SetText(kNoPatchName, dirty);
    }
    bool unchanged = true;
    WriteLocked([&](CVpHost& engine) { unchanged = engine.IsPatchEditUnchanged(part); });
    mark->SetText(unchanged ? " " : "*", dirty);
}

int CVPLayerEditPerf::SpeakerState(int part, int mask) const
{
    const int current = part == currentPart_ ? 1 : 0;
    if (!PartHasPatch(part))
        return kSpeakerNoPatch + current;
    return kSpeakerCurrent * current + (((mask >> part) & 1) == 0 ? kSpeakerSounding : kSpeakerMuted);
}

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

// --- The zone graphic --------------------------------------------------------------------------

void CVPLayerEditPerf::DrawZones(int target)
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr || target < -1 || target >= 2 * kParts)
        return;
    if (target == -1) {
        for (const L::Rect& area : {L::kZoneKeyArea, L::kZoneVelocityArea})
            context->EraseRect(area.x, area.y, area.w, area.h);
        for (int bar = 0; bar < 2 * kParts; ++bar)
            DrawBar(bar);
        return;
    }
    const L::Rect strip = ZoneStrip(target);
    context->EraseRect(strip.x, strip.y, strip.w, strip.h);
    DrawBar(target);
}

void CVPLayerEditPerf::DrawBar(int target)
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    const bool keys = target < kParts;
    const int part = target % kParts;
    const int low = std::clamp(ReadPartParam(part, keys ? kKeyLowParam : kVelocityLowParam), 0, 127);
    const int high = std::clamp(ReadPartParam(part, keys ? kKeyHighParam : kVelocityHighParam), 0, 127);
    if (high < low)
        return;
    const BarRect bar = ZoneBar(target, low, high);
    context->SetFillColor(part == currentPart_ ? kCurrentBarColour : kBarColour);
    context->FillRect(bar.x, bar.y, bar.w, bar.h);
}

void CVPLayerEditPerf::DragZone(float position, int target)
{
    if (target < 0 || target >= 2 * kParts)
        return;
    const bool keys = target < kParts;
    const int value = keys ? KeyAt(position) : VelocityAt(position);
    const int part = target % kParts;
    const int row = keys ? (lowEndGrabbed_ ? kKeyLowRow : kKeyHighRow)
                         : (lowEndGrabbed_ ? kVelocityLowRow : kVelocityHighRow);
    WriteRow(row, part, value);
    PushOppositeEnd(value, kFields[static_cast<std::size_t>(row)].partner, part, false);
}

// Shows value in a zone field (the current part's), written first when asked.
void CVPLayerEditPerf::SetZoneValue(int value, int row, bool write, bool skipIfEqual)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    if (skipIfEqual && ReadPartParam(currentPart_, r.param) == value)
        return;
    if (write)
        WriteRow(row, currentPart_, value);
    else
        ShowField(row, value, true);
}

// Carries the window's other end (row) along when value passed it.
void CVPLayerEditPerf::PushOppositeEnd(int value, int row, int part, bool skipIfEqual)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    const int other = ReadPartParam(part, r.param);
    if (skipIfEqual && other == value)
        return;
    if ((lowEndGrabbed_ && value <= other) || (!lowEndGrabbed_ && value >= other))
        return;
    WriteRow(row, part, value);
}

void CVPLayerEditPerf::ResetWindow(int target)
{
    const bool keys = target < kParts;
    const int part = target % kParts;
    if (part != currentPart_)
        SelectPart(part);
    WriteRow(keys ? kKeyLowRow : kVelocityLowRow, part, keys ? 0 : 1);
    WriteRow(keys ? kKeyHighRow : kVelocityHighRow, part, 127);
    zoneRedraw_ = target;
}

void CVPLayerEditPerf::RevertWindow(int target)
{
    const bool keys = target < kParts;
    const int part = target % kParts;
    RevertRow(keys ? kKeyLowRow : kVelocityLowRow, part);
    RevertRow(keys ? kKeyHighRow : kVelocityHighRow, part);
    zoneRedraw_ = target;
}

// --- Mouse on the page ----------------------------------------------------------------------

bool CVPLayerEditPerf::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    for (int part = 0; part < kParts; ++part)
        if (x >= 4 && x <= 198 && y >= 39 + 12 * part && y <= 50 + 12 * part && part != currentPart_) {
            SelectPart(part);
            SyncPatchList(255);
        }
    int target = -1;
    if (const int part = HitKeyBar(x, y, kBarPitch); part >= 0)
        target = part;
    else if (const int v = HitVelocityBar(x, y, kBarPitch); v >= 0)
        target = v + kParts;
    if (target < 0)
        return false;
    const int part = target % kParts;
    const bool keys = target < kParts;
    dragTarget_ = target;
    if (part != currentPart_) {
        SelectPart(part);
        SyncPatchList(255);
    }
    if ((modifiers & kCtrl) != 0) {
        RevertWindow(target);
        return false;
    }
    const int low = ReadPartParam(part, keys ? kKeyLowParam : kVelocityLowParam);
    const int high = ReadPartParam(part, keys ? kKeyHighParam : kVelocityHighParam);
    float position = 0.0f;
    if (keys) {
        lastDragX_ = x;
        position = keyDragPosition_[static_cast<std::size_t>(part)] = static_cast<float>(x);
        const int k = (x - L::kZoneKeyArea.x) * kKeyCount / L::kZoneKeyArea.w;
        lowEndGrabbed_ = 2 * k < low + high;
    } else {
        lastDragY_ = y;
        position = velocityDragPosition_[static_cast<std::size_t>(part)] = static_cast<float>(y);
        const int v = 127 - (y - L::kZoneVelocityArea.y) * 127 / L::kZoneVelocityArea.h;
        lowEndGrabbed_ = 2 * v < low + high;
    }
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->SetCapture(this, GetWindow());
    zoneRedraw_ = target;
    DragZone(position, target);
    return false;
}

bool CVPLayerEditPerf::OnMouseMove(CBrnMouse*, int x, int y, int modifiers)
{
    if (!IsCaptureOwner() || dragTarget_ < 0)
        return false;
    const int part = dragTarget_ % kParts;
    const float slow = (modifiers & kShift) != 0 ? 20.0f : 1.0f;
    float position = 0.0f;
    if (dragTarget_ < kParts) {
        position = keyDragPosition_[static_cast<std::size_t>(part)] += static_cast<float>(x - lastDragX_) / slow;
        lastDragX_ = x;
    } else {
        position = velocityDragPosition_[static_cast<std::size_t>(part)] += static_cast<float>(y - lastDragY_) / slow;
        lastDragY_ = y;
    }
    zoneRedraw_ = dragTarget_;
    DragZone(position, dragTarget_);
    return true;
}

bool CVPLayerEditPerf::OnLButtonUp(CBrnMouse* mouse, int, int, int)
{
    if (!IsCaptureOwner())
        return false;
    dragTarget_ = -2;
    if (CBrnMouse* m = mouse != nullptr ? mouse : CBrnMouse::Get())
        m->ReleaseCapture();
    return true;
}

bool CVPLayerEditPerf::OnCaptureReleased(CBrnMouse*)
{
    dragTarget_ = -2;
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
    int target = -1;
    if (const int part = HitKeyBar(x, y, kBarDoubleClickSpan); part >= 0)
        target = part;
    else if (const int v = HitVelocityBar(x, y, kBarDoubleClickSpan); v >= 0)
        target = v + kParts;
    if (target < 0)
        return false;
    if ((modifiers & kCtrl) != 0)
        RevertWindow(target);
    else
        ResetWindow(target);
    return true;
}

void CVPLayerEditPerf::RequestPatchPage()
{
    CancelTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, CVPEditorBase::kPageLastPatch);
}

// --- Controls -------------------------------------------------------------------------------------

bool CVPLayerEditPerf::GridCell(const CBrnControl* control, int* column, int* part) const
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

void CVPLayerEditPerf::OnValueChanged(CBrnControl* control, int value)
{
    if (control == nullptr)
        return;
    if (control == listButton_) {
        if (editor_ == nullptr)
            return;
        if ((value & 1) != 0) {
            editor_->requestedListKind = -1;
            return;
        }
        ListRequest request;
        request.client = this;
        request.kind = CVPLayerList::kPatch;
        request.bankCount = kBankCount;
        request.bank = std::clamp(ReadPartParam(currentPart_, kBankParam), 0, kBankCount - 1);
        request.itemCount = kPatchEntries;
        const int patch = ReadPartParam(currentPart_, kPatchParam);
        request.selectedItem = IsPatch(patch) ? patch + 1 : 0;
        request.buttonStates[0] = request.buttonStates[1] = CVPLayerList::kDisabled;
        request.buttonStates[2] = CVPLayerList::kUsable;
        editor_->RequestList(request);
        return;
    }
    if (const int row = RowOf(control); row >= 0) {
        DragRow(row, value);
        return;
    }
    int column = 0, part = 0;
    if (GridCell(control, &column, &part) && column == kPatchNumberCol) {
        DragPatchNumber(part, value);
        return;
    }
    CVPLayerEditBase::OnValueChanged(control, value);
}

void CVPLayerEditPerf::DragPatchNumber(int part, int value)
{
    // Truncation toward zero: -79..-40 no patch, -39..39 patch 0, up to 34.
    const int q = std::clamp(value / kPatchScale, -1, kLastPatch);
    if (q == ReadPartParam(currentPart_, kPatchParam))
        return;
    WritePartParam(currentPart_, kPatchParam, q);
    const int held = ReadPartParam(currentPart_, kPatchParam);
    UpdatePartRow(part, held);
    // The row shows the held patch; the field keeps the dragged value while it matches.
    if (CBrnCtrlCharEditText* field = GetGridField(kPatchNumberCol, part); field != nullptr && held == q)
        field->SetValue(value, true);
}

void CVPLayerEditPerf::TypePatchNumber(int part, const char* text)
{
    const long n = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    CBrnCtrlCharEditText* field = GetGridField(kPatchNumberCol, part);
    if (n < 0) {
        WritePartParam(currentPart_, kPatchParam, -1);
        if (field != nullptr) {
            field->SetValue(-kPatchScale, true);
            field->SetText(kNoPatchNumber, true);
        }
    } else {
        SetPerfParamFromText(text, 0, kLastPatch, currentPart_, kPatchParam, field, 2, false, kPatchScale);
    }
    UpdatePartRow(part, ReadPartParam(currentPart_, kPatchParam));
}

void CVPLayerEditPerf::OnTextEntered(CBrnControl* control, const char* text)
{
    if (const int row = RowOf(control); row >= 0) {
        TypeRow(row, text);
        return;
    }
    int column = 0, part = 0;
    if (GridCell(control, &column, &part) && column == kPatchNumberCol)
        TypePatchNumber(part, text);
}

bool CVPLayerEditPerf::OnLButtonDown(CBrnControl* control, int, int, int modifiers)
{
    if (control == nullptr)
        return false;
    if (control->GetId() == kSpeakerId) {
        PressSpeaker(control->GetUserIndex(), modifiers);
        return false;
    }
    const int row = RowOf(control);
    int column = 0, part = 0;
    const bool grid = GridCell(control, &column, &part);
    if (row < 0 && !grid)
        return false;
    if ((modifiers & kCtrl) != 0) {
        if (RevertControlValue(control, -1) && grid && (column == kBankCol || column == kPatchNumberCol))
            partChanged_ = true;
        return true;
    }
    if (row >= 0)
        return PressRow(row);
    if (column == kBankCol) {
        if (part != currentPart_) {
            SelectPart(part);
            SyncPatchList(255);
        } else {
            ShowBankMenu(part);
        }
        return true;
    }
    if (part != currentPart_) {
        SelectPart(part);
        SyncPatchList(255);
    }
    return false;
}

void CVPLayerEditPerf::ShowBankMenu(int part)
{
    CBrnCtrlCharEditText* number = GetGridField(kPatchNumberCol, part);
    CBrnCtrlCharEditText* bankField = GetGridField(kBankCol, part);
    CBrnPopupMenu* menu = GetBankMenu();
    if (number == nullptr || bankField == nullptr || menu == nullptr || !PartHasPatch(part))
        return;
    const int bank = ReadPartParam(part, kBankParam);
    menu->CheckAll(false);
    menu->CheckItem(BankMenuPosition(bank), true);
    const BrnRect& page = GetRect();
    const BrnRect& at = bankField->GetRect();
    const int answer = menu->TrackCommand(page.left + at.left, page.top + at.top, GetWindow());
    if (answer < 1 || answer - 1 == bank)
        return;
    WritePartParam(part, kBankParam, answer - 1);
    ShowGridRow(part, true);
    ResetEditState();
    SyncPatchList(255);
}

void CVPLayerEditPerf::PressSpeaker(int part, int modifiers)
{
    CBrnCtrlSwitch* pressed = GetSpeaker(part);
    if (pressed == nullptr || pressed->GetValue() < 0 || pressed->GetValue() > 3)
        return;
    if ((modifiers & kCtrl) != 0) {
        WriteMuteMask(ReadMuteMask() ^ (1 << part));
    } else {
        bool anyMuted = false;
        for (CBrnCtrlSwitch* speaker : speakers_)
            anyMuted = anyMuted || (speaker != nullptr && (speaker->GetValue() == 0 || speaker->GetValue() == 2));
        const bool muted = pressed->GetValue() == 0 || pressed->GetValue() == 2;
        WriteMuteMask(muted || !anyMuted ? ~(1 << part) & 0xFF : 0);
    }
    // The switches show the mask the instrument now holds.
    const int mask = ReadMuteMask();
    for (int p = 0; p < kParts; ++p)
        if (CBrnCtrlSwitch* speaker = GetSpeaker(p))
            speaker->SetValue(SpeakerState(p, mask), true);
}

bool CVPLayerEditPerf::OnLButtonDblClk(CBrnControl* control, int, int, int modifiers)
{
    if (control == nullptr)
        return false;
    const bool ctrl = (modifiers & kCtrl) != 0;
    if (const int row = RowOf(control); row >= 0) {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        CBrnCtrlCharEditText* field = GetField(row);
        if (IsZoneRow(row)) {
            if (!ctrl && field != nullptr) {
                keyLearn_ = r.learn == kLearnKey;
                velocityLearn_ = r.learn == kLearnVelocity;
                lowEndGrabbed_ = r.lowEnd;
                learnedNote_.store(0, std::memory_order_relaxed);
                learnArmed_.store(r.learn, std::memory_order_release);
                field->BeginEdit(nullptr);
            }
        } else if (r.kind == Kind::Cycle) {
            PressRow(row);
        } else if (r.kind != Kind::Menu && !ctrl && field != nullptr) {
            field->BeginEdit(nullptr);
        }
        return true;
    }
    int column = 0, part = 0;
    if (!GridCell(control, &column, &part))
        return false;
    if (column == kPatchNumberCol) {
        if (!ctrl)
            BeginTextEdit(GetGridField(column, part), false);
    } else if (column != kBankCol && PartHasPatch(part)) {
        RequestPatchPage();
    }
    return true;
}

void CVPLayerEditPerf::OnKeyFocusLost(CBrnControl* control)
{
    if (keyLearn_ || velocityLearn_)
        StopLearning();
    // What was typed and not entered (or learned and left with Escape) goes:
    // the field shows what the instrument holds again at once.
    if (const int row = RowOf(control); row >= 0) {
        ShowFieldFromInstrument(row, true);
        return;
    }
    int column = 0, part = 0;
    if (GridCell(control, &column, &part) && column == kPatchNumberCol)
        ShowGridRow(part, true);
}

void CVPLayerEditPerf::StopLearning()
{
    learnArmed_.store(kNoLearn, std::memory_order_release);
    keyLearn_ = velocityLearn_ = false;
    zoneRedraw_ = -1;
}

void CVPLayerEditPerf::CancelTextEdits()
{
    for (int column = 0; column < kGridColumns; ++column) {
        if (column == kEditedMarkCol)
            continue;
        for (CBrnCtrlCharEditText* field : grid_[static_cast<std::size_t>(column)])
            if (field != nullptr)
                field->EndEdit();
    }
    for (CBrnCtrlCharEditText* field : fields_)
        if (field != nullptr)
            field->EndEdit();
}

bool CVPLayerEditPerf::RevertControl(CBrnControl* control, int)
{
    if (const int row = RowOf(control); row >= 0) {
        const bool reverted = RevertRow(row, currentPart_);
        const int partner = kFields[static_cast<std::size_t>(row)].partner;
        if (partner >= 0) {
            RevertRow(partner, currentPart_);
            zoneRedraw_ = -1;
        }
        return reverted;
    }
    int column = 0, part = 0;
    if (!GridCell(control, &column, &part) || (column != kBankCol && column != kPatchNumberCol))
        return false;
    const int param = column == kBankCol ? kBankParam : kPatchParam;
    const int stored = ReadPartParam(part, param, true);
    bool reverted = false;
    if (stored != ReadPartParam(part, param) && stored != kNothingHeld)
        reverted = WritePartParam(part, param, stored);
    ShowGridRow(part, true);
    if (part != currentPart_) {
        previousPart_ = currentPart_;
        partChanged_ = true;
        currentPart_ = part;
        SetCurrentPart(part, false);
        ResetEditState();
        SyncPatchList(255);
    }
    return reverted;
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
    ShowGridRow(part, true);
    if (CBrnCtrlSwitch* speaker = GetSpeaker(part))
        speaker->SetValue(SpeakerState(part, ReadMuteMask()), true);
    if (!IsPatch(patch))
        zoneRedraw_ = -1;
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

void CVPLayerEditPerf::OnPatchChanged(int part, int, int, bool edited)
{
    if (CBrnCtrlCharEditText* mark = GetGridField(kEditedMarkCol, part))
        mark->SetText(edited ? "*" : " ", true);
}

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
        ShowField(row, pending.value, true);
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
            ShowGridRow(part, true);
            ResetEditState();
            SyncPatchList(255);
        }
    }
}

void CVPLayerEditPerf::OnMidiEvent(CBrnAudioPlugin*, int status, int data1, int data2, int, bool internalSource)
{
    // The audio thread only records; the tick shows it.
    if ((status & 0xF0) != 0x90 || data2 <= 0 || data2 > 127 || data1 < 0 || data1 > 127 || internalSource)
        return;
    if (learnArmed_.load(std::memory_order_acquire) == kNoLearn)
        return;
    learnedNote_.store(0x80000000u | static_cast<std::uint32_t>(data1) << 8 | static_cast<std::uint32_t>(data2),
                       std::memory_order_release);
}

void CVPLayerEditPerf::ApplyLearnedNote()
{
    const std::uint32_t note = learnedNote_.exchange(0, std::memory_order_acq_rel);
    if ((note & 0x80000000u) == 0)
        return;
    const int key = static_cast<int>((note >> 8) & 0x7F), velocity = static_cast<int>(note & 0x7F);
    if (keyLearn_) {
        zoneRedraw_ = currentPart_;
        SetZoneValue(key, lowEndGrabbed_ ? kKeyLowRow : kKeyHighRow, false, false);
    } else if (velocityLearn_) {
        zoneRedraw_ = currentPart_ + kParts;
        SetZoneValue(velocity, lowEndGrabbed_ ? kVelocityLowRow : kVelocityHighRow, false, false);
    }
}

void CVPLayerEditPerf::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditBase::OnTimer(elapsedMs);
    if (partChanged_) {
        partChanged_ = false;
        Redraw(true);
    }
    ApplyPendingChanges();
    ApplyLearnedNote();
    const int ms = static_cast<int>(elapsedMs);
    if (listButton_ != nullptr)
        listButton_->OnTick(ms);
    for (CBrnCtrlSwitch* speaker : speakers_)
        if (speaker != nullptr)
            speaker->OnTick(ms);
    for (const auto& column : grid_)
        for (CBrnCtrlCharEditText* field : column)
            if (field != nullptr)
                field->OnTick(ms);
    for (CBrnCtrlCharEditText* field : fields_)
        if (field != nullptr)
            field->OnTick(ms);
    if (zoneRedraw_ != -2) {
        const int target = zoneRedraw_;
        zoneRedraw_ = -2;
        DrawZones(target);
        const L::Rect keys = L::kZoneKeyArea, velocities = L::kZoneVelocityArea;
        if (target == -1 || (target >= 0 && target < kParts))
            InvalidateArea(keys.x, keys.y, keys.w, keys.h);
        if (target == -1 || (target >= kParts && target < 2 * kParts))
            InvalidateArea(velocities.x, velocities.y, velocities.w, velocities.h);
    }
}

void CVPLayerEditPerf::ApplyProgramChanged(int program)
{
    CVPLayerEditBase::ApplyProgramChanged(program);
    SyncPatchList(255);
}

// --- The patch list ------------------------------------------------------------------------------

CVPLayerList* CVPLayerEditPerf::OpenPatchList() const
{
    if (editor_ == nullptr || editor_->GetListKind() != CVPLayerList::kPatch)
        return nullptr;
    return dynamic_cast<CVPLayerList*>(editor_->GetList());
}

void CVPLayerEditPerf::SyncPatchList(int entry)
{
    CVPLayerList* list = OpenPatchList();
    if (list == nullptr)
        return;
    const int bank = ReadPartParam(currentPart_, kBankParam);
    const int patch = ReadPartParam(currentPart_, kPatchParam);
    if (entry == 255)
        entry = IsPatch(patch) ? patch : -1;
    list->SelectBank(bank);
    list->SelectItem(entry + 1);
    const int state = entry == patch ? CVPLayerList::kDisabled : CVPLayerList::kUsable;
    list->SetButtonState(0, state);
    list->SetButtonState(1, state);
}

void CVPLayerEditPerf::FillItems(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    list->SetItemCount(kPatchEntries);
    list->SetItemText(0, kListNoPatch);
    char name[16] = {};
    char text[CVPLayerList::kEntrySize];
    for (int patch = 0; patch <= kLastPatch; ++patch) {
        bool named = false;
        WriteLocked([&](CVpHost& engine) { named = engine.GetPatchName(bank, patch, name, 0); });
        std::snprintf(text, sizeof text, "%03d:%.15s", patch, named ? name : "");
        list->SetItemText(patch + 1, text);
    }
}

void CVPLayerEditPerf::OnBankSelected(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    const int partBank = ReadPartParam(currentPart_, kBankParam);
    const int patch = ReadPartParam(currentPart_, kPatchParam);
    list->SelectBank(bank);
    list->SelectItem(bank == partBank ? (IsPatch(patch) ? patch + 1 : 0) : -1);
    if (list == OpenPatchList()) {
        list->SetButtonState(0, CVPLayerList::kDisabled);
        list->SetButtonState(1, CVPLayerList::kDisabled);
    }
    if (bank != partBank)
        list->Redraw(false);
}

void CVPLayerEditPerf::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (list == nullptr)
        return;
    list->SelectItem(entry);
    if (list == OpenPatchList()) {
        const bool same = bank == ReadPartParam(currentPart_, kBankParam) &&
                          entry - 1 == ReadPartParam(currentPart_, kPatchParam);
        list->SetButtonState(0, same ? CVPLayerList::kDisabled : CVPLayerList::kUsable);
        list->SetButtonState(1, same ? CVPLayerList::kDisabled : CVPLayerList::kUsable);
    }
    if (entry >= 1 && entry <= kLastPatch + 1)
        StartAudition(bank, entry - 1);
}

void CVPLayerEditPerf::OnItemReleased(CVPLayerList*, int, int)
{
    StopAudition();
}

void CVPLayerEditPerf::StartAudition(int bank, int patch)
{
    if (EngineLock() == nullptr)
        return;
    // One audition at a time: a new start ends the one before.
    if (auditioning_)
        StopAudition();
    EnableLiveUpdates(false);
    WriteLocked([&](CVpHost& engine) { engine.AuditionPatch(bank, patch, kAuditionKey, kAuditionVelocity); });
    auditioning_ = true;
}

// The list's release sends it even when nothing was started (entry 0), which
// leaves the performance restored either way.
void CVPLayerEditPerf::StopAudition()
{
    auditioning_ = false;
    EnableLiveUpdates(true);
    WriteLocked([](CVpHost& engine) { engine.AuditionPatch(0, 0, kAuditionKey, 0); });
}

void CVPLayerEditPerf::OnListButton(CVPLayerList*, int button, int bank, int entry)
{
    if (button < 0 || button > 2)
        return;
    if (button <= 1) {
        WritePartParam(currentPart_, kBankParam, bank);
        WritePartParam(currentPart_, kPatchParam, ClampValue(entry - 1, -1, kLastPatch));
        Redraw(false);
    }
    if (button >= 1 && editor_ != nullptr)
        editor_->requestedListKind = -1;
}

void CVPLayerEditPerf::OnListCancelled(CVPLayerList*)
{
    if (editor_ != nullptr)
        editor_->requestedListKind = -1;
}

void CVPLayerEditPerf::OnListOpened(CVPLayerList*)
{
    if (listButton_ != nullptr)
        listButton_->SetValue(1, true);
}

void CVPLayerEditPerf::OnListClosed(CVPLayerList*)
{
    if (listButton_ != nullptr)
        listButton_->SetValue(0, true);
}
