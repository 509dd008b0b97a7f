// What the rate converter drives: the instrument behind the VST object.
#pragma once

#include <cstdint>

#include "framework/vst/VstAbi.h"

class CFsConvListener {
public:
    // Renders frames samples of every channel; the converter passes its own render
    // pointers as both inputs and outputs.
    virtual void RenderAdd(float** inputs, float** outputs, std::int32_t frames) = 0;
    virtual void RenderReplace(float** inputs, float** outputs, std::int32_t frames) = 0;
    virtual void ProcessEvents(vst::VstEvents* events) = 0;
    // The converter always passes the engine's own rate and block size (31,250 and 32).
    virtual void SetSampleRate(float rate) = 0;
    virtual void SetBlockSize(std::int32_t frames) = 0;
    // Status in bits 24..31, data 1 in bits 16..23, data 2 in bits 8..15.
    virtual void MidiShortMessage(std::uint32_t message, std::int32_t time) = 0;
    virtual void BlockBegin() = 0;
    virtual void BlockEnd() = 0;
    virtual void SetHostBlockSize(std::int32_t frames) = 0;

protected:
    // Never deleted through this interface.
    ~CFsConvListener() = default;
};
