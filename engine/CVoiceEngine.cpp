#include "CVoiceEngine.h"

#include "WaveRomLayout.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <cstring>

namespace {

// Shared by every engine of the process; guarded by the process mutex.
int g_engineCount = 0;
std::uint8_t* g_waveRomData = nullptr;
CWaveRomTables g_waveRomTables;

constexpr int kPathLength = 260;

}  // namespace

CVoiceEngine::CVoiceEngine()
{
    CBrnLockGuard guard(ProcessMutex());
    ++g_engineCount;
    LoadWaveRom();
}

CVoiceEngine::~CVoiceEngine() { Destroy(); }

void CVoiceEngine::Destroy()
{
    CBrnLockGuard guard(ProcessMutex());
    if (destroyed_)
        return;
    destroyed_ = true;
    waveRom_.Clear();
    --g_engineCount;
    if (g_engineCount == 0 && g_waveRomData != nullptr) {
        g_waveRomTables.Clear();
        MemFree(g_waveRomData);
        g_waveRomData = nullptr;
    }
}

int CVoiceEngine::LoadWaveRom()
{
    CBrnLockGuard guard(ProcessMutex());
    if (destroyed_)
        return 0;
    if (g_waveRomData != nullptr) {
        // Loaded by an earlier engine: share its tables.
        waveRom_ = g_waveRomTables;
        return 0;
    }
    if (!LoadFileLocked())
        return 0;
    waveRom_ = g_waveRomTables;
    return 1;
}

bool CVoiceEngine::LoadFileLocked()
{
    // A missing folder is a failure like a missing file: no tables over no data.
    char path[kPathLength] = {};
    if (!GetDataFolderPath(path, kPathLength))
        return false;
    const std::size_t folderLength = std::strlen(path);
    const std::size_t nameLength = std::strlen(waverom::kFileName);
    if (folderLength + 1 + nameLength >= sizeof(path) - 1)
        return false;
    path[folderLength] = platform::PathSeparator();
    std::memcpy(path + folderLength + 1, waverom::kFileName, nameLength + 1);

    CBrnFile file;
    if (!file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return false;
    std::uint32_t size = 0;
    const bool sized = file.Seek(0, 1) && file.GetPosition(&size) && file.Seek(0, 2);
    if (!sized || size != waverom::kFileSize) {
        file.Close();
        return false;
    }
    auto* data = static_cast<std::uint8_t*>(MemAlloc(waverom::kFileSize));
    if (data == nullptr) {
        file.Close();
        return false;
    }
    const std::size_t got = file.Read(data, waverom::kFileSize);
    file.Close();
    if (got != waverom::kFileSize) {
        MemFree(data);
        return false;
    }
    Unscramble(data, waverom::kFileSize);
    g_waveRomData = data;
    g_waveRomTables.Setup(data, waverom::kFileSize);
    return true;
}

bool CVoiceEngine::GetDataFolderPath(char* buffer, int length)
{
    if (buffer == nullptr || length <= 0)
        return false;
    return BuildCommonFilesPath(buffer, length, waverom::kVendorFolder, waverom::kProductFolder);
}

void CVoiceEngine::Unscramble(std::uint8_t* data, std::size_t size)
{
    waverom::ApplyKeystream(data, size, waverom::kScrambleStart);
}

int CVoiceEngine::EngineCount()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_engineCount;
}

const std::uint8_t* CVoiceEngine::SharedWaveRomData()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_waveRomData;
}
