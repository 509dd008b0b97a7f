#include "SystemServices.h"

#include "platform/Platform.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

void* MemAlloc(std::size_t size) { return std::malloc(size); }
void* MemRealloc(void* block, std::size_t size) { return std::realloc(block, size); }
void MemFree(void* block) { std::free(block); }
void* MemFill(void* block, int value, std::size_t size) { return std::memset(block, value, size); }

void SwapBytes32(std::uint32_t* word)
{
    std::uint32_t w = *word;
    *word = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

std::uint32_t ReadBE32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void WriteBE32(unsigned char* p, std::uint32_t value)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

bool QueryFileSize(const char* path, std::uint64_t* size) { return platform::FileSize(path, size); }

void CreateDirectoryPath(const char* path)
{
    if (path == nullptr)
        return;
    std::size_t len = std::strlen(path);
    if (len == 0 || len > 260)
        return;
    std::string p(path);
    for (std::size_t i = 0; i < len; ++i) {
        if (p[i] == '\\' || p[i] == '/') {
            if (i == 0)
                continue;  // the root of an absolute POSIX path
            platform::MakeDirectory(p.substr(0, i + 1).c_str());
        }
    }
    platform::MakeDirectory(p.c_str());
}

namespace {

bool AppendFolders(std::string base, int length, const char* folder1, const char* folder2, char* out)
{
    const char sep = platform::PathSeparator();
    if (folder1 != nullptr)
        base += sep + std::string(folder1);
    if (folder2 != nullptr)
        base += sep + std::string(folder2);
    if (length <= 0 || base.size() >= static_cast<std::size_t>(length))
        return false;
    std::memcpy(out, base.c_str(), base.size() + 1);
    return true;
}

}  // namespace

void BuildAppDataPath(char* out, int length, const char* folder1, const char* folder2, int kind)
{
    std::string base;
    const auto folder = kind == 1 ? platform::Folder::UserAppData : platform::Folder::CommonAppData;
    if (out == nullptr || !platform::SpecialFolder(folder, &base))
        return;
    AppendFolders(base, length, folder1, folder2, out);
}

bool BuildCommonFilesPath(char* out, int length, const char* folder1, const char* file)
{
    std::string base;
    if (out == nullptr || !platform::SpecialFolder(platform::Folder::CommonProgramFiles, &base))
        return false;
    return AppendFolders(base, length, folder1, file, out);
}

int ShowMessageBox(const char* text, const char* caption, void* ownerWindow, int buttons, int icon)
{
    return platform::MessageBox(text, caption, ownerWindow, buttons, icon);
}

int ShowMessageBoxNoOwner(const char* text, const char* caption, int buttons, int icon)
{
    return platform::MessageBox(text, caption, nullptr, buttons, icon);
}

std::uint32_t GetTimeMs() { return platform::TimeMs(); }

void Trace(const char*) {}

void SetModuleInstance(void* module) { platform::SetModuleInstance(module); }
void* GetModuleInstance() { return platform::GetModuleInstance(); }

bool LoadResourceData(const char* type, int id, ResourceData* out)
{
    if (type == nullptr || out == nullptr)
        return false;
    return platform::FindModuleResource(type, id, &out->data, &out->size);
}

bool LoadNamedResourceData(const char* type, const char* name, ResourceData* out)
{
    if (type == nullptr || name == nullptr || out == nullptr)
        return false;
    return platform::FindNamedModuleResource(type, name, &out->data, &out->size);
}

const void* LockResourceData(const ResourceData& resource) { return resource.data; }

std::uint32_t GetCpuFeatures()
{
    static std::atomic<std::uint32_t> cached{0};
    std::uint32_t bits = cached.load(std::memory_order_relaxed);
    if (bits != 0)
        return bits;
    std::uint32_t edx = 0, ecx = 0;
    platform::CpuFeatureLeaf1(&edx, &ecx);
    if (edx & (1u << 23))
        bits |= kCpuMMX;
    if (edx & (1u << 25))
        bits |= kCpuSSE;
    if (edx & (1u << 26))
        bits |= kCpuSSE2;
    if (ecx & 1u)
        bits |= kCpuSSE3;
    cached.store(bits, std::memory_order_relaxed);
    return bits;
}
