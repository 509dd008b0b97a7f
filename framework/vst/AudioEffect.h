// Our own base of a VST 2.4 plug-in object: owns the descriptor handed to the
// host, routes the host's calls to virtual operations and wraps host callbacks.
// Nothing thrown inside ever crosses back into the host.
#pragma once

#include "VstAbi.h"

#include <atomic>

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(vst::HostCallback hostCallback, vst::int32 numPrograms, vst::int32 numParams);
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;
    virtual ~AudioEffect();

    vst::AEffect* getAeffect() { return &cEffect_; }
    static AudioEffect* FromAeffect(vst::AEffect* effect);

    virtual vst::intptr dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setProgram(vst::int32 program) { curProgram_.store(program, std::memory_order_relaxed); }
    virtual vst::int32 getProgram() { return curProgram_.load(std::memory_order_relaxed); }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void setParameter(vst::int32, float) {}
    virtual float getParameter(vst::int32) { return 0.0f; }
    virtual void setParameterAutomated(vst::int32 index, float value);
    virtual void getParameterLabel(vst::int32, char* text) { *text = 0; }
    virtual void getParameterDisplay(vst::int32, char* text) { *text = 0; }
    virtual void getParameterName(vst::int32, char* text) { *text = 0; }
    virtual vst::int32 getChunk(void** data, bool isPreset);
    virtual vst::int32 setChunk(void* data, vst::int32 size, bool isPreset);
    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual void setBlockSize(vst::int32 frames) { blockSize_ = frames; }
    virtual void process(float** inputs, float** outputs, vst::int32 frames);
    virtual void processReplacing(float** inputs, float** outputs, vst::int32 frames);

    void setEditor(AEffEditor* editor);
    AEffEditor* getEditor() const { return editor_; }
    float getSampleRate() const { return sampleRate_; }
    vst::int32 getBlockSize() const { return blockSize_; }
    vst::intptr callHost(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);

protected:
    void setUniqueID(vst::int32 id) { cEffect_.uniqueID = id; }
    void setNumInputs(vst::int32 n) { cEffect_.numInputs = n; }
    void setNumOutputs(vst::int32 n) { cEffect_.numOutputs = n; }
    void setFlag(vst::int32 flag, bool on);

    vst::HostCallback hostCallback_;
    vst::AEffect cEffect_{};
    AEffEditor* editor_ = nullptr;
    float sampleRate_ = 44100.0f;
    vst::int32 blockSize_ = 1024;
    // A program change arrives from the host and, by MIDI, from the audio thread.
    std::atomic<vst::int32> curProgram_{0};
    vst::int32 numPrograms_;
    vst::int32 numParams_;
};
