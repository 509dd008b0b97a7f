// Arbitrary bytes as a System Exclusive file, and well-formed messages of every
// kind built around arbitrary data, through identification, counting and import.
// An import is all or nothing: a refused one leaves every RAM-bank byte and
// setting as it was and tells the listener nothing.
#include "engine/CVpBankMemory.h"
#include "engine/CVpGlobalSettings.h"
#include "engine/CVpRecordImportListener.h"
#include "engine/CVpSysexReceiver.h"
#include "engine/VpRecordLayout.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Listener final : public CVpRecordImportListener {
public:
    int calls = 0;
    void GetCurrentPerformance(int& bank, int& number) const override { bank = 1; number = 3; }
    bool GiveUpPerformanceEdit(int, int) override { ++calls; return true; }
    void GiveUpPatchEdits(int, int, bool) override { ++calls; }
    void GiveUpWaveSeqEdit(int) override { ++calls; }
    void ReselectCurrentPerformance() override { ++calls; }
    bool SetTranspose(int) override { ++calls; return true; }
};

// Every byte an import may write, region by region: the RAM banks and both
// settings copies.
template <class Visit>
void ForEachRegion(CVpBankMemory& banks, const CVpGlobalSettings& globals, Visit&& visit)
{
    using namespace vplayout;
    for (int bank = 0; bank < kRamBanks; ++bank) {
        for (int n = 0; n < kPerformancesPerBank; ++n)
            visit(banks.GetPerformance(bank, n), kPerformanceSize);
        for (int n = 0; n < kPatchesPerBank; ++n)
            visit(banks.GetPatch(bank, n), kPatchSize);
        visit(banks.GetRomWaveSeqBlock(bank), kRomWaveSeqBlockSize);
        visit(banks.GetWaveSeqBankBlock(bank), kWaveSeqBankBlockSize);
    }
    visit(&globals.Live(), sizeof(GlobalSettings));
    visit(&globals.Saved(), sizeof(GlobalSettings));
}

// Receive agrees with Check, and a refusal changes nothing.
void Import(CVpSysexReceiver& receiver, CVpBankMemory& banks, const CVpGlobalSettings& globals, Listener& listener,
            const unsigned char* data, int length, int kind, int bank, int number)
{
    const bool whole = CVpSysexReceiver::Check(data, length, kind, bank, number);
    static std::vector<unsigned char> before;
    if (!whole) {
        before.clear();
        ForEachRegion(banks, globals, [](const void* p, std::size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            before.insert(before.end(), b, b + n);
        });
    }
    const int calls = listener.calls;
    const bool taken = receiver.Receive(data, length, kind, bank, number);
    if (taken != whole)
        std::abort();
    if (taken)
        return;
    if (listener.calls != calls)
        std::abort();
    std::size_t at = 0;
    ForEachRegion(banks, globals, [&at](const void* p, std::size_t n) {
        if (std::memcmp(before.data() + at, p, n) != 0)
            std::abort();
        at += n;
    });
}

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
        Import(receiver, *banks, globals, listener, raw.data(), length, count, -1, -1);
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
    Import(receiver, *banks, globals, listener, file.data(), length, count, bank, number);
    return 0;
}
