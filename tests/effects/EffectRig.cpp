#include "EffectRig.h"

#include "effects/ValueScaling.h"

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
thread_local bool t_armed = false;
std::atomic<long> g_count{0};
}  // namespace

// Counting allocator of the effect tests. AddressSanitizer keeps its own.
#if !defined(__SANITIZE_ADDRESS__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (t_armed)
        ++g_count;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align)
{
    if (t_armed)
        ++g_count;
    // Over-allocate and keep the block's own address just below the aligned one
    // (portable: not every C library has aligned_alloc).
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    void* raw = std::malloc(size + a + sizeof(void*));
    if (raw == nullptr)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    void** aligned = reinterpret_cast<void**>((start + a - 1) & ~static_cast<std::uintptr_t>(a - 1));
    aligned[-1] = raw;
    return aligned;
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size, align);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept
{
    if (p != nullptr)
        std::free(static_cast<void**>(p)[-1]);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { operator delete(p, std::align_val_t{}); }
#endif

void EffectRig::Arm(bool on) { t_armed = on; }

long EffectRig::Count() { return g_count.load(); }

void EffectRig::set(int index, int value, int offset)
{
    fx_.setParameter(index, fx_.valueToNormalized(index, value), offset);
}

void EffectRig::install(int dryWet)
{
    fx_.attachWorkBlock(fx_.workBlock());
    fx_.reset();
    fx_.reinit();
    for (int i = 2; i < CVpfxDsp::kParamCount; ++i)
        fx_.setParameter(i, fx_.getParameterDefault(i), 0);
    if (dryWet >= 0)
        set(3, dryWet);
}
