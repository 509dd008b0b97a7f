// Rate converter cost per host frame, four channels, with an instrument stand-in
// that only copies a precomputed waveform.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "plugin/CFsConvListener.h"
#include "plugin/CFsConverter.h"

namespace {

class StubInstrument : public CFsConvListener {
public:
    StubInstrument()
    {
        for (int i = 0; i < kWave; ++i) {
            m_wave[i] = static_cast<float>(0.7 * std::sin(2.0 * 3.14159265358979323846 * i / kWave));
        }
    }
    void RenderAdd(float**, float**, std::int32_t) override {}
    void RenderReplace(float**, float** outputs, std::int32_t frames) override
    {
        for (int c = 0; c < 4; ++c) {
            for (int j = 0; j < frames; ++j) {
                outputs[c][j] = m_wave[(m_phase + j * (c + 1)) % kWave];
            }
        }
        m_phase = (m_phase + frames) % kWave;
    }
    void ProcessEvents(vst::VstEvents*) override {}
    void SetSampleRate(float) override {}
    void SetBlockSize(std::int32_t) override {}
    void MidiShortMessage(std::uint32_t, std::int32_t) override {}
    void BlockBegin() override {}
    void BlockEnd() override {}
    void SetHostBlockSize(std::int32_t) override {}

private:
    static constexpr int kWave = 1024;
    float m_wave[kWave];
    int m_phase = 0;
};

void BM_ConverterProcessReplacing(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    StubInstrument instrument;
    CFsConverter converter(&instrument);
    converter.setSampleRate(rate);
    converter.setBlockSize(frames);
    std::vector<float> buffers[4];
    float* outputs[4];
    for (int c = 0; c < 4; ++c) {
        buffers[c].assign(static_cast<size_t>(frames), 0.0f);
        outputs[c] = buffers[c].data();
    }
    for (auto _ : state) {
        converter.processReplacing(nullptr, outputs, frames);
        benchmark::DoNotOptimize(outputs[0][frames - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * frames);
    // Seconds per output frame (all four channels).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("frames, 4 channels");
}

BENCHMARK(BM_ConverterProcessReplacing)
    ->ArgNames({"rate", "block"})
    ->ArgsProduct({{44100, 48000, 96000}, {32, 512, 4096}});

}  // namespace
