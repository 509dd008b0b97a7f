// Headless backend: POSIX threads, files and dlopen. No windows; modal pieces
// answer from the test script (OK, or "No" for a yes/no question, otherwise).
#include "Platform.h"
#include "PlatformInternal.h"

#include <dlfcn.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace platform {

void* LockCreate() { return new (std::nothrow) std::recursive_mutex(); }
void LockDestroy(void* lock) { delete static_cast<std::recursive_mutex*>(lock); }
void LockEnter(void* lock) { static_cast<std::recursive_mutex*>(lock)->lock(); }
void LockLeave(void* lock) { static_cast<std::recursive_mutex*>(lock)->unlock(); }
void* ProcessLock()
{
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    static std::recursive_mutex* const lock = new (storage) std::recursive_mutex;
    return lock;
}

void* SemaphoreCreate(long initialCount, long maxCount)
{
    if (initialCount < 0 || initialCount > maxCount)
        return nullptr;
    sem_t* s = new (std::nothrow) sem_t;
    if (s == nullptr)
        return nullptr;
    if (sem_init(s, 0, static_cast<unsigned>(initialCount)) != 0) {
        delete s;
        return nullptr;
    }
    return s;
}
void SemaphoreDestroy(void* sem)
{
    if (sem == nullptr)
        return;
    sem_destroy(static_cast<sem_t*>(sem));
    delete static_cast<sem_t*>(sem);
}
bool SemaphoreWait(void* sem)
{
    if (sem == nullptr)
        return false;
    int r;
    do {
        r = sem_wait(static_cast<sem_t*>(sem));
    } while (r != 0 && errno == EINTR);
    return r == 0;
}
bool SemaphoreRelease(void* sem) { return sem != nullptr && sem_post(static_cast<sem_t*>(sem)) == 0; }

bool FakeClockNow(std::uint32_t* now);

std::uint32_t TimeMs()
{
    std::uint32_t fake = 0;
    if (FakeClockNow(&fake))
        return fake;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(ts.tv_nsec / 1000000));
}

char PathSeparator() { return '/'; }

bool FileSize(const char* path, std::uint64_t* size)
{
    struct stat st{};
    if (path == nullptr || stat(path, &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool MakeDirectory(const char* path) { return mkdir(path, 0777) == 0; }
bool ReplaceFile(const char* source, const char* target) { return std::rename(source, target) == 0; }
bool RemoveFile(const char* path) { return std::remove(path) == 0; }

bool FileFlushToStorage(std::FILE* file)
{
    if (file == nullptr || std::fflush(file) != 0)
        return false;
    const int fd = fileno(file);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return true;
    int r;
    do {
        r = fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool SpecialFolder(Folder folder, std::string* out)
{
    if (FolderOverride(folder, out))
        return true;
    if (folder == Folder::CommonProgramFiles) {
        *out = "/usr/local/share";
        return true;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0') {
        *out = xdg;
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return false;
    *out = std::string(home) + "/.local/share";
    return true;
}

namespace {
void* g_module = nullptr;
}
void SetModuleInstance(void* module) { g_module = module; }
void* GetModuleInstance() { return g_module; }

bool FindModuleResource(const char* type, int id, const void** data, std::size_t* size)
{
    return FindEmbeddedResource(type, id, data, size);
}

bool FindNamedModuleResource(const char* type, const char* name, const void** data, std::size_t* size)
{
    return FindNamedEmbeddedResource(type, name, data, size);
}

int MessageBox(const char* text, const char* caption, void*, int buttons, int icon)
{
    int answer = 0;
    if (TakeScriptedAnswer(text, caption, buttons, icon, &answer))
        return answer;
    return buttons == 2 ? 2 : 1;
}

void* LibraryOpen(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void* LibrarySymbol(void* library, const char* name) { return dlsym(library, name); }
void LibraryClose(void* library)
{
    if (library != nullptr)
        dlclose(library);
}
std::string LastLibraryError()
{
    const char* e = dlerror();
    return e ? e : "";
}

}  // namespace platform
