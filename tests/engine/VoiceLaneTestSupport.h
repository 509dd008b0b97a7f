// Shared set-up of the voice render and wave-sequence tests: an engine over
// the generated wave data and lanes prepared by hand, so that a test sees the
// oscillators, ramps and filter alone (no envelopes, no allocation).
#pragma once

#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "VoiceBlock.h"
#include "WaveRomConstants.h"
#include "WaveRomTestFolder.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace voicetest {

// Wave number of the group-0 wave whose name starts with `name`, or -1.
inline int FindRomWave(const char* name)
{
    for (int i = 0; i < 484; ++i)
        if (std::strncmp(waverom::kRomWaveNames[i], name, std::strlen(name)) == 0)
            return i + waverom::kFirstWave;
    return -1;
}

// A lane that plays its oscillators straight to bus A: level 1, amplifier 1,
// filter open (pole 0, no resonance), no exciter, pitch slope 1:1 and no
// tuning offsets.
inline void PrepareLane(CVoiceEngine& engine, int lane, int key)
{
    VoiceBlock& b = engine.BlockOf(lane);
    const int j = CVoiceEngine::ElementOf(lane);
    VoiceControlLanes& c = b.control;
    VoiceRenderLanes& r = b.render;
    CVoiceRender::ResetLane(r, j);
    engine.MarkLaneActive(lane);
    c.slope[j] = 50;
    c.coarse[j] = 0;
    c.transpose[j] = 0;
    c.microOffset[j] = 0;
    c.detune[j] = 0;
    c.waveFine[j] = 0;
    c.pitchAmount[0][j] = c.pitchAmount[1][j] = 0;
    c.ampAmount[0][j] = c.ampAmount[1][j] = 0;
    c.legatoOffset[j] = 0;
    c.bendRange[j] = 0;
    c.rampAmount[j] = 0;
    c.rampRate[j] = 0;
    c.baseLevel[j] = 1.0f;
    c.mixLevel[j] = 1.0f;
    c.muted[j] = 0;
    c.gate[j] = 1;
    c.source[kSourceKey][j] = key;
    c.source[kSourceCenteredKey][j] = 2 * key - 128;
    r.ampValue[j] = r.ampTarget[j] = 1.0f;
    r.ampStep[j] = 0.0f;
    r.poleValue[j] = r.poleTarget[j] = 0.0f;
    r.poleStep[j] = 0.0f;
    r.compValue[j] = r.compTarget[j] = r.compStep[j] = 0.0f;
    r.inputGain[j] = 1.0f;
    r.resonanceGain[j] = 0.0f;
    r.exciterAmount[j] = 0.0f;
    r.panA[j] = 1.0f;
    r.panB[j] = 0.0f;
    r.busC[j] = r.busD[j] = 0;
}

// Oscillator level held at `level` (no ramp).
inline void HoldLevel(CVoiceEngine& engine, int lane, int osc, float level)
{
    VoiceRenderLanes& r = engine.BlockOf(lane).render;
    const int j = CVoiceEngine::ElementOf(lane);
    r.oscLevelValue[osc][j] = r.oscLevelTarget[osc][j] = level;
    r.oscLevelStep[osc][j] = 0.0f;
}

// Bus `bus` over `frames` samples of the voice render alone.
inline std::vector<float> RenderBus(CVoiceEngine& engine, int frames, int bus = 0)
{
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        CVoiceRender::RenderVoices(engine);
        out[static_cast<std::size_t>(i)] = engine.busSum[bus];
    }
    return out;
}

// Frequency from the upward zero crossings (linearly interpolated) of a
// signal at 31,250 Hz, skipping the first `skip` samples.
inline double MeasureFrequency(const std::vector<float>& x, std::size_t skip = 64)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = skip + 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * 31250.0 / (last - first);
}

inline double Cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

}  // namespace voicetest
