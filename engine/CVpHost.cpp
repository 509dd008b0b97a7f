#include "CVpHost.h"

#include "effects/ValueScaling.h"
#include "framework/SystemServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CVpHost::CVpHost(CVPCore* core, void*) : core_(core)
{
    fx_.setOutputGain(1.0f, 0);
    fx_.setMasterLevel(1.0f, 0);
    SetBlockSize(1024);
    for (int b = 0; b < kBanks; ++b)
        for (int p = 0; p < kPerformances; ++p)
            std::snprintf(names_[b][p], sizeof names_[b][p], "%-15.15s", "Performance");
    for (std::uint32_t i = 0; i < kMidiRingSize; ++i)
        ring_[i].sequence.store(i, std::memory_order_relaxed);
    stateChunk_.assign(kStateChunkSize, 0);
}

CVpHost::~CVpHost() = default;

void CVpHost::SetSampleRate(float rate) { sampleRate_ = rate; }

void CVpHost::SetBlockSize(int frames)
{
    if (frames < 1)
        frames = 1;
    if (frames == blockSize_)
        return;
    for (auto& bus : buses_)
        bus.assign(static_cast<std::size_t>(frames), 0.0f);
    blockSize_ = frames;
}

float CVpHost::GetSampleRate() { return sampleRate_; }

int CVpHost::ProcessEvents(const vst::VstEvents* events)
{
    if (events == nullptr)
        return 1;
    for (int i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* e = events->events[i];
        if (e == nullptr || e->type != vst::kVstMidiType)
            continue;
        const auto* m = reinterpret_cast<const vst::VstMidiEvent*>(e);
        QueueMidiMessage(static_cast<std::uint8_t>(m->midiData[0]), static_cast<std::uint8_t>(m->midiData[1]),
                         static_cast<std::uint8_t>(m->midiData[2]), m->deltaFrames, false);
    }
    return 1;
}

void CVpHost::QueueMidiMessage(int status, int data1, int data2, int delay, bool internalSource)
{
    std::uint32_t pos = ringReserve_.load(std::memory_order_relaxed);
    for (;;) {
        RingSlot& slot = ring_[pos % kMidiRingSize];
        const std::uint32_t seq = slot.sequence.load(std::memory_order_acquire);
        const std::int32_t diff = static_cast<std::int32_t>(seq - pos);
        if (diff == 0) {
            if (ringReserve_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                break;
        } else if (diff < 0) {
            return;  // full: the converter never releases more than a block can take
        } else {
            pos = ringReserve_.load(std::memory_order_relaxed);
        }
    }
    RingSlot& slot = ring_[pos % kMidiRingSize];
    slot.message.status = static_cast<std::uint8_t>(status);
    slot.message.data1 = static_cast<std::uint8_t>(data1 & 0x7F);
    slot.message.data2 = static_cast<std::uint8_t>(data2 & 0x7F);
    slot.message.internalSource = internalSource ? 1 : 0;
    slot.message.delay = delay;
    slot.sequence.store(pos + 1, std::memory_order_release);
}

void CVpHost::DrainMidi()
{
    drainedCount_ = 0;
    std::uint32_t read = ringRead_.load(std::memory_order_relaxed);
    for (;;) {
        RingSlot& slot = ring_[read % kMidiRingSize];
        if (slot.sequence.load(std::memory_order_acquire) != read + 1)
            break;
        drained_[drainedCount_++] = slot.message;
        slot.sequence.store(read + kMidiRingSize, std::memory_order_release);
        ++read;
    }
    ringRead_.store(read, std::memory_order_relaxed);
}

void CVpHost::Process(float** inputs, float** outputs, int frames) { ProcessReplacing(inputs, outputs, frames); }

void CVpHost::ProcessReplacing(float**, float** outputs, int frames)
{
    DrainMidi();
    if (outputs == nullptr || frames <= 0)
        return;
    // The buses hold as many samples as the block size; a longer call is rendered in pieces.
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, blockSize_);
        float* buses[4];
        float* outs[4];
        for (int c = 0; c < 4; ++c) {
            std::memset(buses_[c].data(), 0, sizeof(float) * static_cast<std::size_t>(n));
            buses[c] = buses_[c].data();
            outs[c] = outputs[c] != nullptr ? outputs[c] + done : nullptr;
        }
        fx_.processReplacing(buses, outs, n);
        done += n;
    }
}

void CVpHost::AllSoundOff() { fx_.reset(); }
void CVpHost::ResetSound() { fx_.reset(); }

void CVpHost::SetHostTempo(double bpm)
{
    if (bpm >= 0.0 && bpm <= 400.0)
        hostTempo_.store(bpm, std::memory_order_relaxed);
}

void CVpHost::SetPolyphony(int lanes)
{
    polyphony_.store(lanes < 0 ? 1 : lanes > 256 ? 256 : lanes, std::memory_order_relaxed);
}

void CVpHost::SetEffectController(int selector, int value)
{
    if (value >= 128)
        return;
    // Source 13 is the joystick's X, 14 its Y.
    if (selector == 1) {
        effectX_ = static_cast<std::int8_t>(value);
        fx_.setModSourceValue(13, IndexToNormalized(value, 128), 0);
    } else {
        effectY_ = static_cast<std::int8_t>(value);
        fx_.setModSourceValue(14, IndexToNormalized(value, 128), 0);
    }
}

int CVpHost::GetEffectController(int selector) const { return selector == 1 ? effectX_ : effectY_; }

bool CVpHost::SetMasterLevel(float level)
{
    if (!(level >= 0.0f && level <= 1.0f))
        return false;
    masterLevel_.store(level, std::memory_order_relaxed);
    fx_.setMasterLevel(level, 0);
    return true;
}

void CVpHost::SetOutputGain(float gain)
{
    outputGain_.store(gain, std::memory_order_relaxed);
    fx_.setOutputGain(gain, 0);
}

bool CVpHost::SelectPerformance(int bank, int performance)
{
    if (bank < 0 || bank >= kBanks || performance < 0 || performance >= kPerformances)
        return false;
    currentBank_ = bank;
    currentPerformance_ = performance;
    return true;
}

bool CVpHost::SetPartParam(int bank, int performance, int part, int, int)
{
    return bank >= 0 && bank < kBanks && performance >= 0 && performance < kPerformances && part >= 0 && part < 8;
}

int CVpHost::GetPerformanceName(int bank, int performance, char* text, int) const
{
    if (text == nullptr || bank < 0 || bank >= kBanks || performance < 0 || performance >= kPerformances)
        return 0;
    std::memcpy(text, names_[bank][performance], kNameLength + 1);
    return 1;
}

bool CVpHost::RenamePerformance(int bank, int performance, const char* name)
{
    // Only the RAM banks are writable.
    if (name == nullptr || bank < 0 || bank >= 3 || performance < 0 || performance >= kPerformances)
        return false;
    std::memcpy(names_[bank][performance], name, kNameLength);
    names_[bank][performance][kNameLength] = '\0';
    return true;
}

namespace {
constexpr int kSubOutputOffset = 468085;
constexpr int kOutputGainOffset = 468052;
constexpr int kPolyphonyOffset = 475948;
}  // namespace

int CVpHost::GetStateChunk(void** data)
{
    unsigned char* c = stateChunk_.data();
    std::memcpy(c, "VPAL", 4);
    WriteBE32(c + 4, kStateChunkSize);
    WriteBE32(c + 8, kStateChunkVersion);
    const float gain = GetOutputGain();
    std::memcpy(c + kOutputGainOffset, &gain, 4);
    c[kSubOutputOffset] = static_cast<unsigned char>(subOutputs_ ? 1 : 0);
    int code = 1;
    for (int lanes = 8, k = -2; k <= 3; ++k, lanes *= 2)
        if (lanes == GetPolyphony())
            code = k;
    const std::int32_t code32 = code;
    std::memcpy(c + kPolyphonyOffset, &code32, 4);
    if (data != nullptr)
        *data = c;
    return kStateChunkSize;
}

bool CVpHost::SetStateChunk(const void* data, int size)
{
    if (data == nullptr || size != kStateChunkSize)
        return false;
    const auto* c = static_cast<const unsigned char*>(data);
    if (std::memcmp(c, "VPAL", 4) != 0)
        return false;
    float gain;
    std::memcpy(&gain, c + kOutputGainOffset, 4);
    if (gain == gain)
        SetOutputGain(gain);
    subOutputs_ = c[kSubOutputOffset] ? 1 : 0;
    std::int32_t code;
    std::memcpy(&code, c + kPolyphonyOffset, 4);
    code = std::clamp(code, -2, 3);
    SetPolyphony(8 << (code + 2));
    return true;
}
