#include "CVPLayerEditWaveSeq.h"

#include "CVPEditorBase.h"
#include "CVPLayerList.h"
#include "CVPPanelLayout.h"
#include "LcdText.h"
#include "ListRequest.h"
#include "ValueFieldRow.h"
#include "WaveBankCounts.h"
#include "WaveSeqColumns.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

namespace col = waveseqcolumns;
using L = CVPPanelLayout;

constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kLcdChar1 = L::kLcdChar0 + 1;
constexpr int kLcdChar7 = L::kLcdChar0 + 7;
constexpr std::uint32_t kFieldColour = 0xFFFF0077u;

// Step parameters.
enum StepParam : int { kStepBank = 0, kStepWave = 1, kStepCoarse = 2, kStepFine = 3, kStepDuration = 4,
                       kStepXFade = 5, kStepLevel = 6 };
// Sequence (header) parameters.
enum SeqParam : int { kLoopStart = 0, kLoopEnd = 1, kLoopDir = 2, kRepeats = 3, kStartStep = 4, kModSource = 5,
                      kModAmount = 6, kHidden = 7 };
// Sequence field indexes.
enum SeqField : int { kFieldModSource = 0, kFieldLoopDir = 1, kFieldModAmount = 2, kFieldHidden = 3,
                      kFieldStartStep = 4, kFieldStart = 5, kFieldEnd = 6, kFieldRepeats = 7, kFieldSnap = 8 };
constexpr int kGate = 500;
constexpr int kOscBankParam = 2, kOscNumberParam = 3;

struct FieldPlace {
    std::int32_t id;
    int x, y, columns;
    int min, max, step;  // control range and drag step
    int font, editFont;
};
// The row columns: step number, bank, wave number, wave name, duration,
// crossfade, level, coarse, fine (y of row 0; rows are 12 pixels apart).
constexpr std::array<FieldPlace, CVPLayerEditWaveSeq::kStepColumns> kRowColumns = {{
    {.id = col::kStepNo, .x = 28, .y = 64, .columns = 3, .min = 10, .max = 2569, .step = 10, .font = L::kLcdChar0,
     .editFont = kLcdChar7},
    {.id = col::kBank, .x = 52, .y = 64, .columns = 5, .min = 0, .max = 200, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kWaveNo, .x = 88, .y = 64, .columns = 3, .min = 384, .max = 6191, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kWaveName, .x = 112, .y = 64, .columns = 10, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kDuration, .x = 208, .y = 64, .columns = 4, .min = 20, .max = 10019, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kXFade, .x = 244, .y = 64, .columns = 3, .min = 0, .max = 19979, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kLevel, .x = 274, .y = 64, .columns = 2, .min = 0, .max = 1999, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSemi, .x = 298, .y = 64, .columns = 3, .min = -999, .max = 999, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kFine, .x = 328, .y = 64, .columns = 3, .min = -1999, .max = 1999, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert}}};
constexpr std::array<FieldPlace, CVPLayerEditWaveSeq::kHeaderFields> kHeaderPlaces = {{
    {.id = col::kHeader, .x = 10, .y = 35, .columns = 5, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kHeader, .x = 46, .y = 35, .columns = 3, .min = 0, .max = 1279, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kHeader, .x = 76, .y = 35, .columns = 7, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kHeader, .x = 70, .y = 35, .columns = 1, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0,
     .editFont = kLcdChar7},
    {.id = col::kHeader, .x = 118, .y = 35, .columns = 1, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0,
     .editFont = kLcdChar7}}};
constexpr std::array<FieldPlace, CVPLayerEditWaveSeq::kSeqFields> kSeqPlaces = {{
    {.id = col::kSeq, .x = 388, .y = 92, .columns = 15, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 32, .columns = 5, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 104, .columns = 5, .min = -2559, .max = 2559, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 208, .y = 51, .columns = 3, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 20, .columns = 5, .min = 20, .max = 5119, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 44, .columns = 5, .min = 20, .max = 5119, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 56, .columns = 5, .min = 20, .max = 5119, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 68, .columns = 5, .min = 0, .max = 2559, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 208, .y = 35, .columns = 5, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert}}};

constexpr std::array<const char*, CVPLayerEditWaveSeq::kSnapCount> kSnapNames = {
    " --- ", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/2T", "1/4T", "1/8T", "1/16T", "1/32T",
    "1/2D", "1/4D", "1/8D", "1/16D"};
constexpr std::array<int, CVPLayerEditWaveSeq::kSnapCount> kSnapGrid = {0, 96, 48, 24, 12, 6, 3, 32,
                                                                         16, 8, 4, 2, 72, 36, 18, 9};
constexpr std::array<const char*, 8> kStepBankItems = {"ROM  ", "     ", "CARD1", "CARD2", "CARD3",
                                                       "CARD4", "CARD5", "CARD6"};

struct Label {
    const char* text;
    int row, column, font, offset;
};
constexpr std::array<Label, 10> kLabels = {{
    {"Bank  No  WaveName", 0, 1, kLcdChar7, -6},
    {"   Step Bank  No  WaveName        Dur XFade Lev Semi Fine", 2, 0, kLcdChar7, -1},
    {"Snap:", 0, 34, kLcdChar1, -6},
    {"Start Step:", 0, 62, kLcdChar1, -9},
    {"Loop Dir:", 1, 62, kLcdChar1, -9},
    {"Start:", 2, 62, kLcdChar1, -9},
    {"End:", 3, 62, kLcdChar1, -9},
    {"Repeats:", 4, 62, kLcdChar1, -9},
    {"Mod Source:", 5, 62, kLcdChar1, -9},
    {"Mod Amount:", 7, 62, kLcdChar1, -9}}};

// The column slot of a row field id (0..8), -1 for other ids.
int RowColumnOf(std::int32_t id)
{
    for (int c = 0; c < CVPLayerEditWaveSeq::kStepColumns; ++c)
        if (kRowColumns[c].id == id)
            return c;
    return -1;
}

// The step parameter a row field edits: the column table's, and the bank
// (which has no column slot) parameter 0; -1 for step number and wave name.
int StepParamOf(std::int32_t id)
{
    return id == col::kBank ? kStepBank : col::Param(id, 0);
}

bool IsStepValueField(std::int32_t id)
{
    return id == col::kSemi || id == col::kDuration || id == col::kFine || id == col::kLevel || id == col::kWaveNo ||
           id == col::kXFade;
}

void Blanks(char* text, int n)
{
    std::memset(text, ' ', static_cast<std::size_t>(n));
    text[n] = '\0';
}

const char* LoopDirName(int value) { return value == 0 ? "  FOR" : value == 1 ? "  B/F" : "err"; }

void BankText(int code, char (&text)[kLcdTextSize])
{
    if (code >= wavebanks::kFirstCardCode && code <= wavebanks::kLastCardCode)
        std::snprintf(text, sizeof text, "CARD%d", code - wavebanks::kRomCode);
    else
        std::snprintf(text, sizeof text, "ROM  ");
}

bool MakeMenu(CBrnPopupMenu** menu, const char* const* items, int count, int separatorAt)
{
    *menu = new (std::nothrow) CBrnPopupMenu();
    if (*menu == nullptr || !(*menu)->Create())
        return false;
    for (int i = 0; i < count; ++i) {
        if (i == separatorAt)
            (*menu)->InsertItem(i, 0, items[i], CBrnPopupMenu::kSeparator);
        else
            (*menu)->InsertItem(i, i + 1, items[i], 0);
    }
    (*menu)->EnableAll(true);
    return true;
}

void DropMenu(CBrnPopupMenu** menu)
{
    if (*menu == nullptr)
        return;
    (*menu)->Destroy();
    delete *menu;
    *menu = nullptr;
}

template <typename Control>
void DropControl(CBrnWindowLayer* layer, Control** control)
{
    if (*control == nullptr)
        return;
    layer->RemoveControl(*control);
    (*control)->Destroy();
    delete *control;
    *control = nullptr;
}

}  // namespace

CVPLayerEditWaveSeq::CVPLayerEditWaveSeq() = default;

CVPLayerEditWaveSeq::~CVPLayerEditWaveSeq()
{
    DestroyControls();
}

// --- Lifecycle --------------------------------------------------------------------------------

bool CVPLayerEditWaveSeq::OnCreate()
{
    if (!CVPLayerEditBase::OnCreate())
        return false;
    built_ = true;
    if (!CreateControls())
        return false;
    firstStep_ = GetFirstVisibleStep();
    if (editor_ != nullptr) {
        graphScroll_ = editor_->graphScroll;
        zoom_ = editor_->graphZoom;
    }
    LoadGraphScale();
    GetPartPatch(&patchBank_, &patchNo_);
    return true;
}

bool CVPLayerEditWaveSeq::CreateControls()
{
    for (int r = 0; r < kRows; ++r) {
        auto* sw = new (std::nothrow) CBrnCtrlSwitch();
        if (sw == nullptr)
            return false;
        switches_[r] = sw;
        BrnSwitchParam p;
        const L::Point at = L::WaveSeqSpeaker(r);
        p.x = at.x;
        p.y = at.y;
        p.bitmap = GetBitmap(L::kButtonSpeaker);
        p.states = 6;
        if (!sw->Create(&p, col::kSwitch, r) || !AddControl(sw, false))
            return false;
        sw->Hide(false);
        sw->SetListener(this);
    }
    auto make = [this](Field* field, const FieldPlace& s, int index, int yOffset) {
        ValueFieldRow row{s.x, s.y, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 1, s.columns, s.min, s.max, s.step,
                          nullptr, kFieldColour, 0};
        return CreateValueField(field, row, GetBitmap(s.font), GetBitmap(s.editFont), s.id, index, this, this,
                                yOffset);
    };
    for (int i = 0; i < kHeaderFields; ++i)
        if (!make(&header_[i], kHeaderPlaces[i], i, 0))
            return false;
    for (int c = 0; c < kStepColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (!make(&columns_[c][r], kRowColumns[c], r, 12 * r))
                return false;
    for (int i = 0; i < kSeqFields; ++i)
        if (!make(&seq_[i], kSeqPlaces[i], i, 0))
            return false;
    seq_[kFieldHidden].Hide(false);

    const int count = GetStepCount();
    const int shown = count < 0 ? 4 : count;
    for (int b = 0; b < 2; ++b) {
        auto* bar = new (std::nothrow) CBrnCtrlScrollBar();
        if (bar == nullptr)
            return false;
        scrollBars_[b] = bar;
        const L::ScrollBarPlace& place = L::kWaveSeqScrollBars[b];
        BrnScrollBarParam p;
        p.x = place.bar.x;
        p.y = place.bar.y;
        p.width = place.bar.w;
        p.height = place.bar.h;
        p.bitmap = GetBitmap(place.vertical ? L::kSBarButtonVert : L::kSBarButtonHorz);
        p.background = GetBitmap(L::kVpBack);
        p.backgroundX = place.background.x;
        p.backgroundY = place.background.y;
        p.vertical = place.vertical ? 1 : 0;
        p.minimum = 0;
        p.maximum = b == 0 ? std::max(shown - 4, 0) : 475;
        p.pageSize = b == 0 ? (shown <= 4 ? shown : 4) : 475;
        p.lineStep = 1;
        p.pageStep = b == 0 && shown <= 4 ? 0 : 3;
        p.trackColor = kFrameColour;
        p.secondColor = kFrameColour;
        if (!bar->Create(&p, col::kScroll, b) || !AddControl(bar, false))
            return false;
        bar->Show(false);
        bar->SetListener(this);
    }
    const std::array<L::Placed, 4> places = {L::kWaveSeqZoomIn, L::kWaveSeqZoomOut, L::kWaveSeqList, L::kWaveSeqSolo};
    for (int b = 0; b < 4; ++b) {
        auto* button = new (std::nothrow) CBrnCtrlButton();
        if (button == nullptr)
            return false;
        buttons_[b] = button;
        BrnButtonParam p;
        p.x = places[b].at.x;
        p.y = places[b].at.y;
        if (b < 2)
            p.width = p.height = 12;
        p.bitmap = GetBitmap(places[b].bitmap);
        // Normal, lit and disabled: the zoom buttons light at their limit and
        // are disabled without steps.
        p.states = L::Bitmaps()[static_cast<std::size_t>(places[b].bitmap)].states;
        if (!button->Create(&p, col::kButton, b) || !AddControl(button, false))
            return false;
        button->Show(false);
        button->SetListener(this);
    }
    const char* stepItems[] = {"INSERT", "DELETE"};
    const char* loopItems[] = {"FOR", "B/F"};
    return MakeMenu(&bankMenu_, kStepBankItems.data(), 8, 1) && MakeMenu(&stepMenu_, stepItems, 2, -1) &&
           MakeMenu(&loopDirMenu_, loopItems, 2, -1) && MakeMenu(&snapMenu_, kSnapNames.data(), kSnapCount, -1);
}

void CVPLayerEditWaveSeq::DestroyControls()
{
    DropMenu(&bankMenu_);
    DropMenu(&snapMenu_);
    DropMenu(&loopDirMenu_);
    DropMenu(&stepMenu_);
    for (auto*& b : buttons_)
        DropControl(this, &b);
    for (auto*& s : scrollBars_)
        DropControl(this, &s);
    auto drop = [this](Field& f) {
        RemoveControl(&f);
        f.Destroy();
    };
    for (auto& f : seq_)
        drop(f);
    for (int c = kStepColumns - 1; c >= 0; --c)
        for (auto& f : columns_[c])
            drop(f);
    for (auto& f : header_)
        drop(f);
    for (auto*& s : switches_)
        DropControl(this, &s);
}

bool CVPLayerEditWaveSeq::OnDestroy()
{
    // A step or list audition never outlives the page.
    if (auditioning_ || listAuditioning_) {
        auditioning_ = false;
        listAuditioning_ = false;
        StopAudition();
    }
    EndAllTextEdits();
    DestroyControls();
    built_ = false;
    return CVPLayerEditBase::OnDestroy();
}

// --- Instrument access ------------------------------------------------------------------------

void CVPLayerEditWaveSeq::GetCurrentSeq(int* bank, int* number) const
{
    if (auditioning_) {
        *bank = savedSeqBank_;
        *number = savedSeqNo_;
        return;
    }
    *bank = *number = 0xFFFF;
    if (core_ == nullptr || engine_ == nullptr)
        return;
    CBrnLockGuard guard(core_->EngineLock());
    int patchBank = -1, patchNo = -1;
    const_cast<CVPLayerEditWaveSeq*>(this)->GetPartPatch(&patchBank, &patchNo);
    *bank = engine_->GetWaveParam(patchBank, patchNo, GetCurrentOsc(), kOscBankParam);
    *number = engine_->GetWaveParam(patchBank, patchNo, GetCurrentOsc(), kOscNumberParam);
}

int CVPLayerEditWaveSeq::GetStepCount() const
{
    if (auditioning_)
        return savedStepCount_;
    int count = -1;
    ReadLocked([&](const CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        if (bank < 0 || bank > 17 || number < 0 || number > 31)
            return;
        // Steps exist at every position below the count: search for the first missing one.
        int lo = 0, hi = kMaxSteps + 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (engine.GetWaveSeqStepParam(bank, number, mid, kStepBank) != kNone)
                lo = mid + 1;
            else
                hi = mid;
        }
        count = lo;
    });
    return count;
}

int CVPLayerEditWaveSeq::GetStepParam(int step, int param, bool stored) const
{
    int value = kNone;
    if (step < 0)
        return value;
    ReadLocked([&](const CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        value = engine.GetWaveSeqStepParam(bank, number, step, param, stored);
    });
    return value;
}

int CVPLayerEditWaveSeq::GetSeqParam(int param, bool stored) const
{
    int value = kNone;
    ReadLocked([&](const CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        value = engine.GetWaveSeqParam(bank, number, param, stored);
    });
    return value;
}

int CVPLayerEditWaveSeq::HighlightedStep() const
{
    int step = -1;
    ReadLocked([&](const CVpHost& engine) { step = engine.GetSelectedWaveSeqStep(); });
    return step;
}

bool CVPLayerEditWaveSeq::WriteStep(int step, int param, int value)
{
    bool written = false;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        written = engine.SetWaveSeqStepParam(bank, number, step, param, value);
    });
    return written;
}

int CVPLayerEditWaveSeq::WriteSteps(int param, const int* steps, const int* values, int count, bool stopAtRefusal,
                                    bool* written)
{
    std::array<CVpHost::WaveSeqStepWrite, kMaxSteps + 1> writes;
    count = std::clamp(count, 0, static_cast<int>(writes.size()));
    for (int i = 0; i < count; ++i)
        writes[i] = {steps[i], param, values[i], false};
    int taken = 0;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        taken = engine.SetWaveSeqStepParams(bank, number, writes.data(), count, stopAtRefusal);
    });
    for (int i = 0; i < count; ++i)
        written[i] = writes[i].written;
    return taken;
}

bool CVPLayerEditWaveSeq::WriteSeqParam(int param, int value)
{
    bool written = false;
    WriteLocked([&](CVpHost& engine) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        written = engine.SetWaveSeqParam(bank, number, param, value);
    });
    return written;
}

void CVPLayerEditWaveSeq::WaveName(int bank, int wave, char* out) const
{
    out[0] = '\0';
    ReadLocked([&](const CVpHost& engine) { engine.GetWaveName(bank, wave, out, 0); });
}

// --- Fields -----------------------------------------------------------------------------------

CBrnCtrlCharEditText* CVPLayerEditWaveSeq::GetField(std::int32_t id, int index)
{
    if (id == col::kHeader)
        return index >= 0 && index < kHeaderFields ? &header_[index] : nullptr;
    if (id == col::kSeq)
        return index >= 0 && index < kSeqFields ? &seq_[index] : nullptr;
    const int c = RowColumnOf(id);
    return c >= 0 && index >= 0 && index < kRows ? &columns_[c][index] : nullptr;
}

int CVPLayerEditWaveSeq::RowOf(const CBrnControl* control) const
{
    return control != nullptr && RowColumnOf(control->GetId()) >= 0 ? control->GetUserIndex() : -1;
}

bool CVPLayerEditWaveSeq::RowShowsStep(int row) const
{
    return row >= 0 && row < kRows && StepOfRow(row) < GetStepCount();
}

void CVPLayerEditWaveSeq::FormatField(CBrnControl* control, int value)
{
    auto* field = dynamic_cast<Field*>(control);
    if (field == nullptr)
        return;
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    const int width = field->GetColumns();
    char text[kLcdTextSize] = "";
    if (id == col::kDuration) {
        if (value >= kGate)
            std::snprintf(text, sizeof text, "Gate");
        else
            FormatNumber(text, 4, value);
    } else if (id == col::kSemi || id == col::kFine || (id == col::kSeq && index == kFieldModAmount)) {
        FormatSignedValue(value, text, width);
    } else if (id == col::kLevel || id == col::kWaveNo || id == col::kXFade || (id == col::kHeader && index == 1)) {
        FormatNumber(text, width, value);
    } else if (id == col::kHeader && index == 0) {
        FormatBankName(value, text);
    } else if (id == col::kSeq && index == kFieldModSource) {
        FormatModSourceName(value, text, true);
    } else if (id == col::kSeq && index == kFieldLoopDir) {
        std::snprintf(text, sizeof text, "%s", LoopDirName(value));
    } else if (id == col::kSeq && index == kFieldRepeats) {
        FormatRepeats(value, text);
        PadLeft(text, 2);
    } else if (id == col::kSeq && index >= kFieldHidden && index <= kFieldEnd) {
        FormatNumber(text, width, value);
    } else {
        return;
    }
    field->SetText(text, true);
}

void CVPLayerEditWaveSeq::SetFieldValue(CBrnControl* control, int value)
{
    if (control == nullptr)
        return;
    control->SetValue(value * col::Scale(control->GetId(), control->GetUserIndex()), true);
    FormatField(control, value);
}

void CVPLayerEditWaveSeq::ShowWaveName(int row, int bank, int wave)
{
    char name[kLcdTextSize];
    WaveName(bank, wave, name);
    columns_[3][row].SetText(name, true);
}

void CVPLayerEditWaveSeq::ShowStepRow(int row, int step)
{
    int v[7];
    for (int p = 0; p < 7; ++p)
        v[p] = GetStepParam(step, p);
    char text[kLcdTextSize];
    std::snprintf(text, sizeof text, "%3d", step + 1);
    columns_[0][row].SetValue(10 * (step + 1), false);
    columns_[0][row].SetText(text, false);
    BankText(v[kStepBank], text);
    columns_[1][row].SetValue(v[kStepBank], false);
    columns_[1][row].SetText(text, false);
    // A card step shows (and plays) no wave past its card's last one.
    const int wave = v[kStepBank] > wavebanks::kRomCode ? std::min(v[kStepWave], wavebanks::LastWave(v[kStepBank]))
                                                          : v[kStepWave];
    std::snprintf(text, sizeof text, "%3d", wave);
    columns_[2][row].SetValue(12 * wave, false);
    columns_[2][row].SetText(text, false);
    WaveName(v[kStepBank], wave, text);
    columns_[3][row].SetText(text, false);
    if (v[kStepDuration] >= kGate)
        std::snprintf(text, sizeof text, "Gate");
    else
        std::snprintf(text, sizeof text, "%4d", v[kStepDuration]);
    columns_[4][row].SetValue(20 * v[kStepDuration], false);
    columns_[4][row].SetText(text, false);
    std::snprintf(text, sizeof text, "%3d", v[kStepXFade]);
    columns_[5][row].SetValue(20 * v[kStepXFade], false);
    columns_[5][row].SetText(text, false);
    std::snprintf(text, sizeof text, "%2d", v[kStepLevel]);
    columns_[6][row].SetValue(20 * v[kStepLevel], false);
    columns_[6][row].SetText(text, false);
    FormatSignedValue(v[kStepCoarse], text, 3);
    columns_[7][row].SetValue(40 * v[kStepCoarse], false);
    columns_[7][row].SetText(text, false);
    FormatSignedValue(v[kStepFine], text, 3);
    columns_[8][row].SetValue(20 * v[kStepFine], false);
    columns_[8][row].SetText(text, false);
}

void CVPLayerEditWaveSeq::BlankRow(int row, bool end)
{
    char text[kLcdTextSize];
    for (int c = 0; c < kStepColumns; ++c) {
        Blanks(text, kRowColumns[c].columns);
        if (c == 0 && end)
            std::snprintf(text, sizeof text, "END");
        columns_[c][row].SetText(text, false);
    }
}

void CVPLayerEditWaveSeq::RefreshXFadeFields(bool dirty)
{
    for (int r = 0; r < kRows; ++r) {
        if (!RowShowsStep(r))
            continue;
        const int x = GetStepParam(StepOfRow(r), kStepXFade);
        char text[kLcdTextSize];
        std::snprintf(text, sizeof text, "%3d", x);
        columns_[5][r].SetValue(20 * x, dirty);
        columns_[5][r].SetText(text, dirty);
    }
    if (!dirty)
        graphDirty_ = true;
}

bool CVPLayerEditWaveSeq::SetStepXFade(int value, int step, bool onlyIfChanged)
{
    if (onlyIfChanged && GetStepParam(step, kStepXFade) == value)
        return false;
    const bool written = WriteStep(step, kStepXFade, value);
    // A crossfade can change the neighbours' stored values: reload every row.
    RefreshXFadeFields(true);
    if (onlyIfChanged)
        graphDirty_ = true;
    return written;
}

int CVPLayerEditWaveSeq::SnapDuration(int duration) const
{
    const int snap = GetSnap();
    if (snap <= 0 || snap >= kSnapCount || duration >= kGate)
        return duration;
    const int g = kSnapGrid[snap];
    int q = duration / g;
    if (g / 2 < duration % g + 1)
        ++q;
    return std::max(q, 1) * g;
}

bool CVPLayerEditWaveSeq::ClampLoopField(int index, int value, int* out) const
{
    if (index < kFieldStartStep || index > kFieldEnd) {
        *out = value;
        return false;
    }
    const int count = GetStepCount();
    int v = std::min(value + 1, count);
    if (index == kFieldStart)
        v = std::min(v, seq_[kFieldEnd].GetValue() / 20);
    else if (index == kFieldEnd)
        v = std::max(v, seq_[kFieldStart].GetValue() / 20);
    *out = std::max(v - 1, 0);
    return v != value + 1;
}

// --- Refresh ------------------------------------------------------------------------------------

void CVPLayerEditWaveSeq::UpdateValues()
{
    CVPLayerEditBase::UpdateValues();
    if (!built_)
        return;
    if (!firstRefreshDone_) {
        firstRefreshDone_ = true;
        AdjustSelectionAfterInsertMode();
    }
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    const int count = GetStepCount();
    for (int s = 0; s <= kMaxSteps; ++s)
        selected_[s] = IsStepSelected(s) ? 1 : 0;
    for (int r = 0; r < kRows; ++r)
        marks_[r] = CVPLayerBase::GetRowMark(r) ? 1 : 0;
    firstStep_ = GetFirstVisibleStep();
    DrawRowMarks();
    char text[kLcdTextSize];
    if (number >= 0 && number <= 31 && bank >= 0 && bank <= 17) {
        hasWaveSeq_ = true;
        const int highlighted = HighlightedStep();
        bool endShown = false;
        for (int r = 0; r < kRows; ++r) {
            const int s = StepOfRow(r);
            if (s < count) {
                const int v = ((highlighted == s + 1 || highlighted == -1) ? 1 : 0) +
                              (marks_[r] != 0 && !IsWaveListInsertMode() ? 2 : 0);
                switches_[r]->SetValue(v, false);
                ShowStepRow(r, s);
            } else {
                switches_[r]->SetValue(4, false);
                BlankRow(r, !endShown);
                endShown = true;
            }
        }
        const int modSource = GetSeqParam(kModSource);
        FormatModSourceName(modSource, text, true);
        seq_[kFieldModSource].SetValue(modSource, false);
        seq_[kFieldModSource].SetText(text, false);
        const int dir = GetSeqParam(kLoopDir);
        seq_[kFieldLoopDir].SetValue(dir, false);
        seq_[kFieldLoopDir].SetText(LoopDirName(dir), false);
        const int amount = GetSeqParam(kModAmount);
        FormatSignedValue(amount, text, 5);
        seq_[kFieldModAmount].SetValue(20 * amount, false);
        seq_[kFieldModAmount].SetText(text, false);
        const std::array<std::pair<int, int>, 4> numbers = {
            {{kFieldHidden, GetSeqParam(kHidden)}, {kFieldStartStep, GetSeqParam(kStartStep) + 1},
             {kFieldStart, GetSeqParam(kLoopStart) + 1}, {kFieldEnd, GetSeqParam(kLoopEnd) + 1}}};
        for (const auto& [index, value] : numbers) {
            FormatNumber(text, 5, value);
            seq_[index].SetValue(value * col::Scale(col::kSeq, index), false);
            seq_[index].SetText(text, false);
        }
        const int repeats = GetSeqParam(kRepeats);
        FormatRepeats(repeats, text);
        PadLeft(text, 2);
        seq_[kFieldRepeats].SetValue(20 * repeats, false);
        seq_[kFieldRepeats].SetText(text, false);
        const int snap = GetSnap();
        seq_[kFieldSnap].SetText(snap >= 0 && snap < kSnapCount ? kSnapNames[snap] : "err", false);
        CBrnCtrlScrollBar* bar = scrollBars_[0];
        if (count <= 4 && firstStep_ == 0) {
            bar->SetMax(0);
            bar->SetPageSize(std::max(count, 0), false);
        } else {
            bar->SetMax(std::max(count - 3, 0));
            bar->SetPageSize(4, false);
        }
    } else {
        hasWaveSeq_ = false;
        for (int r = 0; r < kRows; ++r) {
            BlankRow(r, false);
            switches_[r]->SetValue(4, false);
        }
        for (auto& f : seq_)
            f.SetText("    ", false);
        // Nothing to scroll: no thumb, whatever the last sequence left there.
        scrollBars_[0]->SetMax(0);
        scrollBars_[0]->SetPageSize(kRows, false);
        DrawLcdText(11, 17,
                    bank > 17 ? "no patch is assigned to the selected part" : "    this wave is not a wave sequence",
                    bank > 17 ? 41 : 36, L::kLcdChar0);
    }
    for (auto& f : header_)
        f.Update(true, false);
    for (auto& column : columns_)
        for (auto& f : column)
            f.Update(true, false);
    for (auto& f : seq_)
        f.Update(true, false);

    // Header.
    const bool noPatch = bank > 17;
    if (noPatch)
        Blanks(text, 5);
    else
        FormatBankName(bank, text);
    header_[0].SetValue(bank, false);
    header_[0].SetText(text, false);
    if (noPatch)
        Blanks(text, 3);
    else
        std::snprintf(text, sizeof text, "%3d", number);
    header_[1].SetValue(40 * number, false);
    header_[1].SetText(text, false);
    char name[kLcdTextSize] = "";
    if (!noPatch) {
        WaveName(bank, number, name);
        TrimWaveSeqName(name, number);
        name[7] = '\0';
        TrimTrailingBlanks(name, 7);
    }
    header_[2].SetText(name, false);
    header_[3].SetText(hasWaveSeq_ ? "*" : " ", false);
    bool unchanged = true;
    ReadLocked([&](const CVpHost& engine) { unchanged = engine.IsWaveSeqEditUnchanged(bank, number); });
    header_[4].SetText(unchanged ? " " : "*", false);
    for (auto& f : header_)
        f.Update(true, false);
    UpdateModeButtons();

    const bool empty = count <= 0;
    buttons_[0]->SetValue(empty ? 2 : 0, false);
    buttons_[1]->SetValue(empty ? 2 : 0, false);
    buttons_[2]->SetValue(ListOpen() ? 1 : 0, false);
    buttons_[3]->SetValue(GetSoloAudition() ? 1 : 0, false);
    for (auto* b : buttons_)
        b->Update(true, false);
    DrawLabels();
    GetPartPatch(&patchBank_, &patchNo_);
    LoadGraphScale();
    DrawGraph();
    for (int b = 0; b < 2; ++b) {
        scrollBars_[b]->SetValue(GetScrollPosition(b), true);
        scrollBars_[b]->Update(true, false);
    }
    if (drawGraphAgain_) {
        drawGraphAgain_ = false;
        DrawGraph();
    }
    UpdateListApplyButtons();
}

void CVPLayerEditWaveSeq::DrawLabels()
{
    for (const Label& l : kLabels)
        DrawLcdText(l.row, l.column, l.text, static_cast<int>(std::strlen(l.text)), l.font, l.offset);
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    context->SetPenColor(kFrameColour);
    context->DrawRect(10, 61, 345, 50);
    context->DrawRect(6, 116, 475, 112);
    context->MoveTo(48, 61);
    context->LineTo(48, 110);
}

void CVPLayerEditWaveSeq::DrawRowMarks()
{
    CBrnOffscreenContext* context = GetOffscreen();
    const int count = GetStepCount();
    const bool insert = IsWaveListInsertMode();
    if (context != nullptr) {
        if (!insert) {
            for (int r = 0; r < kRows; ++r) {
                const int y = 62 + 12 * r;
                context->EraseRect(11, y, 37, 11);
                if (marks_[r] != 0 && StepOfRow(r) != kMaxSteps) {
                    context->SetFillColor(kFrameColour);
                    context->FillRect(11, y, 37, 11);
                }
            }
        } else {
            for (int r = 0; r < kRows; ++r)
                if (marks_[r] != 0)
                    marks_[kRows] = 0;
            for (int r = 0; r <= kRows; ++r) {
                const int y = r == 0 ? 62 : 61 + 12 * r;
                context->EraseRect(16, y, 33, 1);
                if (marks_[r] != 0) {
                    context->SetFillColor(0xFFFFFFFFu);
                    context->FillRect(16, y, 33, 1);
                }
            }
        }
    }
    const int highlighted = HighlightedStep();
    for (int r = 0; r < kRows; ++r) {
        const int s = StepOfRow(r);
        const bool lit = highlighted == s + 1;
        const bool sel = selected_[std::min(s, kMaxSteps)] != 0 && !insert;
        switches_[r]->SetValue(lit ? (sel ? 3 : 1) : (sel ? 5 : 4), false);
        const bool marked = hasWaveSeq_ && !insert && marks_[r] != 0 && s != kMaxSteps && s < std::max(count, 0);
        Field& f = columns_[0][r];
        f.SetFont(GetBitmap(marked ? kLcdChar7 : L::kLcdChar0));
        f.SetEditFont(GetBitmap(marked ? kLcdChar7 : L::kLcdChar0));
        f.SetBackColor(marked ? kFrameColour : 0, false);
    }
}

void CVPLayerEditWaveSeq::SetEditedMark(bool edited)
{
    header_[4].SetText(edited ? "*" : " ", true);
}

void CVPLayerEditWaveSeq::UpdateModeButtons()
{
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    SetModeButtonState(kPatchButton, bank > 17 && number > 31 ? kDisabled : kNormal, true);
    SetModeButtonState(kWaveSeqButton, kLit, true);
    const int previous = GetPreviousPage();
    const bool backOk = previous >= 3 && previous <= 20 && !(previous >= 4 && previous <= 18 && bank > 17);
    SetModeButtonState(kBackButton, backOk ? kNormal : kDisabled, true);
}

// --- Timer and hooks ------------------------------------------------------------------------

void CVPLayerEditWaveSeq::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerEditBase::OnTimer(elapsedMs);
    if (!built_)
        return;
    if (redrawPending_) {
        redrawPending_ = false;
        Redraw(true);
    }
    if (patchChanged_) {
        patchChanged_ = false;
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        ResetView(bank, number, kMaxSteps + 1);
    }
    const int ms = static_cast<int>(elapsedMs);
    for (auto* s : switches_)
        s->OnTick(ms);
    for (auto& f : header_)
        f.OnTick(ms);
    for (auto& column : columns_)
        for (auto& f : column)
            f.OnTick(ms);
    for (auto& f : seq_)
        f.OnTick(ms);
    for (auto* b : scrollBars_)
        b->OnTick(ms);
    for (auto* b : buttons_)
        b->OnTick(ms);
    // Moves and edits only set the flags: the graph is drawn here, twice after
    // a zoom (the second time at the new range) and once more when asked.
    if (graphDirty_) {
        graphDirty_ = false;
        DrawGraph();
        if (graphRescaled_) {
            DrawGraph();
            graphRescaled_ = false;
        }
        if (graphDirtyToo_) {
            graphDirtyToo_ = false;
            DrawGraph();
        }
        InvalidateArea(7, 117, 473, 110);
    }
}

void CVPLayerEditWaveSeq::OnWaveSeqChanged(int, int, bool edited)
{
    if (built_)
        SetEditedMark(edited);
}

void CVPLayerEditWaveSeq::OnPartParamChanged(int field, int part, int value)
{
    if (part != GetCurrentPart() || (field != 0 && field != 1))
        return;
    int& known = field == 0 ? patchBank_ : patchNo_;
    if (value != known) {
        known = value;
        patchChanged_ = true;
    }
}

void CVPLayerEditWaveSeq::ApplyProgramChanged(int program)
{
    if (built_) {
        for (int b = 0; b < 2; ++b)
            scrollBars_[b]->SetValue(0, true);
        firstStep_ = 0;
        SetFirstVisibleStep(0);
        zoom_ = 0;
        DropEditorKeyFocus(false);
    }
    CVPLayerEditBase::ApplyProgramChanged(program);
}

void CVPLayerEditWaveSeq::EndAllTextEdits()
{
    for (auto& f : header_)
        f.EndEdit();
    for (auto& column : columns_)
        for (auto& f : column)
            f.EndEdit();
    for (auto& f : seq_)
        f.EndEdit();
}

void CVPLayerEditWaveSeq::GotoPerfEdit(int)
{
    EndAllTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, 3);
}

void CVPLayerEditWaveSeq::GotoPatchEdit(int)
{
    EndAllTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, 4);
}

void CVPLayerEditWaveSeq::GotoFxEdit(int)
{
    EndAllTextEdits();
    if (listener_ != nullptr)
        listener_->RequestPage(this, 19);
}

// --- Selection ----------------------------------------------------------------------------------

void CVPLayerEditWaveSeq::SetSelected(int step, bool on)
{
    if (step < 0 || step > kMaxSteps)
        return;
    selected_[step] = on ? 1 : 0;
    SetStepSelected(step, on);
}

void CVPLayerEditWaveSeq::SetRowMark(int row, bool on)
{
    if (row < 0 || row > kRows)
        return;
    marks_[row] = on ? 1 : 0;
    if (row < kRows)
        CVPLayerBase::SetRowMark(row, on);
}

void CVPLayerEditWaveSeq::ClearRowMarks()
{
    for (int r = 0; r <= kRows; ++r)
        SetRowMark(r, false);
}

void CVPLayerEditWaveSeq::ClearSelection(int count)
{
    const int total = GetStepCount();
    const int n = std::min(count, kMaxSteps + 1);
    for (int s = 0; s < n; ++s)
        SetSelected(s, false);
    if ((total < kMaxSteps || total < 0) && count >= 0 && count <= kMaxSteps)
        SetSelected(count, false);
}

void CVPLayerEditWaveSeq::MarkRowsFromSelection()
{
    for (int r = 0; r < kRows; ++r)
        SetRowMark(r, IsSelected(StepOfRow(r)));
}

bool CVPLayerEditWaveSeq::IsInsertionRow(int row) const
{
    return row < kRows && StepOfRow(row) == GetStepCount() && !IsWaveListReplaceMode();
}

bool CVPLayerEditWaveSeq::HasSeveralSelectedSteps() const
{
    int n = 0;
    for (int s = 0; s < kMaxSteps && n < 2; ++s)
        n += selected_[s];
    return n > 1;
}

bool CVPLayerEditWaveSeq::AnySelected() const
{
    for (int s = 0; s < kMaxSteps; ++s)
        if (selected_[s] != 0)
            return true;
    return false;
}

bool CVPLayerEditWaveSeq::SelectRow(int row, int modifiers, bool fromGraph)
{
    const int s = StepOfRow(row);
    const int count = GetStepCount();
    const bool insert = IsWaveListInsertMode();
    const bool plainOnly = insert || IsInsertionRow(row) || insertRowChosen_;
    bool result = false;
    bool setAnchor = true;
    const bool handleDrag = dragMode_ >= Geometry::kLevel && dragMode_ <= Geometry::kXFade;
    if (fromGraph && handleDrag && (IsSelected(s) || insert)) {
        // A press on a handle of a selected step keeps the selection; with
        // Ctrl it takes that handle's values back from the stored sequence.
        if ((modifiers & kCtrl) != 0) {
            bool durationChanged = false;
            if (insert) {
                RevertStepToStored(dragStep_);
            } else {
                for (int i = 0; i < count && i < kMaxSteps; ++i)
                    if (selected_[i] != 0)
                        durationChanged = RevertStepToStored(i) || durationChanged;
                if (durationChanged)
                    RefreshXFadeFields(true);
            }
            graphDirty_ = true;
        }
    } else if (modifiers == kCtrl && !plainOnly) {
        const bool on = !GetMark(row);
        SetRowMark(row, on);
        SetSelected(s, on);
        result = !on;
    } else if (modifiers == kShift && !plainOnly) {
        const int lo = std::min(anchorStep_, s), hi = std::max(anchorStep_, s);
        for (int r = 0; r < kRows; ++r)
            SetRowMark(r, StepOfRow(r) >= lo && StepOfRow(r) <= hi);
        for (int i = 0; i < count && i <= kMaxSteps; ++i)
            SetSelected(i, i >= lo && i <= hi);
        SetCurrentStep(hi);
        setAnchor = false;
    } else {
        ClearRowMarks();
        ClearSelection(count);
        SetRowMark(row, true);
        if (s <= kMaxSteps)
            SetSelected(s, true);
        insertRowChosen_ = false;
    }
    if (setAnchor) {
        anchorStep_ = s;
        SetCurrentStep(s);
    }
    redrawPending_ = true;
    if (!fromGraph && count > 0) {
        const int pos = GetGraphScrollForStep(s);
        if (pos != -1) {
            scrollBars_[1]->SetValue(pos, true);
            SetScrollPosition(pos, 1);
        }
        graphDirty_ = true;
    }
    if (row < kRows && s == count && !ListOpen())
        insertRowChosen_ = true;
    return result;
}

void CVPLayerEditWaveSeq::SelectAllSteps()
{
    const int count = GetStepCount();
    for (int r = 0; r < kRows; ++r)
        SetRowMark(r, StepOfRow(r) < count);
    if (!IsWaveListInsertMode())
        for (int s = 0; s < count && s <= kMaxSteps; ++s)
            SetSelected(s, true);
    RedrawLater();
}

void CVPLayerEditWaveSeq::AdjustSelectionAfterInsertMode()
{
    const int count = GetStepCount();
    if (count <= 0 || GetCurrentStep() != count)
        return;
    SetSelected(count, false);
    const int lastRow = count - 1 - firstStep_;
    if (lastRow >= 0 && lastRow < kRows && !GetMark(lastRow))
        SelectRow(lastRow, 0, false);
}

void CVPLayerEditWaveSeq::SetScrollBarPos(int bar, int position)
{
    scrollBars_[bar]->SetValue(position, true);
    SetScrollPosition(position, bar);
}

void CVPLayerEditWaveSeq::SyncRowsToScroll()
{
    SetScrollBarPos(0, firstStep_);
    MarkRowsFromSelection();
    SetFirstVisibleStep(firstStep_);
}

void CVPLayerEditWaveSeq::OnScrollBar(int bar, int position)
{
    if (bar == 0) {
        firstStep_ = position;
        for (int r = 0; r < kRows; ++r)
            SetRowMark(r, IsSelected(position + r));
        if (IsWaveListInsertMode())
            marks_[kRows] = position < 252 && IsSelected(position + kRows) ? 1 : 0;
        SetFirstVisibleStep(position);
    }
    scrollBars_[bar]->SetValue(position, true);
    SetScrollPosition(position, bar);
    if (bar == 0) {
        Redraw(false);
    } else {
        const int max = scrollBars_[1]->GetMax();
        graphScroll_ = max > 0 ? static_cast<float>(position) / static_cast<float>(max) : 0.0f;
        if (editor_ != nullptr)
            editor_->graphScroll = graphScroll_;
        graphDirty_ = true;
    }
}

void CVPLayerEditWaveSeq::KeepCurrentStepVisible()
{
    const int current = GetCurrentStep();
    if (current < firstStep_)
        firstStep_ = std::max(current, 0);
    else if (current > firstStep_ + 3)
        firstStep_ = current - 3;
    SetScrollBarPos(0, firstStep_);
    SetFirstVisibleStep(firstStep_);
    if (!AnySelected() && current - firstStep_ >= 0 && current - firstStep_ <= kRows)
        SelectRow(current - firstStep_, 0, false);
    MarkRowsFromSelection();
}

void CVPLayerEditWaveSeq::ToggleHighlightedStep(int row)
{
    for (auto* s : switches_)
        s->SetValue(4, false);
    const int step = StepOfRow(row) + 1;
    WriteLocked([&](CVpHost& engine) {
        if (engine.GetSelectedWaveSeqStep() == step) {
            engine.SetSelectedWaveSeqStep(-1);
        } else {
            engine.SetSelectedWaveSeqStep(step);
            switches_[row]->SetValue(IsSelected(step - 1) ? 3 : 1, false);
        }
    });
}

void CVPLayerEditWaveSeq::ResetView(int bank, int number, int n)
{
    (void)bank;
    const int c = GetStepCount();
    scrollBars_[0]->SetMax(std::max(c - 4, 0));
    scrollBars_[0]->SetPageSize(c > 4 ? 4 : std::max(c, 0), true);
    scrollBars_[0]->SetValue(0, true);
    scrollBars_[1]->SetValue(0, true);
    SetScrollPosition(0, 0);
    SetScrollPosition(0, 1);
    for (int r = 0; r < kRows; ++r)
        SetRowMark(r, false);
    ClearSelection(n);
    firstStep_ = anchorStep_ = 0;
    SetCurrentStep(0);
    SetFirstVisibleStep(0);
    for (auto* s : switches_)
        s->SetValue(4, false);
    WriteLocked([](CVpHost& engine) { engine.SetSelectedWaveSeqStep(-1); });
    if (CVPLayerList* list = OpenList(); list != nullptr) {
        if (number > 31) {
            hasWaveSeq_ = false;
        } else {
            SetRowMark(0, true);
            SetSelected(0, true);
            hasWaveSeq_ = true;
        }
        if (c > 0 && AnySelected())
            list->SelectItem(GetStepParam(GetCurrentStep(), kStepWave) - wavebanks::kFirstWave);
        else if (c == 0)
            list->SelectItem(0);
    }
    Redraw(false);
}

// --- Editing ------------------------------------------------------------------------------------

// Runs write(step, field) for every step a typed value goes to: the row's step
// alone in wave-list insert mode, else every selected step; field is the row's
// field of the same column when the step shows in a marked row, else null.
template <typename Writer>
void CVPLayerEditWaveSeq::ForEachTarget(int row, Writer&& write)
{
    const int count = GetStepCount();
    if (IsWaveListInsertMode()) {
        if (RowShowsStep(row))
            write(StepOfRow(row), row);
        return;
    }
    for (int s = 0; s < count && s < kMaxSteps; ++s) {
        if (selected_[s] == 0)
            continue;
        const int r = s - firstStep_;
        const bool shown = r >= 0 && r < kRows && marks_[r] != 0;
        if (!write(s, shown ? r : -1))
            return;
    }
}

void CVPLayerEditWaveSeq::ApplyTyped(CBrnControl* control, const char* text)
{
    const std::int32_t id = control->GetId();
    const int row = RowOf(control);
    const int c = RowColumnOf(id);
    if (row < 0 || c < 0 || !RowShowsStep(row))
        return;
    const int param = StepParamOf(id);
    const int scale = col::Scale(id, row);
    const col::Column& range = col::kColumns[col::ColumnIndex(id)];
    const int width = kRowColumns[c].columns;
    if (id == col::kSemi || id == col::kFine || id == col::kLevel) {
        const bool isSigned = id != col::kLevel;
        const int v = ValueFromText(text, range.min, range.max);
        ForEachTarget(row, [&](int step, int r) {
            if (r >= 0)
                SetWaveSeqStepFromText(text, range.min, range.max, step, param, &columns_[c][r], width, isSigned,
                                       scale);
            else
                WriteStep(step, param, v);
            return true;
        });
        if (id == col::kLevel)
            graphDirty_ = true;
    } else if (id == col::kWaveNo) {
        ForEachTarget(row, [&](int step, int r) {
            // Each step keeps to the waves of its own bank.
            const int bank = GetStepParam(step, kStepBank);
            const int last = wavebanks::LastWave(bank);
            if (r >= 0) {
                SetWaveSeqStepFromText(text, wavebanks::kFirstWave, last, step, kStepWave, &columns_[c][r], width,
                                       false, scale);
                ShowWaveName(r, bank, GetStepParam(step, kStepWave));
            } else {
                WriteStep(step, kStepWave, ValueFromText(text, wavebanks::kFirstWave, last));
            }
            return true;
        });
    } else if (id == col::kDuration) {
        int d = ValueFromText(text, INT_MIN / 2, INT_MAX / 2);
        if (GetSnap() != 0 && d < kGate)
            d = SnapDuration(d);
        d = ClampValue(d, 1, kGate);
        ForEachTarget(row, [&](int step, int r) {
            if (r >= 0 && d < kGate)
                return SetWaveSeqStepFromDrag(d, 1, kGate, step, kStepDuration, &columns_[4][r], 4, false, 20);
            const bool written = WriteStep(step, kStepDuration, d);
            if (written && r >= 0) {
                columns_[4][r].SetValue(kGate * 20, true);
                columns_[4][r].SetText("Gate", true);
            }
            return written;
        });
        RefreshXFadeFields(true);
        graphDirty_ = true;
        RedrawLater();
    } else if (id == col::kXFade) {
        const int v = ValueFromText(text, range.min, range.max);
        ForEachTarget(row, [&](int step, int r) {
            if (r >= 0)
                SetStepXFade(v, step, false);
            else
                WriteStep(step, kStepXFade, v);
            return true;
        });
        RefreshXFadeFields(true);
        graphDirty_ = true;
    }
}

void CVPLayerEditWaveSeq::ApplyTypedSeq(CBrnControl* control, const char* text)
{
    const int index = control->GetUserIndex();
    const int count = std::max(GetStepCount(), 0);
    char number[kLcdTextSize];
    const int typed = ValueFromText(text, INT_MIN / 2, INT_MAX / 2);
    switch (index) {
    case kFieldModAmount:
        SetWaveSeqParamFromText(text, -127, 127, kModAmount, control, false, 5, true, 20);
        break;
    case kFieldStartStep:
    case kFieldStart:
    case kFieldEnd: {
        int n = typed;
        if (index != kFieldStart)
            n = std::min(n, count);
        if (index == kFieldStart)
            n = std::min(n, seq_[kFieldEnd].GetValue() / 20);
        if (index == kFieldEnd)
            n = std::max(n, seq_[kFieldStart].GetValue() / 20);
        FormatNumber(number, 5, n);
        const int param = index == kFieldStartStep ? kStartStep : index == kFieldStart ? kLoopStart : kLoopEnd;
        SetWaveSeqParamFromText(number, 1, kMaxSteps, param, control, true, 5, false, 20);
        break;
    }
    case kFieldRepeats:
        if (typed <= 0 || typed >= 127) {
            const int v = typed <= 0 ? 0 : 127;
            if (WriteSeqParam(kRepeats, v))
                SetFieldValue(control, GetSeqParam(kRepeats));
        } else {
            FormatNumber(number, 5, typed);
            if (SetWaveSeqParamFromText(number, 0, 127, kRepeats, control, false, 5, false, 20))
                SetFieldValue(control, GetSeqParam(kRepeats));
            RefreshXFadeFields(false);
        }
        break;
    default:
        break;
    }
}

void CVPLayerEditWaveSeq::Rename(const char* text)
{
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    char name[kLcdTextSize] = "";
    std::snprintf(name, sizeof name, "%.7s", text != nullptr ? text : "");
    TrimTrailingBlanks(name, 7);
    PadWithBlanks(name, 7);
    // The instrument keeps eight name bytes and the page shows seven: the
    // eighth is written back as it is held, never dropped to a terminator.
    char held[kLcdTextSize] = "";
    char eighth = ' ';
    ReadLocked([&](CVpHost& engine) {
        engine.GetWaveName(bank, number, held, 0);
        eighth = held[8];
        const unsigned char* stored = engine.Banks().GetWaveSeqNameField(bank, number);
        if (eighth == ' ' && stored != nullptr && (stored[7] < 32 || stored[7] == 127))
            eighth = static_cast<char>(stored[7]);
    });
    name[7] = eighth;
    name[8] = '\0';
    WriteLocked([&](CVpHost& engine) { engine.RenameWaveSeq(bank, number, name); });
    char shown[kLcdTextSize];
    WaveName(bank, number, shown);
    TrimWaveSeqName(shown, number);
    shown[7] = '\0';
    TrimTrailingBlanks(shown, 7);
    header_[2].SetText(shown, true);
}

bool CVPLayerEditWaveSeq::RevertSelectedSteps(CBrnControl* control)
{
    const std::int32_t id = control->GetId();
    const int row = RowOf(control);
    if (row < 0 || IsWaveListInsertMode())
        return RevertControlValue(control, -1), true;
    const int c = RowColumnOf(id);
    const int param = StepParamOf(id);
    if (!RowShowsStep(row) || param < 0)
        return false;
    if (!IsSelected(StepOfRow(row)))
        SelectRow(row, 0, false);
    bool ok = true;
    ForEachTarget(row, [&](int step, int r) {
        const int stored = GetStepParam(step, param, true);
        if (stored == kNone) {
            ok = false;
            return false;
        }
        if (stored == GetStepParam(step, param))
            return true;
        if (param == kStepXFade) {
            SetStepXFade(stored, step, false);
        } else if (!WriteStep(step, param, stored)) {
            if (param == kStepDuration) {
                ok = false;
                return false;
            }
        }
        if (r >= 0) {
            if (param == kStepBank) {
                char text[kLcdTextSize];
                BankText(stored, text);
                columns_[1][r].SetValue(stored, true);
                columns_[1][r].SetText(text, true);
            } else {
                SetFieldValue(&columns_[c][r], GetStepParam(step, param));
            }
            if (param == kStepWave)
                ShowWaveName(r, GetStepParam(step, kStepBank), GetStepParam(step, kStepWave));
        }
        return true;
    });
    if (!ok)
        return false;
    if (param == kStepDuration) {
        RefreshXFadeFields(true);
        graphDirtyToo_ = true;
    }
    graphDirty_ = true;
    return true;
}

bool CVPLayerEditWaveSeq::RevertControl(CBrnControl* control, int modifiers)
{
    CVPLayerEditBase::RevertControl(control, modifiers);
    return control != nullptr && RevertField(control, -1);
}

bool CVPLayerEditWaveSeq::RevertField(CBrnControl* control, int step)
{
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    if (const int c = RowColumnOf(id); c >= 0) {
        const int param = StepParamOf(id);
        const int s = step >= 0 && step < GetStepCount() ? step : StepOfRow(index);
        if (param < 0)
            return false;
        const int stored = GetStepParam(s, param, true);
        if (stored == kNone || stored == GetStepParam(s, param))
            return false;
        if (param == kStepXFade)
            return SetStepXFade(stored, s, false);
        if (!WriteStep(s, param, stored))
            return false;
        SetFieldValue(control, GetStepParam(s, param));
        if (param == kStepWave)
            ShowWaveName(index, GetStepParam(s, kStepBank), GetStepParam(s, kStepWave));
        if (param == kStepDuration)
            RefreshXFadeFields(true);
        graphDirty_ = true;
        return true;
    }
    if (id == col::kSeq) {
        const int param = col::Param(id, index);
        if (param < 0)
            return false;
        int stored = GetSeqParam(param, true);
        if (stored == kNone)
            return false;
        if (index >= kFieldStartStep && index <= kFieldEnd) {
            int limited = 0;
            if (ClampLoopField(index, stored, &limited))
                return false;
            stored = limited;
        }
        if (stored == GetSeqParam(param))
            return false;
        if (!WriteSeqParam(param, stored))
            return false;
        const int shown = index >= kFieldStartStep && index <= kFieldEnd ? stored + 1 : stored;
        SetFieldValue(control, shown);
        return true;
    }
    if (id == col::kHeader && index == 2) {
        char held[kLcdTextSize] = "", kept[kLcdTextSize] = "";
        bool named = false;
        ReadLocked([&](const CVpHost& engine) {
            named = engine.GetWaveName(bank, number, held, 0) && engine.GetWaveName(bank, number, kept, 1);
        });
        if (!named || std::strncmp(held, kept, 9) == 0)
            return false;
        TrimWaveSeqName(kept, number);
        Rename(kept);
        return true;
    }
    if (id == col::kHeader && index == 4) {
        const int before = GetStepCount();
        WriteLocked([&](CVpHost& engine) { engine.DiscardWaveSeqEdit(bank, number); });
        const int count = std::max(GetStepCount(), 0);
        for (int s = count; s < before && s <= kMaxSteps; ++s)
            SetSelected(s, false);
        if (firstStep_ > count - 3 && firstStep_ > 0) {
            firstStep_ = std::max(0, count - 3);
            SetScrollBarPos(0, firstStep_);
        }
        SetFirstVisibleStep(firstStep_);
        if (GetCurrentStep() >= count)
            SetCurrentStep(std::max(count - 1, 0));
        if (!AnySelected() && ListOpen())
            SelectRow(GetCurrentStep() - firstStep_, 0, false);
        MarkRowsFromSelection();
        graphDirty_ = true;
        RedrawLater();
        return true;
    }
    return false;
}

void CVPLayerEditWaveSeq::DragStepField(CBrnControl* control, int value)
{
    const std::int32_t id = control->GetId();
    const int row = RowOf(control);
    const int c = RowColumnOf(id);
    if (!RowShowsStep(row) || c < 0)
        return;
    const int param = StepParamOf(id);
    const int scale = col::Scale(id, row);
    const int n = value / scale;
    const int rowStep = StepOfRow(row);
    if (n == GetStepParam(rowStep, param))
        return;
    const bool scaled = param == kStepDuration || param == kStepLevel;
    const int base = dragRowStep_ == rowStep && dragId_ == id ? dragStart_[rowStep] : GetStepParam(rowStep, param);
    auto startOf = [&](int step) {
        return dragRowStep_ == rowStep && dragId_ == id ? dragStart_[step] : GetStepParam(step, param);
    };
    ForEachTarget(row, [&](int step, int r) {
        int v = n;
        if (!IsWaveListInsertMode()) {
            if (scaled) {
                const int s0 = std::max(startOf(step), 1);
                v = static_cast<int>(static_cast<double>(s0) * n / std::max(base, 1) + 0.05);
            } else {
                v = startOf(step) + (n - base);
            }
        }
        if (param == kStepDuration)
            v = SnapDuration(v);
        v = col::Clamp(id, v);
        if (param == kStepWave)
            v = wavebanks::ClampWave(GetStepParam(step, kStepBank), v);
        if (param == kStepXFade) {
            SetStepXFade(v, step, IsWaveListInsertMode());
            return true;
        }
        if (!WriteStep(step, param, v))
            return param != kStepDuration;
        if (r >= 0) {
            SetFieldValue(&columns_[c][r], GetStepParam(step, param));
            if (param == kStepWave)
                ShowWaveName(r, GetStepParam(step, kStepBank), GetStepParam(step, kStepWave));
        }
        return true;
    });
    if (param == kStepDuration)
        RefreshXFadeFields(true);
    graphDirty_ = true;
}

void CVPLayerEditWaveSeq::DragSeqField(CBrnControl* control, int value)
{
    const int index = control->GetUserIndex();
    if (index < 2 || index == kFieldSnap)
        return;
    const int l = col::Scale(col::kSeq, index);
    const int count = std::max(GetStepCount(), 0);
    int v = value;
    if (index == kFieldStartStep)
        v = count == 0 ? 0 : std::min(v, count * l) - l;
    else if (index == kFieldStart)
        v = std::min(v, seq_[kFieldEnd].GetValue()) - l;
    else if (index == kFieldEnd)
        v = std::max(std::min(v, count * l), seq_[kFieldStart].GetValue()) - l;
    const int t = v / l;
    const int param = col::Param(col::kSeq, index);
    if (param < 0 || t == GetSeqParam(param))
        return;
    if (!WriteSeqParam(param, t))
        return;
    const bool minusOne = index >= kFieldStartStep && index <= kFieldEnd;
    SetFieldValue(control, minusOne ? t + 1 : t);
    if (index == kFieldRepeats)
        RefreshXFadeFields(false);
}

void CVPLayerEditWaveSeq::ChooseBank(CBrnControl* control)
{
    const int row = RowOf(control);
    const int step = StepOfRow(row);
    const int code = GetStepParam(step, kStepBank);
    bankMenu_->CheckAll(false);
    bankMenu_->CheckItem(code <= wavebanks::kRomCode ? 0 : code - wavebanks::kRomCode + 1, true);
    const BrnRect& rect = control->GetRect();
    const int id = bankMenu_->TrackCommand(rect.left + L::kLowerLcd.x, rect.top + L::kLowerLcd.y, GetWindow());
    ApplyPendingChange();
    if (id <= 0)
        return;
    const int chosen = id == 1 ? wavebanks::kRomCode : wavebanks::kRomCode + id - 2;
    auto apply = [&](int s, int r) {
        WriteStep(s, kStepBank, chosen);
        WriteStep(s, kStepWave, wavebanks::ClampWave(chosen, GetStepParam(s, kStepWave)));
        if (r >= 0)
            ShowStepRow(r, s);
        return true;
    };
    apply(step, row);
    ForEachTarget(row, [&](int s, int r) { return s == step ? true : apply(s, r); });
    RedrawLater();
    RefreshWaveList();
    ApplyPendingChange();
}

void CVPLayerEditWaveSeq::TrackFieldMenu(int kind, CBrnPopupMenu* menu, CBrnControl* control)
{
    if (menu == nullptr)
        return;
    const int current = kind == 0 ? control->GetValue() : kind == 1 ? control->GetValue() : GetSnap();
    menu->CheckAll(false);
    const BrnRect& rect = control->GetRect();
    const int x = rect.left + L::kLowerLcd.x, y = rect.top + L::kLowerLcd.y;
    if (kind == 0) {
        const int id = menu->TrackCommand(x, y, GetWindow());
        if (id <= 0 || id - 1 == current)
            return;
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        bool written = false;
        WriteLocked([&](CVpHost& engine) {
            int patchBank = 0, patchNo = 0;
            GetPartPatch(&patchBank, &patchNo);
            written = engine.SetWaveParam(patchBank, patchNo, GetCurrentOsc(), kOscBankParam, id - 1);
        });
        if (written) {
            ResetView(id - 1, number, GetStepCount());
            SetFieldValue(control, id - 1);
        }
        return;
    }
    if (current >= 0 && current < menu->GetItemCount())
        menu->CheckItem(current, true);
    const int choice = menu->Track(x, y, GetWindow());
    if (choice < 0 || choice == current)
        return;
    if (kind == 1) {
        if (WriteSeqParam(kModSource, choice))
            SetFieldValue(control, GetSeqParam(kModSource));
    } else {
        SetSnap(choice);
        control->SetText(choice < kSnapCount ? kSnapNames[choice] : "err", true);
    }
}

// --- Inserting and deleting ---------------------------------------------------------------------

std::array<int, 7> CVPLayerEditWaveSeq::GetInsertDefaults(int position) const
{
    const int count = GetStepCount();
    std::array<int, 7> d = {wavebanks::kRomCode, wavebanks::kFirstWave, 24, 24, 99, 0, 0};
    if (count > 0 && position > 0) {
        const int bank = GetStepParam(position, kStepBank);
        d[0] = bank == kNone ? wavebanks::kRomCode : bank;
        const int previous = GetStepParam(position - 1, kStepWave);
        d[1] = std::min(previous + 1, wavebanks::LastWave(wavebanks::kRomCode));
        d[2] = GetStepParam(position - 1, kStepDuration);
        d[3] = GetStepParam(position - 1, kStepXFade);
        d[4] = GetStepParam(position - 1, kStepLevel);
        d[5] = GetStepParam(position - 1, kStepCoarse);
        d[6] = GetStepParam(position - 1, kStepFine);
    } else if (count > 0) {
        d[0] = GetStepParam(0, kStepBank);
        d[1] = std::max(GetStepParam(0, kStepWave) - 1, wavebanks::kFirstWave);
        d[2] = GetStepParam(0, kStepDuration);
        d[3] = GetStepParam(0, kStepXFade);
        d[4] = GetStepParam(0, kStepLevel);
        d[5] = GetStepParam(0, kStepCoarse);
        d[6] = GetStepParam(0, kStepFine);
    }
    // The bank comes from the step at the position and the wave from the one
    // before it: a card step never points past its card's last wave.
    d[1] = wavebanks::ClampWave(d[0], d[1]);
    const int snap = GetSnap();
    if (snap > 0 && snap < kSnapCount) {
        d[2] = kSnapGrid[snap];
        d[3] = 1;
    }
    return d;
}

bool CVPLayerEditWaveSeq::InsertStep(int position, int wave, bool useWave, bool redraw, int bank)
{
    int seqBank = 0, number = 0;
    GetCurrentSeq(&seqBank, &number);
    const std::array<int, 7> d = GetInsertDefaults(position);
    bool inserted = false;
    if (number <= 31) {
        const int stepBank = bank != -1 ? bank : d[0];
        const int stepWave = wavebanks::ClampWave(stepBank, useWave ? wave : d[1]);
        WriteLocked([&](CVpHost& engine) {
            inserted = engine.InsertWaveSeqStep(seqBank, number, std::max(position, 0), stepBank, stepWave, d[2],
                                                d[3], d[4], d[5], d[6]);
        });
    }
    RefreshXFadeFields(true);
    UpdateListApplyButtons();
    if (GetStepCount() == kMaxSteps && IsWaveListInsertMode())
        if (CVPLayerList* list = OpenList(); list != nullptr)
            list->SetOption(1);
    if (redraw)
        Redraw(false);
    return inserted;
}

void CVPLayerEditWaveSeq::DeleteSelectedSteps()
{
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    const int before = GetStepCount();
    int kept = GetCurrentStep();
    bool deleted = false;
    // Deleting near the end of a scrolled graph moves its range: the refresh draws it twice.
    const bool nearEnd = scrollBars_[1]->GetValue() > 0 && range_.last >= before - 2;
    for (int s = std::min(before, kMaxSteps) - 1; s >= 0; --s) {
        if (selected_[s] == 0)
            continue;
        bool ok = false;
        WriteLocked([&](CVpHost& engine) { ok = engine.DeleteWaveSeqStep(bank, number, s); });
        SetSelected(s, false);
        if (!ok)
            continue;
        deleted = true;
        kept = s < GetStepCount() ? s : std::max(s - 1, 0);
        SetCurrentStep(kept);
    }
    if (!deleted)
        return;
    drawGraphAgain_ = nearEnd;
    const int count = GetStepCount();
    if (firstStep_ > 0 && firstStep_ > count - 3) {
        firstStep_ = std::max(0, count - 3);
        SetScrollBarPos(0, firstStep_);
    }
    SetFirstVisibleStep(firstStep_);
    ClearRowMarks();
    if (count > 0) {
        SetSelected(kept, true);
        const int r = kept - firstStep_;
        if (r >= 0 && r < kRows)
            SetRowMark(r, true);
    }
    if (count == 0) {
        CVPLayerList* list = OpenList();
        if (list != nullptr && IsWaveListReplaceMode())
            list->SetOption(0);
        ResetEditState();
        zoom_ = 0;
        if (editor_ != nullptr)
            editor_->graphZoom = 0;
        graphScrollMax_ = 0;
        scrollBars_[1]->SetMax(0);
        firstStep_ = 0;
        if (list != nullptr) {
            ClearRowMarks();
            SetSelected(0, true);
            SetRowMark(0, true);
        }
    }
    RedrawLater();
}

void CVPLayerEditWaveSeq::UpdateStepMenu(int row)
{
    const int c = GetStepCount();
    stepMenu_->CheckAll(false);
    bool insert = c != kMaxSteps, del = false;
    const bool holdsStep = row > 3 || !IsInsertionRow(row) || IsWaveListReplaceMode();
    if (c > 0 && holdsStep) {
        del = true;
        int n = 0;
        for (int s = 0; s < kMaxSteps; ++s)
            n += selected_[s];
        insert = n == 1 && c != kMaxSteps;
    }
    stepMenu_->EnableItem(0, insert);
    stepMenu_->EnableItem(1, del);
}

void CVPLayerEditWaveSeq::OpenStepMenu(int row, int x, int y)
{
    UpdateStepMenu(row);
    const int choice = stepMenu_->Track(x + L::kLowerLcd.x, y + L::kLowerLcd.y, GetWindow());
    if (choice == 0)
        InsertStep(StepOfRow(row), 0, false, true, -1);
    else if (choice == 1)
        DeleteSelectedSteps();
}

// --- Mouse on the page ------------------------------------------------------------------------

bool CVPLayerEditWaveSeq::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (!hasWaveSeq_)
        return false;
    const bool insert = IsWaveListInsertMode();
    const int o = insert ? 6 : 0;
    const int rows = insert ? kRows + 1 : kRows;
    const int count = GetStepCount();
    for (int r = 0; r < rows; ++r) {
        if (x < 11 || x > 353 || y < 62 + 12 * r - o || y > 73 + 12 * r - o)
            continue;
        if (StepOfRow(r) >= count + (insert ? 1 : 0) && !IsInsertionRow(r))
            return false;
        if (mouse != nullptr)
            mouse->SetCapture(this, GetWindow());
        dragMode_ = Geometry::kNone;
        AuditionStep(StepOfRow(r));
        if (!GetMark(r) || (modifiers & kCtrl) != 0 || HasSeveralSelectedSteps())
            return SelectRow(r, x < 59 ? modifiers : 0, false);
        return false;
    }
    bool answer = false;
    if (PressGraph(mouse, x, y, modifiers, &answer))
        return answer;
    if (!ListOpen() && modifiers == 0 && !(x >= 15 && x <= 354 && y >= 62 && y <= 109) && AnySelected()) {
        ClearRowMarks();
        ClearSelection(count + 1);
        RedrawLater();
    }
    return false;
}

bool CVPLayerEditWaveSeq::OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (hasWaveSeq_ && x >= 10 && x <= 48 && y >= 61 && y <= 110 && modifiers == 0 && !IsWaveListInsertMode()) {
        SelectAllSteps();
        return true;
    }
    return OnLButtonDown(mouse, x, y, modifiers);
}

bool CVPLayerEditWaveSeq::OnLButtonUp(CBrnMouse* mouse, int, int, int)
{
    if (!hasWaveSeq_)
        return false;
    bool handled = false;
    if (IsCaptureOwner() && mouse != nullptr) {
        mouse->ReleaseCapture();
        dragStep_ = -1;
        dragMode_ = Geometry::kNone;
        ctrlPress_ = false;
        handled = true;
    }
    return ApplyPendingChange() || handled;
}

bool CVPLayerEditWaveSeq::OnCaptureReleased(CBrnMouse*)
{
    if (hasWaveSeq_)
        ApplyPendingChange();
    return false;
}

bool CVPLayerEditWaveSeq::OnMouseMove(CBrnMouse*, int x, int y, int modifiers)
{
    if (!hasWaveSeq_ || !IsCaptureOwner() || dragMode_ == Geometry::kNone || ctrlPress_)
        return false;
    AccumulateDrag(x, y, modifiers);
    ApplyGraphDrag();
    graphDirty_ = true;
    return true;
}

bool CVPLayerEditWaveSeq::OnRButtonDown(CBrnMouse*, int x, int y, int modifiers)
{
    if (!hasWaveSeq_)
        return false;
    const int count = GetStepCount();
    for (int r = 0; r < kRows; ++r) {
        if (x < 11 || x > 353 || y < 62 + 12 * r || y > 73 + 12 * r)
            continue;
        const bool ok = StepOfRow(r) < count || (r == 0 && count == 0 && firstStep_ == 0) || IsInsertionRow(r);
        if (!ok)
            return false;
        if (!GetMark(r) || (modifiers & kCtrl) != 0)
            SelectRow(r, modifiers, false);
        OpenStepMenu(r, x, y);
        return true;
    }
    return false;
}

// --- Controls ---------------------------------------------------------------------------------

bool CVPLayerEditWaveSeq::OnLButtonDown(CBrnControl* control, int, int y, int modifiers)
{
    if (!hasWaveSeq_ || control == nullptr)
        return false;
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    if ((modifiers & kCtrl) != 0 && id != col::kStepNo && id != col::kSwitch && id != col::kScroll &&
        id != col::kButton && id != kModeButtonId) {
        RevertSelectedSteps(control);
        return true;
    }
    if (id == col::kSwitch) {
        if (!RowShowsStep(index))
            return false;
        ToggleHighlightedStep(index);
        if (!GetMark(index) || (modifiers & kCtrl) != 0 || HasSeveralSelectedSteps())
            SelectRow(index, modifiers, false);
        else
            redrawPending_ = true;
        return true;
    }
    if (const int c = RowColumnOf(id); c >= 0) {
        int target = index;
        const BrnRect& rect = control->GetRect();
        if (IsWaveListInsertMode() && 2 * y >= rect.bottom - rect.top)
            target = index + 1;
        AuditionStep(StepOfRow(target));
        const int count = GetStepCount();
        const bool exists = StepOfRow(target) < count;
        const bool below = target == index + 1 && StepOfRow(index) < count;
        if (!exists && !below && !IsInsertionRow(target))
            return false;
        bool answer = false;
        if (!GetMark(target) || (modifiers & kCtrl) != 0)
            answer = SelectRow(target, id == col::kStepNo ? modifiers : 0, false);
        else if (id == col::kStepNo)
            answer = SelectRow(target, modifiers, false);
        if (IsStepValueField(id) && RowShowsStep(index)) {
            dragRowStep_ = StepOfRow(index);
            dragId_ = id;
            const int param = StepParamOf(id);
            for (int s = 0; s < std::min(count, kMaxSteps); ++s)
                dragStart_[s] = selected_[s] != 0 || s == dragRowStep_ ? GetStepParam(s, param) : 0;
        }
        if (id == col::kBank && RowShowsStep(index)) {
            ChooseBank(control);
            return true;
        }
        if (ListOpen())
            RefreshWaveList();
        return answer;
    }
    if (id == col::kSeq) {
        if (index == kFieldModSource) {
            TrackFieldMenu(1, GetModSourceMenu(), control);
            return true;
        }
        if (index == kFieldLoopDir) {
            const int v = 1 - (control->GetValue() & 1);
            if (WriteSeqParam(kLoopDir, v)) {
                control->SetValue(v, true);
                control->SetText(LoopDirName(v), true);
            }
            return true;
        }
        if (index == kFieldSnap) {
            TrackFieldMenu(2, snapMenu_, control);
            return true;
        }
        return false;
    }
    if (id == col::kHeader && index == 0) {
        TrackFieldMenu(0, GetBankMenu(), control);
        return true;
    }
    return false;
}

bool CVPLayerEditWaveSeq::OnLButtonDblClk(CBrnControl* control, int x, int y, int modifiers)
{
    if (!hasWaveSeq_ || control == nullptr)
        return false;
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    auto* field = dynamic_cast<Field*>(control);
    const bool textField = (id == col::kHeader && (index == 1 || index == 2)) ||
                           (id == col::kSeq && index >= kFieldModAmount && index <= kFieldRepeats) ||
                           (IsStepValueField(id) && RowShowsStep(index));
    if (textField && field != nullptr) {
        if ((modifiers & kCtrl) == 0)
            BeginTextEdit(field, false);
        return true;
    }
    if (id == col::kStepNo) {
        if (!IsWaveListInsertMode() && modifiers == 0) {
            SelectAllSteps();
            return true;
        }
        return OnLButtonDown(control, x, y, modifiers);
    }
    if (id == col::kBank || id == col::kWaveName || (id == col::kSeq && index == kFieldLoopDir))
        return OnLButtonDown(control, x, y, modifiers) || id == col::kSeq;
    return false;
}

bool CVPLayerEditWaveSeq::OnLButtonUp(CBrnControl*, int, int, int)
{
    if (hasWaveSeq_)
        ApplyPendingChange();
    return false;
}

bool CVPLayerEditWaveSeq::OnCaptureReleased(CBrnControl*)
{
    if (hasWaveSeq_)
        ApplyPendingChange();
    return false;
}

bool CVPLayerEditWaveSeq::OnRButtonDown(CBrnControl*, int, int, int)
{
    // Never consumed: the layer then offers the press to the page's own handler.
    return false;
}

void CVPLayerEditWaveSeq::OnValueChanged(CBrnControl* control, int value)
{
    CVPLayerEditBase::OnValueChanged(control, value);
    if (!hasWaveSeq_ || control == nullptr)
        return;
    const std::int32_t id = control->GetId();
    if (id == col::kButton) {
        OnButton(control->GetUserIndex(), value);
    } else if (id == col::kScroll) {
        OnScrollBar(control->GetUserIndex(), value);
    } else if (IsStepValueField(id)) {
        DragStepField(control, value);
    } else if (id == col::kSeq) {
        DragSeqField(control, value);
    } else if (id == col::kHeader && control->GetUserIndex() == 1) {
        const int t = value / 40;
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        if (t == number)
            return;
        bool written = false;
        WriteLocked([&](CVpHost& engine) {
            int patchBank = 0, patchNo = 0;
            GetPartPatch(&patchBank, &patchNo);
            written = engine.SetWaveParam(patchBank, patchNo, GetCurrentOsc(), kOscNumberParam, t);
        });
        if (written) {
            control->SetValue(value, true);
            char text[kLcdTextSize];
            FormatNumber(text, 3, t);
            control->SetText(text, true);
            ResetView(bank, t, GetStepCount());
        }
    }
}

void CVPLayerEditWaveSeq::OnButton(int button, int value)
{
    const int count = GetStepCount();
    switch (button) {
    case 0:
    case 1:
        if (count > 0 && (button == 0 ? zoom_ > Geometry::kMinZoom : zoom_ < Geometry::kMaxZoom))
            Zoom(button == 1);
        return;
    case 2:
        if ((value & 1) != 0)
            CloseWaveList();
        else
            OpenWaveListForSteps();
        return;
    case 3:
        buttons_[3]->SetValue(1 - (value & 1), true);
        SetSoloAudition((1 - (value & 1)) != 0);
        return;
    default:
        return;
    }
}

void CVPLayerEditWaveSeq::OnTextEntered(CBrnControl* control, const char* text)
{
    if (!hasWaveSeq_ || control == nullptr)
        return;
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    if (RowColumnOf(id) >= 0) {
        ApplyTyped(control, text);
    } else if (id == col::kSeq) {
        ApplyTypedSeq(control, text);
    } else if (id == col::kHeader && index == 1) {
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        SetOscParamFromText(text, 0, 31, GetCurrentOsc(), kOscNumberParam, control, 3, false, 40);
        GetCurrentSeq(&bank, &number);
        ResetView(bank, number, GetStepCount());
    } else if (id == col::kHeader && index == 2) {
        Rename(text);
    }
}

// --- Wave list ----------------------------------------------------------------------------------

CVPLayerList* CVPLayerEditWaveSeq::OpenList() const
{
    if (editor_ == nullptr || editor_->GetListKind() != CVPLayerList::kWave)
        return nullptr;
    return dynamic_cast<CVPLayerList*>(editor_->GetList());
}

bool CVPLayerEditWaveSeq::IsWaveListInsertMode() const
{
    return ListOpen() && editor_->GetWaveReplaceMode() == 0;
}

bool CVPLayerEditWaveSeq::IsWaveListReplaceMode() const
{
    return ListOpen() && editor_->GetWaveReplaceMode() == 1;
}

void CVPLayerEditWaveSeq::OpenWaveListForSteps()
{
    if (editor_ == nullptr)
        return;
    const int count = GetStepCount();
    int entry = GetStepParam(GetCurrentStep(), kStepWave) - wavebanks::kFirstWave;
    if (count <= 0) {
        editor_->SetWaveReplaceMode(0);
        entry = 0;
    } else if (count >= kMaxSteps) {
        editor_->SetWaveReplaceMode(1);
    }
    if (entry < 0 || entry > 483)
        entry = 0;
    int reference = GetCurrentStep();
    for (int s = 0; s < kMaxSteps; ++s)
        if (selected_[s] != 0)
            reference = s;
    int bank = GetStepParam(reference, kStepBank);
    if (bank < wavebanks::kFirstCardCode || bank > wavebanks::kLastCardCode)
        bank = wavebanks::kRomCode;
    ListRequest request;
    request.client = this;
    request.kind = CVPLayerList::kWave;
    request.bankCount = 17;
    request.bank = bank;
    request.itemCount = wavebanks::ListEntries(bank);
    request.selectedItem = entry;
    request.buttonStates[0] = 2;
    request.buttonStates[1] = 2;
    request.buttonStates[2] = 0;
    editor_->RequestList(request);
    buttons_[2]->SetValue(1, true);
    KeepCurrentStepVisible();
}

void CVPLayerEditWaveSeq::CloseWaveList()
{
    if (IsWaveListInsertMode()) {
        AdjustSelectionAfterInsertMode();
        redrawPending_ = true;
    }
    if (editor_ != nullptr)
        editor_->requestedListKind = -1;
    buttons_[2]->SetValue(0, true);
}

void CVPLayerEditWaveSeq::OnListCancelled(CVPLayerList*)
{
    CloseWaveList();
}

void CVPLayerEditWaveSeq::OnListButton(CVPLayerList*, int button, int bank, int entry)
{
    if (button < 0 || !hasWaveSeq_)
        return;
    if (button <= 1) {
        const int wave = entry + wavebanks::kFirstWave;
        if (IsWaveListReplaceMode()) {
            const int count = GetStepCount();
            for (int s = 0; s < count && s < kMaxSteps; ++s) {
                if (selected_[s] == 0)
                    continue;
                WriteStep(s, kStepBank, bank);
                WriteStep(s, kStepWave, wavebanks::ClampWave(bank, wave));
            }
            Redraw(false);
        } else {
            InsertStep(AnySelected() ? GetCurrentStep() : -1, wave, true, true, bank);
        }
    }
    if (button >= 1)
        CloseWaveList();
}

void CVPLayerEditWaveSeq::FillItems(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    const int n = wavebanks::ListEntries(bank);
    char name[kLcdTextSize], text[64];
    for (int i = 0; i < n; ++i) {
        WaveName(bank, i + wavebanks::kFirstWave, name);
        std::snprintf(text, sizeof text, "%03d:%s", i + wavebanks::kFirstWave, name);
        list->SetItemText(i, text);
    }
}

void CVPLayerEditWaveSeq::OnBankSelected(CVPLayerList* list, int bank)
{
    if (list == nullptr)
        return;
    if (bank >= wavebanks::kFirstCardCode)
        list->SetTopItem(0);
    list->SetItemCount(wavebanks::ListEntries(bank));
    list->SelectBank(bank);
    const int current = GetCurrentStep();
    if (bank == GetStepParam(current, kStepBank))
        list->SelectItem(GetStepParam(current, kStepWave) - wavebanks::kFirstWave);
    else {
        list->SelectItem(-1);
        Redraw(false);
    }
    // The apply buttons follow the selection, whatever bank the list shows.
    UpdateListApplyButtons();
}

void CVPLayerEditWaveSeq::OnItemPressed(CVPLayerList* list, int bank, int entry)
{
    if (list == nullptr)
        return;
    list->SelectItem(entry);
    UpdateListApplyButtons();
    StartAudition(bank, entry + wavebanks::kFirstWave);
    listAuditioning_ = true;
}

void CVPLayerEditWaveSeq::OnItemReleased(CVPLayerList*, int, int)
{
    listAuditioning_ = false;
    StopAudition();
}

void CVPLayerEditWaveSeq::OnListOpened(CVPLayerList*)
{
    buttons_[2]->SetValue(1, true);
}

void CVPLayerEditWaveSeq::OnListClosed(CVPLayerList*)
{
    buttons_[2]->SetValue(0, true);
}

void CVPLayerEditWaveSeq::RefreshWaveList()
{
    CVPLayerList* list = OpenList();
    if (list == nullptr)
        return;
    const int s = AnySelected() ? GetCurrentStep() : -1;
    const int bank = s >= 0 ? GetStepParam(s, kStepBank) : kNone;
    const int wave = s >= 0 ? GetStepParam(s, kStepWave) : kNone;
    list->SetItemCount(bank == kNone ? 484 : wavebanks::ListEntries(bank));
    if (bank != kNone && list->SelectBank(bank))
        FillItems(list, bank);
    list->SelectItem(bank == kNone ? -1 : wave - wavebanks::kFirstWave);
    list->Redraw(false);
}

void CVPLayerEditWaveSeq::SetListApplyButtons(bool enabled)
{
    if (CVPLayerList* list = OpenList(); list != nullptr) {
        list->SetButtonState(0, enabled ? 0 : 2);
        list->SetButtonState(1, enabled ? 0 : 2);
    }
}

void CVPLayerEditWaveSeq::UpdateListApplyButtons()
{
    if (!ListOpen())
        return;
    const int count = GetStepCount();
    bool enabled = IsWaveListReplaceMode() ? count > 0 : count < kMaxSteps;
    if (count > 0 && !AnySelected())
        enabled = false;
    if (!hasWaveSeq_)
        enabled = false;
    SetListApplyButtons(enabled);
}

void CVPLayerEditWaveSeq::OnWaveListModeChanged()
{
    if (!hasWaveSeq_)
        return;
    const int row = GetCurrentStep() - firstStep_;
    if (IsWaveListInsertMode()) {
        UpdateListApplyButtons();
        if (row >= 0 && row <= kRows)
            SelectRow(row, 0, false);
        return;
    }
    UpdateListApplyButtons();
    AdjustSelectionAfterInsertMode();
    if (!AnySelected() && row >= 0 && row < kRows)
        SelectRow(row, 0, false);
    RedrawLater();
}

// --- Auditions --------------------------------------------------------------------------------

void CVPLayerEditWaveSeq::StartAudition(int bank, int wave)
{
    // A new audition ends the one before it.
    if (auditioning_ || listAuditioning_) {
        auditioning_ = false;
        listAuditioning_ = false;
        StopAudition();
    }
    EnableLiveUpdates(false);
    GetPartPatch(&savedPatchBank_, &savedPatchNo_);
    GetCurrentSeq(&savedSeqBank_, &savedSeqNo_);
    savedStepCount_ = GetStepCount();
    WriteLocked([&](CVpHost& engine) { engine.AuditionWave(bank, wave, 60, 127); });
}

void CVPLayerEditWaveSeq::StopAudition()
{
    EnableLiveUpdates(true);
    WriteLocked([](CVpHost& engine) { engine.AuditionWave(0, 0, 60, 0); });
}

void CVPLayerEditWaveSeq::AuditionStep(int step)
{
    const int count = GetStepCount();
    if (!GetSoloAudition() || count <= 0 || step >= count)
        return;
    const int bank = GetStepParam(step, kStepBank), wave = GetStepParam(step, kStepWave);
    StartAudition(bank, wave);
    auditioning_ = true;
}

bool CVPLayerEditWaveSeq::ApplyPendingChange()
{
    if (!auditioning_)
        return false;
    auditioning_ = false;
    StopAudition();
    return true;
}

// --- The graph ----------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kSelectedColour = 0xFF000000u;
constexpr std::uint32_t kDimmedColour = 0xFF7488C7u;  // unselected while a step is highlighted
constexpr std::uint32_t kStepColour = 0xFF5161B3u;
constexpr std::uint32_t kCursorColour = 0xFFFFFFFFu;
constexpr int kLcdChar2 = L::kLcdChar0 + 2, kLcdChar3 = L::kLcdChar0 + 3, kLcdChar5 = L::kLcdChar0 + 5;

}  // namespace

void CVPLayerEditWaveSeq::LoadGraphScale()
{
    geometry_.SetScale({GetGraphScale(0), GetGraphScale(1), GetGraphScale(2), GetGraphScale(3)});
}

int CVPLayerEditWaveSeq::LayoutSteps(int* count, int scroll)
{
    // The count and the steps' values in one hold of the lock: a chunk load
    // between them would leave steps without values.
    int n = 0;
    ReadLocked([&](const CVpHost& engine) {
        n = std::clamp(GetStepCount(), 0, kMaxSteps);
        int bank = 0, number = 0;
        GetCurrentSeq(&bank, &number);
        for (int s = 0; s < n; ++s) {
            Geometry::StepValues& v = stepValues_[s];
            v.duration = engine.GetWaveSeqStepParam(bank, number, s, kStepDuration);
            v.xfade = engine.GetWaveSeqStepParam(bank, number, s, kStepXFade);
            v.level = engine.GetWaveSeqStepParam(bank, number, s, kStepLevel);
            durations_[s] = v.duration;
        }
    });
    *count = n;
    return geometry_.Layout(stepValues_.data(), n, Geometry::kWindowLeft - scroll, places_.data());
}

std::uint32_t CVPLayerEditWaveSeq::StepColour(int step, int highlighted) const
{
    if (IsSelected(step))
        return kSelectedColour;
    return highlighted != -1 ? kDimmedColour : kStepColour;
}

void CVPLayerEditWaveSeq::DrawStepShape(const Geometry::StepPlace& p, std::uint32_t colour)
{
    CBrnOffscreenContext* c = GetOffscreen();
    c->SetPenColor(colour);
    c->SetFillColor(colour);
    c->SetPenWidth(1.0f);
    // Level and upright edges are whole pixels: filled as such, they cost a
    // few pixels instead of a pass of the rasteriser over the whole width.
    auto segment = [c](int x0, int y0, int x1, int y1) {
        if (x0 == x1 || y0 == y1) {
            c->FillRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
        } else {
            c->MoveTo(x0, y0);
            c->LineTo(x1, y1);
        }
    };
    const int base = Geometry::kBaseY;
    segment(p.x + p.r, p.top, p.x - p.r, base);
    segment(p.x - p.r, base, p.rightFoot, base);
    segment(p.rightFoot, base, p.topRight, p.top);
    segment(p.topRight, p.top, p.x + p.r, p.top);
}

void CVPLayerEditWaveSeq::DrawStepNumber(int step, int x, int highlighted)
{
    char text[16];
    int at = x;
    if (step < 9) {
        std::snprintf(text, sizeof text, "%d", step + 1);
    } else if (step < 99) {
        std::snprintf(text, sizeof text, "%2d", step + 1);
        at = x - 3;
    } else {
        std::snprintf(text, sizeof text, "%3d", std::min(step + 1, 999));
        at = x - 6;
    }
    const int font = highlighted == -1 ? kLcdChar3 : highlighted == step + 1 ? kLcdChar2 : kLcdChar5;
    const CBrnBmp* bitmap = GetBitmap(font);
    if (bitmap != nullptr)
        GetOffscreen()->DrawCellText(at, Geometry::kLabelY, text, static_cast<int>(std::strlen(text)), bitmap,
                                     bitmap->GetWidth(), bitmap->GetHeight() / L::kFontCells);
}

void CVPLayerEditWaveSeq::DrawHandle(int x, int y, std::uint32_t colour, bool solid)
{
    CBrnOffscreenContext* c = GetOffscreen();
    c->SetFillColor(colour);
    c->FillRect(x, y, Geometry::kHandle, Geometry::kHandle);
    if (!solid)
        c->EraseRect(x + 1, y + 1, Geometry::kHandle - 2, Geometry::kHandle - 2);
}

void CVPLayerEditWaveSeq::DrawInsertCursor(int x)
{
    CBrnOffscreenContext* c = GetOffscreen();
    c->SetFillColor(kCursorColour);
    c->FillRect(x, 120, 2, 104);
}

void CVPLayerEditWaveSeq::DrawGraphEdges(bool left, bool right)
{
    CBrnOffscreenContext* c = GetOffscreen();
    c->SetPenColor(kFrameColour);
    c->SetPenWidth(1.0f);
    if (left) {
        c->EraseRect(0, 117, Geometry::kWindowLeft, 110);
        c->MoveTo(6, 116);
        c->LineTo(6, 227);
    }
    if (right) {
        c->EraseRect(Geometry::kWindowEnd, 117, 11, 110);
        c->MoveTo(480, 116);
        c->LineTo(480, 227);
    }
}

void CVPLayerEditWaveSeq::DrawGraph()
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (!built_ || context == nullptr)
        return;
    const bool tailShown = range_.lastFit - range_.tail == range_.last - range_.first;
    if (!(tailShown && graphRescaled_)) {
        if (GetScrollPosition(1) < 0)
            SetScrollBarPos(1, 0);
    }
    // A rescaled graph that showed its whole tail starts at the window's left.
    const int scroll = tailShown && graphRescaled_ ? 0 : GetScrollPosition(1);
    int n = 0;
    const int endX = hasWaveSeq_ ? LayoutSteps(&n, scroll) : 0;
    if (n <= 0) {
        ClearGraphScrollBar();
        return;
    }
    context->EraseRect(7, 117, 480, 110);
    const int highlighted = HighlightedStep();
    const bool insert = IsWaveListInsertMode();
    for (int s = 0; s < n; ++s) {
        const Geometry::StepPlace& p = places_[s];
        // Steps wholly outside the offscreen draw nothing (the margins are erased anyway).
        if (std::max(p.rightFoot, p.xfadeX + Geometry::kHandle) < 0 || std::min(p.LeftFoot(), p.labelX - 6) > 487)
            continue;
        const std::uint32_t colour = StepColour(s, highlighted);
        const bool solid = IsSelected(s) && !insert;
        DrawStepNumber(s, p.labelX, highlighted);
        DrawStepShape(p, colour);
        DrawHandle(p.xfadeX, Geometry::kBaseY - 2, colour, solid);
        DrawHandle(p.durationX, p.durationY, colour, solid);
        DrawHandle(p.levelX, p.levelY, colour, solid);
        if (IsSelected(s) && insert)
            DrawInsertCursor(p.x);
    }
    if (IsSelected(n) && insert && n < kMaxSteps)
        DrawInsertCursor(places_[n - 1].xfadeX + 2);
    range_ = Geometry::GetVisibleRange(places_.data(), durations_.data(), n, GetScrollPosition(1));
    DrawGraphEdges(true, true);
    const float out = places_[n - 1].shape.out + 2.0f;
    UpdateGraphScrollBar(endX + Geometry::Trunc(std::floor(out + 0.5f)));
}

void CVPLayerEditWaveSeq::UpdateGraphScrollBar(int rightEdge)
{
    buttons_[0]->SetValue(zoom_ == Geometry::kMinZoom ? 1 : 0, true);
    buttons_[1]->SetValue(zoom_ == Geometry::kMaxZoom ? 1 : 0, true);
    CBrnCtrlScrollBar* bar = scrollBars_[1];
    const bool tailShown = range_.lastFit - range_.tail == range_.last - range_.first;
    const bool fits = (tailShown && graphRescaled_) || (GetScrollPosition(1) == 0 && rightEdge <= Geometry::kWindow);
    const Geometry::ScrollRange r = Geometry::GetScrollRange(rightEdge, fits, bar->GetValue());
    graphScrollMax_ = r.maximum;
    bar->SetMax(r.maximum);
    if (r.position != bar->GetValue())
        SetScrollBarPos(1, r.position);
    if (GetScrollPosition(1) < 0)
        SetScrollPosition(0, 1);
    bar->SetPageSize(r.pageSize, true);
    bar->SetSteps(r.lineStep, r.pageStep);
    // A position the editor holds past the end (a row press scrolls a little
    // beyond it) widens the bar rather than being cut back.
    const int held = GetScrollPosition(1);
    if (bar->GetValue() != held) {
        bar->SetMax(std::max(r.maximum, r.maximum + held - bar->GetValue()));
        bar->SetValue(held, true);
    }
    if (graphRescaled_)
        SetScrollBarPos(1, Geometry::Trunc(static_cast<double>(graphScrollMax_) * graphScroll_));
}

void CVPLayerEditWaveSeq::ClearGraphScrollBar()
{
    // Without steps there is nothing to scroll: no thumb, whatever the last
    // sequence drawn left there.
    CBrnCtrlScrollBar* bar = scrollBars_[1];
    graphScrollMax_ = 0;
    bar->SetMax(0);
    bar->SetPageSize(Geometry::kWindow, true);
    bar->SetSteps(0, 0);
    bar->SetValue(0, true);
}

void CVPLayerEditWaveSeq::StoreGraphScrollFraction()
{
    const int max = scrollBars_[1]->GetMax();
    graphScroll_ = max > 0 ? static_cast<float>(scrollBars_[1]->GetValue()) / static_cast<float>(max) : 0.0f;
    if (editor_ != nullptr)
        editor_->graphScroll = graphScroll_;
}

void CVPLayerEditWaveSeq::Zoom(bool out)
{
    zoom_ = Geometry::NextZoom(zoom_, out);
    if (editor_ != nullptr)
        editor_->graphZoom = zoom_;
    const Geometry::Scale now =
        Geometry::Guard({GetGraphScale(0), GetGraphScale(1), GetGraphScale(2), GetGraphScale(3)});
    const Geometry::Scale next = Geometry::Zoomed(now, out);
    SetGraphScale(0, next.minStep);
    SetGraphScale(1, next.maxStep);
    SetGraphScale(2, next.minXFade);
    SetGraphScale(3, next.maxXFade);
    geometry_.SetScale(next);
    if (built_)
        StoreGraphScrollFraction();
    graphDirty_ = true;
    graphRescaled_ = true;
}

int CVPLayerEditWaveSeq::GetGraphScrollForStep(int s) const
{
    std::array<int, kMaxSteps + 1> durations{};
    int count = 0;
    ReadLocked([&](const CVpHost&) {
        count = std::min(GetStepCount(), kMaxSteps);
        for (int i = 0; i < count; ++i)
            durations[i] = GetStepParam(i, kStepDuration);
    });
    if (count <= 0)
        return -1;
    return Geometry::GetScrollForStep(durations.data(), count, s, range_, graphScrollMax_, zoom_);
}

// --- Graph presses and drags ------------------------------------------------------------------

bool CVPLayerEditWaveSeq::PressGraph(CBrnMouse* mouse, int x, int y, int modifiers, bool* answer)
{
    if (x < 7 || x > 480 || y < 117 || y > 227)
        return false;
    int count = 0;
    const int endX = LayoutSteps(&count, GetScrollPosition(1));
    if (count <= 0)
        return false;
    const Geometry::Hit hit = Geometry::HitTest(places_.data(), count, x, y);
    bool handled = false;
    if (Geometry::StartsGesture(hit, places_.data(), count, x)) {
        dragStep_ = hit.step;
        dragMode_ = hit.mode;
        AuditionStep(dragStep_);
        ShowDragStep(modifiers);
        CaptureGraphDragStart();
        SetDragReference(x, y);
        if ((modifiers & kCtrl) == 0) {
            if (dragMode_ == Geometry::kLevel)
                dragY_ = static_cast<float>(dragLastY_ = y);
            else
                dragX_ = static_cast<float>(dragLastX_ = x);
        }
        if (mouse != nullptr)
            mouse->SetCapture(this, GetWindow());
        ctrlPress_ = (modifiers & kCtrl) != 0;
        *answer = true;
        handled = true;
    }
    if (IsWaveListInsertMode()) {
        // The insertion point: the step boundary nearest to the press.
        const int k = Geometry::NearestBoundary(places_.data(), count, endX, x);
        int row = k - firstStep_;
        if (row >= 0 && row <= kRows && GetMark(row)) {
            *answer = false;
            return true;
        }
        if (row < 0 || row > kRows) {
            firstStep_ = std::max(row < 0 ? k : k - kRows, 0);
            SyncRowsToScroll();
            row = k - firstStep_;
        }
        *answer = SelectRow(row, modifiers, false);
        return true;
    }
    return handled;
}

void CVPLayerEditWaveSeq::ShowDragStep(int modifiers)
{
    if (dragStep_ < firstStep_) {
        firstStep_ = dragStep_;
        SyncRowsToScroll();
        SelectRow(0, modifiers, true);
    } else if (dragStep_ > firstStep_ + kRows - 1) {
        firstStep_ = dragStep_ - (kRows - 1);
        SyncRowsToScroll();
        SelectRow(kRows - 1, modifiers, true);
    } else {
        SelectRow(dragStep_ - firstStep_, modifiers, true);
    }
}

void CVPLayerEditWaveSeq::CaptureGraphDragStart()
{
    const int count = std::clamp(GetStepCount(), 0, kMaxSteps);
    const int param = dragMode_ == Geometry::kDuration ? kStepDuration
                      : dragMode_ == Geometry::kXFade  ? kStepXFade
                                                       : kStepLevel;
    // The field drag's starts no longer apply.
    dragRowStep_ = -1;
    dragId_ = 0;
    dragCount_ = dragTotal_ = 0;
    for (int s = 0; s < count; ++s) {
        dragStart_[s] = selected_[s] != 0 ? GetStepParam(s, param) : 0;
        if (dragMode_ == Geometry::kDuration && s <= dragStep_ && selected_[s] != 0) {
            ++dragCount_;
            dragTotal_ += dragStart_[s];
        }
    }
}

void CVPLayerEditWaveSeq::SetDragReference(int x, int y)
{
    const int count = std::clamp(GetStepCount(), 0, kMaxSteps);
    const int upTo = std::clamp(dragStep_ + 1, 0, count);
    switch (dragMode_) {
    case Geometry::kLevel:
        dragRef_ = Geometry::kBaseY - y;
        break;
    case Geometry::kDuration:
        dragOrigin_ = geometry_.WidthSum(dragStart_.data(), upTo);
        dragRef_ = Geometry::Trunc(geometry_.Duration(static_cast<float>(x - dragOrigin_)));
        break;
    case Geometry::kXFade: {
        std::array<int, kMaxSteps + 1> widths{};
        int n = 0;
        for (int s = 0; s < upTo; ++s)
            if (selected_[s] != 0)
                widths[n++] = GetStepParam(s, kStepDuration);
        dragOrigin_ = geometry_.WidthSum(widths.data(), n);
        dragRef_ = Geometry::Trunc(geometry_.XFade(static_cast<float>(x - dragOrigin_)));
        break;
    }
    default:
        break;
    }
}

void CVPLayerEditWaveSeq::AccumulateDrag(int x, int y, int modifiers)
{
    if (dragMode_ == Geometry::kNone)
        return;
    const bool level = dragMode_ == Geometry::kLevel;
    float d = static_cast<float>(level ? y - dragLastY_ : x - dragLastX_);
    (level ? dragLastY_ : dragLastX_) = level ? y : x;
    if ((modifiers & kShift) != 0)
        d /= 20.0f;
    (level ? dragY_ : dragX_) += d;
}

void CVPLayerEditWaveSeq::ApplyGraphDrag()
{
    const int count = std::min(GetStepCount(), kMaxSteps);
    const bool insert = IsWaveListInsertMode();
    // Every selected step is written in one go: one lock hold and one update
    // of the sequence however many steps move.
    std::array<int, kMaxSteps> steps{}, values{};
    std::array<bool, kMaxSteps> written{};
    int n = 0;
    switch (dragMode_) {
    case Geometry::kLevel: {
        const float pointed = static_cast<float>(Geometry::kBaseY) - dragY_;
        if (insert) {
            SetStepLevelFromGraph(pointed, dragStep_);
            break;
        }
        if (dragStep_ < 0 || dragStep_ >= count)
            break;
        int& start = dragStart_[dragStep_];
        start = std::max(start, 1);
        const int level = start + Geometry::Trunc(pointed) - dragRef_;
        for (int s = 0; s < count; ++s) {
            if (selected_[s] == 0)
                continue;
            const float value =
                static_cast<float>(Geometry::Trunc(std::max(dragStart_[s], 1) * double(level) / start + 0.05));
            steps[n] = s;
            values[n++] = LevelFromGraph(value);
        }
        WriteSteps(kStepLevel, steps.data(), values.data(), n, false, written.data());
        for (int i = 0; i < n; ++i)
            if (written[i])
                ShowStepValue(steps[i], 6, values[i]);
        graphDirty_ = true;
        break;
    }
    case Geometry::kDuration: {
        if (insert) {
            DragSingleDuration();
            break;
        }
        if (dragStep_ < 0 || dragStep_ >= count || dragTotal_ <= 0)
            break;
        const int total =
            dragTotal_ + Geometry::Trunc(geometry_.Duration(dragX_ - static_cast<float>(dragOrigin_))) - dragRef_;
        for (int s = 0; s < count; ++s) {
            if (selected_[s] == 0)
                continue;
            steps[n] = s;
            values[n++] = std::clamp(SnapDuration(Geometry::Trunc(dragStart_[s] * double(total) / dragTotal_ + 0.05)),
                                     1, kGate);
        }
        // The first refused step ends this move's writes.
        WriteSteps(kStepDuration, steps.data(), values.data(), n, true, written.data());
        for (int i = 0; i < n && written[i]; ++i)
            ShowStepValue(steps[i], 4, values[i]);
        RefreshXFadeFields(true);
        break;
    }
    case Geometry::kXFade: {
        if (insert) {
            SetXFadeFromX(dragX_);
            break;
        }
        if (dragStep_ < 0 || dragStep_ >= count)
            break;
        const int g = Geometry::Trunc(geometry_.XFade(dragX_ - static_cast<float>(dragOrigin_))) - dragRef_;
        for (int s = 0; s < count; ++s) {
            if (selected_[s] == 0)
                continue;
            steps[n] = s;
            values[n++] = std::clamp(dragStart_[s] + g, 0, Geometry::kMaxXFade);
        }
        WriteSteps(kStepXFade, steps.data(), values.data(), n, false, written.data());
        // A crossfade can change the neighbours' stored values: reload every row.
        if (n > 0)
            RefreshXFadeFields(true);
        graphDirty_ = true;
        break;
    }
    default:
        break;
    }
}

void CVPLayerEditWaveSeq::DragSingleDuration()
{
    const int count = std::min(GetStepCount(), kMaxSteps);
    if (dragStep_ < 0 || dragStep_ >= count)
        return;
    std::array<int, kMaxSteps + 1> durations{};
    for (int s = 0; s < dragStep_; ++s)
        durations[s] = GetStepParam(s, kStepDuration);
    const int left = Geometry::kWindowLeft - GetScrollPosition(1) + geometry_.WidthSum(durations.data(), dragStep_);
    int v = Geometry::Trunc(geometry_.Duration(dragX_ - static_cast<float>(left)));
    if (v < kGate)
        v = SnapDuration(v);
    SetStepDurationFromGraph(v, dragStep_);
    RefreshXFadeFields(true);
}

void CVPLayerEditWaveSeq::SetXFadeFromX(float x)
{
    const int count = std::min(GetStepCount(), kMaxSteps);
    if (dragStep_ < 0 || dragStep_ >= count)
        return;
    std::array<int, kMaxSteps + 1> durations{};
    for (int s = 0; s <= dragStep_; ++s)
        durations[s] = GetStepParam(s, kStepDuration);
    const int end = Geometry::kWindowLeft - GetScrollPosition(1) + geometry_.WidthSum(durations.data(), dragStep_ + 1);
    const int v = std::clamp(Geometry::Trunc(geometry_.XFade(x - static_cast<float>(end))), 0, Geometry::kMaxXFade);
    SetStepXFade(v, dragStep_, true);
}

void CVPLayerEditWaveSeq::ShowStepValue(int step, int column, int value)
{
    const int row = step - firstStep_;
    if (row >= 0 && row < kRows && (GetMark(row) || IsWaveListInsertMode()))
        SetFieldValue(&columns_[column][row], value);
}

int CVPLayerEditWaveSeq::LevelFromGraph(float value) { return std::clamp(Geometry::Trunc(value), 0, 99); }

bool CVPLayerEditWaveSeq::SetStepLevelFromGraph(float value, int step)
{
    const int v = LevelFromGraph(value);
    if (!WriteStep(step, kStepLevel, v))
        return false;
    ShowStepValue(step, 6, v);
    return true;
}

bool CVPLayerEditWaveSeq::SetStepDurationFromGraph(int value, int step)
{
    const int v = std::clamp(value, 1, kGate);
    if (!WriteStep(step, kStepDuration, v))
        return false;
    ShowStepValue(step, 4, v);
    return true;
}

bool CVPLayerEditWaveSeq::RevertStepToStored(int step)
{
    const int param = dragMode_ == Geometry::kDuration ? kStepDuration
                      : dragMode_ == Geometry::kXFade  ? kStepXFade
                                                       : kStepLevel;
    const int stored = GetStepParam(step, param, true);
    if (stored == kNone || stored == GetStepParam(step, param))
        return false;
    if (param == kStepXFade) {
        SetStepXFade(stored, step, false);
        return false;
    }
    return WriteStep(step, param, stored) && param == kStepDuration;
}
