// Puts the voice render on one vector path for a test's lifetime and back on
// the one it found afterwards.
#pragma once

#include "CVoiceRender.h"

#include <gtest/gtest.h>

#include <iostream>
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

    // Where the CPU lacks the path, what holds there is checked instead of
    // skipping: the refusal left the render on SSE2. The output says so.
    bool RefusedForThisCpu() const
    {
        if (taken)
            return false;
        EXPECT_EQ(CVoiceRender::ActiveKernel(), CVoiceRender::Kernel::Sse2);
        std::cout << "[   NOTE   ] this CPU has no AVX2: checked that the render stays on SSE2\n";
        return true;
    }

    static std::string Name(CVoiceRender::Kernel kernel)
    {
        return kernel == CVoiceRender::Kernel::Avx2 ? "Avx2" : "Sse2";
    }

private:
    CVoiceRender::Kernel was;
    bool taken;
};
