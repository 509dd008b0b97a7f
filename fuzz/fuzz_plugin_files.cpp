// Arbitrary bytes as a bank file and as a program file, read and applied by
// the core as the editor's file dialogs would.
#include "framework/CBrnFile.h"
#include "plugin/CVPCore.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CVPCore* core = new CVPCore();
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("calderaphon-fuzz-" + std::to_string(reinterpret_cast<std::uintptr_t>(&size)) + ".fx")).string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    for (bool isProgram : {false, true}) {
        for (bool validateOnly : {true, false}) {
            CBrnFile file;
            if (!file.Open(path.c_str(), CBrnFile::kRead | CBrnFile::kBinary))
                return 0;
            core->readFxbFxp(file, isProgram, validateOnly);
            file.Close();
        }
    }
    return 0;
}
