// The MIDI phrase reader on arbitrary bytes: load, read the name, play the
// track through to its end with and without looping, at several clock rates.
#include "framework/CBrnSeqPlayer.h"
#include "framework/CBrnSeqPlayerListener.h"

#include <cstddef>
#include <cstdint>

namespace {

class Sink : public CBrnSeqPlayerListener {
public:
    void OnMidiMessage(const unsigned char* bytes, int length, int offset) override
    {
        sum += bytes[0] + bytes[1] + (length == 3 ? bytes[2] : 0) + offset;
    }
    unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sink sink;
    CBrnSeqPlayer player;
    player.SetListener(&sink);
    player.SetSampleRate(31250.0f);
    // The first byte picks the tempo source and the loop flag; the rest is the file.
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    player.SetTempoSource(mode & 1);
    player.SetLoop((mode & 2) != 0);
    if (size == 0 || !player.LoadFromData(data + 1, size - 1))
        return 0;
    const char* name = player.GetTrackName();
    if (name != nullptr)
        while (*name != '\0')
            sink.sum += static_cast<unsigned char>(*name++);
    player.Rewind();
    // Small blocks, then huge ones: bounded work either way, and the track ends or loops.
    for (int i = 0; i < 64 && player.IsPlaying(); ++i)
        player.Advance(32);
    for (int i = 0; i < 8 && player.IsPlaying(); ++i)
        player.Tick(1 << 20);
    player.Unload();
    return static_cast<int>(sink.sum & 0);
}
