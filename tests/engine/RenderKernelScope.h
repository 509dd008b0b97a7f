// Puts the voice render on one vector path for a test's lifetime and back on
// the one it found afterwards.
#pragma once

#include "CVoiceRender.h"

#include <string>

class RenderKernelScope {
public:
    explicit RenderKernelScope(CVoiceRender::Kernel kernel)
        : was(CVoiceRender::ActiveKernel()), taken(CVoiceRender::UseKernel(kernel))
    {
    }
    ~RenderKernelScope() { CVoiceRender::UseKernel(was); }
    RenderKernelScope(const RenderKernelScope&) = delete;
    RenderKernelScope& operator=(const RenderKernelScope&) = delete;

    // False where the CPU lacks the path (nothing changed then).
    bool Taken() const { return taken; }

    static std::string Name(CVoiceRender::Kernel kernel)
    {
        return kernel == CVoiceRender::Kernel::Avx2 ? "Avx2" : "Sse2";
    }

private:
    CVoiceRender::Kernel was;
    bool taken;
};
