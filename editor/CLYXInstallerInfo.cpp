#include "CLYXInstallerInfo.h"

#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {
CLYXInstallerInfo* g_info = nullptr;  // guarded by the process mutex
int g_references = 0;
constexpr std::size_t kMaxFile = 4096;
}  // namespace

CLYXInstallerInfo::CLYXInstallerInfo(const char* effectName, int kind)
{
    fileName_ = std::string(effectName ? effectName : "") + (kind == 1 ? ".nfo" : " VST.nfo");
    char path[1024] = {};
    if (!BuildCommonFilesPath(path, sizeof path, "ZUNO", effectName))
        return;
    const std::string full = std::string(path) + platform::PathSeparator() + fileName_;
    CBrnFile file;
    if (!file.Open(full.c_str(), CBrnFile::kRead | CBrnFile::kBinary))
        return;
    char text[kMaxFile + 1] = {};
    const std::size_t n = file.Read(text, kMaxFile);
    file.Close();
    text[n] = '\0';
    const char* lineEnd = std::strpbrk(text, "\r\n");
    const std::size_t firstLength = lineEnd ? static_cast<std::size_t>(lineEnd - text) : n;
    if (firstLength > 0)
        installer_.assign(text, firstLength);
    if (lineEnd != nullptr) {
        const char* second = lineEnd;
        while (*second == '\r' || *second == '\n')
            ++second;
        unsigned value = 0;
        if (std::sscanf(second, "%8x", &value) == 1)
            version_ = value;
    }
}

CLYXInstallerInfo* CLYXInstallerInfo::Acquire(const char* effectName, int kind)
{
    CBrnLockGuard guard(ProcessMutex());
    if (g_info == nullptr) {
        g_info = new (std::nothrow) CLYXInstallerInfo(effectName, kind);
        if (g_info == nullptr)
            return nullptr;
    }
    ++g_references;
    return g_info;
}

void CLYXInstallerInfo::Release()
{
    CBrnLockGuard guard(ProcessMutex());
    if (g_references == 0)
        return;
    if (--g_references == 0) {
        delete g_info;
        g_info = nullptr;
    }
}

int CLYXInstallerInfo::References()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_references;
}

std::string CLYXInstallerInfo::VersionText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d", static_cast<int>(version_ >> 24), static_cast<int>((version_ >> 16) & 0xFF),
                  static_cast<int>(version_ & 0xFFFF));
    return text;
}
