#include "CVPVstEditor.h"

#include "CVPLowerLcdPages.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/lists/CVPLayerListPatchWrite.h"
#include "editor/lists/CVPLayerListWave.h"
#include "editor/lists/CVPLayerListWaveSeqWrite.h"
#include "editor/panel/CVPLayerAbout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnUiLock.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <new>

CVPPluginEditor* CreatePluginEditor(CVPVst* vst) { return new CVPVstEditor(vst); }

namespace {

// Programs that build the VST object themselves (tests, benchmarks) get the
// same editor as the plug-in's entry hands it.
const bool kDefaultFactorySet = (CVPVst::SetDefaultEditorFactory(&CreatePluginEditor), true);

template <class Page>
CVPLayerLowerLcd* New()
{
    return new (std::nothrow) Page();
}

// The page each mode creates (CVPEditorBase::GetPageTitle has their titles).
CVPLayerLowerLcd* (*const kPages[CVPEditorBase::kPageModeCount])() = {
    &New<CVPLayerLowerLcd>,
    &New<CVPLayerSelectPerf>,
    &New<CVPLayerSelectPerfWrite>,
    &New<CVPLayerEditPerf>,
    &New<CVPLayerLowerLcd>,
    &New<CVPLayerEditPatchMixEnvPitch>,
    &New<CVPLayerEditPatchMixEnvFilter>,
    &New<CVPLayerEditPatchMixEnvAmp>,
    &New<CVPLayerEditPatchMixEnvPan>,
    &New<CVPLayerEditPatchMixEnvEnv1>,
    &New<CVPLayerEditPatchMixEnvLfo1>,
    &New<CVPLayerEditPatchMixEnvLfo2>,
    &New<CVPLayerEditPatchMixEnvModPitch>,
    &New<CVPLayerEditPatchMixEnvModFilter>,
    &New<CVPLayerEditPatchMixEnvModAmp>,
    &New<CVPLayerEditPatchMixEnvModPan>,
    &New<CVPLayerEditPatchMixEnvModEnv1>,
    &New<CVPLayerEditPatchMixEnvModLfo1>,
    &New<CVPLayerEditPatchMixEnvModLfo2>,
    &New<CVPLayerEditFx>,
    &New<CVPLayerEditWaveSeq>,
    &New<CVPLayerGlobal>,
};

}  // namespace

CVPVstEditor::CVPVstEditor(CVPVst* vst) : CBrnVstEditor(vst), vst_(vst)
{
    SetLayerFactory(this);
    if (vst_ != nullptr)
        SetCore(vst_->Core());
    // The panel picture gives the size; without it, the panel's size from the layout.
    CBrnBmp** bitmaps = GetSharedBitmaps();
    if (bitmaps != nullptr && bitmaps[CVPPanelLayout::kVpBack] != nullptr)
        SetEditorSize(bitmaps[CVPPanelLayout::kVpBack]->GetWidth(), bitmaps[CVPPanelLayout::kVpBack]->GetHeight());
    else
        SetEditorSize(CVPPanelLayout::kEditor.w, CVPPanelLayout::kEditor.h);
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
    SetCore(vst_ != nullptr ? vst_->Core() : nullptr);
    if (Open())
        return true;
    // The host's window stays empty; the user learns why.
    char product[64] = "CALDERAPHON";
    if (GetCore() != nullptr)
        GetCore()->getProductString(product, sizeof product - 1);
    ShowMessageBox(AreBitmapsLoaded() ? "The editor could not create its panel."
                                      : "The editor could not load its bitmaps; the panel cannot be shown.",
                   product, GetHandle(), 0, 4);
    return false;
}

void CVPVstEditor::DestroyAll()
{
    CBrnUiLock guard;
    Close();
    CBrnVstEditor::DestroyAll();
}

void CVPVstEditor::OnPeriodicUpdate()
{
    if (GetCore() == nullptr || !GetCore()->IsRunning())
        return;
    OnIdle();
}

void CVPVstEditor::OnHostUpdate()
{
    if (vst_ == nullptr || vst_->Core() == nullptr || !vst_->Core()->IsRunning())
        return;
    if (vst_->TakeDisplayUpdate())
        vst_->updateDisplay();
}

// --- The layer factory ------------------------------------------------------------------------

CVPLayerBack* CVPVstEditor::NewBackPanel() { return new (std::nothrow) CVPLayerBack(); }
CVPLayerUpperLcd* CVPVstEditor::NewUpperLcd() { return new (std::nothrow) CVPLayerUpperLcd(); }

CVPLayerLowerLcd* CVPVstEditor::NewPage(int mode)
{
    if (mode >= 0 && mode < kPageModeCount)
        return kPages[mode]();
    return New<CVPLayerLowerLcd>();
}

CVPLayerBase* CVPVstEditor::NewAboutOverlay() { return new (std::nothrow) CVPLayerAbout(); }

CVPLayerBase* CVPVstEditor::NewList(int kind)
{
    switch (kind) {
    case CVPLayerList::kPatch: return new (std::nothrow) CVPLayerListPatch();
    case CVPLayerList::kPatchWrite: return new (std::nothrow) CVPLayerListPatchWrite();
    case CVPLayerList::kWave: return new (std::nothrow) CVPLayerListWave();
    case CVPLayerList::kWaveSeq: return new (std::nothrow) CVPLayerListWaveSeq();
    case CVPLayerList::kWaveSeqWrite: return new (std::nothrow) CVPLayerListWaveSeqWrite();
    default: return nullptr;
    }
}
