#include "CVPPluginFiles.h"

#include "CVPCore.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kProductFolder[] = "CALDERAPHON";
constexpr char kDefaultBankName[] = "CALDERAPHON.fxb";
constexpr char kVendorFolder[] = "ZUNO";
// The state chunk comes in three lengths; nothing else is worth reading.
constexpr int kChunkSizes[] = {98888, 468056, 475984};

bool IsKnownChunkSize(std::uint32_t size)
{
    for (int s : kChunkSizes)
        if (size == static_cast<std::uint32_t>(s))
            return true;
    return false;
}

// Writes through a temporary file beside the target that replaces it only
// when the whole write succeeded, so a failed save never destroys the old file.
template <typename Writer>
bool SaveThroughTemporary(const char* path, Writer&& write)
{
    if (path == nullptr || *path == '\0')
        return false;
    const std::string temporary = std::string(path) + ".part";
    CBrnFile file;
    if (!file.Open(temporary.c_str(), CBrnFile::kWrite | CBrnFile::kBinary))
        return false;
    const bool written = write(file);
    const bool closed = file.Close();
    if (!written || !closed || !platform::ReplaceFile(temporary.c_str(), path)) {
        platform::RemoveFile(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool CVPPluginFiles::WriteFxbFxp(CVPCore& core, CBrnFile& file, bool isProgram)
{
    const int headerSize = isProgram ? kProgramHeaderSize : kBankHeaderSize;
    std::vector<unsigned char> header(static_cast<std::size_t>(headerSize), 0);
    std::memcpy(header.data(), "CcnK", 4);
    std::memcpy(header.data() + 8, isProgram ? "FPCh" : "FBCh", 4);
    WriteBE32(header.data() + 12, 1);
    std::memcpy(header.data() + 16, "RXTD", 4);
    WriteBE32(header.data() + 20, 1);
    WriteBE32(header.data() + 24, static_cast<std::uint32_t>(isProgram ? core.numParameters(0) : core.numPrograms()));
    const void* chunk = nullptr;
    int chunkSize = 0;
    std::vector<unsigned char> chunkCopy;
    if (isProgram) {
        char name[16] = {};
        core.getProgramName(name, 16);
        name[15] = '\0';
        std::memcpy(header.data() + 28, name, std::strlen(name));
    } else {
        // Our own copy, not the host's chunk buffer, which a host thread may
        // be rewriting or reading while this save runs.
        if (!core.copyBankChunk(chunkCopy) || chunkCopy.empty())
            return false;
        chunkSize = static_cast<int>(chunkCopy.size());
        chunk = chunkCopy.data();
    }
    WriteBE32(header.data() + headerSize - 4, static_cast<std::uint32_t>(chunkSize));
    if (file.Write(header.data(), header.size()) != header.size())
        return false;
    return chunkSize == 0 || file.Write(chunk, static_cast<std::size_t>(chunkSize)) == static_cast<std::size_t>(chunkSize);
}

bool CVPPluginFiles::SaveFxbFxp(CVPCore& core, const char* path, bool isProgram)
{
    return SaveThroughTemporary(path, [&](CBrnFile& file) { return WriteFxbFxp(core, file, isProgram); });
}

bool CVPPluginFiles::ReadFxbFxp(CVPCore& core, CBrnFile& file, bool isProgram, bool validateOnly)
{
    const int headerSize = isProgram ? kProgramHeaderSize : kBankHeaderSize;
    unsigned char header[kBankHeaderSize] = {};
    if (file.Read(header, static_cast<std::size_t>(headerSize)) != static_cast<std::size_t>(headerSize))
        return false;
    if (std::memcmp(header, "CcnK", 4) != 0 || std::memcmp(header + 8, isProgram ? "FPCh" : "FBCh", 4) != 0 ||
        std::memcmp(header + 16, "RXTD", 4) != 0)
        return false;
    // The chunk size is only trusted as far as the file and the known chunk lengths go.
    const std::uint32_t size = ReadBE32(header + headerSize - 4);
    std::uint32_t here = 0;
    if (!file.GetPosition(&here) || !file.Seek(0, 1))
        return false;
    std::uint32_t end = 0;
    if (!file.GetPosition(&end) || !file.Seek(static_cast<long>(here), 2))
        return false;
    if (size > end - here)
        return false;
    if (isProgram ? size > static_cast<std::uint32_t>(kChunkSizes[2]) : !IsKnownChunkSize(size))
        return false;
    std::vector<unsigned char> chunk(size);
    if (size > 0 && file.Read(chunk.data(), size) != size)
        return false;
    if (validateOnly)
        return true;
    if (isProgram) {
        core.setProgramChunk(chunk.data(), static_cast<int>(size));
        return true;
    }
    // A chunk the core ignores or refuses is not a successful load.
    return core.setBankChunk(chunk.data(), static_cast<int>(size));
}

bool CVPPluginFiles::LoadFxbFxp(CVPCore& core, const char* path, bool isProgram)
{
    CBrnFile file;
    if (path == nullptr || !file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return false;
    const bool ok = ReadFxbFxp(core, file, isProgram, false);
    file.Close();
    return ok;
}

void CVPPluginFiles::GetDefaultBankFileName(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    std::strncpy(text, kDefaultBankName, static_cast<std::size_t>(length));
    text[length - 1] = '\0';
}

void CVPPluginFiles::GetProductFolderName(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    std::strncpy(text, kProductFolder, static_cast<std::size_t>(length - 1));
    text[length - 1] = '\0';
}

void CVPPluginFiles::GetProductFolderPath(char* text, int length, int kind)
{
    char folder[64] = {};
    GetProductFolderName(folder, sizeof folder);
    BuildAppDataPath(text, length, kVendorFolder, folder, kind);
}

void CVPPluginFiles::GetDefaultBankPath(char* text, int length, int kind)
{
    if (text == nullptr || length <= 0)
        return;
    GetProductFolderPath(text, length, kind);
    std::string path(text);
    const char separator = platform::PathSeparator();
    if (!path.empty() && path.back() != separator)
        path += separator;
    path += kDefaultBankName;
    if (path.size() < static_cast<std::size_t>(length))
        std::memcpy(text, path.c_str(), path.size() + 1);
}

bool CVPPluginFiles::LoadDefaultBank(CVPCore& core)
{
    for (int kind : {1, 0}) {
        char path[1024] = {};
        GetDefaultBankPath(path, sizeof path, kind);
        // Without an application-data folder there is no default bank: never
        // fall back to the process's current folder.
        if (std::strchr(path, platform::PathSeparator()) == nullptr)
            continue;
        CBrnFile file;
        if (!file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
            continue;
        const bool ok = ReadFxbFxp(core, file, false, false);
        file.Close();
        if (ok || kind == 0)
            return ok;
    }
    return false;
}

bool CVPPluginFiles::SaveDefaultBank(CVPCore& core)
{
    char folder[1024] = {};
    GetProductFolderPath(folder, sizeof folder, 1);
    if (folder[0] == '\0')
        return false;
    CreateDirectoryPath(folder);
    char path[1024] = {};
    GetDefaultBankPath(path, sizeof path, 1);
    if (std::strchr(path, platform::PathSeparator()) == nullptr)
        return false;
    return SaveFxbFxp(core, path, false);
}

bool CVPPluginFiles::WriteRamBank(CVPCore& core, CBrnFile& file, int bank)
{
    CVpHost* host = core.GetInstrument();
    const int size = host->ExportBank(bank, nullptr, 0);
    if (size <= 0)
        return false;
    std::vector<unsigned char> image(static_cast<std::size_t>(size));
    {
        CBrnLockGuard guard(core.EngineLock());
        if (host->ExportBank(bank, image.data(), size) != size)
            return false;
    }
    return file.Write(image.data(), image.size()) == image.size();
}

bool CVPPluginFiles::SaveRamBank(CVPCore& core, const char* path, int bank)
{
    if (bank < 0 || bank > 2)
        return false;
    return SaveThroughTemporary(path, [&](CBrnFile& file) { return WriteRamBank(core, file, bank); });
}

bool CVPPluginFiles::ReadRamBank(CVPCore& core, CBrnFile& file, int bank, bool validateOnly)
{
    CVpHost* host = core.GetInstrument();
    const int headerSize = host->GetBankFileHeaderSize();
    std::vector<unsigned char> header(static_cast<std::size_t>(headerSize));
    if (file.Read(header.data(), header.size()) != header.size())
        return false;
    const int size = host->CheckBankFile(header.data());
    if (size <= 0)
        return false;
    if (validateOnly)
        return true;
    std::vector<unsigned char> image(static_cast<std::size_t>(size));
    if (!file.Seek(0, 2) || file.Read(image.data(), image.size()) != image.size())
        return false;
    CBrnLockGuard guard(core.EngineLock());
    return host->ImportBank(bank, image.data(), size);
}

bool CVPPluginFiles::LoadRamBank(CVPCore& core, const char* path, int bank)
{
    CBrnFile file;
    if (path == nullptr || !file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return false;
    const bool ok = ReadRamBank(core, file, bank, false);
    file.Close();
    return ok;
}

bool CVPPluginFiles::ReadSysex(CVPCore& core, CBrnFile& file, int expectedKind, int bank, int index, bool validateOnly)
{
    // The whole file is judged: a dump is never cut silently.
    std::uint32_t start = 0, end = 0;
    if (!file.GetPosition(&start) || !file.Seek(0, 1) || !file.GetPosition(&end) || !file.Seek(static_cast<long>(start), 2))
        return false;
    if (end <= start || end - start > static_cast<std::uint32_t>(kMaxSysexFile))
        return false;
    std::vector<unsigned char> data(end - start);
    if (file.Read(data.data(), data.size()) != data.size())
        return false;
    CVpHost* host = core.GetInstrument();
    const int length = static_cast<int>(data.size());
    const int kind = host->CountSysexMessages(data.data(), length);
    if (kind < 0 || (expectedKind >= 0 && kind != expectedKind))
        return false;
    // Every byte must belong to a dump that can land: a file is taken whole or not at all.
    if (!host->CheckSysex(data.data(), length, kind, bank, index))
        return false;
    if (validateOnly)
        return true;
    CBrnLockGuard guard(core.EngineLock());
    return host->ReceiveSysex(data.data(), length, kind, bank, index);
}

bool CVPPluginFiles::ImportSysexFile(CVPCore& core, const char* path, int expectedKind)
{
    CBrnFile file;
    if (path == nullptr || !file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return false;
    const bool ok = ReadSysex(core, file, expectedKind, -1, -1, false);
    file.Close();
    return ok;
}
