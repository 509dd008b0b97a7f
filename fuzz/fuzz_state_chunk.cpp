// Arbitrary bytes as a state chunk for an instance. The chunk is large,
// so besides the raw input (which mostly exercises the refusals) the input is
// also laid over a valid chunk of each of the three lengths at an offset it
// chooses, which reaches the banks, the globals and the editing state. A
// restored instance must render, save, and take its own chunk back.
#include "engine/CVpHost.h"
#include "engine/CVpStateChunk.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const std::vector<unsigned char>& BaseChunk()
{
    static const std::vector<unsigned char> base = [] {
        CVpHost host(nullptr, nullptr);
        void* data = nullptr;
        const int size = host.GetStateChunk(&data);
        const auto* p = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(p, p + size);
    }();
    return base;
}

// Building an instance costs far more than a restore, so one instance serves
// many inputs and is renewed now and then; a refusal must leave it untouched.
CVpHost& Instance()
{
    static std::unique_ptr<CVpHost> host;
    static int uses = 0;
    if (host == nullptr || ++uses % 256 == 0)
        host = std::make_unique<CVpHost>(nullptr, nullptr);
    return *host;
}

std::vector<unsigned char> Save(CVpHost& host)
{
    void* data = nullptr;
    const int size = host.GetStateChunk(&data);
    return std::vector<unsigned char>(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

void Exercise(const unsigned char* chunk, int size)
{
    CVpHost& host = Instance();
    const std::vector<unsigned char> before = Save(host);
    if (!host.SetStateChunk(chunk, size)) {
        if (Save(host) != before)
            __builtin_trap();
        return;
    }
    float left[64], right[64], subLeft[64], subRight[64];
    float* outputs[4] = {left, right, subLeft, subRight};
    host.QueueMidiMessage(0x90, 60, 100, 0, false);
    host.ProcessReplacing(nullptr, outputs, 64);
    host.QueueMidiMessage(0x80, 60, 0, 0, false);
    host.ProcessReplacing(nullptr, outputs, 64);
    // What was restored saves, and the saved chunk is taken back.
    const std::vector<unsigned char> saved = Save(host);
    if (!host.SetStateChunk(saved.data(), static_cast<int>(saved.size())))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 4;
    if (mode == 0) {
        std::vector<unsigned char> raw(data + 1, data + size);
        Exercise(raw.data(), static_cast<int>(raw.size()));
        return 0;
    }
    static const int lengths[3] = {CVpStateChunk::kSizeVersion0, CVpStateChunk::kSizeVersion1,
                                   CVpStateChunk::kSizeVersion2};
    const int length = lengths[mode - 1];
    std::vector<unsigned char> chunk(BaseChunk().begin(), BaseChunk().begin() + length);
    // Bytes 1..3 choose where the rest lands; most runs aim at the tail, where
    // the globals and the editing state lie.
    std::size_t offset = 0;
    if (size >= 4) {
        const std::uint32_t pick = (static_cast<std::uint32_t>(data[1]) << 16) | (data[2] << 8) | data[3];
        const int globals = mode == 1 ? CVpStateChunk::kV0Globals : CVpStateChunk::kGlobals;
        offset = (pick & 0x800000) != 0 ? pick % static_cast<std::uint32_t>(length)
                                        : globals + pick % static_cast<std::uint32_t>(length - globals);
    }
    const std::size_t start = size >= 4 ? 4 : 1;
    for (std::size_t i = start; i < size && offset < chunk.size(); ++i, ++offset)
        chunk[offset] = data[i];
    Exercise(chunk.data(), length);
    return 0;
}
