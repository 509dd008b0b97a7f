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
#include <cstring>
#include <functional>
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
    explicit Instance(bool withWaveData = false, float rate = 44100.0f, int block = 512)
    {
        if (withWaveData)
            waveData.InstallGenerated();  // the voices sound: the whole render path runs
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        vst->setSampleRate(rate);
        vst->setBlockSize(block);
        vst->resume();
        for (int c = 0; c < 4; ++c) {
            buffers[c].assign(512, 0.0f);
            outs[c] = buffers[c].data();
        }
    }
    ~Instance() { delete vst; }

    // One block with a note and, with it, every kind of host MIDI that changes
    // state as it arrives: an NRPN part parameter (99, 98, data entry 6), the
    // modulation wheel, the foot pedal and footswitch (1, 4, 12) and channel pressure.
    void Block(int frames, int note)
    {
        const unsigned char messages[][3] = {
            {0x90, static_cast<unsigned char>(note), 100},
            {0xB0, 99, static_cast<unsigned char>(note % 6)},
            {0xB0, 98, static_cast<unsigned char>(note % 8)},
            {0xB0, 6, static_cast<unsigned char>(note * 3 % 128)},
            {0xB0, 1, static_cast<unsigned char>(note * 5 % 128)},
            {0xB0, 4, static_cast<unsigned char>(note * 7 % 128)},
            {0xB0, 12, static_cast<unsigned char>(note % 2 != 0 ? 127 : 0)},
            {0xD0, static_cast<unsigned char>(note * 11 % 128), 0},
            {0x80, static_cast<unsigned char>(note), 100},
        };
        constexpr int kCount = sizeof messages / sizeof messages[0];
        vst::VstMidiEvent events[kCount] = {};
        struct {
            vst::int32 numEvents;
            vst::intptr reserved;
            vst::VstEvent* events[kCount];
        } list{kCount, 0, {}};
        for (int i = 0; i < kCount; ++i) {
            events[i].type = vst::kVstMidiType;
            events[i].byteSize = sizeof(vst::VstMidiEvent);
            events[i].deltaFrames = i == kCount - 1 ? frames / 2 : 0;
            for (int b = 0; b < 3; ++b)
                events[i].midiData[b] = static_cast<char>(messages[i][b]);
            list.events[i] = reinterpret_cast<vst::VstEvent*>(&events[i]);
        }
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

// The audio thread renders 256-frame blocks at 48 kHz, each with a note, an
// NRPN part parameter, controllers 1, 4 and 12 and channel pressure, while the
// user-interface thread changes programs, banks, parameters, listeners, outputs,
// voices and chunks and reads back the program, its name and the parameters.
// Run under ThreadSanitizer, any of these touching instrument state unlocked is a report.
TEST(RealTimeSafetyStress, RenderingWhileAnotherThreadChangesEverything)
{
    Instance p(true, 48000.0f, 256);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int i = 0;
        while (!stop.load()) {
            p.Block(256, 36 + i % 50);
            ++i;
        }
    });
    class Idle : public CBrnAudioPluginListener {};
    std::vector<Idle> listeners(8);
    vst::AEffect* effect = p.vst->getAeffect();
    // A number of rounds, not a time: a loaded machine (or a sanitizer) takes
    // longer over them but still runs every one.
    constexpr int kRounds = 150;
    int n = 0;
    int badReads = 0;
    while (n < kRounds) {
        effect->dispatcher(effect, vst::effSetProgram, 0, n % 50, nullptr, 0.0f);
        p.core->setBank(n % 18);
        p.vst->setParameter(n % 3, static_cast<float>(n % 100) / 99.0f);
        for (int index = 0; index < 3; ++index) {
            const float value = effect->getParameter(effect, index);
            badReads += value >= 0.0f && value <= 1.0f ? 0 : 1;
        }
        const vst::intptr program = effect->dispatcher(effect, vst::effGetProgram, 0, 0, nullptr, 0.0f);
        badReads += program >= 0 && program < 50 ? 0 : 1;
        char name[64] = {};
        effect->dispatcher(effect, vst::effGetProgramName, 0, 0, name, 0.0f);
        badReads += std::strlen(name) == 15 ? 0 : 1;
        effect->dispatcher(effect, vst::effGetProgramNameIndexed, n % 50, 0, name, 0.0f);
        p.core->AddListener(&listeners[static_cast<std::size_t>(n % 8)]);
        p.core->RemoveListener(&listeners[static_cast<std::size_t>((n + 3) % 8)]);
        p.core->setSubOutputs(n % 2);
        p.core->setVoiceNum(8 + n % 200);
        p.core->sendMidiFromGui(0xB0, 1, n % 128, 0);
        if (n % 20 == 0) {
            p.core->suspend();
            p.core->resume();
        }
        if (n % 10 == 0) {
            void* chunk = nullptr;
            const auto size = static_cast<int>(effect->dispatcher(effect, vst::effGetChunk, 0, 0, &chunk, 0.0f));
            std::vector<unsigned char> copy(static_cast<unsigned char*>(chunk), static_cast<unsigned char*>(chunk) + size);
            EXPECT_EQ(effect->dispatcher(effect, vst::effSetChunk, 0, size, copy.data(), 0.0f), 1);
        }
        ++n;
    }
    stop.store(true);
    audio.join();
    for (auto& l : listeners)
        p.core->RemoveListener(&l);
    EXPECT_EQ(badReads, 0);
    for (const auto& b : p.buffers)
        for (float s : b) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::fabs(s), 1.0f);
        }
}

// Host MIDI that changes instrument or effect state as it arrives, and the
// host's reads of the program and the parameters, wait while another thread
// holds the engine lock, as a program change or a chunk load does.
TEST(EngineLock, HostMidiAndHostReadsWaitForIt)
{
    Instance p;
    vst::AEffect* effect = p.vst->getAeffect();
    auto send = [&](int status, int data1, int data2) {
        p.vst->MidiShortMessage((std::uint32_t(status) << 24) | (std::uint32_t(data1) << 16) | (std::uint32_t(data2) << 8), 0);
    };
    send(0xB0, 99, 0);  // NRPN 0, which sets part parameter 2, ...
    send(0xB0, 98, 2);  // ... of part 2
    char name[64] = {};
    const struct {
        const char* what;
        std::function<void()> operation;
    } operations[] = {
        {"NRPN data entry", [&] { send(0xB0, 6, 90); }},
        {"modulation wheel", [&] { send(0xB0, 1, 100); }},
        {"foot pedal", [&] { send(0xB0, 4, 100); }},
        {"footswitch", [&] { send(0xB0, 12, 127); }},
        {"channel pressure", [&] { send(0xD0, 100, 0); }},
        {"program number", [&] { effect->dispatcher(effect, vst::effGetProgram, 0, 0, nullptr, 0.0f); }},
        {"program name", [&] { effect->dispatcher(effect, vst::effGetProgramName, 0, 0, name, 0.0f); }},
        {"parameter", [&] { effect->getParameter(effect, 1); }},
    };
    for (const auto& op : operations) {
        std::atomic<bool> done{false};
        p.core->EngineLock().Enter();
        std::thread worker([&] {
            op.operation();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(done) << op.what << " went ahead while another thread held the lock";
        p.core->EngineLock().Leave();
        worker.join();
    }
    // The data entry reached the performance edit buffer: 100 * 90 / 128.
    CVpHost& instrument = *p.core->GetInstrument();
    EXPECT_EQ(instrument.GetPartParam(instrument.GetCurrentPerformanceBank(), instrument.GetCurrentPerformanceNumber(), 2, 2), 70);
    EXPECT_EQ(std::strlen(name), 15u);
}

}  // namespace
