// Arbitrary bytes as a RAM-bank file: the header check, the import into a RAM
// bank and, for an accepted image, a byte-exact export round trip.
#include "engine/CVpBankMemory.h"
#include "engine/CVpRamBankFile.h"
#include "engine/CVpRecordImportListener.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Listener final : public CVpRecordImportListener {
public:
    void GetCurrentPerformance(int& bank, int& number) const override { bank = number = 0; }
    bool GiveUpPerformanceEdit(int, int) override { return false; }
    void GiveUpPatchEdits(int, int, bool) override {}
    void GiveUpWaveSeqEdit(int) override {}
    void ReselectCurrentPerformance() override {}
    bool SetTranspose(int) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CVpBankMemory banks;
    static Listener listener;
    const int length = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    const int bank = size ? data[0] % 5 - 1 : 0;

    // The input as it stands, in a buffer of exactly its size.
    std::vector<unsigned char> raw(data, data + size);
    const int checked = CVpRamBankFile::Check(raw.data(), length);
    const bool imported = CVpRamBankFile::Import(banks, listener, bank, raw.data(), length);
    if (imported && checked != CVpRamBankFile::kFileSize) std::abort();

    // The input as the body of an image with a valid header.
    std::vector<unsigned char> image(CVpRamBankFile::kFileSize, 0);
    const unsigned char header[16] = {'V', 'P', 'r', 'a', 0x00, 0x02, 0x60, 0xAC, 0x01, 0x06, 0, 0, 0, 0, 0, 0};
    std::memcpy(image.data(), header, 16);
    for (std::size_t i = 16; i < image.size() && size > 0; ++i) image[i] = data[i % size];
    if (size > 1 && data[1] < 16) image[data[1]] ^= size > 2 ? data[2] | 1 : 1;   // sometimes a damaged header
    const bool valid = CVpRamBankFile::Check(image.data(), CVpRamBankFile::kHeaderSize) != 0;
    if (CVpRamBankFile::Import(banks, listener, bank, image.data(), static_cast<int>(image.size())) !=
        (valid && bank >= 0 && bank <= 2))
        std::abort();
    if (valid && bank >= 0 && bank <= 2) {
        std::vector<unsigned char> again(image.size());
        CVpRamBankFile::Export(banks, bank, again.data(), static_cast<int>(again.size()));
        if (std::memcmp(again.data(), image.data(), CVpRamBankFile::kBankNumberOffset) != 0) std::abort();
    }
    return 0;
}
