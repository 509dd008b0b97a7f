// The product's editor as far as it stands: the framework editor joined to the
// editor base the core notifies. Its panel layer shows the panel background.
// What the audio thread tells it (change notifications) is kept as counters
// and values that the GUI tick picks up; the audio thread never touches a layer.
#pragma once

#include "CVPEditorBase.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnVstEditor.h"

#include <atomic>

class CBrnWindowLayer;
class CVPVst;

class CVPVstEditor : public CBrnVstEditor, public CVPEditorBase {
public:
    // Attaches itself to the plug-in as its editor; creates no window.
    explicit CVPVstEditor(CVPVst* vst);
    ~CVPVstEditor() override;

    bool CreateBackLayer() override;
    void DestroyAll() override;
    void OnPeriodicUpdate() override;
    void OnHostUpdate() override;

    void NotifyPerformanceChanged(int bank, int performance, bool edited) override;
    void NotifyPatchChanged(int part, int bank, int patch, bool edited) override;
    void NotifyWaveSeqChanged(int bank, int waveSeq, bool edited) override;
    void NotifyMasterVolumeChanged() override;
    void NotifyBendRangeChanged(int range, int value2, int value3) override;
    void NotifyPartParamChanged(int param, int part, int value) override;

    CBrnWindowLayer* GetPanelLayer() const { return panel_; }
    const CBrnBmp& GetPanelBitmap() const { return background_; }
    // Notifications received and notifications the ticks have taken so far.
    int GetNotificationCount() const { return notified_.load(); }
    int GetAppliedNotificationCount() const { return applied_; }
    // The last performance (bank, number) a notification named, as the tick saw it.
    int GetShownBank() const { return shownBank_; }
    int GetShownPerformance() const { return shownPerformance_; }

    static constexpr int kPanelWidth = 792;
    static constexpr int kPanelHeight = 452;

private:
    CVPVst* vst_;
    CBrnBmp background_;
    CBrnWindowLayer* panel_ = nullptr;
    std::atomic<int> notified_{0};
    std::atomic<int> performanceWord_{-1};  // bank << 8 | performance
    int applied_ = 0;
    int shownBank_ = -1;
    int shownPerformance_ = -1;
};
