// Arbitrary bytes as a bank file and as a program file, read and applied by
// the core as the editor's file dialogs would. A bank file worth applying is
// far longer than the inputs the fuzzer makes, so the input is also laid over
// a valid bank file at an offset it chooses (mostly in the two headers). A
// refused file must leave the instance exactly as it was.
#include "framework/CBrnFile.h"
#include "plugin/CVPCore.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

CVPCore& Core()
{
    static CVPCore* core = new CVPCore();
    return *core;
}

const std::string& FilePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("calderaphon-fuzz-" + std::to_string(reinterpret_cast<std::uintptr_t>(&Core())) + ".fx"))
            .string();
    return path;
}

std::vector<unsigned char> State()
{
    void* data = nullptr;
    const int size = Core().getBankChunk(&data);
    return std::vector<unsigned char>(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// A bank file as the plug-in writes it, taken once from a fresh instance.
const std::vector<unsigned char>& ValidBankFile()
{
    static const std::vector<unsigned char> file = [] {
        std::vector<unsigned char> bytes;
        const std::string path = FilePath() + ".valid";
        if (Core().saveFxbFxp(path.c_str(), false, false)) {
            if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
                unsigned char buffer[65536];
                std::size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                    bytes.insert(bytes.end(), buffer, buffer + n);
                std::fclose(f);
            }
            std::remove(path.c_str());
        }
        return bytes;
    }();
    return file;
}

bool WriteFile(const unsigned char* data, std::size_t size)
{
    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void ReadBack(bool isProgram, bool validateOnly)
{
    const std::vector<unsigned char> before = State();
    CBrnFile file;
    if (!file.Open(FilePath().c_str(), CBrnFile::kRead | CBrnFile::kBinary))
        return;
    const bool ok = Core().readFxbFxp(file, isProgram, validateOnly);
    file.Close();
    // Validation and program files never change the instance; neither does a refusal.
    if ((validateOnly || isProgram || !ok) && State() != before)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteFile(data, size))
        return 0;
    for (bool isProgram : {false, true})
        for (bool validateOnly : {true, false})
            ReadBack(isProgram, validateOnly);

    // The input over a valid bank file: bytes 0..1 choose the offset.
    std::vector<unsigned char> bank = ValidBankFile();
    if (size < 3 || bank.empty())
        return 0;
    const std::size_t pick = (static_cast<std::size_t>(data[0]) << 8) | data[1];
    const std::size_t offset = (pick & 0x8000) != 0 ? pick % bank.size() : pick % 192;
    for (std::size_t i = 2; i < size && offset + i - 2 < bank.size(); ++i)
        bank[offset + i - 2] = data[i];
    // Byte 2's low bits may also cut the file short.
    if ((data[2] & 3) == 3)
        bank.resize(bank.size() - 1 - data[2] % 64);
    if (!WriteFile(bank.data(), bank.size()))
        return 0;
    ReadBack(false, true);
    ReadBack(false, false);
    return 0;
}
