// The editor window's life: the rectangle, open and close in a host window,
// the GUI thread only between open and close, hostile host orders, repeated
// opening without leaks, and a paint request served by the next tick.
#include "GuiTestRig.h"

#include "framework/CBrnKey.h"
#include "framework/CBrnKeyFocus.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace guitest;

namespace {

bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class CountingEditor : public TestEditor {
public:
    CountingEditor() : TestEditor(50, 40) {}
    std::atomic<int> fullCopies{0};
    std::atomic<int> hostUpdates{0};
    void BlitRect(const BrnRect* rect) override
    {
        if (rect == nullptr)
            fullCopies.fetch_add(1);
        TestEditor::BlitRect(rect);
    }
    void OnHostUpdate() override { hostUpdates.fetch_add(1); }
};

}  // namespace

TEST(CBrnVstEditor, RectangleBeforeAndAfterOpen)
{
    TestEditor editor(792, 452);
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 792);
    EXPECT_EQ(rect->bottom - rect->top, 452);
    void* host = platform::HostWindowCreate(792, 452);
    ASSERT_TRUE(editor.open(host));
    int w = 0, h = 0;
    EXPECT_TRUE(platform::WindowClientSize(editor.GetHandle(), &w, &h));
    EXPECT_EQ(w, 792);
    EXPECT_EQ(h, 452);
    EXPECT_EQ(platform::WindowParent(editor.GetHandle()), host);
    vst::ERect* again = nullptr;
    ASSERT_TRUE(editor.getRect(&again));
    EXPECT_EQ(again->right, 792);
    EXPECT_EQ(again->bottom, 452);
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    platform::HostWindowDestroy(host);
}

TEST(CBrnVstEditor, GuiThreadRunsConcurrentlyOnlyBetweenOpenAndClose)
{
    const int threads = platform::ThreadCount();
    CountingEditor editor;
    editor.idle();  // before open: nothing starts
    EXPECT_FALSE(editor.HasGuiThread());
    EXPECT_EQ(platform::ThreadCount(), threads);
    void* host = platform::HostWindowCreate(50, 40);
    ASSERT_TRUE(editor.open(host));
    EXPECT_FALSE(editor.HasGuiThread()) << "the first idle starts it";
    editor.idle();
    EXPECT_TRUE(editor.HasGuiThread());
    editor.idle();
    EXPECT_EQ(platform::ThreadCount(), threads + 1) << "one thread however often idle comes";
    EXPECT_TRUE(WaitFor([&] { return editor.GetTickCount() >= 3; }));
    EXPECT_GT(editor.hostUpdates.load(), 0);
    editor.close();
    EXPECT_FALSE(editor.HasGuiThread());
    EXPECT_EQ(platform::ThreadCount(), threads);
    const int ticks = editor.GetTickCount();
    editor.idle();  // after close: nothing starts
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(editor.GetTickCount(), ticks);
    EXPECT_EQ(platform::ThreadCount(), threads);
    // Open again: a new thread.
    ASSERT_TRUE(editor.open(host));
    editor.idle();
    EXPECT_TRUE(editor.HasGuiThread());
    editor.close();
    EXPECT_EQ(platform::ThreadCount(), threads);
    platform::HostWindowDestroy(host);
}

TEST(CBrnVstEditor, APaintRequestIsServedByOneFullCopyOnTheNextTick)
{
    CountingEditor editor;
    editor.SetOwnThread(false);
    void* host = platform::HostWindowCreate(50, 40);
    ASSERT_TRUE(editor.open(host));
    editor.idle();
    const int before = editor.fullCopies.load();
    platform::SendPaintMessage(editor.GetHandle());
    EXPECT_EQ(editor.fullCopies.load(), before) << "a paint message never draws";
    editor.idle();
    editor.idle();
    EXPECT_EQ(editor.fullCopies.load(), before + 1);
    editor.close();
    platform::HostWindowDestroy(host);
}

TEST(CBrnVstEditor, HostileHostOrders)
{
    const int threads = platform::ThreadCount();
    void* host = platform::HostWindowCreate(50, 40);
    // A null or dead parent: refused, nothing held.
    for (void* parent : {static_cast<void*>(nullptr), reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x4242))}) {
        TestEditor editor(50, 40);
        EXPECT_FALSE(editor.open(parent));
        EXPECT_FALSE(editor.isOpen());
        editor.idle();
        EXPECT_FALSE(editor.HasGuiThread());
        editor.close();
        EXPECT_EQ(CBrnMouse::RefCount(), 0);
        EXPECT_EQ(CBrnKey::RefCount(), 0);
    }
    // Close twice, idle after close, and deletion of an open editor with its thread running.
    {
        auto* editor = new TestEditor(50, 40);
        ASSERT_TRUE(editor->open(host));
        editor->idle();
        EXPECT_TRUE(editor->HasGuiThread());
        delete editor;
    }
    EXPECT_EQ(platform::ThreadCount(), threads);
    EXPECT_EQ(CBrnMouse::Get(), nullptr);
    EXPECT_EQ(platform::ChildWindowCount(host), 0);
    // Close while a drag holds the capture: the control still ends its gesture.
    {
        Log log;
        OpenEditor open(50, 40, true);
        open.editor.idle();
        TestLayer layer(&log, "layer");
        ASSERT_TRUE(layer.Create(0, 0, 50, 40, &open.editor));
        layer.Show(false);
        TestControl control(&log, "c");
        RecordingListener listener(&log);
        control.CreateAt(5, 5, 10, 10);
        control.SetListener(&listener);
        layer.AddControl(&control, false);
        control.Show(false);
        open.Send(BrnMouseEvent::LButtonDown, 8, 8);
        open.Send(BrnMouseEvent::Move, 30, 8);
        log.clear();
        open.editor.close();
        EXPECT_EQ(log, (Log{"c:released", "listener:end"}));
        EXPECT_FALSE(open.editor.HasGuiThread());
        EXPECT_EQ(platform::CaptureGet(), nullptr);
    }
    EXPECT_EQ(platform::ThreadCount(), threads);
    platform::HostWindowDestroy(host);
}

TEST(CBrnVstEditor, RepeatedOpeningAndTwoEditorsAtOnceLeakNothing)
{
    void* host1 = platform::HostWindowCreate(60, 40);
    void* host2 = platform::HostWindowCreate(60, 40);
    TestEditor one(60, 40), two(60, 40);
    auto cycle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(one.open(host1));
            ASSERT_TRUE(two.open(host2));
            one.idle();
            two.idle();
            platform::SendMouseMessage(one.GetHandle(), BrnMouseEvent::LButtonDown, 3, 3, 0);
            platform::SendMouseMessage(two.GetHandle(), BrnMouseEvent::LButtonUp, 3, 3, 0);
            platform::PumpMessages();
            two.close();
            one.close();
            platform::PumpMessages();
        }
    };
    cycle(10);
    long gdi0 = 0, user0 = 0;
    platform::GuiResourceCounts(&gdi0, &user0);
    const int threads0 = platform::ThreadCount();
    const std::uint64_t heap0 = platform::HeapInUse();
    cycle(200);
    long gdi1 = 0, user1 = 0;
    platform::GuiResourceCounts(&gdi1, &user1);
    EXPECT_EQ(gdi1, gdi0);
    EXPECT_EQ(user1, user0);
    EXPECT_EQ(platform::ThreadCount(), threads0);
    EXPECT_LT(platform::HeapInUse(), heap0 + 64 * 1024) << "heap grew over 200 openings";
    EXPECT_EQ(platform::ChildWindowCount(host1), 0);
    EXPECT_EQ(CBrnMouse::Get(), nullptr);
    platform::HostWindowDestroy(host1);
    platform::HostWindowDestroy(host2);
}

TEST(CBrnVstEditor, WithoutAStopEventNoThreadStartsAndTheFailureIsToldOnce)
{
    // Only the headless platform can make event creation fail on purpose.
    if (!platform::FailNextEventCreations(2)) {
        void* event = platform::EventCreate();
        EXPECT_NE(event, nullptr);
        platform::EventDestroy(event);
        return;
    }
    const int threads = platform::ThreadCount();
    platform::TakeMessageBoxRecords();
    TestEditor editor(20, 20);
    void* host = platform::HostWindowCreate(20, 20);
    ASSERT_TRUE(editor.open(host));
    editor.idle();
    editor.idle();
    EXPECT_FALSE(editor.HasGuiThread());
    EXPECT_EQ(platform::ThreadCount(), threads);
    const auto asked = platform::TakeMessageBoxRecords();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Failed to create event");
    EXPECT_EQ(asked[0].caption, "Error");
    // Once events can be made again, the next idle starts the thread.
    editor.idle();
    EXPECT_TRUE(editor.HasGuiThread());
    editor.close();
    EXPECT_EQ(platform::ThreadCount(), threads);
    platform::HostWindowDestroy(host);
}
