// Helpers the benchmark programs share.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace benchsupport {

// Points the loader at a private copy of the generated data file; false when
// the file could not be copied.
inline bool InstallWaveData()
{
    namespace fs = std::filesystem;
    static const bool ready = [] {
        const fs::path root = fs::temp_directory_path() / "calderaphon-bench-rom";
        std::error_code ec;
        fs::create_directories(root / "ZUNO" / "CALDERAPHON", ec);
        fs::copy_file(fs::path(CALDERAPHON_BINARY_DIR) / "bin" / "vpdatex", root / "ZUNO" / "CALDERAPHON" / "vpdatex",
                      fs::copy_options::overwrite_existing, ec);
        if (ec)
            return false;
#ifdef _WIN32
        _putenv_s("CALDERAPHON_COMMON_FILES", root.string().c_str());
#else
        setenv("CALDERAPHON_COMMON_FILES", root.string().c_str(), 1);
#endif
        return true;
    }();
    return ready;
}

#if defined(__GLIBC__)
// Bytes of heap in use (small blocks and mapped ones).
inline std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
#endif

}  // namespace benchsupport
