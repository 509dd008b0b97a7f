// Oscillators and the per-sample voice render: binding an oscillator to the
// zone of a wave, and rendering every active lane of the engine into the four
// bus sums once per sample. Without wave data, or for a wave whose tables or
// zones point outside the data, an oscillator stays parked and is silent.
#pragma once

#include <cstdint>

class CVoiceEngine;
struct VoiceBlock;
struct VoiceRenderLanes;

class CVoiceRender final {
public:
    CVoiceRender() = delete;

    // The engine's voice-render routine: clears the four bus sums, adds every
    // active lane (blocks in order, lanes 0..3 within a block), then scales the
    // sums by the output scale and limits them to -1..1.
    static void RenderVoices(CVoiceEngine& engine);
    // The same, lane by lane without vector instructions: the reference the
    // vector path is checked against.
    static void RenderVoicesPlain(CVoiceEngine& engine);
    // Samples offset .. offset + frames - 1 (frames at most kMaxStretch) with
    // no control work between them: each sounding block renders all of them in
    // turn, then the buses are summed in the order RenderVoices adds them. The
    // numbers are those of RenderVoices called once per sample; the caller has
    // made sure no lane restarts a lane of another block within the run.
    // Writes outputs[bus][offset + i] (where not null) and leaves the last
    // sample's sums in the engine's bus sums.
    static void RenderStretch(CVoiceEngine& engine, float** outputs, int offset, int frames);

    // One bus sum as the render hands it on: scaled by the output scale,
    // limited to -1..1; a NaN from a broken lane must not reach the host.
    static inline float FinishBusSum(float sum, float outputScale)
    {
        float value = sum * outputScale;
        value = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
        return value != value ? 0.0f : value;
    }

    // The vector paths RenderStretch takes: SSE2 (four lanes, any x86-64 CPU)
    // and AVX2 (eight lanes, two blocks at once), chosen once by the CPU's
    // features. Both give the numbers of the plain render.
    enum class Kernel { Sse2, Avx2 };
    static Kernel ActiveKernel();
    // For tests, while no engine renders: takes the given path from now on;
    // false, with nothing changed, where the CPU or the build lacks it.
    static bool UseKernel(Kernel kernel);

    // One sample of a block's oscillators at the levels in oscLevelValue:
    // v[j] is lane j's value before the filter (0 for lanes not in `mask`).
    // Four lanes at once where `vector` (no wave sequence) and no lane needs
    // more, else lane by lane. The AVX2 path hands its harder samples here.
    static void StepBlockOscillators(CVoiceEngine& engine, VoiceBlock& block, unsigned mask,
                                     const std::int16_t* samples, bool vector, float* v);

    // Binds oscillator `osc` (0 or 1) of `lane` to the zone of (group, wave
    // number) that plays `key`; `stepFine` (1/99 semitone) and `stepCoarse`
    // (semitones) are the wave-sequence step's tuning, 0 for a plain wave.
    // A wave number below 32 or a group above 6 clears the lane's active bit.
    // The lane's control state (wave record, transposes, micro-tune offset)
    // must be set up before; the pitch and increment are computed here too.
    static void SelectOscillatorWave(CVoiceEngine& engine, int lane, int group, int waveNumber,
                                     int key, int stepFine, int osc, int stepCoarse = 0);

    // Puts an oscillator at the parked position with no loop, trim 0 and its
    // level and crossfade-gain ramps at 0.
    static void ParkOscillator(VoiceRenderLanes& r, int element, int osc);
    // True while the oscillator sits at the parked position.
    static bool IsParked(const VoiceRenderLanes& r, int element, int osc);

    // Re-initialises the render state of a lane to silent: oscillators parked,
    // step, crossfade and gain levels 1, filter and output state cleared,
    // wave sequence off.
    static void ResetLane(VoiceRenderLanes& r, int element);
    // Turns the lane's wave sequence off for a plain wave: crossfade mode off,
    // no current step, step levels, gains and crossfade weight 1. A lane that
    // played a sequence before would otherwise keep stepping it on the clock.
    static void StopWaveSeq(VoiceRenderLanes& r, int element);
    // Clears the filter, compensation and exciter state (note start).
    static void ClearFilter(VoiceRenderLanes& r, int element);

    // Advances one per-sample ramp: value += step, then limited to at most the
    // target for a rising step, to at least it otherwise. A step of 0 counts
    // as rising for the envelope and crossfade ramps (`zeroRises`), as falling
    // for the pole, compensation and oscillator-level ramps.
    static inline float AdvanceRamp(float value, float step, float target, bool zeroRises)
    {
        value += step;
        if (step > 0.0f || (zeroRises && step == 0.0f))
            return value > target ? target : value;
        return value < target ? target : value;
    }

    // Three-point quadratic interpolation of s0, s1, s2 at fraction f.
    static inline float Interpolate(float s0, float s1, float s2, float f)
    {
        return (((s2 + s0) / 2.0f - s1) * (f - 1.0f) + (s1 - s0)) * f + s0;
    }
};
