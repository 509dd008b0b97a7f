// Inserting and deleting steps of the wave-sequence page: the step menu a
// right press on a row opens (INSERT while one step is selected and there is
// room, DELETE while a row holds a step), the values a new step takes from its
// neighbours (or the snap grid), and the deletion of every selected step with
// the rows, selection and graph brought back in range.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq), which owns one.
#pragma once

#include <array>

class CVPLayerEditWaveSeq;

class CVPEditWaveSeqStepMenu {
public:
    explicit CVPEditWaveSeqStepMenu(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqStepMenu(const CVPEditWaveSeqStepMenu&) = delete;
    CVPEditWaveSeqStepMenu& operator=(const CVPEditWaveSeqStepMenu&) = delete;

    // The menu for row at page point x, y; runs the chosen command.
    void Open(int row, int x, int y);
    // The new step's values: bank, wave, duration, crossfade, level, coarse, fine.
    std::array<int, 7> GetInsertDefaults(int position) const;
    bool InsertStep(int position, int wave, bool useWave, bool redraw, int bank);
    void DeleteSelectedSteps();

private:
    void UpdateStepMenu(int row);

    CVPLayerEditWaveSeq& page_;
};
