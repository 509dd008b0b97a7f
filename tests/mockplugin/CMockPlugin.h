// Test plug-in: 2 inputs, 2 outputs, 2 parameters, 3 programs, chunks.
// Left output: input plus a 440 Hz sine scaled by "Gain". Right output: input
// plus an impulse of velocity/127 at the exact frame of every note-on, and a
// NaN at the frame of any controller 2. Controller 1 sets "Gain" through the
// host's begin-edit/automate/end-edit callbacks. "Tempo" displays what the
// last getTime answer said, so tests can see the host's time info.
#pragma once

#include "framework/vst/VstAbi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMockPlugin {
public:
    static constexpr int kPrograms = 3;
    static constexpr int kParams = 2;
    static constexpr int kNameSize = 24;
    static constexpr int kMaxBlockEvents = 256;

    explicit CMockPlugin(vst::HostCallback host);
    vst::AEffect* Effect() { return &m_effect; }

private:
    struct Marker {
        vst::int32 frame;
        float value;
    };
    struct Program {
        std::array<float, kParams> params;
        char name[kNameSize];
    };

    static vst::intptr DispatcherThunk(vst::AEffect* e, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                       void* ptr, float opt);
    static void ProcessThunk(vst::AEffect* e, float** in, float** out, vst::int32 frames);
    static void ProcessReplacingThunk(vst::AEffect* e, float** in, float** out, vst::int32 frames);
    static void SetParameterThunk(vst::AEffect* e, vst::int32 index, float value);
    static float GetParameterThunk(vst::AEffect* e, vst::int32 index);

    vst::intptr Dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt);
    void Process(float** in, float** out, vst::int32 frames, bool replacing);
    void ProcessEvents(const vst::VstEvents* events);
    bool SetChunk(const std::uint8_t* data, std::size_t size, bool preset);
    void MakeChunk(bool preset);
    void PollTime();

    vst::AEffect m_effect{};
    vst::HostCallback m_host;
    std::array<Program, kPrograms> m_programs{};
    int m_current = 0;
    double m_sampleRate = 44100.0;
    double m_phase = 0.0;
    std::string m_timeText = "none";
    std::vector<Marker> m_markers;
    std::vector<std::uint8_t> m_chunk;
    vst::ERect m_rect{0, 0, 120, 300};
};
