// The product editor on the headless platform: built for a plug-in instance as
// the Windows build does, opened in a host window, showing the panel, and a
// GUI tick, input on the window's thread and an audio thread running against each other.
#include "editor/CVPVstEditor.h"
#include "editor/panel/CVPLayerBack.h"

#include "framework/CBrnBmp.h"
#include "framework/CBrnWindowLayer.h"
#include "TestPaths.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/GuiTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace guitest;

namespace {

std::atomic<int> g_updateDisplays{0};

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    if (opcode == vst::audioMasterVersion)
        return 2400;
    if (opcode == vst::audioMasterUpdateDisplay)
        g_updateDisplays.fetch_add(1);
    return 0;
}

struct Instance {
    Instance()
    {
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        // The Linux plug-in declares no editor; the test builds the Windows one's objects.
        editor = new CVPVstEditor(vst);
        core->SetEditor(editor);
    }
    ~Instance()
    {
        core->SetEditor(nullptr);
        delete editor;
        delete vst;  // deletes the core
    }
    CVPCore* core = nullptr;
    CVPVst* vst = nullptr;
    CVPVstEditor* editor = nullptr;
};

}  // namespace

TEST(CVPVstEditor, PanelInAHostWindowEqualsItsComposition)
{
#if defined(_WIN32)
    // The art lives in the plug-in DLL's resources.
    void* plugin = platform::LibraryOpen(testpaths::kPlugin);
    platform::SetModuleInstance(plugin);
#endif
    Instance instance;
    CVPVstEditor& editor = *instance.editor;
    EXPECT_NE(instance.vst->getAeffect()->flags & vst::effFlagsHasEditor, 0);
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_EQ(rect->right - rect->left, 792);
    EXPECT_EQ(rect->bottom - rect->top, 452);

    void* host = platform::HostWindowCreate(792, 452);
    editor.SetOwnThread(false);
    ASSERT_TRUE(editor.open(host));
    editor.idle();
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_EQ(rect->right, 792);
    EXPECT_EQ(rect->bottom, 452);

    CBrnBmp background, font;
    ASSERT_TRUE(editortest::RestingPanel(&background));
    ASSERT_TRUE(font.LoadPNG("LcdChar0"));
    EXPECT_EQ(background.GetWidth(), 792);
    EXPECT_EQ(background.GetHeight(), 452);
    auto shows = [&](const std::string& title) {
        std::vector<std::uint32_t> screen;
        int w = 0, h = 0;
        EXPECT_TRUE(platform::WindowScreenshot(editor.GetHandle(), &screen, &w, &h));
        EXPECT_EQ(w, 792);
        EXPECT_EQ(h, 452);
        return editortest::Mismatches(screen, editortest::ExpectedScreen(background, font, title));
    };
    // The panel is there at once; the pages draw on the ticks after the host resumed the plug-in.
    EXPECT_EQ(shows(""), 0u);
    instance.vst->resume();
    editor.idle();
    EXPECT_EQ(shows("Performance Select"), 0u);
    editor.close();
    platform::HostWindowDestroy(host);
#if defined(_WIN32)
    platform::SetModuleInstance(nullptr);
#endif
}

TEST(CVPVstEditor, ConcurrentTickInputAndAudioStress)
{
    editortest::ArtModule art;
    Instance instance;
    CVPVstEditor& editor = *instance.editor;
    void* host = platform::HostWindowCreate(792, 452);
    ASSERT_TRUE(editor.open(host));
    ASSERT_NE(editor.GetBackPanel(), nullptr);
    Log log;
    TestControl control(&log, "c");
    control.CreateAt(100, 100, 50, 20);
    editor.GetBackPanel()->AddControl(&control, false);
    control.Show(true);
    instance.vst->setSampleRate(44100.0f);
    instance.vst->setBlockSize(64);
    instance.vst->resume();
    editor.idle();  // the GUI thread ticks from here on
    ASSERT_TRUE(editor.HasGuiThread());

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> buffers(4 * 64);
        float* outs[4] = {&buffers[0], &buffers[64], &buffers[128], &buffers[192]};
        int n = 0;
        while (!stop.load()) {
            vst::VstMidiEvent ev{};
            ev.type = vst::kVstMidiType;
            ev.byteSize = sizeof ev;
            const bool programChange = (n % 8) == 0;
            ev.midiData[0] = static_cast<char>(programChange ? 0xC0 : (n % 2 ? 0x90 : 0x80));
            ev.midiData[1] = static_cast<char>(programChange ? (n / 8) % 50 : 60);
            ev.midiData[2] = static_cast<char>(programChange ? 0 : 100);
            vst::VstEvents list{};
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
            instance.vst->processEvents(&list);
            instance.vst->processReplacing(nullptr, outs, 64);
            ++n;
        }
    });
    // Input comes from the thread that owns the window, as on Win32: drags on the
    // control (capture, drawing, deferred invalidation) for two seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        platform::SendMouseMessage(editor.GetHandle(), BrnMouseEvent::LButtonDown, 110, 105, 0);
        for (int x = 0; x < 20; ++x)
            platform::SendMouseMessage(editor.GetHandle(), BrnMouseEvent::Move, 110 + x, 105, 0);
        platform::SendMouseMessage(editor.GetHandle(), BrnMouseEvent::LButtonUp, 130, 105, 0);
        control.SetDirty(true);
        control.Update(false, false);
        platform::PumpMessages();
    }
    stop.store(true);
    audio.join();
    const int ticks = editor.GetTickCount();
    editor.close();
    // The lowest-priority GUI thread may tick rarely on a loaded machine; it ticked.
    EXPECT_GT(ticks, 1);
    EXPECT_FALSE(editor.HasGuiThread());
    EXPECT_GT(g_updateDisplays.load(), 0) << "program changes reach the host as display updates";
    platform::HostWindowDestroy(host);
}
