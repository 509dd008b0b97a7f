// Win32 backend of the platform layer.
#include "Platform.h"
#include "PlatformInternal.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>
#include <shlobj.h>

#include <io.h>

#include <new>

#undef MessageBox
#undef ReplaceFile

namespace platform {

void* LockCreate()
{
    auto* cs = new (std::nothrow) CRITICAL_SECTION;
    if (cs != nullptr)
        InitializeCriticalSection(cs);
    return cs;
}
void LockDestroy(void* lock)
{
    if (lock == nullptr)
        return;
    DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(lock));
    delete static_cast<CRITICAL_SECTION*>(lock);
}
void LockEnter(void* lock) { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(lock)); }
void LockLeave(void* lock) { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(lock)); }
void* ProcessLock()
{
    static CRITICAL_SECTION section;  // plain data: nothing destroys it at exit
    static const bool ready = [] {
        if (InitializeCriticalSectionEx(&section, 0, CRITICAL_SECTION_NO_DEBUG_INFO) == 0)
            InitializeCriticalSection(&section);
        return true;
    }();
    (void)ready;
    return &section;
}

void* SemaphoreCreate(long initialCount, long maxCount)
{
    return CreateSemaphoreA(nullptr, initialCount, maxCount, nullptr);
}
void SemaphoreDestroy(void* sem)
{
    if (sem != nullptr)
        CloseHandle(static_cast<HANDLE>(sem));
}
bool SemaphoreWait(void* sem)
{
    return sem != nullptr && WaitForSingleObject(static_cast<HANDLE>(sem), INFINITE) == WAIT_OBJECT_0;
}
bool SemaphoreRelease(void* sem)
{
    return sem != nullptr && ReleaseSemaphore(static_cast<HANDLE>(sem), 1, nullptr) != 0;
}

std::uint32_t TimeMs() { return static_cast<std::uint32_t>(timeGetTime()); }

char PathSeparator() { return '\\'; }

bool FileSize(const char* path, std::uint64_t* size)
{
    if (path == nullptr)
        return false;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    *size = (static_cast<std::uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    return true;
}

bool MakeDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }
bool ReplaceFile(const char* source, const char* target)
{
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
bool RemoveFile(const char* path) { return DeleteFileA(path) != 0; }

bool FileFlushToStorage(std::FILE* file)
{
    if (file == nullptr || std::fflush(file) != 0)
        return false;
    const intptr_t os = _get_osfhandle(_fileno(file));
    if (os == -1)
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(os);
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return true;
    return FlushFileBuffers(handle) != 0;
}

bool SpecialFolder(Folder folder, std::string* out)
{
    if (FolderOverride(folder, out))
        return true;
    int csidl = CSIDL_PROGRAM_FILES_COMMON;
    if (folder == Folder::UserAppData)
        csidl = CSIDL_APPDATA;
    else if (folder == Folder::CommonAppData)
        csidl = CSIDL_COMMON_APPDATA;
    char buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, buffer)))
        return false;
    *out = buffer;
    return true;
}

namespace {
HMODULE g_module = nullptr;
}
void SetModuleInstance(void* module) { g_module = static_cast<HMODULE>(module); }
void* GetModuleInstance() { return g_module; }

namespace {
// The library's own module, or the one that holds this very code (the DLL or a test program).
HMODULE ResourceModule()
{
    HMODULE module = g_module;
    if (module == nullptr) {
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&ResourceModule), &module);
    }
    return module;
}

bool LoadModuleResource(LPCSTR name, const char* type, const void** data, std::size_t* size)
{
    HMODULE module = ResourceModule();
    HRSRC res = FindResourceA(module, name, type);
    if (res == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(module, res);
    if (loaded == nullptr)
        return false;
    const void* bytes = LockResource(loaded);
    if (bytes == nullptr)
        return false;
    *data = bytes;
    *size = SizeofResource(module, res);
    return true;
}
}  // namespace

bool FindModuleResource(const char* type, int id, const void** data, std::size_t* size)
{
    if (FindEmbeddedResource(type, id, data, size))
        return true;
    return LoadModuleResource(MAKEINTRESOURCEA(id), type, data, size);
}

bool FindNamedModuleResource(const char* type, const char* name, const void** data, std::size_t* size)
{
    if (type == nullptr || name == nullptr)
        return false;
    if (FindNamedEmbeddedResource(type, name, data, size))
        return true;
    return LoadModuleResource(name, type, data, size);
}

int MessageBox(const char* text, const char* caption, void* ownerWindow, int buttons, int icon)
{
    int answer = 0;
    if (TakeScriptedAnswer(text, caption, buttons, icon, &answer))
        return answer;
    UINT type = buttons == 1 ? MB_OKCANCEL : buttons == 2 ? MB_YESNO : MB_OK;
    if (icon == 2)
        type |= MB_ICONINFORMATION;
    else if (icon == 4)
        type |= MB_ICONSTOP;
    int r = MessageBoxA(static_cast<HWND>(ownerWindow), text, caption, type);
    switch (r) {
    case IDOK:
    case IDYES: return 1;
    case IDABORT:
    case IDRETRY:
    case IDIGNORE:
    case IDTRYAGAIN:
    case IDCONTINUE: return -1;
    default: return 2;
    }
}

void* LibraryOpen(const char* path) { return LoadLibraryA(path); }
void* LibrarySymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void LibraryClose(void* library)
{
    if (library != nullptr)
        FreeLibrary(static_cast<HMODULE>(library));
}
std::string LastLibraryError() { return "error " + std::to_string(GetLastError()); }

}  // namespace platform

namespace platform {

// Called by the library's DllMain at process attach.
void OnLibraryAttach(void* module)
{
    DisableThreadLibraryCalls(static_cast<HMODULE>(module));
    SetModuleInstance(module);
}

}  // namespace platform
