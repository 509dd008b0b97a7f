// What the plug-in knows of its editor: the changes the core reports to it
// (from any thread: an editor only records them for its next tick), and that
// the VST object owns it. The editor itself is made by the factory the
// library's entry hands the VST object, so the plug-in never names it.
#pragma once

class CVPVst;

class CVPPluginEditor {
public:
    virtual ~CVPPluginEditor() = default;

    virtual void NotifyPerformanceChanged(int bank, int performance, bool edited) = 0;
    virtual void NotifyPatchChanged(int part, int bank, int patch, bool edited) = 0;
    virtual void NotifyWaveSeqChanged(int bank, int waveSeq, bool edited) = 0;
    virtual void NotifyMasterVolumeChanged() = 0;
    virtual void NotifyBendRangeChanged(int range, int value2, int value3) = 0;
    virtual void NotifyPartParamChanged(int field, int part, int value) = 0;
    // Whether NRPN part parameters reach the instrument (read on the NRPN's thread).
    virtual bool IsLiveUpdate() const = 0;
};

// Makes the editor of `vst` and attaches it to the plug-in; null when it cannot.
using CVPEditorFactory = CVPPluginEditor* (*)(CVPVst* vst);

// The product's editor factory: defined by the editor library, handed to the
// VST object by the library's entry.
CVPPluginEditor* CreatePluginEditor(CVPVst* vst);
