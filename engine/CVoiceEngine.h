// The voice engine: MIDI in, 256 voice lanes in 64 blocks of four, summed into
// four buses at 31,250 Hz. Control work runs sample by sample; between two
// samples that carry some, the voice blocks render the run of samples one
// block after the other, with the numbers of a sample-by-sample render. A
// plain structure held by the instrument; the control work of the lanes lives
// in CVoiceControl and CMixEnvelope, the render and the wave sequences in
// CVoiceRender and CWaveSeqPlayer, the notes and lane allocation in
// CVoiceAllocator. Their functions take the engine and reach its fields
// directly.
#pragma once

#include "CVoiceEngineOutput.h"
#include "CVpGlobalSettings.h"
#include "CWaveRomTables.h"
#include "MidiEvent.h"
#include "VoiceBlock.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

class CVoiceEngine {
public:
    // ---- Sizes and fixed values ---------------------------------------------
    static constexpr int kBlocks = 64;
    static constexpr int kMaxLanes = 256;
    static constexpr int kMinLanes = 8;
    static constexpr int kDefaultLanes = 32;
    static constexpr int kBlockFrames = 32;
    // Longest run of samples the render takes block by block in one go.
    static constexpr int kMaxStretch = 32;
    static constexpr int kRingSize = 1024;
    static constexpr int kSemitoneEntries = 177;
    static constexpr int kFineEntries = 128;
    static constexpr int kFilterEntries = 8192;
    static constexpr int kNrpnMsbs = 6;
    static constexpr int kNrpnLsbs = 8;
    static constexpr int kParts = 8;
    static constexpr int kDelayedNotePeriod = 31;
    static constexpr int kEnvelopePeriod = 434;
    static constexpr int kMixPeriod = 1302;
    static constexpr int kStartDelay = 32;
    static constexpr double kFixedTempo = 104.1666641;
    static constexpr double kClockPeriod = 1875000.0;     // 31,250 x 60
    static constexpr float kOutputScale = 3.8146973e-6f;  // 2^-18
    static constexpr std::int32_t kLegatoLimit = 1152;

    // Patch modulation sources sent to the effect section.
    enum ModSource : int {
        kModWheel = 1, kModAftertouch = 2, kModVelocity = 3, kModKey = 4, kModEnv = 5,
        kModKeyDown = 6, kModFootswitch = 7, kModFootswitchToggle = 8, kModPedal = 9,
        kModMidi1 = 10, kModMidi2 = 11, kModWheelAftertouch = 12, kModJoyX = 13, kModJoyY = 14,
    };

    using RenderRoutine = void (*)(CVoiceEngine&);

    CVoiceEngine();
    ~CVoiceEngine();
    CVoiceEngine(const CVoiceEngine&) = delete;
    CVoiceEngine& operator=(const CVoiceEngine&) = delete;

    // ---- Wave data -------------------------------------------------------------
    // 1 when this call loaded the file and set up the tables, else 0. When the
    // process already holds the data the engine just takes its tables.
    int LoadWaveRom();
    // Frees the voice blocks and leaves the process-wide count; the last engine
    // frees the shared data. Safe to call more than once; renders silence after.
    void Destroy();
    // The data folder ("<common files>/ZUNO/CALDERAPHON"); false when unknown
    // or when it does not fit.
    static bool GetDataFolderPath(char* buffer, int length);
    // The keystream of the files we ship; applying it twice restores the bytes.
    static void Unscramble(std::uint8_t* data, std::size_t size);
    // Table addresses the oscillators read; empty without wave data.
    const CWaveRomTables& WaveRom() const { return waveRom_; }
    bool HasWaveRom() const { return waveRom_.IsLoaded(); }
    // Process-wide state, for tests.
    static int EngineCount();
    static const std::uint8_t* SharedWaveRomData();

    // ---- Wiring by the instrument ---------------------------------------------
    void SetOutput(CVoiceEngineOutput* owner) { output = owner; }
    // Address of the instrument's current-performance pointer.
    void SetPerformanceSource(const unsigned char* const* address) { performanceSource = address; }
    // Host tempo in BPM, from any thread. Values that are not finite or not
    // above 0 are ignored: the clock keeps the last valid tempo (the fixed
    // tempo until one arrived). Tempi above kMaxHostTempo are limited to it.
    static constexpr double kMaxHostTempo = 999.0;
    void SetHostTempo(double bpm);
    bool HasValidHostTempo() const { return hostTempoValid.load(std::memory_order_relaxed); }
    // The polyphony request, applied at the next block start (limited to 8..256);
    // the lanes are reset then, the queued MIDI events kept.
    void RequestVoiceCount(int lanes) { requestedLaneCount.store(lanes, std::memory_order_relaxed); }

    // ---- Render and MIDI -----------------------------------------------------------
    // Renders `frames` samples; bus A..D of sample i are stored at outputs[0..3][i].
    void Render(float** outputs, int frames);
    // Classifies and queues one MIDI message; safe for concurrent producers
    // without a lock. A full ring drops the newest message.
    void PushMidiEvent(int status, int data1, int data2, int delay, bool internalSource);
    // Applies the due ring events at `frame` of the block.
    void DispatchMidiEvents(int frame);
    // Drops every queued event.
    void EmptyMidiRing();
    int PendingMidiEvents() const;
    // Events dropped because the ring was full (for tests and diagnostics).
    std::uint32_t DroppedMidiEvents() const { return ringDropped.load(std::memory_order_relaxed); }

    // Lane counts at once (state restore): rebuilds the note lists, resets all
    // lanes; queued MIDI events stay queued.
    void SetVoiceCount(int lanes);
    void ResetJoystick();
    void SetJoystick(int axis, int value);

    // ---- Notes and allocation (CVoiceAllocator) ------------------------------------
    void NoteOn(int key, int velocity, int frame);
    void NoteOff(int key, int frame);
    void AllNotesOff();
    void Reset();
    void FullReset();
    // Controller 121 from the ring: the full reset without emptying the ring,
    // so the events queued behind it still play.
    void FullResetKeepingRing();
    bool AuditionNote(int key, int velocity);
    void DelayedNoteTick();
    void StartPendingVoices();
    void SustainRelease();
    void ResetVoiceLanes();
    void KillLane(int lane);
    void KillNoteLanes(int part, int key);
    void ReleaseLane(int lane);
    void DampLane(int lane);

    // ---- Lane control (CVoiceControl, CMixEnvelope) -------------------------------
    void StartVoice(const AllocNode& node);
    void UpdateEnvelopes();
    void UpdateVoiceLevelMod(int frame);
    void UpdateMixEnvelopes();
    void UpdateLfos();
    std::uint16_t NextRandom();

    // ---- Render and wave sequences (CVoiceRender, CWaveSeqPlayer) ------------------
    void RenderVoices() { renderVoices(*this); }
    void SelectOscillatorWave(int lane, int group, int waveNumber, int key, int stepFine, int osc,
                              int stepCoarse = 0);
    // Starts wave sequence (bank, number) on the lane, read through the owner.
    void StartWaveSeq(int lane, int bank, int number);
    void ClockTick();
    void ApplyWaveSeqStep(int lane, int osc);
    int NextWaveSeqStep(int lane);
    void SeekWaveSeqStart(int lane);

    // ---- Helpers for the lane code -------------------------------------------------
    VoiceBlock& BlockOf(int lane) { return *blocks[(lane >> 2) & (kBlocks - 1)]; }
    const VoiceBlock& BlockOf(int lane) const { return *blocks[(lane >> 2) & (kBlocks - 1)]; }
    static int ElementOf(int lane) { return lane & 3; }
    bool LaneActive(int lane) const { return (BlockOf(lane).activeMask >> ElementOf(lane) & 1u) != 0; }
    // Sets a lane's active bit and marks its block as sounding.
    void MarkLaneActive(int lane)
    {
        BlockOf(lane).activeMask |= 1u << ElementOf(lane);
        soundingBlocks |= std::uint64_t{1} << ((lane >> 2) & (kBlocks - 1));
    }
    // First block at or after `from` that may hold an active lane; kBlocks when none.
    int NextSoundingBlock(int from) const
    {
        if (from >= kBlocks)
            return kBlocks;
        const std::uint64_t rest = soundingBlocks >> from;
        return rest == 0 ? kBlocks : from + std::countr_zero(rest);
    }
    // The current performance record, or null before any selection.
    const unsigned char* CurrentPerformance() const
    {
        return performanceSource != nullptr ? *performanceSource : nullptr;
    }
    // Part record 0..7 of the current performance, or null.
    const unsigned char* PartRecord(int part) const;
    // Value 0..127 as source value v / 127, at a sample offset.
    void SendModSource(int source, int value, int offset);
    void SendModSourceValue(int source, float value, int offset);
    static float ModSourceValue(int value);
    // Curved velocity of velocity 0..127 (clamped).
    static int CurvedVelocity(int velocity);

    // =================================================================================
    // Fields, public: the lane code of the other classes reads and writes them.

    // Voice-render routine and storage.
    RenderRoutine renderVoices = nullptr;
    // On by default: a stretch with no sounding block is written as the
    // constant the render's bus finish gives for empty sums, without walking
    // the render. Off gives the always-rendering reference tests compare with.
    bool idleSkipping = true;
    VoiceBlock* blocks[kBlocks] = {};
    VoiceBlock* blockStorage = nullptr;
    // Bit b set while block b may hold an active lane: set when a lane starts,
    // cleared by the walks that find the block silent. Every walk over the
    // lanes skips the blocks without their bit.
    std::uint64_t soundingBlocks = 0;

    // Lane counts: in use, requested (applied at block start), blocks in use.
    std::int32_t laneCount = kDefaultLanes;
    std::atomic<std::int32_t> requestedLaneCount{kDefaultLanes};
    std::int32_t blockCount = kDefaultLanes / 4;

    // Output scale and the bus sums A, B, C, D of the current sample.
    float outputScale = kOutputScale;
    float busSum[4] = {};

    // Controller state.
    std::uint8_t modWheel = 0;
    std::uint8_t footPedal = 0;
    std::uint8_t volume = 100;
    std::uint8_t pan = 64;
    std::uint8_t footswitch = 0;
    std::uint8_t joystickX = 64;
    std::uint8_t joystickY = 64;
    std::uint8_t sustain = 0;           // 0 or 127
    std::int32_t midi1 = 0;             // -128..126 when bipolar
    std::int32_t midi2 = 0;
    std::uint8_t bankSelect = 0;
    std::uint8_t program = 0;
    std::int32_t pitchBend = 0;         // -128..128
    std::uint8_t channelPressure = 0;
    std::uint8_t polyPressure[128] = {};

    // Parameter numbers. Producers select them while queueing, possibly from
    // two threads at once, hence relaxed atomics.
    std::atomic<std::int32_t> dataEntryMode{-1};    // -1 none, 0 RPN, 1 NRPN
    std::atomic<std::uint8_t> rpnLsb{127}, rpnMsb{127};
    std::atomic<std::uint8_t> nrpnLsb{127}, nrpnMsb{127};
    std::uint8_t footswitchToggle = 0;
    std::int32_t nrpnTable[kNrpnMsbs][kNrpnLsbs] = {};

    // Flags.
    std::int32_t programChangeBlock = 0;
    std::int32_t audition = 0;

    // Note bookkeeping (pools sized for 256 lanes; the lists use laneCount nodes).
    HeldKeyNode heldNodes[kMaxLanes] = {};
    NodeList heldList, heldFree;
    std::int32_t heldCount = 0;
    std::int32_t lastKey = -1;
    std::int32_t lowestKey = 128;
    std::int32_t highestKey = -1;
    AllocNode allocNodes[kMaxLanes] = {};   // node n serves lane n
    NodeList activeList, freeList;
    std::uint64_t freeLaneBits[kMaxLanes / 64] = {};  // bit n: node n is in the free list
    std::int32_t activeCount = 0;
    DelayedNote delayedNodes[kMaxLanes] = {};
    NodeList delayedList, delayedFree;
    PendingStart pendingNodes[kMaxLanes] = {};
    NodeList pendingList, pendingFree;

    // Pitch tables.
    double semitoneTable[kSemitoneEntries] = {};
    double fineTable[kFineEntries] = {};

    const unsigned char* const* performanceSource = nullptr;
    std::uint16_t randomState = 0x5555;

    // Live global settings (the instrument's setters write them) and the
    // editing state the engine reads.
    GlobalSettings live;
    std::int32_t selectedPart = 0;
    std::int32_t engineAudition = 0;
    std::int32_t partMuteMask = 0;
    std::int32_t waveMuteMask = 0;
    std::int32_t selectedStep = -1;

    // Tempo clock.
    double clockAccumulator = -kClockPeriod;
    std::atomic<double> hostTempo{0.0};
    std::atomic<bool> hostTempoValid{false};
    double currentTempo = kFixedTempo;
    std::int32_t counter31 = 0;
    std::int32_t counter434 = 0;
    std::int32_t counter1302 = 0;
    float tickRate = 1.0f / 750.0f;
    double clockIncrement = kFixedTempo * 24.0;
    std::uint32_t clockTicks = 0;       // ticks so far (wraps)

    // MIDI ring: multi-producer, single consumer. Each slot carries the
    // position it was published for, so the reader never takes a half-written
    // one and a producer finding its slot still unread knows the ring is full.
    struct RingSlot {
        std::atomic<std::uint32_t> sequence{0};
        MidiEvent event;
    };
    RingSlot ring[kRingSize];
    std::atomic<std::uint32_t> ringWrite{0};
    std::uint32_t ringRead = 0;         // consumer only
    std::atomic<std::uint32_t> ringDropped{0};
    // Engine frames rendered so far; a queued delay counts from here.
    std::atomic<std::uint32_t> engineFrame{0};

    CVoiceEngineOutput* output = nullptr;

    // Filter tables.
    float poleTable[kFilterEntries] = {};
    float phaseCompTable[kFilterEntries] = {};

private:
    bool LoadFileLocked();
    void BuildTables();
    // Every lane re-initialised to silent, the ring kept.
    void ReinitLanes();
    void ApplyPolyphonyRequest();
    // Samples from `frame` on (1..limit) that the render may take block by
    // block: no control work falls due and no lane can restart a lane of
    // another block after the first. Advances the counters of the samples
    // after the first as their control steps would.
    int QuietStretch(int frame, int limit);
    // Writes what RenderStretch writes for a stretch that sums no lane.
    void SilentStretch(float** outputs, int offset, int frames);
    void StartBlockTempo();
    bool QueueEvent(const MidiEvent& event);
    void ApplyMidiEvent(const MidiEvent& event, int frame);
    void ControllerDefaults();

    CWaveRomTables waveRom_;
    bool destroyed_ = false;
};
