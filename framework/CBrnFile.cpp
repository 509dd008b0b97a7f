#include "CBrnFile.h"

#include "platform/Platform.h"

bool CBrnFile::Open(const char* path, int mode)
{
    if (file_ != nullptr || path == nullptr)
        return false;
    const bool binary = (mode & kBinary) != 0;
    const char* m = nullptr;
    switch (mode & 3) {
    case kRead: m = binary ? "rb" : "rt"; break;
    case kWrite: m = binary ? "wb" : "wt"; break;
    case kUpdate: m = binary ? "r+b" : "r+t"; break;
    default: return false;
    }
#ifndef _WIN32
    // "t" is a Windows-only mode letter.
    if (!binary)
        m = (mode & 3) == kRead ? "r" : (mode & 3) == kWrite ? "w" : "r+";
#endif
    file_ = std::fopen(path, m);
    writing_ = (mode & 3) != kRead;
    return file_ != nullptr;
}

bool CBrnFile::Close()
{
    if (file_ == nullptr)
        return false;
    // A write that failed before, even one whose bytes never reached the
    // buffer, leaves the file incomplete.
    const bool stored = !writing_ || (std::ferror(file_) == 0 && platform::FileFlushToStorage(file_));
    const bool ok = std::fclose(file_) == 0 && stored;
    file_ = nullptr;
    return ok;
}

std::size_t CBrnFile::Read(void* buffer, std::size_t count)
{
    return file_ != nullptr ? std::fread(buffer, 1, count, file_) : 0;
}

std::size_t CBrnFile::Write(const void* buffer, std::size_t count)
{
    return file_ != nullptr ? std::fwrite(buffer, 1, count, file_) : 0;
}

bool CBrnFile::Seek(long offset, int origin)
{
    if (file_ == nullptr)
        return false;
    const int whence = origin == 0 ? SEEK_CUR : origin == 1 ? SEEK_END : SEEK_SET;
    return std::fseek(file_, offset, whence) == 0;
}

bool CBrnFile::GetPosition(std::uint32_t* position)
{
    if (file_ == nullptr || position == nullptr)
        return false;
    const long p = std::ftell(file_);
    // A position that does not fit would pass for a different, smaller one.
    if (p < 0 || static_cast<unsigned long long>(p) > 0xFFFFFFFFull)
        return false;
    *position = static_cast<std::uint32_t>(p);
    return true;
}

bool CBrnFile::IsOpen() const { return file_ != nullptr; }
