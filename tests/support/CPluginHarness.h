// Loads a VST 2.4 plug-in library in this process as a host does and records
// what the plug-in asks of the host.
#pragma once

#include "framework/vst/VstAbi.h"

#include <mutex>
#include <string>
#include <vector>

class CPluginHarness {
public:
    struct Callback {
        vst::int32 opcode;
        vst::int32 index;
        vst::intptr value;
        float opt;
    };

    explicit CPluginHarness(const char* libraryPath);
    ~CPluginHarness();
    CPluginHarness(const CPluginHarness&) = delete;
    CPluginHarness& operator=(const CPluginHarness&) = delete;

    bool Loaded() const { return library_ != nullptr && entry_ != nullptr; }
    // Calls the entry; null when the plug-in declined.
    vst::AEffect* Create();
    // Closes the plug-in (the plug-in deletes itself).
    void Close();
    vst::AEffect* Effect() const { return effect_; }

    vst::intptr Dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);
    std::string Text(vst::int32 opcode, vst::int32 index = 0);
    // Starts processing as a host does: rate, block size, resume.
    void Start(float rate, int block);
    // A three-byte MIDI event at a frame of the next block.
    static vst::VstMidiEvent MidiEvent(int frame, int status, int data1, int data2);
    // Renders frames into four channels (replacing), optionally with MIDI events.
    std::vector<std::vector<float>> Render(int frames, int block, const std::vector<vst::VstMidiEvent>& events = {});

    // Host side answers.
    vst::intptr versionAnswer = 2400;
    bool answerTime = true;
    bool tempoValid = true;
    double tempo = 120.0;
    std::string productString = "calderaphon-tests";
    // When 0 or more: the callback with this number (counted from the entry call
    // on) throws instead of answering, as a broken host might.
    int throwAtCallback = -1;
    // Every callback with this opcode throws (-1: none).
    vst::int32 throwOnOpcode = -1;

    std::vector<Callback> TakeCallbacks();

private:
    static vst::intptr HostCallback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                    void* ptr, float opt);
    vst::intptr Answer(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt);

    void* library_ = nullptr;
    vst::MainProc entry_ = nullptr;
    vst::AEffect* effect_ = nullptr;
    vst::VstTimeInfo timeInfo_{};
    std::mutex callbackMutex_;
    std::vector<Callback> callbacks_;
    int callbackNumber_ = 0;
};
