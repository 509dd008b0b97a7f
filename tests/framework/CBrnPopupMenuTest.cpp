// Popup menus: items by position and state bits, identifiers turned into
// indices, the question recorded (items, point), capture released before the
// menu opens, bad input refused, the owner kept alive while the menu is open;
// in the Windows build also a real menu chosen through its own window.
#include "GuiTestRig.h"

#include "framework/CBrnPopupMenu.h"
#include "framework/CBrnUiLock.h"
#include "framework/platform/PlatformDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace guitest;

namespace {

unsigned State(const CBrnPopupMenu& menu, int position)
{
    unsigned state = 0xFFFFFFFFu;
    platform::MenuGetItemState(menu.GetHandle(), position, &state);
    return state;
}

// A menu numbered from 1 as the pages number theirs.
void Fill(CBrnPopupMenu* menu, int count)
{
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(menu->InsertItem(i, i + 1, ("item " + std::to_string(i)).c_str(), 0));
}

}  // namespace

TEST(CBrnPopupMenu, TrackTurnsIdentifiersIntoIndicesAndRecordsTheQuestion)
{
    OpenEditor open(200, 100);
    ASSERT_TRUE(open.opened);
    CBrnPopupMenu menu;
    ASSERT_TRUE(menu.Create());
    Fill(&menu, 13);
    EXPECT_EQ(menu.GetItemCount(), 13);
    struct Case {
        int chosen;  // identifier the user picks, 0 = clicked outside
        int index;
        int command;
    };
    const Case cases[] = {{1, 0, 1}, {7, 6, 7}, {13, 12, 13}, {0, -1, 0}};
    platform::TakePopupMenuRecords();
    for (const Case& c : cases) {
        platform::ScriptPopupMenuAnswers({c.chosen, c.chosen});
        EXPECT_EQ(menu.Track(30, 40, &open.editor), c.index) << c.chosen;
        EXPECT_EQ(menu.TrackCommand(30, 40, &open.editor), c.command) << c.chosen;
    }
    int sx = 30, sy = 40;
    ASSERT_TRUE(platform::WindowClientToScreen(open.Window(), &sx, &sy));
    const auto asked = platform::TakePopupMenuRecords();
    ASSERT_EQ(asked.size(), 8u);
    for (const auto& record : asked) {
        EXPECT_EQ(record.screenX, sx);
        EXPECT_EQ(record.screenY, sy);
        EXPECT_EQ(record.ownerWindow, open.Window());
        ASSERT_EQ(record.items.size(), 13u);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(record.items[static_cast<std::size_t>(i)].identifier, i + 1);
            EXPECT_EQ(record.items[static_cast<std::size_t>(i)].text, "item " + std::to_string(i));
        }
    }
}

TEST(CBrnPopupMenu, ItemStatesByPosition)
{
    CBrnPopupMenu menu;
    ASSERT_TRUE(menu.Create());
    EXPECT_EQ(platform::MenuGetData(menu.GetHandle()), &menu) << "the menu carries its object";
    void* first = menu.GetHandle();
    EXPECT_FALSE(menu.Create()) << "a second Create keeps the first menu";
    EXPECT_EQ(menu.GetHandle(), first);

    ASSERT_TRUE(menu.InsertItem(0, 1, "one", 0));
    ASSERT_TRUE(menu.InsertItem(1, 3, "three", CBrnPopupMenu::kGreyed));
    ASSERT_TRUE(menu.InsertItem(1, 2, "two", 0));  // by position: goes between
    ASSERT_TRUE(menu.InsertItem(3, 0, "", CBrnPopupMenu::kSeparator));
    platform::TakePopupMenuRecords();
    platform::ScriptPopupMenuAnswers({0});
    menu.TrackCommand(0, 0, nullptr);
    const auto items = platform::TakePopupMenuRecords().at(0).items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].text, "two");
    EXPECT_EQ(items[2].identifier, 3);
    EXPECT_EQ(items[2].state & platform::kMenuItemDisabled, platform::kMenuItemDisabled);
    EXPECT_TRUE(items[3].separator);

    // Enabling keeps the checked bit; disabling sets both grey bits.
    ASSERT_TRUE(menu.CheckItem(2, true));
    ASSERT_TRUE(menu.EnableItem(2, true));
    EXPECT_EQ(State(menu, 2), platform::kMenuItemChecked);
    ASSERT_TRUE(menu.EnableItem(0, false));
    EXPECT_EQ(State(menu, 0), platform::kMenuItemDisabled);

    // CheckAll(false) then one check leaves exactly one checked.
    menu.CheckAll(true);
    menu.CheckAll(false);
    ASSERT_TRUE(menu.CheckItem(1, true));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((State(menu, i) & platform::kMenuItemChecked) != 0, i == 1) << i;
    menu.EnableAll(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(State(menu, i) & platform::kMenuItemDisabled, 0u) << i;

    // A position beyond the items answers false and changes nothing.
    EXPECT_FALSE(menu.CheckItem(4, true));
    EXPECT_FALSE(menu.EnableItem(-1, false));
    EXPECT_EQ(menu.GetItemCount(), 4);

    CBrnPopupMenu sub;
    ASSERT_TRUE(sub.Create());
    ASSERT_TRUE(sub.InsertItem(0, 9, "nine", 0));
    EXPECT_TRUE(menu.SetSubMenu(1, &sub));
    EXPECT_FALSE(menu.SetSubMenu(7, &sub));
    platform::ScriptPopupMenuAnswers({0});
    menu.TrackCommand(0, 0, nullptr);
    EXPECT_TRUE(platform::TakePopupMenuRecords().at(0).items.at(1).hasSubMenu);
    EXPECT_TRUE(menu.SetSubMenu(1, nullptr));  // removed before sub goes away
    EXPECT_TRUE(menu.Destroy());
    EXPECT_FALSE(menu.Destroy()) << "nothing left to destroy";
}

TEST(CBrnPopupMenu, EmptyOrMissingMenusAreRefusedWithoutShowing)
{
    platform::TakePopupMenuRecords();
    platform::ScriptPopupMenuAnswers({5, 5, 5, 5});
    CBrnPopupMenu none;
    EXPECT_EQ(none.Track(1, 1, nullptr), -1) << "nothing is chosen from no menu";
    EXPECT_EQ(none.TrackCommand(1, 1, nullptr), 0);
    EXPECT_FALSE(none.InsertItem(0, 1, "x", 0));
    EXPECT_FALSE(none.CheckItem(0, true));
    EXPECT_FALSE(none.EnableItem(0, true));
    EXPECT_FALSE(none.SetSubMenu(0, nullptr));
    none.CheckAll(true);
    none.EnableAll(false);
    EXPECT_FALSE(none.Destroy());

    CBrnPopupMenu empty;
    ASSERT_TRUE(empty.Create());
    EXPECT_EQ(empty.Track(1, 1, nullptr), -1);
    EXPECT_EQ(empty.TrackCommand(1, 1, nullptr), 0);
    EXPECT_TRUE(platform::TakePopupMenuRecords().empty()) << "no menu was shown";

    // Long item texts and a null text are taken whole or as empty.
    const std::string longText(5000, 'w');
    ASSERT_TRUE(empty.InsertItem(0, 1, longText.c_str(), 0));
    ASSERT_TRUE(empty.InsertItem(1, 2, nullptr, 0));
    EXPECT_EQ(empty.Track(1, 1, nullptr), 4) << "the scripted choice 5, as an index";
    const auto asked = platform::TakePopupMenuRecords();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].items.at(1).text, "");
    platform::ScriptPopupMenuAnswers({});
}

TEST(CBrnPopupMenu, CaptureIsReleasedBeforeTheMenuOpens)
{
    Log log;
    OpenEditor open(120, 80);
    ASSERT_TRUE(open.opened);
    TestLayer layer(&log, "layer");
    ASSERT_TRUE(layer.Create(0, 0, 120, 80, &open.editor));
    layer.Show(true);
    TestControl control(&log, "c");
    ASSERT_TRUE(control.CreateAt(10, 10, 20, 20));
    layer.AddControl(&control, false);
    control.Show(false);
    open.Send(BrnMouseEvent::LButtonDown, 15, 15);
    ASSERT_EQ(CBrnMouse::Get()->GetCaptureOwner(), &control);

    CBrnPopupMenu menu;
    ASSERT_TRUE(menu.Create());
    Fill(&menu, 2);
    bool releasedFirst = false;
    platform::SetPopupMenuOpenHook([&](const platform::PopupMenuRecord&) {
        releasedFirst = CBrnMouse::Get()->GetCaptureOwner() == nullptr &&
                        std::find(log.begin(), log.end(), "c:released") != log.end();
    });
    platform::ScriptPopupMenuAnswers({2});
    EXPECT_EQ(menu.Track(15, 15, &open.editor), 1);
    platform::SetPopupMenuOpenHook({});
    platform::TakePopupMenuRecords();
    EXPECT_TRUE(releasedFirst);
    open.editor.RemoveLayer(&layer, false);
}

namespace {

// A page holding a menu, switched away on the GUI thread's tick when asked.
struct MenuPage {
    CBrnPopupMenu menu;
    std::atomic<bool>* alive;
    explicit MenuPage(std::atomic<bool>* flag) : alive(flag)
    {
        alive->store(true);
        menu.Create();
        menu.InsertItem(0, 1, "first", 0);
        menu.InsertItem(1, 2, "second", 0);
    }
    ~MenuPage() { alive->store(false); }
};

class SwitchingEditor : public TestEditor {
public:
    SwitchingEditor() : TestEditor(100, 60) {}
    std::unique_ptr<MenuPage> page;
    std::atomic<bool> switchRequested{false};
    void OnPeriodicUpdate() override
    {
        TestEditor::OnPeriodicUpdate();
        if (switchRequested.exchange(false))
            page.reset();  // the page switch
    }
};

}  // namespace

TEST(CBrnPopupMenu, APageSwitchWaitsUntilTrackingReturns)
{
    SwitchingEditor editor;
    void* host = platform::HostWindowCreate(100, 60);
    ASSERT_TRUE(editor.open(host));
    std::atomic<bool> alive{false};
    {
        CBrnUiLock guard;
        editor.page = std::make_unique<MenuPage>(&alive);
    }
    editor.idle();  // the GUI thread starts ticking
    ASSERT_TRUE(editor.HasGuiThread());
    bool aliveWhileOpen = false;
    platform::SetPopupMenuOpenHook([&](const platform::PopupMenuRecord&) {
        editor.switchRequested.store(true);
        const int ticks = editor.GetTickCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // several tick periods
        aliveWhileOpen = alive.load() && editor.GetTickCount() == ticks;
    });
    platform::ScriptPopupMenuAnswers({2});
    MenuPage* page = editor.page.get();
    EXPECT_EQ(page->menu.Track(5, 5, &editor), 1);
    platform::SetPopupMenuOpenHook({});
    platform::TakePopupMenuRecords();
    EXPECT_TRUE(aliveWhileOpen) << "the page and its menu lived until tracking returned";
    for (int i = 0; i < 400 && alive.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(alive.load()) << "the switch happened afterwards";
    editor.close();
    platform::HostWindowDestroy(host);
}

#ifdef _WIN32
// The real menu, answered through its own window by a helper thread.
TEST(CBrnPopupMenu, RealMenuOpensAtThePointAndAnswersTheChosenItem)
{
    OpenEditor open(200, 100);
    ASSERT_TRUE(open.opened);
    CBrnPopupMenu menu;
    ASSERT_TRUE(menu.Create());
    Fill(&menu, 5);
    int sx = 20, sy = 30;
    ASSERT_TRUE(platform::WindowClientToScreen(open.Window(), &sx, &sy));
    struct Case {
        int downs;
        int index;
    };
    for (const Case c : {Case{3, 2}, Case{1, 0}, Case{-1, -1}}) {
        int rect[4] = {};
        bool answered = false;
        std::thread helper([&] { answered = platform::AnswerOpenPopupMenu(c.downs, 5000, rect); });
        const int chosen = menu.Track(20, 30, &open.editor);
        helper.join();
        ASSERT_TRUE(answered) << "the menu window appeared";
        EXPECT_EQ(chosen, c.index) << c.downs;
        EXPECT_EQ(rect[0], sx);
        EXPECT_EQ(rect[1], sy);
    }
}
#endif

// Answers by item position, as the host program's editor-menu gives them:
// separators count as positions, a path goes on into a sub-menu, and a path
// that reaches no enabled item answers nothing. Scripted on the headless
// backend; keys pressed in the real menu by a helper thread on Windows.
TEST(CBrnPopupMenu, AnswersByItemPositionIntoSubMenus)
{
    OpenEditor open(200, 100);
    ASSERT_TRUE(open.opened);
    CBrnPopupMenu menu, sub;
    ASSERT_TRUE(menu.Create());
    ASSERT_TRUE(sub.Create());
    ASSERT_TRUE(menu.InsertItem(0, 1, "one", 0));
    ASSERT_TRUE(menu.InsertItem(1, 0, "", CBrnPopupMenu::kSeparator));
    ASSERT_TRUE(menu.InsertItem(2, 3, "three", 0));
    ASSERT_TRUE(menu.InsertItem(3, 4, "more", 0));
    ASSERT_TRUE(menu.InsertItem(4, 5, "five", 0));
    ASSERT_TRUE(sub.InsertItem(0, 10, "ten", 0));
    ASSERT_TRUE(sub.InsertItem(1, 0, "", CBrnPopupMenu::kSeparator));
    ASSERT_TRUE(sub.InsertItem(2, 12, "twelve", 0));
    menu.EnableAll(true);
    sub.EnableAll(true);
    ASSERT_TRUE(menu.SetSubMenu(3, &sub));
    struct Case {
        std::vector<int> path;
        int command;
    };
    const Case cases[] = {{{0}, 1}, {{2}, 3}, {{4}, 5}, {{3, 0}, 10}, {{3, 2}, 12}, {{1}, 0}, {{9}, 0}};
    for (const Case& c : cases) {
#ifdef _WIN32
        std::thread helper([&] { platform::AnswerOpenPopupMenuPath(c.path, 5000); });
        const int chosen = menu.TrackCommand(20, 30, &open.editor);
        helper.join();
#else
        platform::ScriptPopupMenuPath(c.path);
        const int chosen = menu.TrackCommand(20, 30, &open.editor);
#endif
        EXPECT_EQ(chosen, c.command) << c.path.size() << " " << c.path.back();
    }
    platform::TakePopupMenuRecords();
}

// A path to an item no user can choose chooses nothing and says why, on both
// backends: a disabled item, or a disabled one on the way to a sub-menu's
// item, a separator, an item that opens a sub-menu, a step into a plain item,
// a position past the end of the menu or of a sub-menu (naming its size).
TEST(CBrnPopupMenu, PathsToItemsNoUserCanChooseAreRefused)
{
    OpenEditor open(200, 100);
    ASSERT_TRUE(open.opened);
    CBrnPopupMenu menu, sub;
    ASSERT_TRUE(menu.Create());
    ASSERT_TRUE(sub.Create());
    ASSERT_TRUE(menu.InsertItem(0, 1, "one", 0));
    ASSERT_TRUE(menu.InsertItem(1, 0, "", CBrnPopupMenu::kSeparator));
    ASSERT_TRUE(menu.InsertItem(2, 3, "more", 0));
    ASSERT_TRUE(menu.InsertItem(3, 4, "four", CBrnPopupMenu::kGreyed));
    ASSERT_TRUE(sub.InsertItem(0, 10, "ten", 0));
    ASSERT_TRUE(sub.InsertItem(1, 11, "eleven", CBrnPopupMenu::kGreyed));
    ASSERT_TRUE(menu.SetSubMenu(2, &sub));
    struct Case {
        std::vector<int> path;
        int command;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {{2, 0}, 10, ""},
        {{3}, 0, "item 3 (\"four\") is disabled"},
        {{2, 1}, 0, "item 2/1 (\"eleven\") is disabled"},
        {{1}, 0, "item 1 is a separator"},
        {{2}, 0, "item 2 (\"more\") opens a sub-menu"},
        {{0, 0}, 0, "item 0 (\"one\") has no sub-menu"},
        {{7}, 0, "item 7 lies past the end of the menu, which has 4 items"},
        {{2, 5}, 0, "item 2/5 lies past the end of its sub-menu, which has 2 items"},
    };
#ifndef _WIN32
    platform::TakeMenuPathRefusals();  // what earlier tests of this process left
#endif
    auto run = [&](const Case& c) {
        std::string refusal;
#ifdef _WIN32
        std::thread helper([&] {
            platform::AnswerOpenPopupMenuPath(c.path, 5000, [&](const std::string& why) { refusal = why; });
        });
        const int chosen = menu.TrackCommand(20, 30, &open.editor);
        helper.join();
#else
        platform::ScriptPopupMenuPath(c.path);
        const int chosen = menu.TrackCommand(20, 30, &open.editor);
        const std::vector<std::string> refusals = platform::TakeMenuPathRefusals();
        EXPECT_LE(refusals.size(), 1u);
        if (!refusals.empty())
            refusal = refusals.front();
#endif
        EXPECT_EQ(chosen, c.command);
        EXPECT_EQ(refusal, c.refusal);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        run(c);
    }
    // The parent disabled: its sub-menu's enabled item cannot be reached either.
    ASSERT_TRUE(menu.EnableItem(2, false));
    SCOPED_TRACE("parent disabled");
    run({{2, 0}, 0, "item 2 (\"more\") is disabled"});
    platform::TakePopupMenuRecords();
}
