// The one seam to the operating system. Two backends: Win32 (the shipped DLL)
// and headless (Linux builds used by tests, sanitizers, fuzzers and benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Re-entrant lock (a critical section on Windows).
void* LockCreate();
void LockDestroy(void* lock);
void LockEnter(void* lock);
void LockLeave(void* lock);
// The process-wide re-entrant lock: built in static storage on first use and
// never destroyed, so it outlives the static objects at exit; it holds no heap memory.
void* ProcessLock();

// Counting semaphore; null on failure.
void* SemaphoreCreate(long initialCount, long maxCount);
void SemaphoreDestroy(void* sem);
bool SemaphoreWait(void* sem);
bool SemaphoreRelease(void* sem);

// Millisecond clock, wrapping at 2^32.
std::uint32_t TimeMs();

// Path separator of this platform ('\\' on Windows, '/' elsewhere).
char PathSeparator();

// Size of a regular file; false for a directory or a missing path.
bool FileSize(const char* path, std::uint64_t* size);
// Creates one directory; errors (including "exists") are ignored by callers.
bool MakeDirectory(const char* path);
// Atomically replaces target by source (used by saves through a temporary file).
bool ReplaceFile(const char* source, const char* target);
bool RemoveFile(const char* path);
// Empties a C-runtime file's buffer and, for a file on a disk, waits until its
// bytes are stored: a disk that runs full may only say so then. False when
// either fails. Pipes and devices have nothing to store beyond the buffer.
bool FileFlushToStorage(std::FILE* file);

enum class Folder {
    CommonProgramFiles,   // wave-ROM data and installer information
    UserAppData,          // per-user roaming application data (shell folder 26)
    CommonAppData,        // all-users application data (shell folder 35)
};
// The folder without a trailing separator; honours the CALDERAPHON_* overrides.
bool SpecialFolder(Folder folder, std::string* out);

// Module handle of the plug-in library and its resources.
void SetModuleInstance(void* module);
void* GetModuleInstance();
// Finds a resource of the library by type name and numeric id.
bool FindModuleResource(const char* type, int id, const void** data, std::size_t* size);
// Finds a resource of the library by type name and resource name (names compare
// without regard to case, as Windows resource names do).
bool FindNamedModuleResource(const char* type, const char* name, const void** data, std::size_t* size);

// Headless builds register their embedded resources here at start-up.
struct EmbeddedResource {
    const char* type;
    int id;
    const unsigned char* data;
    std::size_t size;
    const char* name = nullptr;  // set for resources found by name; id is then unused
};
void RegisterEmbeddedResources(const EmbeddedResource* table, std::size_t count);

// Modal message box. Buttons: 1 OK/Cancel, 2 Yes/No, else OK.
// Result: 1 OK or Yes, -1 abort/retry/ignore/continue, 2 anything else.
int MessageBox(const char* text, const char* caption, void* ownerWindow, int buttons, int icon);

// Test scripting for modal pieces: queued answers are used instead of a real
// dialog, and every question asked is recorded.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    int buttons;
    int icon;
};
void ScriptMessageBoxAnswers(const std::vector<int>& answers);
std::vector<MessageBoxRecord> TakeMessageBoxRecords();

// Processor feature leaf 1: EDX in the low word, ECX in the high word.
void CpuFeatureLeaf1(std::uint32_t* edx, std::uint32_t* ecx);

// Dynamic libraries (used by our host program).
void* LibraryOpen(const char* path);
void* LibrarySymbol(void* library, const char* name);
void LibraryClose(void* library);
std::string LastLibraryError();

}  // namespace platform
