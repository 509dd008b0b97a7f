#include "CVPVstEditor.h"

#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnUiLock.h"
#include "framework/CBrnWindowLayer.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

CVPVstEditor::CVPVstEditor(CVPVst* vst) : CBrnVstEditor(vst), vst_(vst)
{
    // The editor's size is the panel background's.
    if (background_.LoadPNG("vpback"))
        SetEditorSize(background_.GetWidth(), background_.GetHeight());
    else
        SetEditorSize(kPanelWidth, kPanelHeight);
    if (vst_ != nullptr)
        vst_->setEditor(this);
}

CVPVstEditor::~CVPVstEditor()
{
    // Closed here, while this editor's own layers and overrides still exist.
    close();
    if (vst_ != nullptr && vst_->getEditor() == this)
        vst_->setEditor(nullptr);
}

bool CVPVstEditor::CreateBackLayer()
{
    if (!CBrnVstEditor::CreateBackLayer())
        return false;
    panel_ = new CBrnWindowLayer();
    if (!panel_->Create(0, 0, RectWidth(editorRect_), RectHeight(editorRect_), this)) {
        RemoveLayer(panel_, false);
        delete panel_;
        panel_ = nullptr;
        return false;
    }
    if (!background_.IsEmpty())
        panel_->GetOffscreen()->DrawBitmap(0, 0, background_.GetWidth(), background_.GetHeight(), &background_, 0, 0);
    panel_->Show(true);
    return true;
}

void CVPVstEditor::DestroyAll()
{
    CBrnUiLock guard;
    if (panel_ != nullptr) {
        RemoveLayer(panel_, false);
        delete panel_;
        panel_ = nullptr;
    }
    CBrnVstEditor::DestroyAll();
}

void CVPVstEditor::OnPeriodicUpdate()
{
    const int notified = notified_.load(std::memory_order_acquire);
    if (notified != applied_) {
        applied_ = notified;
        const int word = performanceWord_.load(std::memory_order_acquire);
        if (word >= 0) {
            shownBank_ = word >> 8;
            shownPerformance_ = word & 0xFF;
        }
    }
    FlushDirtyRects();
}

void CVPVstEditor::OnHostUpdate()
{
    if (vst_ == nullptr || vst_->Core() == nullptr || !vst_->Core()->IsRunning())
        return;
    if (vst_->TakeDisplayUpdate())
        vst_->updateDisplay();
}

void CVPVstEditor::NotifyPerformanceChanged(int bank, int performance, bool)
{
    performanceWord_.store(((bank & 0xFF) << 8) | (performance & 0xFF), std::memory_order_release);
    notified_.fetch_add(1, std::memory_order_acq_rel);
}

void CVPVstEditor::NotifyPatchChanged(int, int, int, bool) { notified_.fetch_add(1, std::memory_order_acq_rel); }
void CVPVstEditor::NotifyWaveSeqChanged(int, int, bool) { notified_.fetch_add(1, std::memory_order_acq_rel); }
void CVPVstEditor::NotifyMasterVolumeChanged() { notified_.fetch_add(1, std::memory_order_acq_rel); }
void CVPVstEditor::NotifyBendRangeChanged(int, int, int) { notified_.fetch_add(1, std::memory_order_acq_rel); }
void CVPVstEditor::NotifyPartParamChanged(int, int, int) { notified_.fetch_add(1, std::memory_order_acq_rel); }
