// Small system services of the framework: memory, bytes, paths, resources,
// message boxes, clock and processor features. All report failure by result.
#pragma once

#include <cstddef>
#include <cstdint>

// Memory.
void* MemAlloc(std::size_t size);
void* MemRealloc(void* block, std::size_t size);
void MemFree(void* block);
void* MemFill(void* block, int value, std::size_t size);

// Reverses the four bytes of a 32-bit word in place.
void SwapBytes32(std::uint32_t* word);
// Big-endian reads and writes of packed data.
std::uint32_t ReadBE32(const unsigned char* p);
void WriteBE32(unsigned char* p, std::uint32_t value);

// Files and folders.
bool QueryFileSize(const char* path, std::uint64_t* size);
void CreateDirectoryPath(const char* path);
// kind 1: per-user application data, kind 0: all users. Leaves out untouched on failure.
void BuildAppDataPath(char* out, int length, const char* folder1, const char* folder2, int kind);
// The common program-files folder with folder1 appended; false when unknown.
bool BuildCommonFilesPath(char* out, int length, const char* folder1, const char* file);

// Messages, time and diagnostics.
int ShowMessageBox(const char* text, const char* caption, void* ownerWindow, int buttons, int icon);
int ShowMessageBoxNoOwner(const char* text, const char* caption, int buttons, int icon);
std::uint32_t GetTimeMs();
void Trace(const char* text);

// Module and resources.
void SetModuleInstance(void* module);
void* GetModuleInstance();
struct ResourceData {
    const void* data;
    std::size_t size;
};
// Finds a resource of the library; false when it does not exist.
bool LoadResourceData(const char* type, int id, ResourceData* out);
// The same by resource name (the panel's "PNG" resources).
bool LoadNamedResourceData(const char* type, const char* name, ResourceData* out);
const void* LockResourceData(const ResourceData& resource);

// Processor features: 1 MMX, 4 SSE, 8 SSE2, 64 SSE3.
enum CpuFeature : std::uint32_t { kCpuMMX = 1, kCpuSSE = 4, kCpuSSE2 = 8, kCpuSSE3 = 64 };
std::uint32_t GetCpuFeatures();
