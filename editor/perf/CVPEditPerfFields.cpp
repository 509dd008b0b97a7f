#include "CVPEditPerfFields.h"

#include "CVPLayerEditPerf.h"
#include "PerfEditFormat.h"
#include "PerfEditParams.h"
#include "PerfEditTexts.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPopupMenu.h"

#include <algorithm>
#include <new>

using namespace perfedit;
using L = CVPPanelLayout;

CVPEditPerfFields::CVPEditPerfFields(CVPLayerEditPerf& page) : page_(page) {}

// --- Controls -----------------------------------------------------------------------------------

bool CVPEditPerfFields::Create()
{
    for (int row = 0; row < kRowCount; ++row) {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        CBrnCtrlCharEditText*& field = fields_[static_cast<std::size_t>(row)];
        field = new (std::nothrow) CBrnCtrlCharEditText();
        if (field == nullptr)
            return false;
        BrnCharEditParam param;
        param.x = r.at.x;
        param.y = r.at.y;
        param.bitmap = page_.GetBitmap(L::kLcdChar0WG);
        param.editFont = page_.GetBitmap(L::kLcdChar0Invert);
        param.lines = 1;
        param.columns = r.columns;
        param.min = r.min;
        param.max = r.max;
        param.step = r.step;
        if (!field->Create(&param, r.id, r.index))
            return false;
        page_.AddPageControl(field);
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

void CVPEditPerfFields::Destroy()
{
    for (CBrnPopupMenu** menu : {&rootKeyMenu_, &scaleMenu_}) {
        if (*menu == nullptr)
            continue;
        (*menu)->Destroy();
        delete *menu;
        *menu = nullptr;
    }
    for (int row = kRowCount - 1; row >= 0; --row)
        page_.DropControl(fields_[static_cast<std::size_t>(row)]);
}

void CVPEditPerfFields::Tick(int ms)
{
    for (CBrnCtrlCharEditText* field : fields_)
        if (field != nullptr)
            field->OnTick(ms);
}

void CVPEditPerfFields::EndEdits()
{
    for (CBrnCtrlCharEditText* field : fields_)
        if (field != nullptr)
            field->EndEdit();
}

CBrnCtrlCharEditText* CVPEditPerfFields::GetField(int row) const
{
    return row >= 0 && row < kRowCount ? fields_[static_cast<std::size_t>(row)] : nullptr;
}

// --- Field rows --------------------------------------------------------------------------------

int CVPEditPerfFields::RowOf(const CBrnControl* control) const
{
    for (int row = 0; row < kRowCount; ++row)
        if (control != nullptr && control == fields_[static_cast<std::size_t>(row)])
            return row;
    return -1;
}

int CVPEditPerfFields::FieldValue(int row, int param) const
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    return r.mask != 0 ? (param >> r.shift) & r.mask : param;
}

void CVPEditPerfFields::ShowField(int row, int value, bool dirty)
{
    CBrnCtrlCharEditText* field = GetField(row);
    if (field == nullptr)
        return;
    char text[kLcdTextSize];
    FormatField(kFields[static_cast<std::size_t>(row)], value, text, sizeof text);
    field->SetValue(value * kFields[static_cast<std::size_t>(row)].scale, dirty);
    field->SetText(text, dirty);
}

void CVPEditPerfFields::ShowFieldFromInstrument(int row, bool dirty)
{
    const int held = page_.ReadPartParam(page_.currentPart_, kFields[static_cast<std::size_t>(row)].param);
    ShowField(row, FieldValue(row, held), dirty);
}

void CVPEditPerfFields::ShowAll()
{
    for (int row = 0; row < kRowCount; ++row) {
        ShowFieldFromInstrument(row, false);
        if (CBrnCtrlCharEditText* field = GetField(row))
            field->Update(true, false);
    }
}

// Writes the row's setting for part (a bit field into its parameter's other
// bits), then shows what the instrument holds when part is the current part.
bool CVPEditPerfFields::WriteRow(int row, int part, int value)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    int word = value;
    if (r.mask != 0) {
        const int old = page_.ReadPartParam(part, r.param);
        word = ((old & 0xFFFF) & ~(r.mask << r.shift)) | ((value & r.mask) << r.shift);
    }
    const bool written = page_.WritePartParam(part, r.param, word);
    if (part == page_.currentPart_)
        ShowFieldFromInstrument(row, true);
    return written;
}

void CVPEditPerfFields::DragRow(int row, int proposal)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    const int q = proposal / r.scale;
    if (IsZoneRow(row)) {
        page_.zones_.RequestRedraw(page_.currentPart_ + (r.learn == kLearnVelocity ? kParts : 0));
        lowEndGrabbed_ = r.lowEnd;
        SetZoneValue(q, row, true, true);
        PushOppositeEnd(q, r.partner, page_.currentPart_, true);
        return;
    }
    switch (r.kind) {
    case Kind::Number:
    case Kind::Signed:
        if (q != page_.ReadPartParam(page_.currentPart_, r.param))
            WriteRow(row, page_.currentPart_, q);
        break;
    case Kind::Bus: {
        const int bus = std::clamp(q, r.low, r.high);
        if (bus != page_.ReadPartParam(page_.currentPart_, r.param))
            WriteRow(row, page_.currentPart_, bus);
        break;
    }
    default: break;  // the choices take presses, not drags
    }
}

void CVPEditPerfFields::TypeRow(int row, const char* text)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    if (IsZoneRow(row)) {
        page_.zones_.RequestRedraw(page_.currentPart_ + (r.learn == kLearnVelocity ? kParts : 0));
        lowEndGrabbed_ = r.lowEnd;
        int value = r.kind == Kind::Note ? KeyFromText(text) : page_.ValueFromText(text, r.low, r.high);
        value = std::clamp(value, r.low, r.high);
        page_.WritePartParam(page_.currentPart_, r.param, value);
        ShowFieldFromInstrument(row, true);
        PushOppositeEnd(value, r.partner, page_.currentPart_, false);
        return;
    }
    switch (r.kind) {
    case Kind::Number:
    case Kind::Signed:
        page_.SetPerfParamFromText(text, r.low, r.high, page_.currentPart_, r.param, GetField(row), r.columns,
                                   r.kind == Kind::Signed, r.scale);
        break;
    case Kind::Bus: WriteRow(row, page_.currentPart_, page_.ValueFromText(text, r.low, r.high)); break;
    default: break;
    }
}

// A press on a choice field: true when the press is used up.
bool CVPEditPerfFields::PressRow(int row)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    CBrnCtrlCharEditText* field = GetField(row);
    if (field == nullptr)
        return false;
    const int shown = field->GetValue() / r.scale;
    if (r.kind == Kind::Cycle) {
        WriteRow(row, page_.currentPart_, r.next[static_cast<std::size_t>(shown & 3)]);
        return true;
    }
    if (r.kind != Kind::Menu)
        return false;
    CBrnPopupMenu* menu = r.param == kScaleParam ? scaleMenu_ : rootKeyMenu_;
    if (menu == nullptr)
        return true;
    menu->CheckAll(false);
    menu->CheckItem(shown, true);
    const BrnRect& page = page_.GetRect();
    const int answer = menu->Track(page.left + r.at.x, page.top + r.at.y, page_.GetWindow());
    if (answer >= 0 && answer != shown)
        WriteRow(row, page_.currentPart_, answer);
    return true;
}

// Sets the row's setting of part back to the stored performance's.
bool CVPEditPerfFields::RevertRow(int row, int part)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    const int stored = page_.ReadPartParam(part, r.param, true);
    const int edit = page_.ReadPartParam(part, r.param);
    if (stored == edit || stored == kNothingHeld)
        return false;
    const bool written = r.mask != 0 ? WriteRow(row, part, FieldValue(row, stored)) : WriteRow(row, part, stored);
    if (IsZoneRow(row) && part == page_.currentPart_)
        page_.zones_.RequestRedraw(-1);
    return written;
}

// A double click types into a field (a zone field then also takes played
// notes) or steps a choice once more.
bool CVPEditPerfFields::OnFieldDblClk(int row, bool ctrl)
{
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

// --- Windows -------------------------------------------------------------------------------------

// Shows value in a zone field (the current part's), written first when asked.
void CVPEditPerfFields::SetZoneValue(int value, int row, bool write, bool skipIfEqual)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    if (skipIfEqual && page_.ReadPartParam(page_.currentPart_, r.param) == value)
        return;
    if (write)
        WriteRow(row, page_.currentPart_, value);
    else
        ShowField(row, value, true);
}

// Carries the window's other end (row) along when value passed it.
void CVPEditPerfFields::PushOppositeEnd(int value, int row, int part, bool skipIfEqual)
{
    const FieldRow& r = kFields[static_cast<std::size_t>(row)];
    const int other = page_.ReadPartParam(part, r.param);
    if (skipIfEqual && other == value)
        return;
    if ((lowEndGrabbed_ && value <= other) || (!lowEndGrabbed_ && value >= other))
        return;
    WriteRow(row, part, value);
}

// --- Played notes ----------------------------------------------------------------------------------

void CVPEditPerfFields::RecordNote(int status, int data1, int data2, bool internalSource)
{
    // The audio thread only records; the tick shows it.
    if ((status & 0xF0) != 0x90 || data2 <= 0 || data2 > 127 || data1 < 0 || data1 > 127 || internalSource)
        return;
    if (learnArmed_.load(std::memory_order_acquire) == kNoLearn)
        return;
    learnedNote_.store(0x80000000u | static_cast<std::uint32_t>(data1) << 8 | static_cast<std::uint32_t>(data2),
                       std::memory_order_release);
}

void CVPEditPerfFields::ApplyLearnedNote()
{
    const std::uint32_t note = learnedNote_.exchange(0, std::memory_order_acq_rel);
    if ((note & 0x80000000u) == 0)
        return;
    const int key = static_cast<int>((note >> 8) & 0x7F), velocity = static_cast<int>(note & 0x7F);
    if (keyLearn_) {
        page_.zones_.RequestRedraw(page_.currentPart_);
        SetZoneValue(key, lowEndGrabbed_ ? kKeyLowRow : kKeyHighRow, false, false);
    } else if (velocityLearn_) {
        page_.zones_.RequestRedraw(page_.currentPart_ + kParts);
        SetZoneValue(velocity, lowEndGrabbed_ ? kVelocityLowRow : kVelocityHighRow, false, false);
    }
}

void CVPEditPerfFields::StopLearning()
{
    learnArmed_.store(kNoLearn, std::memory_order_release);
    keyLearn_ = velocityLearn_ = false;
    page_.zones_.RequestRedraw(-1);
}
