// Moves the instrument's fixed 31,250 Hz, 32-sample world to the host's rate and
// block size: renders engine blocks into per-channel histories, soft-clips them,
// resamples them with a 24-tap, 16-phase windowed-sinc filter and puts the host's
// MIDI events on the engine's block grid.
#pragma once

#include <cstdint>

#include "framework/vst/VstAbi.h"
#include "plugin/CFsConvListener.h"

class CFsConverter {
public:
    static constexpr float kEngineRate = 31250.0f;
    static constexpr std::int32_t kEngineBlock = 32;
    static constexpr std::int32_t kChannels = 4;
    static constexpr std::int32_t kTaps = 24;
    static constexpr std::int32_t kPhases = 16;
    static constexpr std::int32_t kHistoryLength = 46496;
    // Where the first engine block goes after a reset; the reads start near index 12.
    static constexpr std::int32_t kStartWriteIndex = 56;
    static constexpr std::int32_t kQueueSize = 1024;
    // The instrument's MIDI ring holds this many messages and is emptied by every
    // engine block, so no more may reach it between two engine blocks.
    static constexpr std::int32_t kInstrumentRingSize = 1024;
    // A full queue sends this many of its oldest events out early.
    static constexpr std::int32_t kOverflowRelease = 512;
    // Longest stretch of engine samples one pass over the histories covers; longer
    // host blocks are cut into slices so the histories never overrun and the float
    // read position stays precise.
    static constexpr std::int32_t kMaxSliceEngineSamples = 4096;
    // Below this the histories could not hold even one host frame's worth.
    static constexpr float kMinHostRate = 1000.0f;

    struct Event {
        std::int32_t time;     // engine samples from now
        std::uint32_t kind;    // 0: short MIDI message
        std::uint32_t message;
    };

    // Throws std::bad_alloc when the work memory cannot be had.
    explicit CFsConverter(CFsConvListener* listener);
    virtual ~CFsConverter();
    CFsConverter(const CFsConverter&) = delete;
    CFsConverter& operator=(const CFsConverter&) = delete;

    virtual void process(float** inputs, float** outputs, std::int32_t frames);
    virtual void processReplacing(float** inputs, float** outputs, std::int32_t frames);
    // 1 when the list was taken, 0 for no list.
    virtual std::int32_t processEvents(vst::VstEvents* events);
    // Rates that are not finite or below kMinHostRate are refused and change nothing.
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(std::int32_t frames);
    virtual float getSampleRate();
    virtual std::int32_t getBlockSize();
    virtual void RenderAdd(float** inputs, float** outputs, std::int32_t frames);
    virtual void RenderReplace(float** inputs, float** outputs, std::int32_t frames);

    void Reset();
    void SetChannelCount(std::int32_t count);
    void EnableChannel(std::int32_t channel, bool on);
    bool IsChannelEnabled(std::int32_t channel) const;
    std::int32_t GetChannelCount() const;

    // Queues a packed message time engine samples ahead; false when it had to be dropped.
    bool QueueMidiMessage(std::uint32_t message, std::int32_t time);
    // Takes the oldest queued entry out; false when the queue is empty.
    bool TakeEvent(Event* out);
    std::int32_t GetQueuedEventCount() const;
    // Events lost because neither the queue nor the instrument's ring had room.
    std::uint32_t GetDroppedEventCount() const;

    // The engine's soft clip (saturating at full scale).
    static float SoftClip(float x);
    // The read position after n steps of `position += ratio` in single
    // precision, bit for bit, without taking the n steps one by one.
    static float AdvancePosition(float position, float ratio, std::int32_t n);

    // On by default: reads that fall wholly on silent history are not
    // filtered (their result is exactly 0). Off gives the always-filtering
    // reference the tests compare against.
    void SetIdleSkipping(bool on) { m_idleSkipping = on; }

private:
    struct Work;

    // One host block: begin, render (adding or replacing), end.
    void HostBlock(float** inputs, float** outputs, std::int32_t frames, bool add);
    void BuildFilterTable();
    void RenderSlice(float** outputs, std::int32_t offset, std::int32_t frames, bool add);
    void Compact();
    void DispatchEvents(std::int32_t n);
    void ReleaseEarly(std::int32_t count);
    void ReleaseEvent(const Event& event, std::int32_t time);
    bool AppendEvent(std::uint32_t message, std::int32_t time);
    void ResetPositions();
    void ClearHistories(std::int32_t start, std::int32_t count);
    // Soft-clips one engine block in place; true when an enabled channel held
    // anything but zeros.
    static bool ClipBlock(float* const* render, const std::uint32_t* enabled);

    CFsConvListener* m_listener;
    std::uint32_t m_cpuFeatures;
    std::int32_t m_channelCount;
    void* m_workBlock;  // as allocated; m_work is its 16-byte aligned start
    Work* m_work;
    std::int32_t m_maxSliceFrames;

    Event* m_queue;
    std::int32_t m_queueRead;
    std::int32_t m_queueWrite;
    std::int32_t m_queueCount;
    // Messages handed to the instrument since its last engine block.
    std::int32_t m_releasedSinceRender;
    std::uint32_t m_droppedEvents;
    bool m_idleSkipping = true;
};
