// The extended plug-in object: events, names, pins, capabilities and the
// host callbacks of VST 2.x.
#pragma once

#include "AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    vst::intptr dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) override;

    virtual vst::int32 processEvents(vst::VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(vst::int32) { return false; }
    virtual bool string2parameter(vst::int32, char*) { return false; }
    virtual bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text);
    virtual bool copyProgram(vst::int32) { return false; }
    virtual bool getInputProperties(vst::int32, vst::VstPinProperties*) { return false; }
    virtual bool getOutputProperties(vst::int32, vst::VstPinProperties*) { return false; }
    virtual vst::int32 getPlugCategory() { return 0; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual vst::int32 getVendorVersion() { return 0; }
    virtual vst::int32 canDo(char*) { return 0; }
    virtual vst::int32 getVstVersion() { return vst::kVstVersion; }
    virtual vst::int32 getGetTailSize() { return 0; }

    // Host callbacks.
    vst::VstTimeInfo* getTimeInfo(vst::int32 filter);
    bool getHostProductString(char* text);
    bool wantEvents(vst::int32 filter = 1);
    bool updateDisplay();
    bool beginEdit(vst::int32 index);
    bool endEdit(vst::int32 index);

protected:
    void isSynth(bool on) { setFlag(vst::effFlagsIsSynth, on); }
    void canProcessReplacing(bool on) { setFlag(vst::effFlagsCanReplacing, on); }
    void programsAreChunks(bool on) { setFlag(vst::effFlagsProgramChunks, on); }
    void canMono(bool on) { setFlag(vst::effFlagsCanMono, on); }
};
