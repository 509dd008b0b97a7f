// One buffered C-runtime file. The destructor does not close: owners check
// IsOpen and Close themselves. Closing a file opened for writing succeeds only
// once every byte is stored, so a full disk is a failed Close at the latest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CBrnFile {
public:
    enum Mode { kRead = 1, kWrite = 2, kUpdate = 3, kBinary = 8 };

    CBrnFile() = default;
    CBrnFile(const CBrnFile&) = delete;
    CBrnFile& operator=(const CBrnFile&) = delete;
    virtual ~CBrnFile() = default;

    virtual bool Open(const char* path, int mode);
    virtual bool Close();
    virtual std::size_t Read(void* buffer, std::size_t count);
    virtual std::size_t Write(const void* buffer, std::size_t count);
    // origin 0: from the current position, 1: from the end, else from the start.
    virtual bool Seek(long offset, int origin);
    virtual bool GetPosition(std::uint32_t* position);
    virtual bool IsOpen() const;

private:
    std::FILE* file_ = nullptr;
    bool writing_ = false;
};
