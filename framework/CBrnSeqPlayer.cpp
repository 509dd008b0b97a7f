#include "CBrnSeqPlayer.h"

#include "CBrnSeqPlayerListener.h"
#include "SystemServices.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The standard header chunk is taken for granted: the first track's length
// sits at bytes 18..21 and its events start at byte 22.
constexpr std::size_t kDivisionOffset = 12;
constexpr std::size_t kTrackLengthOffset = 18;
constexpr std::size_t kTrackDataOffset = 22;

// Integer part of 60,000,000 / bpm, or 0 when the tempo gives no usable clock.
std::uint32_t MicrosPerQuarterFor(float bpm)
{
    if (!(bpm > 0.0f))
        return 0;
    const float micros = 60000000.0f / bpm;
    if (!std::isfinite(micros) || micros < 1.0f || micros >= 4294967040.0f)
        return 0;
    return static_cast<std::uint32_t>(micros);
}

}  // namespace

CBrnSeqPlayer::CBrnSeqPlayer() = default;

CBrnSeqPlayer::~CBrnSeqPlayer() { Unload(); }

void CBrnSeqPlayer::SetTempoSource(int source)
{
    if (source != 0 && source != 1)
        return;
    tempoSource_ = source;
    SetMicrosecondsPerQuarter(MicrosPerQuarterFor(source == 1 ? hostTempo_ : fileTempo_));
}

void CBrnSeqPlayer::SetMicrosecondsPerQuarter(std::uint32_t micros)
{
    if (micros != 0)
        microsPerQuarter_ = micros;
}

void CBrnSeqPlayer::FreeTrack()
{
    if (ownsData_)
        delete[] track_;
    track_ = nullptr;
    trackLength_ = 0;
    ownsData_ = false;
    position_ = 0;
    delete[] trackName_;
    trackName_ = nullptr;
}

bool CBrnSeqPlayer::LoadFromResource(const char* type, int id)
{
    if (IsLoaded()) {
        AllSoundOff();
        FreeTrack();
    }
    ResourceData resource{};
    if (!LoadResourceData(type, id, &resource))
        return false;
    return LoadFromData(LockResourceData(resource), resource.size);
}

bool CBrnSeqPlayer::LoadFromData(const void* data, std::size_t size)
{
    if (IsLoaded()) {
        AllSoundOff();
        FreeTrack();
    }
    if (data == nullptr || size < kTrackDataOffset)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int division = (bytes[kDivisionOffset] << 8) | bytes[kDivisionOffset + 1];
    const std::uint32_t length = ReadBE32(bytes + kTrackLengthOffset);
    // The declared length must fit the data actually there, not only the hard limit.
    if (division == 0 || length > kMaxTrackLength || length > size - kTrackDataOffset)
        return false;
    auto* copy = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (copy == nullptr)
        return false;
    if (length > 0)
        std::memcpy(copy, bytes + kTrackDataOffset, length);
    division_ = division;
    track_ = copy;
    trackLength_ = length;
    position_ = 0;
    ReadTrackName();
    ownsData_ = true;
    return true;
}

bool CBrnSeqPlayer::Unload()
{
    if (!IsLoaded())
        return false;
    AllSoundOff();
    FreeTrack();
    return true;
}

bool CBrnSeqPlayer::ReadVarLen(std::uint32_t* value)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (position_ >= trackLength_)
            return false;
        const unsigned char b = track_[position_++];
        v = (v << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) {
            *value = v;
            return true;
        }
    }
    // A fifth continuation byte is not a number a file may hold.
    return false;
}

void CBrnSeqPlayer::ReadTrackName()
{
    position_ = 0;
    for (;;) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(&delta) || position_ >= trackLength_ || track_[position_] != 0xFF)
            break;
        ++position_;
        if (position_ >= trackLength_)
            break;
        const unsigned char type = track_[position_++];
        std::uint32_t size = 0;
        if (!ReadVarLen(&size) || size > trackLength_ - position_)
            break;
        if (type == 0x03) {
            auto* name = new (std::nothrow) char[size + 1];
            if (name != nullptr) {
                std::memcpy(name, track_ + position_, size);
                name[size] = '\0';
                trackName_ = name;
            }
            break;
        }
        position_ += size;
    }
    position_ = 0;
}

void CBrnSeqPlayer::RewindInPlace()
{
    position_ = 0;
    runningStatus_ = 0;
    firstDelta_ = 0;
    ReadVarLen(&firstDelta_);
    pendingTicks_ = 0;
    tickRemainder_ = 0;
    microsPerQuarter_ = kDefaultMicrosPerQuarter;
}

void CBrnSeqPlayer::Rewind()
{
    if (!IsLoaded())
        return;
    RewindInPlace();
    playing_.store(1, std::memory_order_release);
}

void CBrnSeqPlayer::Advance(int frames)
{
    if (!IsPlaying() || frames <= 0 || !(sampleRate_ > 0.0f))
        return;
    const float microsFloat = static_cast<float>(static_cast<std::int64_t>(frames) * 1000000) / sampleRate_;
    // Beyond 10^12 microseconds (11 days) a block is no clock; the bound keeps the products in 64 bits.
    if (!(microsFloat < 1.0e12f))
        return;
    const std::uint64_t micros = static_cast<std::uint64_t>(microsFloat);
    const std::uint64_t v = micros * static_cast<std::uint64_t>(division_) + tickRemainder_;
    tickRemainder_ = v % microsPerQuarter_;
    const std::uint64_t ticks = v / microsPerQuarter_;
    if (ticks > 0)
        Tick(static_cast<std::int64_t>(ticks));
}

void CBrnSeqPlayer::Tick(std::int64_t ticks)
{
    if (!IsPlaying() || !IsLoaded())
        return;
    pendingTicks_ -= ticks;
    while (pendingTicks_ < 0) {
        if (!ReadEvent() || position_ >= trackLength_)
            break;
        std::uint32_t delta = 0;
        if (!ReadVarLen(&delta))
            break;
        pendingTicks_ += delta;
    }
    if (pendingTicks_ >= 0)
        return;
    // End of the track (or of what could be read of it).
    if (loop_ != 0)
        RewindInPlace();
    else
        AllSoundOff();
}

bool CBrnSeqPlayer::ReadEvent()
{
    if (position_ >= trackLength_)
        return false;
    const unsigned char first = track_[position_];
    if (first == 0xF0 || first == 0xF7) {
        ++position_;
        std::uint32_t size = 0;
        if (!ReadVarLen(&size) || size > trackLength_ - position_) {
            position_ = trackLength_;
            return false;
        }
        position_ += size;
        return true;
    }
    if (first == 0xFF) {
        ++position_;
        if (position_ >= trackLength_)
            return false;
        const unsigned char type = track_[position_++];
        std::uint32_t size = 0;
        if (!ReadVarLen(&size) || size > trackLength_ - position_) {
            position_ = trackLength_;
            return false;
        }
        // A tempo of zero microseconds would stop the clock's division: ignored.
        if (type == 0x51 && size >= 3) {
            const std::uint32_t micros = (static_cast<std::uint32_t>(track_[position_]) << 16) |
                                         (static_cast<std::uint32_t>(track_[position_ + 1]) << 8) |
                                         track_[position_ + 2];
            if (micros != 0) {
                fileTempo_ = 60000000.0f / static_cast<float>(micros);
                if (tempoSource_ == 0)
                    microsPerQuarter_ = micros;
            }
        }
        position_ += size;
        return true;
    }
    unsigned char message[3] = {0, 0, 0};
    unsigned char status;
    if (first & 0x80) {
        status = first;
        runningStatus_ = first;
        ++position_;
    } else {
        status = runningStatus_;
        if (status == 0) {
            // A data byte before any status byte: nothing to send it with.
            ++position_;
            return true;
        }
    }
    const int dataBytes = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
    if (trackLength_ - position_ < static_cast<std::uint32_t>(dataBytes)) {
        position_ = trackLength_;
        return false;
    }
    message[0] = status;
    for (int i = 0; i < dataBytes; ++i)
        message[1 + i] = track_[position_++];
    Emit(message, 1 + dataBytes);
    return true;
}

void CBrnSeqPlayer::Emit(const unsigned char* bytes, int length)
{
    if (listener_ != nullptr)
        listener_->OnMidiMessage(bytes, length, 0);
}

void CBrnSeqPlayer::AllSoundOff()
{
    playing_.store(0, std::memory_order_release);
    for (int channel = 0; channel < 16; ++channel) {
        const unsigned char message[3] = {static_cast<unsigned char>(0xB0 | channel), 120, 0};
        Emit(message, 3);
    }
}
