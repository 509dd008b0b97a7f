// The product's editor: the framework's VST editor window joined to the editor
// base, which builds the panel's layers in the window and runs the idle work
// on the window's GUI tick.
#pragma once

#include "CVPEditorBase.h"
#include "framework/CBrnVstEditor.h"

class CVPVst;

class CVPVstEditor : public CBrnVstEditor, public CVPEditorBase {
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

private:
    CVPVst* vst_;
};
