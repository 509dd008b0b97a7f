#include "CVoiceEngine.h"

#include <atomic>

#include "CMixEnvelope.h"
#include "CVoiceAllocator.h"
#include "CVoiceControl.h"
#include "CVoiceRender.h"
#include "CWaveSeqPlayer.h"
#include "VpRecordLayout.h"
#include "WaveRomLayout.h"
#include "effects/ValueScaling.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Shared by every engine of the process; guarded by the process mutex.
int g_engineCount = 0;
std::uint8_t* g_waveRomData = nullptr;
CWaveRomTables g_waveRomTables;

constexpr int kPathLength = 260;

constexpr std::uint8_t kCurvedVelocity[128] = {
    0,   0,   0,   0,   0,   0,   0,   0,   1,   1,   1,   1,   1,   1,   2,   2,   2,   2,   3,   3,   3,   3,
    4,   4,   5,   5,   5,   6,   6,   7,   7,   8,   8,   9,   9,   10,  10,  11,  11,  12,  13,  13,  14,  15,
    15,  16,  17,  17,  18,  19,  20,  20,  21,  22,  23,  24,  25,  26,  26,  27,  28,  29,  30,  31,  32,  33,
    34,  35,  36,  37,  39,  40,  41,  42,  43,  44,  45,  47,  48,  49,  50,  52,  53,  54,  56,  57,  58,  60,
    61,  62,  64,  65,  67,  68,  70,  71,  73,  74,  76,  77,  79,  80,  82,  84,  85,  87,  88,  90,  92,  94,
    95,  97,  99,  101, 102, 104, 106, 108, 110, 112, 113, 115, 117, 119, 121, 123, 125, 127};

int ClampLaneCount(int lanes)
{
    return std::clamp(lanes, CVoiceEngine::kMinLanes, CVoiceEngine::kMaxLanes);
}

}  // namespace

CVoiceEngine::CVoiceEngine()
{
    {
        CBrnLockGuard guard(ProcessMutex());
        ++g_engineCount;
    }
    blockStorage = new (std::nothrow) VoiceBlock[kBlocks]();
    for (int b = 0; b < kBlocks; ++b)
        blocks[b] = blockStorage != nullptr ? &blockStorage[b] : nullptr;
    renderVoices = &CVoiceRender::RenderVoices;
    LoadWaveRom();
    // Slot i is free for position i of the first lap.
    for (std::uint32_t i = 0; i < kRingSize; ++i)
        ring[i].sequence.store(i, std::memory_order_relaxed);
    ringWrite.store(0, std::memory_order_relaxed);
    ringRead = 0;

    performanceSource = nullptr;
    for (int i = 0; i < kSemitoneEntries; ++i)
        semitoneTable[i] = std::pow(2.0, (i - 140) / 12.0);
    for (int j = 0; j < kFineEntries; ++j)
        fineTable[j] = std::pow(2.0, j / 1536.0);

    laneCount = kDefaultLanes;
    live.a4Tuning = 440.0f;
    live.tuningRatio = 1.0f;
    live.transpose = 0;
    Reset();
    live.clockSync = 0;
    live.bendRange = 2;
    std::memset(live.userScales, 0, sizeof(live.userScales));
    live.controllerNumbers[0] = 1;
    live.controllerNumbers[1] = 2;
    live.controllerNumbers[2] = 16;
    live.controllerNumbers[3] = 17;
    live.controllerBipolar[0] = live.controllerBipolar[1] = 0;
    live.midiFilters[0] = live.midiFilters[1] = live.midiFilters[2] = 0;
    live.controllerPolarity = 0;
    partMuteMask = 0;
    waveMuteMask = 0;
    selectedStep = -1;
    currentTempo = kFixedTempo;
    footswitchToggle = 0;
    clockAccumulator = -kClockPeriod;
    tickRate = 1.0f / 750.0f;
    laneCount = kDefaultLanes;
    requestedLaneCount.store(kDefaultLanes, std::memory_order_relaxed);
    blockCount = kDefaultLanes / 4;
    CVoiceAllocator::RebuildNoteLists(*this);
    ResetVoiceLanes();

    BuildTables();
}

CVoiceEngine::~CVoiceEngine() { Destroy(); }

void CVoiceEngine::BuildTables()
{
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < kFilterEntries; ++k) {
        double f = std::pow(2.0, (k - 4416) / 768.0) * 440.0 / 31250.0 * 1.0256409645080566;
        if (f > 0.5)
            f = 0.5;
        const double w = 2.0 * pi * f;
        const double c = std::cos(w);
        const double s = std::sin(w);
        const double m = 4.0 - 2.0 * c;
        double u = (m - std::sqrt(m * m - 4.0)) / 2.0;
        if (u < 0.17157399654388428)
            u = 0.17157399654388428;
        poleTable[k] = static_cast<float>(u);
        const double u2 = u * u, u3 = u2 * u, u4 = u3 * u;
        const double h = 1.0 - 4.0 * u * std::cos(w) + 6.0 * u2 * std::cos(2.0 * w) - 4.0 * u3 * std::cos(3.0 * w) +
                         u4 * std::cos(4.0 * w);
        const double fi = 4.0 * u * std::sin(w) - 6.0 * u2 * std::sin(2.0 * w) + 4.0 * u3 * std::sin(3.0 * w) -
                          u4 * std::sin(4.0 * w);
        const double q = (1.0 - u) * (1.0 - u) * (1.0 - u) * (1.0 - u);
        const double phi = std::atan2(-q * s * h - q * c * fi, -q * s * fi + q * c * h);
        const double v = std::tan(phi + pi / 2.0);
        const double ww = v * s - c;
        const double y = std::sqrt(4.0 - (-c - v * s) * 4.0 * ww);
        phaseCompTable[k] = static_cast<float>((2.0 - y) / (-2.0 * ww));
    }
}

void CVoiceEngine::Destroy()
{
    CBrnLockGuard guard(ProcessMutex());
    if (destroyed_)
        return;
    destroyed_ = true;
    delete[] blockStorage;
    blockStorage = nullptr;
    for (VoiceBlock*& block : blocks)
        block = nullptr;
    waveRom_.Clear();
    --g_engineCount;
    if (g_engineCount == 0 && g_waveRomData != nullptr) {
        g_waveRomTables.Clear();
        MemFree(g_waveRomData);
        g_waveRomData = nullptr;
    }
}

// ---- Wiring ------------------------------------------------------------------

void CVoiceEngine::SetHostTempo(double bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0.0)
        return;
    hostTempo.store(std::min(bpm, kMaxHostTempo), std::memory_order_relaxed);
    hostTempoValid.store(true, std::memory_order_relaxed);
}

const unsigned char* CVoiceEngine::PartRecord(int part) const
{
    const unsigned char* performance = CurrentPerformance();
    if (performance == nullptr || part < 0 || part >= kParts)
        return nullptr;
    return performance + vplayout::PartOffset(part);
}

float CVoiceEngine::ModSourceValue(int value) { return IndexToNormalized(value, 128, 0); }

void CVoiceEngine::SendModSource(int source, int value, int offset)
{
    SendModSourceValue(source, ModSourceValue(value), offset);
}

void CVoiceEngine::SendModSourceValue(int source, float value, int offset)
{
    if (output != nullptr)
        output->SendModSourceValue(source, value, offset);
}

int CVoiceEngine::CurvedVelocity(int velocity) { return kCurvedVelocity[std::clamp(velocity, 0, 127)]; }

// ---- Render ---------------------------------------------------------------------

void CVoiceEngine::StartBlockTempo()
{
    if (live.clockSync != 0 && hostTempoValid.load(std::memory_order_relaxed)) {
        currentTempo = hostTempo.load(std::memory_order_relaxed);
        tickRate = static_cast<float>(currentTempo * 1.28e-5);
    } else {
        // Also while clock sync waits for its first valid host tempo: the
        // sequences keep running at the fixed tempo instead of standing still.
        currentTempo = kFixedTempo;
        tickRate = 1.0f / 750.0f;
    }
    clockIncrement = currentTempo * 24.0;
}

void CVoiceEngine::ApplyPolyphonyRequest()
{
    const int requested = ClampLaneCount(requestedLaneCount.load(std::memory_order_relaxed));
    if (requested == laneCount)
        return;
    laneCount = requested;
    blockCount = (requested + 3) / 4;
    CVoiceAllocator::RebuildNoteLists(*this);
    // The ring stays: the host queued this block's notes before the render
    // applied the request, and they belong to the new voices.
    ReinitLanes();
}

void CVoiceEngine::SetVoiceCount(int lanes)
{
    const int n = ClampLaneCount(lanes);
    laneCount = n;
    requestedLaneCount.store(n, std::memory_order_relaxed);
    blockCount = (n + 3) / 4;
    CVoiceAllocator::RebuildNoteLists(*this);
    // Notes already queued (the panel's keyboard, or host events before a
    // chunk load from another thread) still play.
    ReinitLanes();
}

void CVoiceEngine::Render(float** outputs, int frames)
{
    if (frames <= 0)
        return;
    if (blockStorage == nullptr) {
        for (int b = 0; b < 4; ++b)
            if (outputs != nullptr && outputs[b] != nullptr)
                std::memset(outputs[b], 0, sizeof(float) * static_cast<std::size_t>(frames));
        return;
    }
    StartBlockTempo();
    ApplyPolyphonyRequest();
    // Any other routine (the lane-by-lane reference) renders one sample at a time.
    const bool inStretches = renderVoices == &CVoiceRender::RenderVoices;
    for (int i = 0; i < frames;) {
        DispatchMidiEvents(i);
        while (clockAccumulator >= 0.0) {
            ClockTick();
            clockAccumulator -= kClockPeriod;
        }
        clockAccumulator += clockIncrement;
        if (++counter31 >= kDelayedNotePeriod) {
            counter31 = 0;
            DelayedNoteTick();
        }
        UpdateEnvelopes();
        if (++counter434 >= kEnvelopePeriod) {
            counter434 = 0;
            UpdateVoiceLevelMod(i);
        }
        if (++counter1302 >= kMixPeriod) {
            counter1302 = 0;
            UpdateMixEnvelopes();
        }
        UpdateLfos();
        StartPendingVoices();
        if (inStretches) {
            const int n = QuietStretch(i, std::min(frames - i, kMaxStretch));
            if (soundingBlocks == 0 && idleSkipping)
                SilentStretch(outputs, i, n);
            else
                CVoiceRender::RenderStretch(*this, outputs, i, n);
            i += n;
            continue;
        }
        renderVoices(*this);
        if (outputs != nullptr) {
            for (int b = 0; b < 4; ++b)
                if (outputs[b] != nullptr)
                    outputs[b][i] = busSum[b];
        }
        ++i;
    }
    engineFrame.fetch_add(static_cast<std::uint32_t>(frames), std::memory_order_release);
}

namespace {

// One-shot oscillator 1 of element j: samples it surely renders before it can
// end, limited to `limit`.
int SamplesBeforeEnd(const VoiceRenderLanes& r, int j, int limit)
{
    const std::int32_t pos = r.oscPosition[0][j];
    const std::int32_t end = r.oscEnd[0][j];
    if (r.oscLoop[0][j] && end - r.oscLoopStart[0][j] > 0)
        return limit;                   // wraps, never ends
    if (pos == waverom::kParkPosition && end <= pos)
        return limit;                   // stays parked
    const float increment = r.oscIncrement[0][j];
    const float fraction = r.oscFraction[0][j];
    if (!(increment >= 0.0f && increment < 65536.0f && fraction >= 0.0f && fraction < 65536.0f))
        return 0;
    // Each step moves at most increment + 1 positions (the fraction stays
    // below 1), plus the starting fraction and slack for rounding.
    const double room = static_cast<double>(end) - static_cast<double>(pos) - 3.0 - fraction;
    if (room < 0.0)
        return 0;
    const double steps = room / (static_cast<double>(increment) + 1.0);
    return steps >= limit ? limit : static_cast<int>(steps);
}

}  // namespace

int CVoiceEngine::QuietStretch(int frame, int limit)
{
    int n = limit;
    auto within = [&n](std::int64_t samples) {
        if (samples < n)
            n = samples < 1 ? 1 : static_cast<int>(samples);
    };
    // The next queued event, due on frame + wait.
    const RingSlot& head = ring[ringRead & (kRingSize - 1)];
    if (head.sequence.load(std::memory_order_acquire) == ringRead + 1) {
        const std::uint32_t now = engineFrame.load(std::memory_order_relaxed) + static_cast<std::uint32_t>(frame);
        within(static_cast<std::int32_t>(static_cast<std::uint32_t>(head.event.delay) - now));
    }
    if (delayedList.head >= 0)
        within(kDelayedNotePeriod - counter31);
    within(kEnvelopePeriod - counter434);
    within(kMixPeriod - counter1302);
    if (n == 1)
        return 1;
    for (int p = pendingList.head; p >= 0 && n > 1; p = pendingNodes[p].next)
        if (pendingNodes[p].countdown >= 1)
            within(pendingNodes[p].countdown);
    const int blockLimit = std::min(blockCount, kBlocks);
    for (int b = NextSoundingBlock(0); b < blockLimit && n > 1; b = NextSoundingBlock(b + 1)) {
        const VoiceBlock* block = blocks[b];
        if (block == nullptr)
            continue;
        const unsigned mask = block->activeMask & 0xFu;
        const VoiceControlLanes& c = block->control;
        for (int j = 0; j < 4; ++j) {
            if (!(mask >> j & 1u))
                continue;
            within(CVoiceControl::kEnvelopePeriod - c.envCounter[j]);
            within(CVoiceControl::kLfoPeriod - c.lfoCounter[j]);
            // A one-shot first lane that ends restarts its partners: in
            // another block, that has to fall between two samples.
            if (!c.hardSync[j] || !c.firstLane[j] || block->render.crossfadeMode[j])
                continue;
            const int lanes = c.lanesPerNote[j];
            if (lanes != 2 && lanes != 4)
                continue;
            bool elsewhere = false;
            for (int pos = lanes == 2 ? 2 : 1; pos < 4; ++pos) {
                const int partner = c.partner[pos][j];
                elsewhere |= partner >= 0 && partner < kMaxLanes && (partner >> 2) != b;
            }
            if (elsewhere)
                within(SamplesBeforeEnd(block->render, j, n) + 1);
        }
    }
    // Clock ticks.
    double clock = clockAccumulator;
    for (int d = 1; d < n; ++d) {
        if (clock >= 0.0) {
            n = d;
            break;
        }
        clock += clockIncrement;
    }

    // The control steps of samples frame + 1 .. frame + n - 1 only count.
    const int quiet = n - 1;
    if (quiet == 0)
        return n;
    clockAccumulator = clock;
    // No delayed note waits: the counter only wraps.
    if (counter31 >= 0 && counter31 < kDelayedNotePeriod) {
        counter31 = (counter31 + quiet) % kDelayedNotePeriod;
    } else {
        for (int d = 0; d < quiet; ++d)
            if (++counter31 >= kDelayedNotePeriod)
                counter31 = 0;
    }
    counter434 += quiet;
    counter1302 += quiet;
    for (int p = pendingList.head; p >= 0; p = pendingNodes[p].next)
        pendingNodes[p].countdown -= quiet;
    for (int b = NextSoundingBlock(0); b < blockLimit; b = NextSoundingBlock(b + 1)) {
        VoiceBlock* block = blocks[b];
        if (block == nullptr)
            continue;
        const unsigned mask = block->activeMask & 0xFu;
        VoiceControlLanes& c = block->control;
        for (int j = 0; j < 4; ++j) {
            const std::int32_t step = (mask >> j & 1u) ? quiet : 0;
            c.envCounter[j] += step;
            c.lfoCounter[j] += step;
        }
    }
    return n;
}

void CVoiceEngine::SilentStretch(float** outputs, int offset, int frames)
{
    // The render's finish on empty (+0) sums.
    const float value = CVoiceRender::FinishBusSum(0.0f, outputScale);
    for (int k = 0; k < 4; ++k) {
        busSum[k] = value;
        if (outputs == nullptr || outputs[k] == nullptr)
            continue;
        if (value == 0.0f && !std::signbit(value))
            std::memset(outputs[k] + offset, 0, sizeof(float) * static_cast<std::size_t>(frames));
        else
            std::fill_n(outputs[k] + offset, frames, value);
    }
}

// ---- MIDI ring ------------------------------------------------------------------

bool CVoiceEngine::QueueEvent(const MidiEvent& event)
{
    std::uint32_t position = ringWrite.load(std::memory_order_relaxed);
    for (;;) {
        RingSlot& slot = ring[position & (kRingSize - 1)];
        const std::uint32_t sequence = slot.sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::int32_t>(sequence - position);
        if (difference == 0) {
            if (ringWrite.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        } else if (difference < 0) {
            // The slot still holds an unread event from a lap ago: full. The
            // newest message goes, the queued ones keep their order.
            ringDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            position = ringWrite.load(std::memory_order_relaxed);
        }
    }
    RingSlot& slot = ring[position & (kRingSize - 1)];
    slot.event = event;
    // The delay counts from the start of the next block.
    slot.event.delay = static_cast<std::int32_t>(engineFrame.load(std::memory_order_acquire) +
                                                 static_cast<std::uint32_t>(event.delay));
    slot.sequence.store(position + 1, std::memory_order_release);
    return true;
}

int CVoiceEngine::PendingMidiEvents() const
{
    int count = 0;
    std::uint32_t position = ringRead;
    while (count < kRingSize) {
        const RingSlot& slot = ring[position & (kRingSize - 1)];
        if (slot.sequence.load(std::memory_order_acquire) != position + 1)
            break;
        ++count;
        ++position;
    }
    return count;
}

void CVoiceEngine::EmptyMidiRing()
{
    // Take every published event; a producer in the middle of writing keeps
    // its slot and is read later.
    for (;;) {
        RingSlot& slot = ring[ringRead & (kRingSize - 1)];
        if (slot.sequence.load(std::memory_order_acquire) != ringRead + 1)
            return;
        slot.sequence.store(ringRead + kRingSize, std::memory_order_release);
        ++ringRead;
    }
}

void CVoiceEngine::DispatchMidiEvents(int frame)
{
    const std::uint32_t now = engineFrame.load(std::memory_order_relaxed) + static_cast<std::uint32_t>(frame);
    for (;;) {
        RingSlot& slot = ring[ringRead & (kRingSize - 1)];
        if (slot.sequence.load(std::memory_order_acquire) != ringRead + 1)
            return;
        // Due once its frame has come: delay d before the block applies at frame d.
        if (static_cast<std::int32_t>(static_cast<std::uint32_t>(slot.event.delay) - now) > 0)
            return;
        const MidiEvent event = slot.event;
        slot.sequence.store(ringRead + kRingSize, std::memory_order_release);
        ++ringRead;
        ApplyMidiEvent(event, frame);
    }
}

void CVoiceEngine::PushMidiEvent(int status, int data1, int data2, int delay, bool internalSource)
{
    if (status < 0x80 || status > 0xFF)
        return;
    const int d1 = data1 & 0x7F;
    const int d2 = data2 & 0x7F;
    // Host MIDI is queued without the engine lock while settings may change:
    // the settings read here are read atomically.
    const bool ccFilter = std::atomic_ref<int>(live.midiFilters[0]).load(std::memory_order_relaxed) != 0;
    const bool pcFilter = std::atomic_ref<int>(live.midiFilters[1]).load(std::memory_order_relaxed) != 0;
    const bool atFilter = std::atomic_ref<int>(live.midiFilters[2]).load(std::memory_order_relaxed) != 0;
    // Sources sent while queueing land at the message's own offset.
    const int offset = delay;

    auto queue = [&](int kind, int a, int b, int c) {
        MidiEvent event;
        event.delay = delay;
        event.kind = kind;
        event.data[0] = static_cast<std::uint8_t>(a);
        event.data[1] = static_cast<std::uint8_t>(b);
        event.data[2] = static_cast<std::uint8_t>(c);
        return QueueEvent(event);
    };

    if (status == 0xF8) {
        queue(kMidiTimingClock, 0, 0, 0);
        return;
    }
    if (status >= 0xF0)
        return;

    switch (status & 0xF0) {
    case 0x80:
        queue(kMidiNote, d1, 0, 0);
        return;
    case 0x90:
        queue(kMidiNote, d1, d2, 0);
        return;
    case 0xA0:
        if (!atFilter)
            queue(kMidiPolyPressure, d1, d2, 0);
        return;
    case 0xC0:
        if (!pcFilter)
            queue(kMidiProgramChange, d1, 0, 0);
        return;
    case 0xD0:
        if (!atFilter && queue(kMidiChannelPressure, d1, 0, 0))
            SendModSource(kModAftertouch, d1, offset);
        return;
    case 0xE0: {
        MidiEvent event;
        event.delay = delay;
        event.kind = kMidiPitchBend;
        event.bend = d2 * 128 + d1 - 8192;
        QueueEvent(event);
        return;
    }
    default:
        break;
    }

    // Control change.
    const int number = d1;
    const int value = d2;
    switch (number) {
    case 1:
        if ((!ccFilter || internalSource) && queue(kMidiWheel, value, 0, 0))
            SendModSource(kModWheel, value, offset);
        break;
    case 4:
        if (!ccFilter && queue(kMidiFootPedal, value, 0, 0))
            SendModSource(kModPedal, value, offset);
        break;
    case 6:
        if (ccFilter)
            break;
        if (dataEntryMode.load(std::memory_order_relaxed) == 0) {
            if (rpnMsb.load(std::memory_order_relaxed) == 0 && rpnLsb.load(std::memory_order_relaxed) == 0)
                queue(kMidiBendRange, value, 0, 0);
        } else {
            const int msb = nrpnMsb.load(std::memory_order_relaxed);
            const int lsb = nrpnLsb.load(std::memory_order_relaxed);
            if (msb < kNrpnMsbs && lsb < kNrpnLsbs) {
                queue(kMidiPartNrpn, msb, lsb, value);
                if (output != nullptr)
                    output->ReportPartParamNrpn(msb, lsb, value);
            }
        }
        break;
    case 7:
        if (!ccFilter)
            queue(kMidiVolume, value, 0, 0);
        break;
    case 10:
        if (!ccFilter)
            queue(kMidiPan, value, 0, 0);
        break;
    case 12:
        if (!ccFilter && queue(kMidiFootswitch, value, 0, 0))
            SendModSourceValue(kModFootswitch, value >= 64 ? 1.0f : 0.0f, offset);
        break;
    case 32:
        if (!pcFilter)
            queue(kMidiBankSelect, value, 0, 0);
        return;
    case 64:
        if (!ccFilter)
            queue(kMidiSustain, value, 0, 0);
        break;
    case 98:
    case 99:
        if (!ccFilter) {
            (number == 98 ? nrpnLsb : nrpnMsb).store(static_cast<std::uint8_t>(value), std::memory_order_relaxed);
            dataEntryMode.store(1, std::memory_order_relaxed);
        }
        break;
    case 100:
    case 101:
        if (!ccFilter) {
            (number == 100 ? rpnLsb : rpnMsb).store(static_cast<std::uint8_t>(value), std::memory_order_relaxed);
            dataEntryMode.store(0, std::memory_order_relaxed);
        }
        break;
    case 120:
        queue(kMidiResetControllers, 0, 0, 0);
        return;
    case 121:
        queue(kMidiFullReset, 0, 0, 0);
        return;
    case 123:
    case 124:
    case 125:
    case 126:
    case 127:
        queue(kMidiAllNotesOff, 0, 0, 0);
        return;
    default:
        break;
    }

    // The assignable controllers, each match its own event.
    static constexpr int kAssignKinds[4] = {kMidiAssign1, kMidiAssign2, kMidiJoystickX, kMidiJoystickY};
    static constexpr int kAssignSources[4] = {kModMidi1, kModMidi2, kModJoyX, kModJoyY};
    for (int a = 0; a < 4; ++a) {
        if (number != std::atomic_ref<int>(live.controllerNumbers[a]).load(std::memory_order_relaxed))
            continue;
        const bool filtered = a < 2 ? ccFilter : (ccFilter && !internalSource);
        if (filtered)
            return;
        if (queue(kAssignKinds[a], value, 0, 0))
            SendModSource(kAssignSources[a], value, offset);
    }
}

void CVoiceEngine::ApplyMidiEvent(const MidiEvent& event, int frame)
{
    const int v0 = event.data[0] & 0x7F;
    const int v1 = event.data[1] & 0x7F;
    switch (event.kind) {
    case kMidiNote:
        if (v1 == 0)
            NoteOff(v0, frame);
        else if (audition == 0)
            NoteOn(v0, v1, frame);
        break;
    case kMidiPolyPressure:
        polyPressure[v0] = static_cast<std::uint8_t>(v1);
        break;
    case kMidiWheel:
        modWheel = static_cast<std::uint8_t>(v0);
        SendModSource(kModWheelAftertouch, modWheel + channelPressure, frame);
        break;
    case kMidiFootPedal:
        footPedal = static_cast<std::uint8_t>(v0);
        break;
    case kMidiBendRange:
        live.bendRange = std::min(v0, 12);
        if (output != nullptr)
            output->ReportBendRange(live.bendRange, 0, 0);
        break;
    case kMidiVolume:
        volume = static_cast<std::uint8_t>(v0);
        if (output != nullptr)
            output->SetMasterLevel(static_cast<float>(v0) / 127.0f);
        break;
    case kMidiPan:
        pan = static_cast<std::uint8_t>(v0);
        break;
    case kMidiFootswitch: {
        const int previous = footswitch;
        footswitch = static_cast<std::uint8_t>(v0);
        if (previous < 64 && v0 >= 64) {
            footswitchToggle = footswitchToggle != 0 ? 0 : 1;
            if (output != nullptr)
                output->SendFootswitch(footswitchToggle, frame);
            SendModSourceValue(kModFootswitchToggle, static_cast<float>(footswitchToggle), frame);
        }
        break;
    }
    case kMidiBankSelect:
        if (audition != 0 || programChangeBlock != 0)
            break;
        bankSelect = static_cast<std::uint8_t>(v0);
        if (output != nullptr)
            output->RequestBankSelect(v0 % 18, frame);
        break;
    case kMidiSustain:
        sustain = v0 < 64 ? 0 : 127;
        if (sustain == 0)
            SustainRelease();
        break;
    case kMidiResetControllers:
        Reset();
        break;
    case kMidiFullReset:
        FullResetKeepingRing();
        break;
    case kMidiAllNotesOff:
        AllNotesOff();
        break;
    case kMidiAssign1:
        midi1 = live.controllerBipolar[0] != 0 ? 2 * v0 - 128 : v0;
        break;
    case kMidiAssign2:
        midi2 = live.controllerBipolar[1] != 0 ? 2 * v0 - 128 : v0;
        break;
    case kMidiJoystickX:
        joystickX = static_cast<std::uint8_t>(v0);
        break;
    case kMidiJoystickY:
        joystickY = static_cast<std::uint8_t>(live.controllerPolarity != 0 ? v0 : 127 - v0);
        break;
    case kMidiProgramChange:
        if (audition != 0 || programChangeBlock != 0)
            break;
        program = static_cast<std::uint8_t>(v0);
        if (output != nullptr)
            output->RequestProgramChange(v0 % 50, frame);
        break;
    case kMidiChannelPressure:
        channelPressure = static_cast<std::uint8_t>(v0);
        SendModSource(kModWheelAftertouch, modWheel + channelPressure, frame);
        break;
    case kMidiPitchBend: {
        const int bend = event.bend >> 6;
        pitchBend = bend == 127 ? 128 : bend;
        break;
    }
    case kMidiPartNrpn:
        if (v0 < kNrpnMsbs && v1 < kNrpnLsbs)
            nrpnTable[v0][v1] = event.data[2] & 0x7F;
        break;
    default:
        break;
    }
}

// ---- Joystick ---------------------------------------------------------------------

void CVoiceEngine::ResetJoystick()
{
    joystickX = 64;
    joystickY = 64;
    SendModSource(kModJoyX, 64, 0);
    SendModSource(kModJoyY, 64, 0);
}

void CVoiceEngine::SetJoystick(int axis, int value)
{
    if (value < 0 || value > 127)
        return;
    if (axis == 1) {
        joystickX = static_cast<std::uint8_t>(value);
        SendModSource(kModJoyX, value, 0);
    } else {
        joystickY = static_cast<std::uint8_t>(value);
        SendModSource(kModJoyY, value, 0);
    }
}

// ---- Resets -----------------------------------------------------------------------

void CVoiceEngine::ControllerDefaults()
{
    modWheel = 0;
    footPedal = 0;
    volume = 100;
    pan = 64;
    footswitch = 0;
    joystickX = 64;
    joystickY = 64;
    sustain = 0;
    bankSelect = 0;
    program = 0;
    pitchBend = 0;
    channelPressure = 0;
    std::memset(polyPressure, 0, sizeof(polyPressure));
    dataEntryMode.store(-1, std::memory_order_relaxed);
    rpnLsb.store(127, std::memory_order_relaxed);
    rpnMsb.store(127, std::memory_order_relaxed);
    nrpnLsb.store(127, std::memory_order_relaxed);
    nrpnMsb.store(127, std::memory_order_relaxed);
    std::memset(nrpnTable, 0, sizeof(nrpnTable));
}

void CVoiceEngine::Reset()
{
    CVoiceAllocator::RebuildNoteLists(*this);
    ControllerDefaults();
    CVoiceAllocator::RebuildDelayedAndPending(*this);
    CVoiceAllocator::DampAllLanes(*this);
}

void CVoiceEngine::FullResetKeepingRing()
{
    CVoiceAllocator::SustainRelease(*this);
    AllNotesOff();
    CVoiceAllocator::SustainRelease(*this);
    Reset();
    ReinitLanes();
}

void CVoiceEngine::FullReset()
{
    FullResetKeepingRing();
    EmptyMidiRing();
}

void CVoiceEngine::ReinitLanes()
{
    if (blockStorage == nullptr)
        return;
    CVoiceControl::ResetLanes(*this);
    for (int b = 0; b < kBlocks; ++b) {
        for (int e = 0; e < 4; ++e)
            CVoiceRender::ResetLane(blocks[b]->render, e);
        blocks[b]->activeMask = 0;
    }
    soundingBlocks = 0;
    randomState = 0x5555;
}

void CVoiceEngine::ResetVoiceLanes()
{
    ReinitLanes();
    EmptyMidiRing();
}

// ---- Notes ------------------------------------------------------------------------

void CVoiceEngine::NoteOn(int key, int velocity, int frame) { CVoiceAllocator::NoteOn(*this, key, velocity, frame); }
void CVoiceEngine::NoteOff(int key, int frame) { CVoiceAllocator::NoteOff(*this, key, frame); }
void CVoiceEngine::AllNotesOff() { CVoiceAllocator::AllNotesOff(*this); }
void CVoiceEngine::DelayedNoteTick() { CVoiceAllocator::DelayedNoteTick(*this); }
void CVoiceEngine::StartPendingVoices() { CVoiceAllocator::StartPendingVoices(*this); }
void CVoiceEngine::SustainRelease() { CVoiceAllocator::SustainRelease(*this); }
void CVoiceEngine::KillLane(int lane) { CVoiceAllocator::KillLane(*this, lane); }
void CVoiceEngine::KillNoteLanes(int part, int key) { CVoiceAllocator::KillNoteLanes(*this, part, key); }
void CVoiceEngine::ReleaseLane(int lane) { CVoiceAllocator::ReleaseLane(*this, lane); }
void CVoiceEngine::DampLane(int lane) { CVoiceAllocator::DampLane(*this, lane); }

bool CVoiceEngine::AuditionNote(int key, int velocity)
{
    if (key < 0 || key > 127 || velocity < 0 || velocity > 127)
        return false;
    if (velocity > 0) {
        audition = 1;
        engineAudition = 1;
        NoteOn(key, velocity, 0);
    } else {
        NoteOff(key, 0);
        audition = 0;
        engineAudition = 0;
    }
    return true;
}

// ---- Forwarding to the lane code ------------------------------------------------

void CVoiceEngine::StartVoice(const AllocNode& node)
{
    VoiceStartInfo info;
    info.lane = node.lane;
    info.part = node.part;
    info.lanesPerNote = node.lanesPerNote;
    info.position = node.position;
    info.key = node.key;
    info.velocity = node.velocity;
    info.curvedVelocity = node.curvedVelocity;
    info.waveBank = node.waveBank;
    info.waveNumber = node.waveNumber;
    info.partRecord = node.partRecord;
    info.patchRecord = node.patchRecord;
    info.waveRecord = node.waveRecord;
    for (int p = 0; p < 4; ++p)
        info.partners[p] = node.partners[p];
    info.muted = node.muted != 0;
    CVoiceControl::StartVoice(*this, info);
}

void CVoiceEngine::UpdateEnvelopes() { CVoiceControl::UpdateEnvelopes(*this); }
void CVoiceEngine::UpdateVoiceLevelMod(int frame) { CVoiceControl::UpdateVoiceLevelMod(*this, frame); }
void CVoiceEngine::UpdateMixEnvelopes() { CMixEnvelope::UpdateMixEnvelopes(*this); }
void CVoiceEngine::UpdateLfos() { CVoiceControl::UpdateLfos(*this); }
std::uint16_t CVoiceEngine::NextRandom() { return CVoiceControl::NextRandom(randomState); }

void CVoiceEngine::SelectOscillatorWave(int lane, int group, int waveNumber, int key, int stepFine, int osc,
                                        int stepCoarse)
{
    CVoiceRender::SelectOscillatorWave(*this, lane, group, waveNumber, key, stepFine, osc, stepCoarse);
}

void CVoiceEngine::StartWaveSeq(int lane, int bank, int number)
{
    const unsigned char* header = output != nullptr ? output->WaveSeqHeader(bank, number) : nullptr;
    const unsigned char* pool = output != nullptr ? output->WaveSeqPool(bank, number) : nullptr;
    CWaveSeqPlayer::StartWaveSeq(*this, lane, header, pool);
}

void CVoiceEngine::ClockTick()
{
    ++clockTicks;
    CWaveSeqPlayer::ClockTick(*this);
}
void CVoiceEngine::ApplyWaveSeqStep(int lane, int osc) { CWaveSeqPlayer::ApplyWaveSeqStep(*this, lane, osc); }
int CVoiceEngine::NextWaveSeqStep(int lane) { return CWaveSeqPlayer::NextWaveSeqStep(*this, lane); }
void CVoiceEngine::SeekWaveSeqStart(int lane) { CWaveSeqPlayer::SeekWaveSeqStart(*this, lane); }

// ---- Wave data ----------------------------------------------------------------------

int CVoiceEngine::LoadWaveRom()
{
    CBrnLockGuard guard(ProcessMutex());
    if (destroyed_)
        return 0;
    if (g_waveRomData != nullptr) {
        // Loaded by an earlier engine: share its tables.
        waveRom_ = g_waveRomTables;
        return 0;
    }
    if (!LoadFileLocked())
        return 0;
    waveRom_ = g_waveRomTables;
    return 1;
}

bool CVoiceEngine::LoadFileLocked()
{
    // A missing folder is a failure like a missing file: no tables over no data.
    char path[kPathLength] = {};
    if (!GetDataFolderPath(path, kPathLength))
        return false;
    const std::size_t folderLength = std::strlen(path);
    const std::size_t nameLength = std::strlen(waverom::kFileName);
    if (folderLength + 1 + nameLength >= sizeof(path) - 1)
        return false;
    path[folderLength] = platform::PathSeparator();
    std::memcpy(path + folderLength + 1, waverom::kFileName, nameLength + 1);

    CBrnFile file;
    if (!file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return false;
    std::uint32_t size = 0;
    const bool sized = file.Seek(0, 1) && file.GetPosition(&size) && file.Seek(0, 2);
    if (!sized || size != waverom::kFileSize) {
        file.Close();
        return false;
    }
    auto* data = static_cast<std::uint8_t*>(MemAlloc(waverom::kFileSize));
    if (data == nullptr) {
        file.Close();
        return false;
    }
    const std::size_t got = file.Read(data, waverom::kFileSize);
    file.Close();
    if (got != waverom::kFileSize) {
        MemFree(data);
        return false;
    }
    Unscramble(data, waverom::kFileSize);
    g_waveRomData = data;
    g_waveRomTables.Setup(data, waverom::kFileSize);
    return true;
}

bool CVoiceEngine::GetDataFolderPath(char* buffer, int length)
{
    if (buffer == nullptr || length <= 0)
        return false;
    return BuildCommonFilesPath(buffer, length, waverom::kVendorFolder, waverom::kProductFolder);
}

void CVoiceEngine::Unscramble(std::uint8_t* data, std::size_t size)
{
    waverom::ApplyKeystream(data, size, waverom::kScrambleStart);
}

int CVoiceEngine::EngineCount()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_engineCount;
}

const std::uint8_t* CVoiceEngine::SharedWaveRomData()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_waveRomData;
}
