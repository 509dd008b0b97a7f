#include "CVPEditWaveSeqStepRows.h"

#include "CVPLayerEditWaveSeq.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

using namespace waveseqedit;
using L = CVPPanelLayout;

CVPEditWaveSeqStepRows::CVPEditWaveSeqStepRows(CVPLayerEditWaveSeq& page) : page_(page) {}

// --- Controls ---------------------------------------------------------------------------------

bool CVPEditWaveSeqStepRows::CreateSwitches()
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
        p.bitmap = page_.GetBitmap(L::kButtonSpeaker);
        p.states = 6;
        if (!sw->Create(&p, col::kSwitch, r) || !page_.AddControl(sw, false))
            return false;
        sw->Hide(false);
        sw->SetListener(&page_);
    }
    return true;
}

bool CVPEditWaveSeqStepRows::CreateFields()
{
    for (int c = 0; c < kStepColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (!page_.MakeField(&columns_[c][r], kRowColumns[c], r, 12 * r))
                return false;
    return true;
}

void CVPEditWaveSeqStepRows::DestroyFields()
{
    for (int c = kStepColumns - 1; c >= 0; --c)
        for (auto& f : columns_[c])
            page_.DropField(f);
}

void CVPEditWaveSeqStepRows::DestroySwitches()
{
    for (auto*& s : switches_) {
        if (s == nullptr)
            continue;
        page_.RemoveControl(s);
        s->Destroy();
        delete s;
        s = nullptr;
    }
}

void CVPEditWaveSeqStepRows::TickSwitches(int ms)
{
    for (auto* s : switches_)
        s->OnTick(ms);
}

void CVPEditWaveSeqStepRows::TickFields(int ms)
{
    for (auto& column : columns_)
        for (auto& f : column)
            f.OnTick(ms);
}

void CVPEditWaveSeqStepRows::UpdateFields()
{
    for (auto& column : columns_)
        for (auto& f : column)
            f.Update(true, false);
}

void CVPEditWaveSeqStepRows::EndEdits()
{
    for (auto& column : columns_)
        for (auto& f : column)
            f.EndEdit();
}

CVPEditWaveSeqStepRows::Field* CVPEditWaveSeqStepRows::GetField(int column, int row)
{
    return column >= 0 && column < kStepColumns && row >= 0 && row < kRows ? &columns_[column][row] : nullptr;
}

// --- Display ----------------------------------------------------------------------------------

int CVPEditWaveSeqStepRows::RowOf(const CBrnControl* control) const
{
    return control != nullptr && RowColumnOf(control->GetId()) >= 0 ? control->GetUserIndex() : -1;
}

bool CVPEditWaveSeqStepRows::RowShowsStep(int row) const
{
    return row >= 0 && row < kRows && page_.selection_.StepOfRow(row) < page_.GetStepCount();
}

void CVPEditWaveSeqStepRows::ShowRows(int count)
{
    const CVPEditWaveSeqSelection& sel = page_.selection_;
    const int highlighted = page_.HighlightedStep();
    bool endShown = false;
    for (int r = 0; r < kRows; ++r) {
        const int s = sel.StepOfRow(r);
        if (s < count) {
            const int v = ((highlighted == s + 1 || highlighted == -1) ? 1 : 0) +
                          (sel.GetMark(r) && !page_.IsWaveListInsertMode() ? 2 : 0);
            switches_[r]->SetValue(v, false);
            ShowStepRow(r, s);
        } else {
            switches_[r]->SetValue(4, false);
            BlankRow(r, !endShown);
            endShown = true;
        }
    }
}

void CVPEditWaveSeqStepRows::BlankRows()
{
    for (int r = 0; r < kRows; ++r) {
        BlankRow(r, false);
        switches_[r]->SetValue(4, false);
    }
}

void CVPEditWaveSeqStepRows::ShowWaveName(int row, int bank, int wave)
{
    char name[kLcdTextSize];
    page_.WaveName(bank, wave, name);
    columns_[3][row].SetText(name, true);
}

void CVPEditWaveSeqStepRows::ShowStepRow(int row, int step)
{
    int v[7];
    for (int p = 0; p < 7; ++p)
        v[p] = page_.GetStepParam(step, p);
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
    page_.WaveName(v[kStepBank], wave, text);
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

void CVPEditWaveSeqStepRows::BlankRow(int row, bool end)
{
    char text[kLcdTextSize];
    for (int c = 0; c < kStepColumns; ++c) {
        Blanks(text, kRowColumns[c].columns);
        if (c == 0 && end)
            std::snprintf(text, sizeof text, "END");
        columns_[c][row].SetText(text, false);
    }
}

void CVPEditWaveSeqStepRows::RefreshXFadeFields(bool dirty)
{
    for (int r = 0; r < kRows; ++r) {
        if (!RowShowsStep(r))
            continue;
        const int x = page_.GetStepParam(page_.selection_.StepOfRow(r), kStepXFade);
        char text[kLcdTextSize];
        std::snprintf(text, sizeof text, "%3d", x);
        columns_[5][r].SetValue(20 * x, dirty);
        columns_[5][r].SetText(text, dirty);
    }
    if (!dirty)
        page_.graph_.MarkDirty();
}

bool CVPEditWaveSeqStepRows::SetStepXFade(int value, int step, bool onlyIfChanged)
{
    if (onlyIfChanged && page_.GetStepParam(step, kStepXFade) == value)
        return false;
    const bool written = page_.WriteStep(step, kStepXFade, value);
    // A crossfade can change the neighbours' stored values: reload every row.
    RefreshXFadeFields(true);
    if (onlyIfChanged)
        page_.graph_.MarkDirty();
    return written;
}

void CVPEditWaveSeqStepRows::ShowStepValue(int step, int column, int value)
{
    const int row = step - page_.selection_.GetFirstStep();
    if (row >= 0 && row < kRows && (page_.selection_.GetMark(row) || page_.IsWaveListInsertMode()))
        page_.SetFieldValue(&columns_[column][row], value);
}

void CVPEditWaveSeqStepRows::DrawRowMarks()
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    CBrnOffscreenContext* context = page_.GetOffscreen();
    const int count = page_.GetStepCount();
    const bool insert = page_.IsWaveListInsertMode();
    if (context != nullptr) {
        if (!insert) {
            for (int r = 0; r < kRows; ++r) {
                const int y = 62 + 12 * r;
                context->EraseRect(11, y, 37, 11);
                if (sel.GetMark(r) && sel.StepOfRow(r) != kMaxSteps) {
                    context->SetFillColor(kFrameColour);
                    context->FillRect(11, y, 37, 11);
                }
            }
        } else {
            for (int r = 0; r < kRows; ++r)
                if (sel.GetMark(r))
                    sel.SetRowMark(kRows, false);
            for (int r = 0; r <= kRows; ++r) {
                const int y = r == 0 ? 62 : 61 + 12 * r;
                context->EraseRect(16, y, 33, 1);
                if (sel.GetMark(r)) {
                    context->SetFillColor(0xFFFFFFFFu);
                    context->FillRect(16, y, 33, 1);
                }
            }
        }
    }
    const int highlighted = page_.HighlightedStep();
    for (int r = 0; r < kRows; ++r) {
        const int s = sel.StepOfRow(r);
        const bool lit = highlighted == s + 1;
        const bool selected = sel.IsSelected(std::min(s, kMaxSteps)) && !insert;
        switches_[r]->SetValue(lit ? (selected ? 3 : 1) : (selected ? 5 : 4), false);
        const bool marked = page_.hasWaveSeq_ && !insert && sel.GetMark(r) && s != kMaxSteps && s < std::max(count, 0);
        Field& f = columns_[0][r];
        f.SetFont(page_.GetBitmap(marked ? kLcdChar7 : L::kLcdChar0));
        f.SetEditFont(page_.GetBitmap(marked ? kLcdChar7 : L::kLcdChar0));
        f.SetBackColor(marked ? kFrameColour : 0, false);
    }
}

void CVPEditWaveSeqStepRows::SwitchesOff()
{
    for (auto* s : switches_)
        s->SetValue(4, false);
}

void CVPEditWaveSeqStepRows::ToggleHighlightedStep(int row)
{
    SwitchesOff();
    const int step = page_.selection_.StepOfRow(row) + 1;
    page_.WriteLocked([&](CVpHost& engine) {
        if (engine.GetSelectedWaveSeqStep() == step) {
            engine.SetSelectedWaveSeqStep(-1);
        } else {
            engine.SetSelectedWaveSeqStep(step);
            switches_[row]->SetValue(page_.selection_.IsSelected(step - 1) ? 3 : 1, false);
        }
    });
}

// --- Input ------------------------------------------------------------------------------------

void CVPEditWaveSeqStepRows::OnSwitchDown(int row, int modifiers)
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    ToggleHighlightedStep(row);
    if (!sel.GetMark(row) || (modifiers & kCtrl) != 0 || sel.HasSeveralSelectedSteps())
        sel.SelectRow(row, modifiers, false);
    else
        page_.redrawPending_ = true;
}

bool CVPEditWaveSeqStepRows::OnFieldDown(CBrnControl* control, int y, int modifiers)
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    int target = index;
    const BrnRect& rect = control->GetRect();
    if (page_.IsWaveListInsertMode() && 2 * y >= rect.bottom - rect.top)
        target = index + 1;
    page_.waveList_.AuditionStep(sel.StepOfRow(target));
    const int count = page_.GetStepCount();
    const bool exists = sel.StepOfRow(target) < count;
    const bool below = target == index + 1 && sel.StepOfRow(index) < count;
    if (!exists && !below && !sel.IsInsertionRow(target))
        return false;
    bool answer = false;
    if (!sel.GetMark(target) || (modifiers & kCtrl) != 0)
        answer = sel.SelectRow(target, id == col::kStepNo ? modifiers : 0, false);
    else if (id == col::kStepNo)
        answer = sel.SelectRow(target, modifiers, false);
    if (IsStepValueField(id) && RowShowsStep(index))
        page_.drag_.CaptureFieldDragStart(sel.StepOfRow(index), id, count);
    if (id == col::kBank && RowShowsStep(index)) {
        ChooseBank(control);
        return true;
    }
    if (page_.ListOpen())
        page_.waveList_.RefreshWaveList();
    return answer;
}

bool CVPEditWaveSeqStepRows::OnBandDown(CBrnMouse* mouse, int x, int y, int modifiers, bool* answer)
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    const bool insert = page_.IsWaveListInsertMode();
    const int o = insert ? 6 : 0;
    const int rows = insert ? kRows + 1 : kRows;
    const int count = page_.GetStepCount();
    for (int r = 0; r < rows; ++r) {
        if (x < 11 || x > 353 || y < 62 + 12 * r - o || y > 73 + 12 * r - o)
            continue;
        *answer = false;
        if (sel.StepOfRow(r) >= count + (insert ? 1 : 0) && !sel.IsInsertionRow(r))
            return true;
        if (mouse != nullptr)
            mouse->SetCapture(&page_, page_.GetWindow());
        page_.drag_.ClearMode();
        page_.waveList_.AuditionStep(sel.StepOfRow(r));
        if (!sel.GetMark(r) || (modifiers & kCtrl) != 0 || sel.HasSeveralSelectedSteps())
            *answer = sel.SelectRow(r, x < 59 ? modifiers : 0, false);
        return true;
    }
    return false;
}

bool CVPEditWaveSeqStepRows::OnBandRightDown(int x, int y, int modifiers)
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    const int count = page_.GetStepCount();
    for (int r = 0; r < kRows; ++r) {
        if (x < 11 || x > 353 || y < 62 + 12 * r || y > 73 + 12 * r)
            continue;
        const bool ok =
            sel.StepOfRow(r) < count || (r == 0 && count == 0 && sel.GetFirstStep() == 0) || sel.IsInsertionRow(r);
        if (!ok)
            return false;
        if (!sel.GetMark(r) || (modifiers & kCtrl) != 0)
            sel.SelectRow(r, modifiers, false);
        page_.steps_.Open(r, x, y);
        return true;
    }
    return false;
}

// Runs write(step, row) for every step a typed value goes to: the row's step
// alone in wave-list insert mode, else every selected step; row is the step's
// row when it shows in a marked row, else -1.
template <typename Writer>
void CVPEditWaveSeqStepRows::ForEachTarget(int row, Writer&& write)
{
    const CVPEditWaveSeqSelection& sel = page_.selection_;
    const int count = page_.GetStepCount();
    if (page_.IsWaveListInsertMode()) {
        if (RowShowsStep(row))
            write(sel.StepOfRow(row), row);
        return;
    }
    for (int s = 0; s < count && s < kMaxSteps; ++s) {
        if (!sel.IsSelected(s))
            continue;
        const int r = s - sel.GetFirstStep();
        const bool shown = r >= 0 && r < kRows && sel.GetMark(r);
        if (!write(s, shown ? r : -1))
            return;
    }
}

void CVPEditWaveSeqStepRows::ApplyTyped(CBrnControl* control, const char* text)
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
        const int v = CVPLayerEditWaveSeq::ValueFromText(text, range.min, range.max);
        ForEachTarget(row, [&](int step, int r) {
            if (r >= 0)
                page_.SetWaveSeqStepFromText(text, range.min, range.max, step, param, &columns_[c][r], width,
                                             isSigned, scale);
            else
                page_.WriteStep(step, param, v);
            return true;
        });
        if (id == col::kLevel)
            page_.graph_.MarkDirty();
    } else if (id == col::kWaveNo) {
        ForEachTarget(row, [&](int step, int r) {
            // Each step keeps to the waves of its own bank.
            const int bank = page_.GetStepParam(step, kStepBank);
            const int last = wavebanks::LastWave(bank);
            if (r >= 0) {
                page_.SetWaveSeqStepFromText(text, wavebanks::kFirstWave, last, step, kStepWave, &columns_[c][r],
                                             width, false, scale);
                ShowWaveName(r, bank, page_.GetStepParam(step, kStepWave));
            } else {
                page_.WriteStep(step, kStepWave, CVPLayerEditWaveSeq::ValueFromText(text, wavebanks::kFirstWave, last));
            }
            return true;
        });
    } else if (id == col::kDuration) {
        int d = CVPLayerEditWaveSeq::ValueFromText(text, INT_MIN / 2, INT_MAX / 2);
        if (page_.GetSnap() != 0 && d < kGate)
            d = page_.SnapDuration(d);
        d = CVPLayerEditWaveSeq::ClampValue(d, 1, kGate);
        ForEachTarget(row, [&](int step, int r) {
            if (r >= 0 && d < kGate)
                return page_.SetWaveSeqStepFromDrag(d, 1, kGate, step, kStepDuration, &columns_[4][r], 4, false, 20);
            const bool written = page_.WriteStep(step, kStepDuration, d);
            if (written && r >= 0) {
                columns_[4][r].SetValue(kGate * 20, true);
                columns_[4][r].SetText("Gate", true);
            }
            return written;
        });
        RefreshXFadeFields(true);
        page_.graph_.MarkDirty();
        page_.RedrawLater();
    } else if (id == col::kXFade) {
        const int v = CVPLayerEditWaveSeq::ValueFromText(text, range.min, range.max);
        ForEachTarget(row, [&](int step, int r) {
            if (r >= 0)
                SetStepXFade(v, step, false);
            else
                page_.WriteStep(step, kStepXFade, v);
            return true;
        });
        RefreshXFadeFields(true);
        page_.graph_.MarkDirty();
    }
}

bool CVPEditWaveSeqStepRows::RevertSelectedSteps(CBrnControl* control)
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    const std::int32_t id = control->GetId();
    const int row = RowOf(control);
    if (row < 0 || page_.IsWaveListInsertMode())
        return page_.RevertControlValue(control, -1), true;
    const int c = RowColumnOf(id);
    const int param = StepParamOf(id);
    if (!RowShowsStep(row) || param < 0)
        return false;
    if (!sel.IsSelected(sel.StepOfRow(row)))
        sel.SelectRow(row, 0, false);
    bool ok = true;
    ForEachTarget(row, [&](int step, int r) {
        const int stored = page_.GetStepParam(step, param, true);
        if (stored == kNone) {
            ok = false;
            return false;
        }
        if (stored == page_.GetStepParam(step, param))
            return true;
        if (param == kStepXFade) {
            SetStepXFade(stored, step, false);
        } else if (!page_.WriteStep(step, param, stored)) {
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
                page_.SetFieldValue(&columns_[c][r], page_.GetStepParam(step, param));
            }
            if (param == kStepWave)
                ShowWaveName(r, page_.GetStepParam(step, kStepBank), page_.GetStepParam(step, kStepWave));
        }
        return true;
    });
    if (!ok)
        return false;
    if (param == kStepDuration) {
        RefreshXFadeFields(true);
        page_.graph_.MarkDirtyToo();
    }
    page_.graph_.MarkDirty();
    return true;
}

bool CVPEditWaveSeqStepRows::RevertStep(CBrnControl* control, int step)
{
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    const int param = StepParamOf(id);
    const int s = step >= 0 && step < page_.GetStepCount() ? step : page_.selection_.StepOfRow(index);
    if (param < 0)
        return false;
    const int stored = page_.GetStepParam(s, param, true);
    if (stored == kNone || stored == page_.GetStepParam(s, param))
        return false;
    if (param == kStepXFade)
        return SetStepXFade(stored, s, false);
    if (!page_.WriteStep(s, param, stored))
        return false;
    page_.SetFieldValue(control, page_.GetStepParam(s, param));
    if (param == kStepWave)
        ShowWaveName(index, page_.GetStepParam(s, kStepBank), page_.GetStepParam(s, kStepWave));
    if (param == kStepDuration)
        RefreshXFadeFields(true);
    page_.graph_.MarkDirty();
    return true;
}

void CVPEditWaveSeqStepRows::DragStepField(CBrnControl* control, int value)
{
    const CVPEditWaveSeqGraphDrag& drag = page_.drag_;
    const std::int32_t id = control->GetId();
    const int row = RowOf(control);
    const int c = RowColumnOf(id);
    if (!RowShowsStep(row) || c < 0)
        return;
    const int param = StepParamOf(id);
    const int scale = col::Scale(id, row);
    const int n = value / scale;
    const int rowStep = page_.selection_.StepOfRow(row);
    if (n == page_.GetStepParam(rowStep, param))
        return;
    const bool scaled = param == kStepDuration || param == kStepLevel;
    const bool fromStart = drag.IsFieldDragFrom(rowStep, id);
    const int base = fromStart ? drag.GetDragStart(rowStep) : page_.GetStepParam(rowStep, param);
    auto startOf = [&](int step) { return fromStart ? drag.GetDragStart(step) : page_.GetStepParam(step, param); };
    ForEachTarget(row, [&](int step, int r) {
        int v = n;
        if (!page_.IsWaveListInsertMode()) {
            if (scaled) {
                const int s0 = std::max(startOf(step), 1);
                v = static_cast<int>(static_cast<double>(s0) * n / std::max(base, 1) + 0.05);
            } else {
                v = startOf(step) + (n - base);
            }
        }
        if (param == kStepDuration)
            v = page_.SnapDuration(v);
        v = col::Clamp(id, v);
        if (param == kStepWave)
            v = wavebanks::ClampWave(page_.GetStepParam(step, kStepBank), v);
        if (param == kStepXFade) {
            SetStepXFade(v, step, page_.IsWaveListInsertMode());
            return true;
        }
        if (!page_.WriteStep(step, param, v))
            return param != kStepDuration;
        if (r >= 0) {
            page_.SetFieldValue(&columns_[c][r], page_.GetStepParam(step, param));
            if (param == kStepWave)
                ShowWaveName(r, page_.GetStepParam(step, kStepBank), page_.GetStepParam(step, kStepWave));
        }
        return true;
    });
    if (param == kStepDuration)
        RefreshXFadeFields(true);
    page_.graph_.MarkDirty();
}

void CVPEditWaveSeqStepRows::ChooseBank(CBrnControl* control)
{
    CBrnPopupMenu* menu = page_.bankMenu_;
    const int row = RowOf(control);
    const int step = page_.selection_.StepOfRow(row);
    const int code = page_.GetStepParam(step, kStepBank);
    menu->CheckAll(false);
    menu->CheckItem(code <= wavebanks::kRomCode ? 0 : code - wavebanks::kRomCode + 1, true);
    const BrnRect& rect = control->GetRect();
    const int id = menu->TrackCommand(rect.left + L::kLowerLcd.x, rect.top + L::kLowerLcd.y, page_.GetWindow());
    page_.ApplyPendingChange();
    if (id <= 0)
        return;
    const int chosen = id == 1 ? wavebanks::kRomCode : wavebanks::kRomCode + id - 2;
    auto apply = [&](int s, int r) {
        page_.WriteStep(s, kStepBank, chosen);
        page_.WriteStep(s, kStepWave, wavebanks::ClampWave(chosen, page_.GetStepParam(s, kStepWave)));
        if (r >= 0)
            ShowStepRow(r, s);
        return true;
    };
    apply(step, row);
    ForEachTarget(row, [&](int s, int r) { return s == step ? true : apply(s, r); });
    page_.RedrawLater();
    page_.waveList_.RefreshWaveList();
    page_.ApplyPendingChange();
}
