// The product's editor: the framework's VST editor window joined to the editor
// base, which builds the panel's layers in the window and runs the idle work
// on the window's GUI tick. It is the layer factory the editor base is handed:
// the one place that names the layer classes, so that the pages, the panel
// and the lists depend on the editor's core and not the other way round.
#pragma once

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerFactory.h"
#include "editor/panel/CVPLayerBack.h"
#include "editor/panel/CVPLayerUpperLcd.h"
#include "framework/CBrnVstEditor.h"

class CVPVst;

class CVPVstEditor : public CBrnVstEditor, public CVPEditorBase, public CVPLayerFactory {
public:
    // Attaches itself to the plug-in as its editor; creates no window.
    explicit CVPVstEditor(CVPVst* vst);
    ~CVPVstEditor() override;

    CBrnWindow* GetWindow() override { return this; }
    // The window's back layer, then the panel's layers. Without the shared
    // bitmaps or a layer nothing is shown and a message box says why.
    bool CreateBackLayer() override;
    void DestroyAll() override;
    // Once the host has resumed the plug-in: the editor's idle work.
    void OnPeriodicUpdate() override;
    // A program or its name changed: the host's display is updated.
    void OnHostUpdate() override;

    CVPVst* GetVst() const { return vst_; }
    // The back panel and the upper LCD by their classes (the editor base keeps them by their bases).
    CVPLayerBack* GetBackPanel() const { return static_cast<CVPLayerBack*>(CVPEditorBase::GetBackPanel()); }
    CVPLayerUpperLcd* GetUpperLcd() const { return static_cast<CVPLayerUpperLcd*>(CVPEditorBase::GetUpperLcd()); }

protected:
    // --- The layer factory: null when a layer cannot be made ----------------------
    CVPLayerBack* NewBackPanel() override;
    CVPLayerUpperLcd* NewUpperLcd() override;
    // Reads the page table.
    CVPLayerLowerLcd* NewPage(int mode) override;
    CVPLayerBase* NewAboutOverlay() override;
    CVPLayerBase* NewList(int kind) override;

private:
    CVPVst* vst_;
};
