// The instrument: banks, settings and the render entry through which the core
// plays it. This is the shell's instrument: it keeps the interface of the full
// one and renders silence until the voice engine and effects are in.
#pragma once

#include "CVoiceEngine.h"
#include "effects/CVpfx.h"
#include "framework/vst/VstAbi.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CVPCore;

class CVpHost final {
public:
    static constexpr int kBanks = 18;
    static constexpr int kPerformances = 50;
    static constexpr int kNameLength = 15;
    static constexpr int kStateChunkSize = 475984;
    static constexpr std::uint32_t kStateChunkVersion = 0x01060000;
    static constexpr int kMidiRingSize = 1024;

    struct MidiMessage {
        std::uint8_t status, data1, data2, internalSource;
        std::int32_t delay;
    };

    CVpHost(CVPCore* core, void* unused);
    CVpHost(const CVpHost&) = delete;
    CVpHost& operator=(const CVpHost&) = delete;
    ~CVpHost();

    virtual void SetSampleRate(float rate);
    virtual void SetBlockSize(int frames);
    virtual float GetSampleRate();
    virtual int ProcessEvents(const vst::VstEvents* events);
    virtual void Process(float** inputs, float** outputs, int frames);
    virtual void ProcessReplacing(float** inputs, float** outputs, int frames);

    void QueueMidiMessage(int status, int data1, int data2, int delay, bool internalSource);
    void AllSoundOff();
    void ResetSound();
    void SetHostTempo(double bpm);
    double GetHostTempo() const { return hostTempo_.load(std::memory_order_relaxed); }
    void SetPolyphony(int lanes);
    int GetPolyphony() const { return polyphony_.load(std::memory_order_relaxed); }
    void SetEffectController(int selector, int value);
    int GetEffectController(int selector) const;
    float GetMasterLevel() const { return masterLevel_.load(std::memory_order_relaxed); }
    bool SetMasterLevel(float level);
    float GetOutputGain() const { return outputGain_.load(std::memory_order_relaxed); }
    void SetOutputGain(float gain);
    int GetSubOutputs() const { return subOutputs_; }
    void SetSubOutputs(int on) { subOutputs_ = on; }

    void SetPartMuteMask(int mask) { partMuteMask_ = mask & 0xFF; }
    void SetWaveMuteMask(int mask) { waveMuteMask_ = mask & 0x0F; }
    int GetPartMuteMask() const { return partMuteMask_; }
    int GetWaveMuteMask() const { return waveMuteMask_; }

    // Sets one part parameter of a performance's edit state; false on a bad address.
    bool SetPartParam(int bank, int performance, int part, int param, int value);

    int GetCurrentPerformanceBank() const { return currentBank_; }
    int GetCurrentPerformanceNumber() const { return currentPerformance_; }
    bool SelectPerformance(int bank, int performance);
    // Copies the 15-character name and a terminator; 0 on a bad address.
    int GetPerformanceName(int bank, int performance, char* text, int flag) const;
    bool RenamePerformance(int bank, int performance, const char* name);

    // The state chunk stays owned by the instrument.
    int GetStateChunk(void** data);
    bool SetStateChunk(const void* data, int size);

    CVoiceEngine& Engine() { return engine_; }
    CVpfx& Effects() { return fx_; }

    // Messages taken out of the MIDI ring by the last render, for inspection.
    int DrainedMidiCount() const { return drainedCount_; }
    const MidiMessage* DrainedMidi() const { return drained_; }

private:
    void DrainMidi();

    float sampleRate_ = 44100.0f;
    CVPCore* core_;
    CVoiceEngine engine_;
    CVpfx fx_;
    int blockSize_ = 0;
    std::vector<float> buses_[4];
    std::atomic<double> hostTempo_{104.1666641};
    std::atomic<int> polyphony_{64};
    std::atomic<float> masterLevel_{1.0f};
    std::atomic<float> outputGain_{1.0f};
    std::int8_t effectX_ = 0;
    std::int8_t effectY_ = 0;
    int subOutputs_ = 0;
    int partMuteMask_ = 0;
    int waveMuteMask_ = 0;
    int currentBank_ = 0;
    int currentPerformance_ = 0;
    char names_[kBanks][kPerformances][kNameLength + 1];
    std::vector<unsigned char> stateChunk_;

    // Multi-producer ring: host MIDI arrives without the engine lock while the
    // panel and the phrase player queue under it. Each slot carries the
    // position it was published for, so the reader never sees a half-written one.
    struct RingSlot {
        std::atomic<std::uint32_t> sequence{0};
        MidiMessage message{};
    };
    RingSlot ring_[kMidiRingSize];
    std::atomic<std::uint32_t> ringReserve_{0};
    std::atomic<std::uint32_t> ringRead_{0};
    MidiMessage drained_[kMidiRingSize];
    int drainedCount_ = 0;
};
