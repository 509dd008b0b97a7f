#include "CVPEditWaveSeqStepMenu.h"

#include "CVPLayerEditWaveSeq.h"
#include "WaveSeqEditParams.h"
#include "editor/core/CVPLayerList.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnPopupMenu.h"

#include <algorithm>

using namespace waveseqedit;
using L = CVPPanelLayout;

CVPEditWaveSeqStepMenu::CVPEditWaveSeqStepMenu(CVPLayerEditWaveSeq& page) : page_(page) {}

std::array<int, 7> CVPEditWaveSeqStepMenu::GetInsertDefaults(int position) const
{
    const int count = page_.GetStepCount();
    std::array<int, 7> d = {wavebanks::kRomCode, wavebanks::kFirstWave, 24, 24, 99, 0, 0};
    if (count > 0 && position > 0) {
        const int bank = page_.GetStepParam(position, kStepBank);
        d[0] = bank == kNone ? wavebanks::kRomCode : bank;
        const int previous = page_.GetStepParam(position - 1, kStepWave);
        d[1] = std::min(previous + 1, wavebanks::LastWave(wavebanks::kRomCode));
        d[2] = page_.GetStepParam(position - 1, kStepDuration);
        d[3] = page_.GetStepParam(position - 1, kStepXFade);
        d[4] = page_.GetStepParam(position - 1, kStepLevel);
        d[5] = page_.GetStepParam(position - 1, kStepCoarse);
        d[6] = page_.GetStepParam(position - 1, kStepFine);
    } else if (count > 0) {
        d[0] = page_.GetStepParam(0, kStepBank);
        d[1] = std::max(page_.GetStepParam(0, kStepWave) - 1, wavebanks::kFirstWave);
        d[2] = page_.GetStepParam(0, kStepDuration);
        d[3] = page_.GetStepParam(0, kStepXFade);
        d[4] = page_.GetStepParam(0, kStepLevel);
        d[5] = page_.GetStepParam(0, kStepCoarse);
        d[6] = page_.GetStepParam(0, kStepFine);
    }
    // The bank comes from the step at the position and the wave from the one
    // before it: a card step never points past its card's last wave.
    d[1] = wavebanks::ClampWave(d[0], d[1]);
    const int snap = page_.GetSnap();
    if (snap > 0 && snap < kSnapCount) {
        d[2] = kSnapGrid[snap];
        d[3] = 1;
    }
    return d;
}

bool CVPEditWaveSeqStepMenu::InsertStep(int position, int wave, bool useWave, bool redraw, int bank)
{
    int seqBank = 0, number = 0;
    page_.GetCurrentSeq(&seqBank, &number);
    const std::array<int, 7> d = GetInsertDefaults(position);
    bool inserted = false;
    if (number <= 31) {
        const int stepBank = bank != -1 ? bank : d[0];
        const int stepWave = wavebanks::ClampWave(stepBank, useWave ? wave : d[1]);
        page_.WriteLocked([&](CVpHost& engine) {
            inserted = engine.InsertWaveSeqStep(seqBank, number, std::max(position, 0), stepBank, stepWave, d[2],
                                                d[3], d[4], d[5], d[6]);
        });
    }
    page_.rows_.RefreshXFadeFields(true);
    page_.waveList_.UpdateListApplyButtons();
    if (page_.GetStepCount() == kMaxSteps && page_.waveList_.IsInsertMode())
        if (CVPLayerList* list = page_.waveList_.OpenList(); list != nullptr)
            list->SetOption(1);
    if (redraw)
        page_.Redraw(false);
    return inserted;
}

void CVPEditWaveSeqStepMenu::DeleteSelectedSteps()
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    int bank = 0, number = 0;
    page_.GetCurrentSeq(&bank, &number);
    const int before = page_.GetStepCount();
    int kept = page_.GetCurrentStep();
    bool deleted = false;
    // Deleting near the end of a scrolled graph moves its range: the refresh draws it twice.
    const bool nearEnd = page_.scrollBars_[1]->GetValue() > 0 && page_.graph_.GetRange().last >= before - 2;
    for (int s = std::min(before, kMaxSteps) - 1; s >= 0; --s) {
        if (!sel.IsSelected(s))
            continue;
        bool ok = false;
        page_.WriteLocked([&](CVpHost& engine) { ok = engine.DeleteWaveSeqStep(bank, number, s); });
        sel.SetSelected(s, false);
        if (!ok)
            continue;
        deleted = true;
        kept = s < page_.GetStepCount() ? s : std::max(s - 1, 0);
        page_.SetCurrentStep(kept);
    }
    if (!deleted)
        return;
    page_.graph_.DrawAgainOnRefresh(nearEnd);
    const int count = page_.GetStepCount();
    if (sel.GetFirstStep() > 0 && sel.GetFirstStep() > count - 3) {
        sel.SetFirstStep(std::max(0, count - 3));
        page_.SetScrollBarPos(0, sel.GetFirstStep());
    }
    page_.SetFirstVisibleStep(sel.GetFirstStep());
    sel.ClearRowMarks();
    if (count > 0) {
        sel.SetSelected(kept, true);
        const int r = kept - sel.GetFirstStep();
        if (r >= 0 && r < kRows)
            sel.SetRowMark(r, true);
    }
    if (count == 0) {
        CVPLayerList* list = page_.waveList_.OpenList();
        if (list != nullptr && page_.waveList_.IsReplaceMode())
            list->SetOption(0);
        page_.ResetEditState();
        page_.graph_.ClearForNoSteps();
        sel.SetFirstStep(0);
        if (list != nullptr) {
            sel.ClearRowMarks();
            sel.SetSelected(0, true);
            sel.SetRowMark(0, true);
        }
    }
    page_.RedrawLater();
}

void CVPEditWaveSeqStepMenu::UpdateStepMenu(int row)
{
    CBrnPopupMenu* menu = page_.stepMenu_;
    const int c = page_.GetStepCount();
    menu->CheckAll(false);
    bool insert = c != kMaxSteps, del = false;
    const bool holdsStep = row > 3 || !page_.selection_.IsInsertionRow(row) || page_.waveList_.IsReplaceMode();
    if (c > 0 && holdsStep) {
        del = true;
        insert = page_.selection_.CountSelected() == 1 && c != kMaxSteps;
    }
    menu->EnableItem(0, insert);
    menu->EnableItem(1, del);
}

void CVPEditWaveSeqStepMenu::Open(int row, int x, int y)
{
    UpdateStepMenu(row);
    const int choice = page_.stepMenu_->Track(x + L::kLowerLcd.x, y + L::kLowerLcd.y, page_.GetWindow());
    if (choice == 0)
        InsertStep(page_.selection_.StepOfRow(row), 0, false, true, -1);
    else if (choice == 1)
        DeleteSelectedSteps();
}
