// The editor as a host reaches it. In-process through the plug-in's entry: the
// editor operations of the dispatcher (real windows in the Windows DLL under
// Wine; the Linux library declares no editor and answers none of them). And
// through calderaphon-host: open, idle, scripted input, the screenshot, close,
// and many openings without growth.
#include "CHostRun.h"
#include "CPluginHarness.h"
#include "TestPaths.h"
#include "framework/CBrnBmp.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/GuiTestRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Result RunPlugin(const std::string& args) { return RunHost(Quote(testpaths::kPlugin) + " " + args); }

long long Number(const Result& r, const std::string& key) { return std::stoll(r.Value(key)); }

std::pair<long long, long long> Pair(const Result& r, const std::string& key)
{
    const std::string v = r.Value(key);
    const auto space = v.find(' ');
    return {std::stoll(v.substr(0, space)), std::stoll(v.substr(space + 1))};
}

}  // namespace

TEST(EditorThroughThePlugin, EditorOperationsOfTheDispatcher)
{
    CPluginHarness host(testpaths::kPlugin);
    ASSERT_TRUE(host.Loaded());
    ASSERT_NE(host.Create(), nullptr);
    vst::ERect* rect = nullptr;
#if defined(_WIN32)
    ASSERT_EQ(host.Dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 792);
    EXPECT_EQ(rect->bottom - rect->top, 452);
    const int threads = platform::ProcessThreadCount();
    host.Dispatch(vst::effEditIdle);  // before open
    EXPECT_EQ(platform::ProcessThreadCount(), threads);
    EXPECT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, nullptr), 0) << "no parent window";
    void* window = platform::HostWindowCreate(792, 452);
    ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, window), 1);
    EXPECT_EQ(platform::ChildWindowCount(window), 2) << "the editor and its key window";
    ASSERT_EQ(host.Dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 792);
    EXPECT_EQ(rect->bottom, 452);
    host.Dispatch(vst::effEditIdle);
    host.Dispatch(vst::effEditIdle);
    EXPECT_EQ(platform::ProcessThreadCount(), threads + 1) << "one GUI thread while open";
    host.Dispatch(vst::effEditClose);
    EXPECT_EQ(platform::ProcessThreadCount(), threads);
    EXPECT_EQ(platform::ChildWindowCount(window), 0);
    host.Dispatch(vst::effEditIdle);  // after close
    host.Dispatch(vst::effEditClose);
    EXPECT_EQ(platform::ProcessThreadCount(), threads);
    // The plug-in deleted while its editor is open: the editor closes with it.
    ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, window), 1);
    host.Dispatch(vst::effEditIdle);
    host.Close();
    EXPECT_EQ(platform::ProcessThreadCount(), threads);
    EXPECT_EQ(platform::ChildWindowCount(window), 0);
    platform::HostWindowDestroy(window);
#else
    EXPECT_EQ(host.Dispatch(vst::effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, nullptr), 0);
    host.Dispatch(vst::effEditIdle);
    host.Dispatch(vst::effEditClose);
    host.Close();
#endif
}

TEST(EditorThroughThePlugin, HostOpensTheEditorShowsThePanelAndLeavesNothingRunning)
{
    const std::string png = TestFile(".png");
    const Result r = RunPlugin("editor-open editor-idle 0.3 editor-click 300 200 editor-drag 100 100 400 300 "
                               "editor-screenshot " + Quote(png) + " editor-close");
    ASSERT_EQ(r.exitCode, 0) << r.err;
#if defined(_WIN32)
    EXPECT_EQ(r.Value("editor.kind"), "plug-in");
    // The window's own device context holds the panel and equals what was copied to it.
    EXPECT_GT(Number(r, "editor.windowdc"), 0);
#else
    EXPECT_EQ(r.Value("editor.kind"), "headless");
    EXPECT_EQ(r.Value("editor.windowdc"), "-1");
#endif
    for (const char* key : {"editor.rect", "editor.rect.open", "editor.rect.closed", "editor.screenshot"})
        EXPECT_EQ(r.Value(key), "792x452") << key;
    EXPECT_EQ(r.Value("editor.open"), "1");
    const long long before = Number(r, "editor.threads.before");
    EXPECT_EQ(Number(r, "editor.threads.idle-before-open"), before);
    EXPECT_EQ(Number(r, "editor.threads.running"), Number(r, "editor.threads.open") + 1);
    EXPECT_EQ(Number(r, "editor.threads.closed"), Number(r, "editor.threads.open"));
    EXPECT_EQ(Number(r, "editor.threads.idle-after-close"), Number(r, "editor.threads.closed"));

    // The screenshot is the composition of the panel at rest and the upper LCD's title
    // of page 1 over the cleared back buffer, opaque.
    CBrnBmp shot;
    ASSERT_TRUE(shot.LoadPNGFromFile(png.c_str(), nullptr, 0));
    ASSERT_EQ(shot.GetWidth(), 792);
    ASSERT_EQ(shot.GetHeight(), 452);
    CBrnBmp panel, font;
#if defined(_WIN32)
    void* plugin = platform::LibraryOpen(testpaths::kPlugin);
    platform::SetModuleInstance(plugin);
#endif
    ASSERT_TRUE(editortest::RestingPanel(&panel));
    ASSERT_TRUE(font.LoadPNG("LcdChar0"));
#if defined(_WIN32)
    platform::SetModuleInstance(nullptr);
    platform::LibraryClose(plugin);
#endif
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 452; ++y)
        for (int x = 0; x < 792; ++x)
            pixels.push_back(shot.GetPixel(x, y));
    EXPECT_EQ(editortest::Mismatches(pixels, editortest::ExpectedScreen(panel, font, "Performance Select")), 0u);
}

TEST(EditorThroughThePlugin, TwoHundredOpeningsLeaveNoWindowObjectsThreadsOrHeapBehind)
{
    const Result r = RunPlugin("editor-cycles 200");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto gdi = Pair(r, "editor.gdi"), user = Pair(r, "editor.user"), threads = Pair(r, "editor.threads");
    const auto heap = Pair(r, "editor.heap");
    EXPECT_EQ(gdi.second, gdi.first);
    EXPECT_EQ(user.second, user.first);
    EXPECT_EQ(threads.second, threads.first);
    EXPECT_LT(heap.second, heap.first + 256 * 1024) << "heap after 200 openings";
}
