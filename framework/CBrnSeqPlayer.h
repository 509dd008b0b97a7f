// Plays the first track of a Standard MIDI File held in the library's
// resources, clocked by the audio blocks of its owner. Every read of the
// track is bounded by its length: a damaged file ends the track early and
// never reads outside the copy the player holds.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CBrnSeqPlayerListener;

class CBrnSeqPlayer {
public:
    static constexpr std::uint32_t kMaxTrackLength = 0x10000000;
    static constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;

    CBrnSeqPlayer();
    CBrnSeqPlayer(const CBrnSeqPlayer&) = delete;
    CBrnSeqPlayer& operator=(const CBrnSeqPlayer&) = delete;
    virtual ~CBrnSeqPlayer();

    void SetSampleRate(float rate) { sampleRate_ = rate; }
    void SetListener(CBrnSeqPlayerListener* listener) { listener_ = listener; }
    void SetLoop(bool loop) { loop_ = loop ? 1 : 0; }
    // 0: the file's tempo events, 1: the host tempo. Other values are ignored.
    void SetTempoSource(int source);
    void SetHostTempo(float bpm) { hostTempo_ = bpm; }
    // Ignores 0, which would stop the clock's arithmetic.
    void SetMicrosecondsPerQuarter(std::uint32_t micros);

    bool LoadFromResource(const char* type, int id);
    // The same checks and copy as a resource load, from bytes in memory.
    bool LoadFromData(const void* data, std::size_t size);
    bool Unload();
    void Rewind();
    void Advance(int frames);
    void Tick(std::int64_t ticks);
    void AllSoundOff();

    bool IsPlaying() const { return playing_.load(std::memory_order_acquire) != 0; }
    bool IsLoaded() const { return track_ != nullptr; }
    bool IsLooping() const { return loop_ != 0; }
    int GetTempoSource() const { return tempoSource_; }
    float GetSampleRate() const { return sampleRate_; }
    float GetHostTempo() const { return hostTempo_; }
    float GetFileTempo() const { return fileTempo_; }
    int GetDivision() const { return division_; }
    std::uint32_t GetMicrosecondsPerQuarter() const { return microsPerQuarter_; }
    std::uint32_t GetTrackLength() const { return trackLength_; }
    const unsigned char* GetTrackData() const { return track_; }
    // The track name, or nullptr when the track has none.
    const char* GetTrackName() const { return trackName_; }

private:
    void FreeTrack();
    void ReadTrackName();
    void RewindInPlace();
    // Reads a variable-length number of at most four bytes; false at the end of the data.
    bool ReadVarLen(std::uint32_t* value);
    // Reads and emits one event; false when the track ended or was cut short.
    bool ReadEvent();
    void Emit(const unsigned char* bytes, int length);

    std::atomic<std::uint8_t> playing_{0};
    std::uint8_t loop_ = 0;
    float sampleRate_ = 44100.0f;
    int division_ = 480;
    float hostTempo_ = 120.0f;
    float fileTempo_ = 120.0f;
    int tempoSource_ = 0;
    unsigned char* track_ = nullptr;
    std::uint32_t trackLength_ = 0;
    bool ownsData_ = false;
    std::uint32_t position_ = 0;
    unsigned char runningStatus_ = 0;
    std::uint32_t microsPerQuarter_ = kDefaultMicrosPerQuarter;
    std::uint32_t firstDelta_ = 0;
    std::int64_t pendingTicks_ = 0;
    std::uint64_t tickRemainder_ = 0;
    CBrnSeqPlayerListener* listener_ = nullptr;
    char* trackName_ = nullptr;
};
