// A plug-in instance wired as its entry point wires it (core and VST shell),
// with the editor open in a host window of the panel's size. The test or
// benchmark is the tick's thread. A rate of 0 leaves the instance suspended;
// the pages draw only once it is resumed.
#pragma once

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

class OpenEditorRig {
public:
    explicit OpenEditorRig(float rate = 44100.0f, int blockSize = 64, vst::HostCallback callback = &Callback)
    {
        core = new CVPCore();
        vst = new CVPVst(callback, core);
        vst->Setup();
        core->SetVst(vst);
        editor = new CVPVstEditor(vst);
        core->SetEditor(editor);
        if (rate > 0.0f) {
            vst->setSampleRate(rate);
            vst->setBlockSize(blockSize);
            vst->resume();
        }
        host = platform::HostWindowCreate(CVPPanelLayout::kEditor.w, CVPPanelLayout::kEditor.h);
        editor->SetOwnThread(false);
        opened = editor->open(host);
        Tick();
    }
    ~OpenEditorRig()
    {
        editor->close();
        platform::HostWindowDestroy(host);
        core->SetEditor(nullptr);
        delete editor;
        delete vst;  // and the core
    }
    OpenEditorRig(const OpenEditorRig&) = delete;
    OpenEditorRig& operator=(const OpenEditorRig&) = delete;

    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            editor->idle();
    }
    // The page of edit mode `mode`, built on the next tick and drawn on the one after.
    void Goto(int mode)
    {
        editor->RequestPage(nullptr, mode);
        Tick(2);
    }

    CVPCore* core = nullptr;
    CVPVst* vst = nullptr;
    CVPVstEditor* editor = nullptr;
    void* host = nullptr;
    bool opened = false;

private:
    static vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
    {
        return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
    }
};
