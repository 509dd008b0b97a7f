// What a plug-in model tells its listeners. Every operation defaults to nothing.
#pragma once

#include <cstdint>

class CBrnAudioPlugin;

class CBrnAudioPluginListener {
public:
    virtual ~CBrnAudioPluginListener() = default;
    virtual void OnParameterChanged(CBrnAudioPlugin*, int /*group*/, int /*index*/, float /*value*/, int /*offset*/) {}
    virtual void OnParameterIntChanged(CBrnAudioPlugin*, int, int, std::int32_t, int) {}
    virtual void OnParameterDataChanged(CBrnAudioPlugin*, int, int, void*, int) {}
    virtual void OnParameterAutomated(CBrnAudioPlugin*, int /*group*/, int /*index*/, float /*value*/, int /*offset*/) {}
    virtual void OnParameterIntAutomated(CBrnAudioPlugin*, int, int, std::int32_t, int) {}
    virtual void OnParameterDataAutomated(CBrnAudioPlugin*, int, int, void*, int) {}
    virtual void OnProgramChanged(CBrnAudioPlugin*, int /*program*/) {}
    virtual void OnProgramChunkLoaded(CBrnAudioPlugin*, const void* /*data*/, int /*size*/) {}
    virtual void OnProgramNameChanged(CBrnAudioPlugin*, const char* /*name*/) {}
    virtual void OnBankChanged(CBrnAudioPlugin*, int /*bank*/) {}
    virtual void OnBankChunkLoaded(CBrnAudioPlugin*, const void* /*data*/, int /*size*/) {}
    virtual void OnMidiEvent(CBrnAudioPlugin*, int /*status*/, int /*data1*/, int /*data2*/, int /*delta*/,
                             bool /*internalSource*/) {}
    virtual void OnIdle(CBrnAudioPlugin*) {}
    virtual void OnReserved() {}
};
