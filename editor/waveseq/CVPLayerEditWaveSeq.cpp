#include "CVPLayerEditWaveSeq.h"

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/ValueFieldRow.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace waveseqedit;

namespace {

using L = CVPPanelLayout;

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
    selection_.SetFirstStep(GetFirstVisibleStep());
    if (editor_ != nullptr)
        graph_.RestoreView(editor_->graphScroll, editor_->graphZoom);
    graph_.LoadGraphScale();
    GetPartPatch(&patchBank_, &patchNo_);
    return true;
}

bool CVPLayerEditWaveSeq::MakeField(Field* field, const FieldPlace& s, int index, int yOffset)
{
    ValueFieldRow row{s.x, s.y, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 1, s.columns, s.min, s.max, s.step,
                      nullptr, kFieldColour, 0};
    return CreateValueField(field, row, GetBitmap(s.font), GetBitmap(s.editFont), s.id, index, this, this, yOffset);
}

void CVPLayerEditWaveSeq::DropField(Field& field)
{
    RemoveControl(&field);
    field.Destroy();
}

bool CVPLayerEditWaveSeq::CreateControls()
{
    if (!rows_.CreateSwitches() || !settings_.CreateHeader() || !rows_.CreateFields() ||
        !settings_.CreateSeqFields())
        return false;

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
    settings_.DestroySeqFields();
    rows_.DestroyFields();
    settings_.DestroyHeader();
    rows_.DestroySwitches();
}

bool CVPLayerEditWaveSeq::OnDestroy()
{
    // A step or list audition never outlives the page.
    waveList_.EndAuditions();
    EndAllTextEdits();
    DestroyControls();
    built_ = false;
    return CVPLayerEditBase::OnDestroy();
}

// --- Instrument access ------------------------------------------------------------------------

void CVPLayerEditWaveSeq::GetCurrentSeq(int* bank, int* number) const
{
    if (waveList_.IsAuditioning()) {
        waveList_.GetSavedSeq(bank, number);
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
    if (waveList_.IsAuditioning())
        return waveList_.GetSavedStepCount();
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
        return settings_.GetHeaderField(index);
    if (id == col::kSeq)
        return settings_.GetSeqField(index);
    const int c = RowColumnOf(id);
    return c >= 0 ? rows_.GetField(c, index) : nullptr;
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

// --- Refresh ------------------------------------------------------------------------------------

void CVPLayerEditWaveSeq::UpdateValues()
{
    CVPLayerEditBase::UpdateValues();
    if (!built_)
        return;
    if (!firstRefreshDone_) {
        firstRefreshDone_ = true;
        selection_.AdjustSelectionAfterInsertMode();
    }
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    const int count = GetStepCount();
    selection_.ReadFromEditor();
    rows_.DrawRowMarks();
    if (number >= 0 && number <= 31 && bank >= 0 && bank <= 17) {
        hasWaveSeq_ = true;
        rows_.ShowRows(count);
        settings_.ShowSettings();
        CBrnCtrlScrollBar* bar = scrollBars_[0];
        if (count <= 4 && selection_.GetFirstStep() == 0) {
            bar->SetMax(0);
            bar->SetPageSize(std::max(count, 0), false);
        } else {
            bar->SetMax(std::max(count - 3, 0));
            bar->SetPageSize(4, false);
        }
    } else {
        hasWaveSeq_ = false;
        rows_.BlankRows();
        settings_.BlankSettings();
        // Nothing to scroll: no thumb, whatever the last sequence left there.
        scrollBars_[0]->SetMax(0);
        scrollBars_[0]->SetPageSize(kRows, false);
        DrawLcdText(11, 17,
                    bank > 17 ? "no patch is assigned to the selected part" : "    this wave is not a wave sequence",
                    bank > 17 ? 41 : 36, L::kLcdChar0);
    }
    settings_.UpdateHeaderFields();
    rows_.UpdateFields();
    settings_.UpdateSeqFields();
    settings_.ShowHeader(bank, number);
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
    graph_.LoadGraphScale();
    graph_.DrawGraph();
    for (int b = 0; b < 2; ++b) {
        scrollBars_[b]->SetValue(GetScrollPosition(b), true);
        scrollBars_[b]->Update(true, false);
    }
    graph_.DrawAgainIfAsked();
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
    rows_.TickSwitches(ms);
    settings_.TickHeader(ms);
    rows_.TickFields(ms);
    settings_.TickSeqFields(ms);
    for (auto* b : scrollBars_)
        b->OnTick(ms);
    for (auto* b : buttons_)
        b->OnTick(ms);
    // Moves and edits only mark the graph: it is drawn here.
    graph_.OnTick();
}

void CVPLayerEditWaveSeq::OnWaveSeqChanged(int, int, bool edited)
{
    if (built_)
        settings_.SetEditedMark(edited);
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
        selection_.SetFirstStep(0);
        SetFirstVisibleStep(0);
        graph_.ResetZoom();
        DropEditorKeyFocus(false);
    }
    CVPLayerEditBase::ApplyProgramChanged(program);
}

void CVPLayerEditWaveSeq::EndAllTextEdits()
{
    settings_.EndHeaderEdits();
    rows_.EndEdits();
    settings_.EndSeqEdits();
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

// --- Scrolling ----------------------------------------------------------------------------------

void CVPLayerEditWaveSeq::SetScrollBarPos(int bar, int position)
{
    scrollBars_[bar]->SetValue(position, true);
    SetScrollPosition(position, bar);
}

void CVPLayerEditWaveSeq::OnScrollBar(int bar, int position)
{
    if (bar == 0) {
        selection_.SetFirstStep(position);
        for (int r = 0; r < kRows; ++r)
            selection_.SetRowMark(r, selection_.IsSelected(position + r));
        if (IsWaveListInsertMode())
            selection_.SetRowMark(kRows, position < 252 && selection_.IsSelected(position + kRows));
        SetFirstVisibleStep(position);
    }
    scrollBars_[bar]->SetValue(position, true);
    SetScrollPosition(position, bar);
    if (bar == 0)
        Redraw(false);
    else
        graph_.OnScroll(position);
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
        selection_.SetRowMark(r, false);
    selection_.ClearSelection(n);
    selection_.ResetToTop();
    SetCurrentStep(0);
    SetFirstVisibleStep(0);
    rows_.SwitchesOff();
    WriteLocked([](CVpHost& engine) { engine.SetSelectedWaveSeqStep(-1); });
    if (CVPLayerList* list = OpenList(); list != nullptr) {
        if (number > 31) {
            hasWaveSeq_ = false;
        } else {
            selection_.SetRowMark(0, true);
            selection_.SetSelected(0, true);
            hasWaveSeq_ = true;
        }
        if (c > 0 && selection_.AnySelected())
            list->SelectItem(GetStepParam(GetCurrentStep(), kStepWave) - wavebanks::kFirstWave);
        else if (c == 0)
            list->SelectItem(0);
    }
    Redraw(false);
}

// --- Reverting ----------------------------------------------------------------------------------

bool CVPLayerEditWaveSeq::RevertControl(CBrnControl* control, int modifiers)
{
    CVPLayerEditBase::RevertControl(control, modifiers);
    return control != nullptr && RevertField(control, -1);
}

bool CVPLayerEditWaveSeq::RevertField(CBrnControl* control, int step)
{
    int bank = 0, number = 0;
    GetCurrentSeq(&bank, &number);
    if (RowColumnOf(control->GetId()) >= 0)
        return rows_.RevertStep(control, step);
    return settings_.RevertField(control, bank, number);
}

// --- Mouse on the page ------------------------------------------------------------------------

bool CVPLayerEditWaveSeq::OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (!hasWaveSeq_)
        return false;
    const int count = GetStepCount();
    bool answer = false;
    if (rows_.OnBandDown(mouse, x, y, modifiers, &answer))
        return answer;
    if (drag_.Press(mouse, x, y, modifiers, &answer))
        return answer;
    if (!ListOpen() && modifiers == 0 && !(x >= 15 && x <= 354 && y >= 62 && y <= 109) && selection_.AnySelected()) {
        selection_.ClearRowMarks();
        selection_.ClearSelection(count + 1);
        RedrawLater();
    }
    return false;
}

bool CVPLayerEditWaveSeq::OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (hasWaveSeq_ && x >= 10 && x <= 48 && y >= 61 && y <= 110 && modifiers == 0 && !IsWaveListInsertMode()) {
        selection_.SelectAllSteps();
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
        drag_.End();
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
    if (!hasWaveSeq_ || !IsCaptureOwner() || !drag_.IsDragging())
        return false;
    drag_.Move(x, y, modifiers);
    graph_.MarkDirty();
    return true;
}

bool CVPLayerEditWaveSeq::OnRButtonDown(CBrnMouse*, int x, int y, int modifiers)
{
    return hasWaveSeq_ && rows_.OnBandRightDown(x, y, modifiers);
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
        rows_.RevertSelectedSteps(control);
        return true;
    }
    if (id == col::kSwitch) {
        if (!rows_.RowShowsStep(index))
            return false;
        rows_.OnSwitchDown(index, modifiers);
        return true;
    }
    if (RowColumnOf(id) >= 0)
        return rows_.OnFieldDown(control, y, modifiers);
    return settings_.OnFieldDown(control);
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
                           (IsStepValueField(id) && rows_.RowShowsStep(index));
    if (textField && field != nullptr) {
        if ((modifiers & kCtrl) == 0)
            BeginTextEdit(field, false);
        return true;
    }
    if (id == col::kStepNo) {
        if (!IsWaveListInsertMode() && modifiers == 0) {
            selection_.SelectAllSteps();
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
    if (id == col::kButton)
        OnButton(control->GetUserIndex(), value);
    else if (id == col::kScroll)
        OnScrollBar(control->GetUserIndex(), value);
    else if (IsStepValueField(id))
        rows_.DragStepField(control, value);
    else if (id == col::kSeq)
        settings_.DragSeqField(control, value);
    else if (id == col::kHeader && control->GetUserIndex() == 1)
        settings_.DragNumber(control, value);
}

void CVPLayerEditWaveSeq::OnButton(int button, int value)
{
    const int count = GetStepCount();
    const int zoom = graph_.GetZoom();
    switch (button) {
    case 0:
    case 1:
        if (count > 0 && (button == 0 ? zoom > Geometry::kMinZoom : zoom < Geometry::kMaxZoom))
            graph_.Zoom(button == 1);
        return;
    case 2:
        if ((value & 1) != 0)
            waveList_.CloseWaveList();
        else
            waveList_.OpenWaveListForSteps();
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
    if (RowColumnOf(id) >= 0)
        rows_.ApplyTyped(control, text);
    else if (id == col::kSeq)
        settings_.ApplyTypedSeq(control, text);
    else if (id == col::kHeader && index == 1)
        settings_.TypeNumber(control, text);
    else if (id == col::kHeader && index == 2)
        settings_.Rename(text);
}
