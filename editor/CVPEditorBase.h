// The editor's base as the plug-in core sees it: change notifications, the
// live-update flag and two pure name helpers the core uses without an editor.
#pragma once

class CVPEditorBase {
public:
    virtual ~CVPEditorBase() = default;

    virtual void NotifyPerformanceChanged(int bank, int performance, bool edited) = 0;
    virtual void NotifyPatchChanged(int part, int bank, int patch, bool edited) = 0;
    virtual void NotifyWaveSeqChanged(int bank, int waveSeq, bool edited) = 0;
    virtual void NotifyMasterVolumeChanged() = 0;
    virtual void NotifyBendRangeChanged(int range, int value2, int value3) = 0;
    virtual void NotifyPartParamChanged(int param, int part, int value) = 0;

    bool IsLiveUpdate() const { return liveUpdate_; }
    void SetLiveUpdate(bool on) { liveUpdate_ = on; }

    // Turns the blanks at the end of the first length characters into terminators.
    static void TrimTrailingBlanks(char* name, int length)
    {
        for (int i = length - 1; i >= 0 && name[i] == ' '; --i)
            name[i] = '\0';
    }

    // Everything from the first terminator up to length becomes blank; the
    // result is terminated at length.
    static void PadWithBlanks(char* name, int length)
    {
        bool ended = false;
        for (int i = 0; i < length; ++i) {
            if (name[i] == '\0')
                ended = true;
            if (ended)
                name[i] = ' ';
        }
        name[length] = '\0';
    }

private:
    bool liveUpdate_ = true;
};
