// The audio thread neither allocates nor takes any lock but the engine lock,
// and the plug-in survives a second thread changing everything while it renders.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the replaced global new is malloc-based
#include "WaveRomTestFolder.h"
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <set>
#include <thread>
#include <vector>

namespace {
thread_local bool t_armed = false;
thread_local long t_allocations = 0;
thread_local std::set<const void*>* t_locks = nullptr;
}  // namespace

// Counting allocator for this test program. AddressSanitizer keeps its own
// operator new; there only the C allocations are counted.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size)
{
    if (t_armed)
        ++t_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

#if defined(CALDERAPHON_WRAP_ALLOCATORS)
// Linked with --wrap: the plug-in's C allocations and mutex locks land here.
extern "C" {
void* __real_malloc(std::size_t);
void* __real_realloc(void*, std::size_t);
void* __real_calloc(std::size_t, std::size_t);
int __real_pthread_mutex_lock(pthread_mutex_t*);
void* __wrap_malloc(std::size_t size)
{
    if (t_armed)
        ++t_allocations;
    return __real_malloc(size);
}
void* __wrap_realloc(void* p, std::size_t size)
{
    if (t_armed)
        ++t_allocations;
    return __real_realloc(p, size);
}
void* __wrap_calloc(std::size_t n, std::size_t size)
{
    if (t_armed)
        ++t_allocations;
    return __real_calloc(n, size);
}
int __wrap_pthread_mutex_lock(pthread_mutex_t* m)
{
    if (t_armed && t_locks != nullptr) {
        t_armed = false;  // the bookkeeping's own allocation is not the plug-in's
        t_locks->insert(m);
        t_armed = true;
    }
    return __real_pthread_mutex_lock(m);
}
}
#endif

namespace {

vst::VstTimeInfo g_time{};

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    switch (opcode) {
    case vst::audioMasterVersion: return 2400;
    case vst::audioMasterGetTime:
        g_time.tempo = 133.0;
        g_time.flags = vst::kVstTempoValid;
        return reinterpret_cast<vst::intptr>(&g_time);
    default: return 0;
    }
}

struct Instance {
    explicit Instance(bool withWaveData = false)
    {
        if (withWaveData)
            waveData.InstallGenerated();  // the voices sound: the whole render path runs
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        vst->setSampleRate(44100.0f);
        vst->setBlockSize(512);
        vst->resume();
        for (int c = 0; c < 4; ++c) {
            buffers[c].assign(512, 0.0f);
            outs[c] = buffers[c].data();
        }
    }
    ~Instance() { delete vst; }

    void Block(int frames, int note)
    {
        vst::VstMidiEvent events[2] = {};
        for (int i = 0; i < 2; ++i) {
            events[i].type = vst::kVstMidiType;
            events[i].byteSize = sizeof(vst::VstMidiEvent);
            events[i].deltaFrames = i * (frames / 2);
            events[i].midiData[0] = static_cast<char>(i == 0 ? 0x90 : 0x80);
            events[i].midiData[1] = static_cast<char>(note);
            events[i].midiData[2] = 100;
        }
        struct {
            vst::int32 numEvents;
            vst::intptr reserved;
            vst::VstEvent* events[2];
        } list{2, 0, {reinterpret_cast<vst::VstEvent*>(&events[0]), reinterpret_cast<vst::VstEvent*>(&events[1])}};
        vst->processEvents(reinterpret_cast<vst::VstEvents*>(&list));
        vst->processReplacing(nullptr, outs, frames);
    }

    WaveRomTestFolder waveData;  // empty unless asked for: then silence is checkable
    CVPCore* core;
    CVPVst* vst;
    std::vector<float> buffers[4];
    float* outs[4];
};

TEST(RealTimeSafety, RenderingAllocatesNothingAndTakesOnlyTheEngineLock)
{
    for (bool withWaveData : {false, true}) {
        SCOPED_TRACE(withWaveData ? "with wave data" : "without wave data");
        Instance p(withWaveData);
        p.Block(512, 60);  // the first block may settle things
        std::set<const void*> locks;
        std::set<const void*> engineLock;
        t_locks = &engineLock;
        t_armed = true;
        p.core->EngineLock().Enter();
        p.core->EngineLock().Leave();
        t_locks = &locks;
        t_allocations = 0;
        float peak = 0.0f;
        for (int i = 0; i < 400; ++i) {
            const int frames = i % 7 == 0 ? 1 : 512 - i % 5;
            p.Block(frames, 40 + i % 40);
            for (const auto& b : p.buffers)
                for (int j = 0; j < frames; ++j)
                    peak = std::max(peak, std::fabs(b[static_cast<std::size_t>(j)]));
        }
        // A block far larger than the host announced (512).
        std::vector<float> big[4];
        float* bigOuts[4];
        t_armed = false;
        for (int c = 0; c < 4; ++c) {
            big[c].assign(8192, 0.0f);
            bigOuts[c] = big[c].data();
        }
        t_armed = true;
        p.vst->processReplacing(nullptr, bigOuts, 8192);
        t_armed = false;
        t_locks = nullptr;
        EXPECT_EQ(t_allocations, 0);
#if defined(CALDERAPHON_WRAP_ALLOCATORS)
        ASSERT_EQ(engineLock.size(), 1u);
        EXPECT_EQ(locks, engineLock);
#endif
        if (withWaveData) {
            EXPECT_GT(peak, 0.001f);  // the notes really played
        } else {
            EXPECT_EQ(peak, 0.0f);
        }
    }
}

TEST(RealTimeSafetyStress, RenderingWhileAnotherThreadChangesEverything)
{
    Instance p(true);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int i = 0;
        while (!stop.load()) {
            p.Block(256 + (i % 3) * 100, 36 + i % 50);
            ++i;
        }
    });
    class Idle : public CBrnAudioPluginListener {};
    std::vector<Idle> listeners(8);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int n = 0;
    while (std::chrono::steady_clock::now() < until) {
        p.core->setProgram(n % 50);
        p.core->setBank(n % 18);
        p.vst->setParameter(n % 3, static_cast<float>(n % 100) / 99.0f);
        (void)p.vst->getParameter(n % 3);
        p.core->AddListener(&listeners[static_cast<std::size_t>(n % 8)]);
        p.core->RemoveListener(&listeners[static_cast<std::size_t>((n + 3) % 8)]);
        p.core->setSubOutputs(n % 2);
        p.core->setVoiceNum(8 + n % 200);
        p.core->sendMidiFromGui(0xB0, 1, n % 128, 0);
        if (n % 20 == 0) {
            p.core->suspend();
            p.core->resume();
        }
        if (n % 50 == 0) {
            void* chunk = nullptr;
            const int size = p.core->getBankChunk(&chunk);
            std::vector<unsigned char> copy(static_cast<unsigned char*>(chunk), static_cast<unsigned char*>(chunk) + size);
            EXPECT_TRUE(p.core->setBankChunk(copy.data(), size));
        }
        ++n;
    }
    stop.store(true);
    audio.join();
    for (auto& l : listeners)
        p.core->RemoveListener(&l);
    EXPECT_GT(n, 100);
    for (const auto& b : p.buffers)
        for (float s : b) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::fabs(s), 1.0f);
        }
}

}  // namespace
