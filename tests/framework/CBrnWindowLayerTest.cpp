// Layers composed into the back buffer, the dirty rectangle, and the layer and
// control lists, on an editor window opened in a host window.
#include "GuiTestRig.h"

#include "framework/CBrnKeyFocus.h"
#include "framework/CBrnWindow.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace {

constexpr std::uint32_t kRed = 0xFFC02010u;
constexpr std::uint32_t kGreen = 0x8020C040u;
constexpr std::uint32_t kBlue = 0xFF1030E0u;

// Records every screen copy and lets the test compose without the tick.
class BlitRecordingEditor : public TestEditor {
public:
    BlitRecordingEditor() : TestEditor(40, 30) {}
    std::vector<BrnRect> blits;
    void BlitRect(const BrnRect* rect) override
    {
        BrnRect r{0, 0, 40, 30};
        if (rect != nullptr)
            r = *rect;
        blits.push_back(r);
        TestEditor::BlitRect(rect);
    }
};

struct Fixture {
    Fixture()
    {
        host = platform::HostWindowCreate(40, 30);
        editor.SetOwnThread(false);
        EXPECT_TRUE(editor.open(host));
    }
    ~Fixture()
    {
        editor.close();
        platform::HostWindowDestroy(host);
    }
    std::uint32_t Screen(int x, int y)
    {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (!platform::WindowScreenshot(editor.GetHandle(), &pixels, &w, &h)) {
            ADD_FAILURE() << "no screenshot";
            return 0;
        }
        return pixels.at(static_cast<std::size_t>(y) * w + x);
    }
    std::uint32_t Back(int x, int y)
    {
        const std::uint32_t* p = nullptr;
        int w = 0, h = 0, stride = 0;
        if (!editor.GetBackBuffer(&p, &w, &h, &stride)) {
            ADD_FAILURE() << "no back buffer";
            return 0;
        }
        return p[static_cast<std::size_t>(y) * stride + x];
    }
    void* host = nullptr;
    BlitRecordingEditor editor;
};

}  // namespace

TEST(CBrnWindowLayer, LayersComposeBottomFirstIntoTheBackBufferAndTheWindowShowsIt)
{
    Fixture f;
    Log log;
    TestLayer a(&log, "A", kRed), b(&log, "B", kGreen), hidden(&log, "C", kBlue);
    ASSERT_TRUE(a.Create(0, 0, 40, 30, &f.editor));
    ASSERT_TRUE(b.Create(10, 10, 20, 10, &f.editor));
    ASSERT_TRUE(hidden.Create(0, 0, 40, 30, &f.editor));
    a.Show(true);
    b.Show(true);
    const std::uint32_t onA = Blend(kRed, 0), onB = Blend(kGreen, Blend(kRed, 0));
    struct Case {
        int x, y;
        std::uint32_t expected;
    } const cases[] = {{0, 0, onA}, {9, 9, onA}, {10, 10, onB}, {29, 19, onB}, {30, 20, onA}, {39, 29, onA}};
    for (const Case& c : cases) {
        EXPECT_EQ(f.Back(c.x, c.y), c.expected) << c.x << "," << c.y;
        // The null display driver of the Windows tests keeps the alpha byte out of the picture.
        EXPECT_EQ(f.Screen(c.x, c.y) & 0xFFFFFFu, c.expected & 0xFFFFFFu) << c.x << "," << c.y;
    }
    // Hiding the upper layer recomposes its rectangle from the layers below.
    b.Hide(true);
    EXPECT_EQ(f.Back(15, 15), onA);
    f.editor.RemoveLayer(&b, false);
    f.editor.RemoveLayer(&hidden, false);
    f.editor.RemoveLayer(&a, false);
}

TEST(CBrnWindowLayer, DirtyRectangleRules)
{
    struct Case {
        const char* name;
        std::vector<BrnRect> added;
        BrnRect stored;           // after adding
        std::vector<BrnRect> composed;  // by the flush
    } const cases[] = {
        {"opposite corners coalesce", {{0, 0, 5, 5}, {30, 20, 40, 30}}, {0, 0, 40, 30}, {{0, 0, 40, 30}}},
        {"nothing pending", {}, {0, 0, 0, 0}, {}},
        {"zero height composes nothing", {{5, 5, 10, 5}}, {5, 5, 10, 5}, {}},
        {"zero width is replaced", {{5, 5, 5, 9}, {20, 20, 22, 22}}, {20, 20, 22, 22}, {{20, 20, 22, 22}}},
        {"none is the client area", {{1, 1, 2, 2}}, {1, 1, 2, 2}, {{1, 1, 2, 2}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (const BrnRect& r : c.added)
            f.editor.ComposeRect(r, false);
        EXPECT_TRUE(RectEquals(f.editor.GetDirtyRect(), c.stored)) << c.name;
        f.editor.blits.clear();
        f.editor.FlushDirtyRects();
        ASSERT_EQ(f.editor.blits.size(), c.composed.size()) << c.name;
        for (std::size_t i = 0; i < c.composed.size(); ++i)
            EXPECT_TRUE(RectEquals(f.editor.blits[i], c.composed[i])) << c.name;
        EXPECT_TRUE(RectEquals(f.editor.GetDirtyRect(), BrnRect{0, 0, 0, 0})) << c.name;
    }
    Fixture f;
    f.editor.AddDirtyRect(nullptr);
    EXPECT_TRUE(RectEquals(f.editor.GetDirtyRect(), BrnRect{0, 0, 40, 30}));
}

TEST(CBrnWindowLayer, NegativeOriginComposesFromZeroButCopiesTheRectangleAsGiven)
{
    Fixture f;
    Log log;
    TestLayer a(&log, "A", kRed);
    ASSERT_TRUE(a.Create(0, 0, 40, 30, &f.editor));
    a.Show(false);
    f.editor.blits.clear();
    f.editor.ComposeRect(BrnRect{-5, -3, 10, 10}, true);
    ASSERT_EQ(f.editor.blits.size(), 1u);
    EXPECT_TRUE(RectEquals(f.editor.blits[0], BrnRect{-5, -3, 10, 10}));
    EXPECT_EQ(f.Back(0, 0), Blend(kRed, 0));
    EXPECT_EQ(f.Back(10, 10), 0u);  // outside the rectangle: not composed yet
    f.editor.RemoveLayer(&a, false);
}

TEST(CBrnWindowLayer, LayerListAddRemoveAndControls)
{
    Fixture f;
    Log log;
    TestLayer a(&log, "A"), b(&log, "B");
    const int base = f.editor.GetLayerCount();  // the back layer
    ASSERT_TRUE(a.Create(0, 0, 10, 10, &f.editor));
    ASSERT_TRUE(b.Create(0, 0, 10, 10, nullptr));
    EXPECT_FALSE(f.editor.AddLayer(nullptr, false));
    EXPECT_FALSE(f.editor.AddLayer(&a, false)) << "already listed";
    EXPECT_TRUE(f.editor.AddLayer(&b, false));
    EXPECT_EQ(f.editor.GetLayerCount(), base + 2);
    EXPECT_EQ(f.editor.GetLayer(base + 1), &b) << "added on top";
    EXPECT_TRUE(f.editor.RemoveLayer(&a, false));
    EXPECT_FALSE(f.editor.RemoveLayer(&a, false));
    EXPECT_EQ(a.GetWindow(), nullptr);
    EXPECT_EQ(f.editor.GetLayer(base), &b);

    TestControl c(&log, "c");
    ASSERT_TRUE(c.CreateAt(1, 1, 4, 4));
    EXPECT_FALSE(b.AddControl(nullptr, false));
    EXPECT_TRUE(b.AddControl(&c, false));
    EXPECT_FALSE(b.AddControl(&c, false)) << "a control lives in a layer once";
    EXPECT_EQ(b.GetControls().size(), 1u);
    EXPECT_TRUE(b.RemoveControl(&c));
    EXPECT_FALSE(b.RemoveControl(&c));
    EXPECT_EQ(c.GetLayer(), nullptr);

    // Removing any layer drops the window's key focus, whoever holds it.
    ASSERT_TRUE(b.AddControl(&c, false));
    c.SetKeyFocus(0);
    EXPECT_EQ(f.editor.GetKeyFocus()->GetListener(), static_cast<CBrnKeyFocusListener*>(&c));
    f.editor.RemoveAllLayers(false);
    EXPECT_EQ(f.editor.GetKeyFocus()->GetListener(), nullptr);
    EXPECT_EQ(f.editor.GetLayerCount(), 0);
}

TEST(CBrnWindowLayer, RefusedDestroyLeavesTheLayerAsItWas)
{
    Fixture f;
    Log log;
    TestLayer a(&log, "A", kRed);
    ASSERT_TRUE(a.Create(0, 0, 40, 30, &f.editor));
    a.Show(true);
    TestControl c(&log, "c");
    ASSERT_TRUE(c.CreateAt(0, 0, 5, 5));
    a.AddControl(&c, false);
    CBrnMouse::Get()->SetCapture(&a, &f.editor);
    a.refuseDestroy = true;
    EXPECT_FALSE(a.Destroy());
    EXPECT_TRUE(a.IsCreated());
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(a.GetWindow(), &f.editor);
    EXPECT_NE(a.GetOffscreen(), nullptr);
    EXPECT_EQ(a.GetControls().size(), 1u);
    EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), &a) << "a refusal keeps the capture";
    EXPECT_TRUE(log.empty());
    a.refuseDestroy = false;
    f.editor.RemoveLayer(&a, false);
    EXPECT_TRUE(a.Destroy());
    EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), nullptr);
    EXPECT_EQ((Log{"A:released"}), log);
    EXPECT_EQ(c.GetLayer(), nullptr);
    EXPECT_FALSE(a.Destroy());
}

TEST(CBrnWindowLayer, ResizeRecomposesTheLargerAreaEvenWhileHidden)
{
    Fixture f;
    Log log;
    TestLayer a(&log, "A");
    ASSERT_TRUE(a.Create(5, 6, 10, 8, &f.editor));
    f.editor.blits.clear();
    EXPECT_TRUE(a.Resize(4, 12, true));
    ASSERT_EQ(f.editor.blits.size(), 1u);
    EXPECT_TRUE(RectEquals(f.editor.blits[0], BrnRect{5, 6, 15, 18}));
    EXPECT_TRUE(RectEquals(a.GetRect(), BrnRect{5, 6, 9, 18}));
    // A move of a visible layer recomposes the old and the new place at once.
    a.Show(false);
    f.editor.blits.clear();
    a.Move(20, 2, true);
    ASSERT_EQ(f.editor.blits.size(), 1u);
    EXPECT_TRUE(RectEquals(f.editor.blits[0], BrnRect{5, 2, 24, 18}));
    f.editor.RemoveLayer(&a, false);
}
