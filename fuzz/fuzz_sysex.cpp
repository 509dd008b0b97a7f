// Arbitrary bytes as a System Exclusive file, and well-formed messages of every
// kind built around arbitrary data, through identification, counting and import.
#include "engine/CVpBankMemory.h"
#include "engine/CVpGlobalSettings.h"
#include "engine/CVpRecordImportListener.h"
#include "engine/CVpSysexReceiver.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Listener final : public CVpRecordImportListener {
public:
    void GetCurrentPerformance(int& bank, int& number) const override { bank = 1; number = 3; }
    bool GiveUpPerformanceEdit(int, int) override { return true; }
    void GiveUpPatchEdits(int, int, bool) override {}
    void GiveUpWaveSeqEdit(int) override {}
    void ReselectCurrentPerformance() override {}
    bool SetTranspose(int) override { return true; }
};

// A message of `kind` whose data and address come from the input, with its
// checksum and end byte in place unless `damage` says otherwise.
void AppendMessage(std::vector<unsigned char>& out, int kind, const std::uint8_t* data, std::size_t size,
                   std::size_t& cursor, int damage)
{
    const CVpSysexReceiver::KindInfo* info = CVpSysexReceiver::GetKindInfo(kind);
    auto next = [&]() -> unsigned char { return size ? data[cursor++ % size] : 0; };
    const std::size_t start = out.size();
    out.insert(out.end(), {0xF0, 0x42, static_cast<unsigned char>(0x30 | (next() & 0x0F)), 0x28, info->function});
    for (int i = 5; i < info->headerSize; ++i) out.push_back(next() & 0x07);
    unsigned sum = 0;
    for (int i = 0; i < 2 * info->dataBytes; ++i) {
        const unsigned char b = next();
        out.push_back(b);
        sum += b;
    }
    out.push_back(static_cast<unsigned char>(sum % 128));
    out.push_back(0xF7);
    if (damage == 1) out[start + (cursor % (out.size() - start))] ^= 0x01;
    if (damage == 2) out.resize(out.size() - 1 - cursor % 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CVpBankMemory* banks = [] {
        auto* b = new CVpBankMemory;
        b->BuildFactoryBanks();
        return b;
    }();
    static CVpGlobalSettings globals;
    static Listener listener;
    static CVpSysexReceiver receiver(*banks, globals, listener);

    // The raw input, in a buffer of exactly its size.
    {
        std::vector<unsigned char> raw(data, data + size);
        const int length = static_cast<int>(raw.size() > 1 << 20 ? 1 << 20 : raw.size());
        int total = 0;
        const int kind = CVpSysexReceiver::Identify(raw.data(), length, &total);
        if (kind >= 0 && (total <= 0 || total > length)) std::abort();
        const int count = CVpSysexReceiver::CountMessages(raw.data(), length);
        if ((count < 0) != (kind < 0)) std::abort();
        receiver.Receive(raw.data(), length, count, -1, -1);
    }

    // A series of built messages: the first bytes pick kinds and damage.
    if (size < 2) return 0;
    const int messages = 1 + data[0] % 3;
    std::vector<unsigned char> file;
    std::size_t cursor = 1 + messages;
    for (int m = 0; m < messages && static_cast<std::size_t>(1 + m) < size; ++m) {
        const int pick = data[1 + m];
        AppendMessage(file, pick % CVpSysexReceiver::kKinds, data, size, cursor, (pick >> 4) % 6);
    }
    const int length = static_cast<int>(file.size());
    const int count = CVpSysexReceiver::CountMessages(file.data(), length);
    const int bank = static_cast<int>(data[0] >> 2) % 7 - 1;
    const int number = static_cast<int>(data[size - 1]) % 52 - 1;
    receiver.Receive(file.data(), length, count, bank, number);
    return 0;
}
