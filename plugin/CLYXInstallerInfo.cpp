#include "CLYXInstallerInfo.h"

#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxPath = 260;

// Process-wide, all guarded by the process mutex (instances come and go on
// the host's thread while an editor may draw the overlay).
CLYXInstallerInfo* g_instance = nullptr;
int g_references = 0;
char g_name[CLYXInstallerInfo::kNameSize] = "Unknown installer...";
std::uint32_t g_version = 0;

// Reads one line of a file through a small buffer. Keeps at most size - 1
// characters of it, terminated, and always consumes the whole line, so a
// line longer than its buffer never spills into the next one.
class LineReader {
public:
    explicit LineReader(CBrnFile* file) : file_(file) {}

    // False at the end of the file, before any character of a line.
    bool Next(char* out, int size)
    {
        int kept = 0;
        bool any = false;
        for (;;) {
            int c = Get();
            if (c < 0)
                break;
            any = true;
            if (c == '\n')
                break;
            if (kept < size - 1)
                out[kept++] = static_cast<char>(c);
        }
        out[kept] = '\0';
        return any;
    }

private:
    int Get()
    {
        if (pos_ == count_) {
            count_ = file_->Read(buffer_, sizeof buffer_);
            pos_ = 0;
            if (count_ == 0)
                return -1;
        }
        return static_cast<unsigned char>(buffer_[pos_++]);
    }

    CBrnFile* file_;
    char buffer_[256];
    std::size_t count_ = 0;
    std::size_t pos_ = 0;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

CLYXInstallerInfo::CLYXInstallerInfo(const char* effectName, int kind)
{
    char folder[kMaxPath + 1] = {};
    char path[kMaxPath + 1] = {};
    if (BuildCommonFilesPath(folder, sizeof folder, "ZUNO", "CALDERAPHON")) {
        const int n = std::snprintf(path, sizeof path, "%s%c%s%s", folder, platform::PathSeparator(),
                                    effectName != nullptr ? effectName : "", kind == 1 ? ".nfo" : " VST.nfo");
        if (n < 0 || n > kMaxPath)
            path[0] = '\0';  // a cut path would name another file
    }
    g_version = 0;
    CBrnFile file;
    if (path[0] == '\0' || !file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return;
    LineReader lines(&file);
    char name[kNameSize];
    if (lines.Next(name, kNameSize)) {
        // Control characters, blanks and bytes 128..255 leave the end.
        int length = static_cast<int>(std::strlen(name));
        while (length > 0 && static_cast<signed char>(name[length - 1]) <= 32)
            name[--length] = '\0';
        std::memcpy(g_name, name, sizeof g_name);
        char line[kVersionLineSize];
        if (lines.Next(line, kVersionLineSize)) {
            std::uint32_t word = 0;
            bool ended = false;
            for (int i = 0; i < 8; ++i) {
                ended = ended || line[i] == '\0';
                const int digit = ended ? -1 : HexValue(line[i]);
                word = (word << 4) | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
            }
            g_version = word;
        }
    }
    file.Close();
}

CLYXInstallerInfo* CLYXInstallerInfo::Acquire(const char* effectName, int kind)
{
    CBrnLockGuard guard(ProcessMutex());
    if (g_references > 0) {
        ++g_references;
        return g_instance;
    }
    g_instance = new (std::nothrow) CLYXInstallerInfo(effectName, kind);
    g_references = 1;
    return g_instance;
}

void CLYXInstallerInfo::Release()
{
    CBrnLockGuard guard(ProcessMutex());
    if (g_references == 0)
        return;
    if (--g_references == 0) {
        delete g_instance;
        g_instance = nullptr;
    }
}

int CLYXInstallerInfo::References()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_references;
}

CLYXInstallerInfo* CLYXInstallerInfo::Instance()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_instance;
}

void CLYXInstallerInfo::GetName(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    CBrnLockGuard guard(ProcessMutex());
    std::strncpy(text, g_name, static_cast<std::size_t>(length - 1));
    text[length - 1] = '\0';
}

void CLYXInstallerInfo::GetVersion(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    CBrnLockGuard guard(ProcessMutex());
    std::snprintf(text, static_cast<std::size_t>(length), "%d.%d.%d", static_cast<int>((g_version >> 24) & 0xFF),
                  static_cast<int>((g_version >> 16) & 0xFF), static_cast<int>((g_version >> 8) & 0xFF));
}

std::uint32_t CLYXInstallerInfo::GetVersionWord()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_version;
}
