// Generic adaptor from the VST 2.4 plug-in object to the format-independent
// plug-in model: every host call goes to the model, model broadcasts come
// back as host callbacks.
#pragma once

#include "CBrnAudioPlugin.h"
#include "CBrnAudioPluginListener.h"
#include "vst/AudioEffectX.h"

#include <atomic>

class CBrnVstPlugin : public AudioEffectX, public CBrnAudioPluginListener {
public:
    CBrnVstPlugin(vst::HostCallback hostCallback, CBrnAudioPlugin* model);

    void setParameter(vst::int32 index, float value) override;
    float getParameter(vst::int32 index) override;
    void getParameterName(vst::int32 index, char* text) override;
    void getParameterDisplay(vst::int32 index, char* text) override;
    void getParameterLabel(vst::int32 index, char* text) override;
    bool string2parameter(vst::int32 index, char* text) override;
    bool canParameterBeAutomated(vst::int32 index) override;
    void setProgram(vst::int32 program) override;
    vst::int32 getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* text) override;
    bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text) override;
    bool copyProgram(vst::int32 destination) override;
    vst::int32 getChunk(void** data, bool isPreset) override;
    vst::int32 setChunk(void* data, vst::int32 size, bool isPreset) override;
    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(vst::int32 frames) override;
    vst::int32 processEvents(vst::VstEvents* events) override;
    void process(float** inputs, float** outputs, vst::int32 frames) override;
    void processReplacing(float** inputs, float** outputs, vst::int32 frames) override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    vst::int32 getVendorVersion() override;

    void OnParameterAutomated(CBrnAudioPlugin* model, int group, int index, float value, int offset) override;
    void OnProgramChanged(CBrnAudioPlugin* model, int program) override;

    // Set when the current program or its name changed; the editor's tick clears it.
    void SetDisplayUpdate() { displayUpdate_.store(1, std::memory_order_release); }
    bool TakeDisplayUpdate() { return displayUpdate_.exchange(0, std::memory_order_acq_rel) != 0; }

protected:
    // Forwards every MIDI event of the list to the model.
    void ForwardEvents(vst::VstEvents* events);

    CBrnAudioPlugin* model_;
    std::atomic<int> displayUpdate_{0};
};
