// The five list windows through the product editor on the headless platform:
// requested through RequestList as the pages and the upper LCD do, opened on
// the editor's idle tick, driven by mouse messages to the editor window, and
// answered by a recording client that fills the entries from the instrument.
#include "editor/panel/CVPLayerBack.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPLayerListListener.h"
#include "editor/lists/CVPLayerListPatch.h"
#include "editor/lists/CVPLayerListWave.h"
#include "editor/lists/CVPLayerListWaveSeq.h"
#include "editor/lists/CVPLayerListWaveSeqWrite.h"
#include "editor/core/CVPLayerLowerLcd.h"
#include "editor/panel/CVPLayerUpperLcd.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/CVPVstEditor.h"
#include "editor/core/ListRequest.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "TestPaths.h"
#include "tests/framework/GuiTestRig.h"
#include "tests/framework/PixelTestSupport.h"
#include "tests/support/OpenEditorRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A press the list gets without a mouse object, as the page hands it on.
CBrnMouse* const kNoMouse = nullptr;


using L = CVPPanelLayout;
using guitest::Blend;

// A client as the pages write one: it fills a bank's entries from the
// instrument, selects a bank it is asked for and logs every call.
class RecordingClient final : public CVPLayerListListener {
public:
    explicit RecordingClient(CVpHost* host) : host_(host) {}

    std::vector<std::string> log;
    CVPLayerList* list = nullptr;
    bool selectOnBank = true;

    void OnBankSelected(CVPLayerList* l, int bank) override
    {
        Add("bank " + std::to_string(bank));
        if (selectOnBank)
            l->SelectBank(bank);
    }
    void OnItemPressed(CVPLayerList*, int bank, int entry) override { Add("press", bank, entry); }
    void OnItemReleased(CVPLayerList*, int bank, int entry) override { Add("release", bank, entry); }
    void OnListButton(CVPLayerList*, int button, int bank, int entry) override
    {
        Add("button " + std::to_string(button) + " " + std::to_string(bank) + " " + std::to_string(entry));
    }
    void FillItems(CVPLayerList* l, int bank) override
    {
        Add("fill " + std::to_string(bank));
        char text[64];
        switch (l->GetKind()) {
        case CVPLayerList::kPatch:
        case CVPLayerList::kPatchWrite:
            l->SetItemCount(35);
            for (int i = 0; i < 35; ++i) {
                char name[32] = {};
                host_->GetStoredPatchName(bank, i, name);
                std::snprintf(text, sizeof text, "%02d %s", i + 1, name);
                l->SetItemText(i, text);
            }
            break;
        case CVPLayerList::kWaveSeqWrite:
            l->SetItemCount(32);
            for (int i = 0; i < 32; ++i) {
                char name[32] = {};
                host_->GetWaveListName(bank, i, name);
                std::snprintf(text, sizeof text, "%02d %s", i + 1, name);
                l->SetItemText(i, text);
            }
            break;
        default: {
            const int count = l->GetKind() == CVPLayerList::kWave ? 484 : 516;
            l->SetItemCount(count);
            for (int i = 0; i < count; ++i) {
                char name[32] = {};
                host_->GetWaveListName(bank, i, name);
                std::snprintf(text, sizeof text, "%03d %s", i, name);
                l->SetItemText(i, text);
            }
            break;
        }
        }
    }
    void OnListOpened(CVPLayerList* l) override
    {
        list = l;
        Add("opened");
    }
    void OnListClosed(CVPLayerList*) override
    {
        list = nullptr;
        Add("closed");
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

private:
    void Add(const std::string& s) { log.push_back(s); }
    void Add(const char* what, int bank, int entry)
    {
        Add(std::string(what) + " " + std::to_string(bank) + " " + std::to_string(entry));
    }
    CVpHost* host_;
};

using Log = std::vector<std::string>;

class ListWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(_WIN32)
        module_ = platform::LibraryOpen(testpaths::kPlugin);
        platform::SetModuleInstance(module_);
#endif
        rig_ = std::make_unique<OpenEditorRig>();
        ASSERT_TRUE(rig_->opened);
        core_ = rig_->core;
        editor_ = rig_->editor;
        Idle();
        client_ = std::make_unique<RecordingClient>(core_->GetInstrument());
    }

    void TearDown() override
    {
        rig_.reset();
#if defined(_WIN32)
        platform::SetModuleInstance(nullptr);
        platform::LibraryClose(module_);
#endif
    }

    void Idle(int ticks = 2)
    {
        for (int i = 0; i < ticks; ++i)
            editor_->idle();
    }

    CVPLayerList* Open(int kind, int bankCount, int bank, int count, int selected, std::array<int, 3> states = {})
    {
        ListRequest r;
        r.client = client_.get();
        r.kind = kind;
        r.bankCount = bankCount;
        r.bank = bank;
        r.itemCount = count;
        r.selectedItem = selected;
        for (int i = 0; i < 3; ++i)
            r.buttonStates[i] = states[static_cast<std::size_t>(i)];
        editor_->RequestList(r);
        Idle();
        return client_->list;
    }

    void Send(BrnMouseEvent e, int x, int y) { platform::SendMouseMessage(editor_->GetHandle(), e, x, y, 0); }
    void Click(int x, int y)
    {
        Send(BrnMouseEvent::LButtonDown, x, y);
        Send(BrnMouseEvent::LButtonUp, x, y);
        Idle(1);
    }
    void DoubleClick(int x, int y)
    {
        Send(BrnMouseEvent::LButtonDown, x, y);
        Send(BrnMouseEvent::LButtonUp, x, y);
        Send(BrnMouseEvent::LButtonDblClk, x, y);
        Send(BrnMouseEvent::LButtonUp, x, y);
        Idle(1);
    }
    // Centre of a control.
    static std::pair<int, int> Centre(const CBrnControl* c)
    {
        const BrnRect& r = c->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickControl(const CBrnControl* c)
    {
        const auto [x, y] = Centre(c);
        Click(x, y);
    }
    // Centre of entry i's cell while the list shows top entry `top`.
    static std::pair<int, int> CellCentre(const CVPLayerList* l, int i)
    {
        const L::ListGeometry& g = L::kLists[static_cast<std::size_t>(l->GetKind())];
        const int d = i - l->GetTopItem();
        return {g.area.x + g.entries.x + d / g.rows * L::kListCell.x + L::kListCell.x / 2,
                g.area.y + g.entries.y + d % g.rows * g.cellHeight + g.cellHeight / 2};
    }

    // The editor window as the host shows it.
    bool Screen(CBrnBmp* shot)
    {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (!platform::WindowScreenshot(editor_->GetHandle(), &pixels, &w, &h) || !shot->Create(w, h))
            return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shot->SetPixel(x, y, pixels[static_cast<std::size_t>(y) * w + x]);
        return true;
    }
    // The list area of the list's own layer.
    static const CBrnBmp& ListArea(const CVPLayerList* l, CBrnBmp* out)
    {
        const std::uint32_t* pixels = nullptr;
        int w = 0, h = 0, stride = 0;
        const L::Rect a = l->GetArea();
        if (!l->GetPixels(&pixels, &w, &h, &stride) || !out->Create(a.w, a.h))
            return *out;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                out->SetPixel(x, y, pixels[static_cast<std::size_t>(a.y + y) * stride + a.x + x]);
        return *out;
    }
    void SaveScreenshot(const std::string& name)
    {
        const std::filesystem::path folder = std::filesystem::path(testpaths::kBinaryDir) / "screenshots";
        std::filesystem::create_directories(folder);
        CBrnBmp shot;
        ASSERT_TRUE(Screen(&shot));
        EXPECT_TRUE(CBrnPngWriter::Save(shot, (folder / name).string().c_str()));
    }

    void* module_ = nullptr;
    std::unique_ptr<OpenEditorRig> rig_;
    CVPCore* core_ = nullptr;
    CVPVstEditor* editor_ = nullptr;
    std::unique_ptr<RecordingClient> client_;
};

struct KindCase {
    int kind;
    const char* className;
    const char* title;
    L::Rect area;
    int rows;
    bool listButtons;
    int bankCount;
};

}  // namespace

// Every kind opens from its request with its title, geometry, bank buttons and
// list buttons, and the client hears exactly: opened, then the fill of the bank.
TEST_F(ListWindows, EveryKindOpensFromItsRequestWithItsGeometry)
{
    const KindCase cases[] = {
        {0, "CVPLayerListPatch", "PATCH LIST", {4, 53, 264, 305}, 18, true, 18},
        {1, "CVPLayerListPatchWrite", "WRITE PATCH", {500, 73, 264, 264}, 18, false, 3},
        {2, "CVPLayerListWave", "WAVE LIST", {4, 53, 264, 305}, 18, true, 17},
        {3, "CVPLayerListWaveSeq", "WAVESEQ/WAVE LIST", {4, 53, 264, 305}, 17, true, 18},
        {4, "CVPLayerListWaveSeqWrite", "WRITE WAVESEQ", {500, 73, 264, 264}, 16, false, 3},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.className);
        const int bank = c.kind == 2 ? 11 : 1;
        CVPLayerList* list = Open(c.kind, c.bankCount, bank, 0, 3);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(client_->Take(), (Log{"opened", "fill " + std::to_string(bank)}));
        EXPECT_EQ(editor_->GetListKind(), c.kind);
        EXPECT_EQ(list->GetKind(), c.kind);
        EXPECT_STREQ(list->GetTitle(), c.title);
        EXPECT_EQ(list->GetArea().x, c.area.x);
        EXPECT_EQ(list->GetArea().y, c.area.y);
        EXPECT_EQ(list->GetArea().w, c.area.w);
        EXPECT_EQ(list->GetArea().h, c.area.h);
        EXPECT_EQ(list->GetRows(), c.rows);
        EXPECT_EQ(list->GetWidth(), 792);
        EXPECT_EQ(list->GetHeight(), 452);
        EXPECT_EQ(list->GetRect().left, 0);
        EXPECT_EQ(list->GetRect().top, 0);
        EXPECT_EQ(list->GetCurrentBank(), bank);
        EXPECT_EQ(list->GetSelectedItem(), 3);
        EXPECT_TRUE(list->IsVisible());
        // Apply, apply-and-close and close right-aligned with gaps of 2 at the area's right edge.
        const int widths[3] = {41, 41, 41};
        int right = c.area.x + c.area.w;
        for (int i = 2; i >= 0; --i) {
            right -= 2;
            const CBrnCtrlButton* b = list->GetListButton(i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->GetRect().right, right) << "button " << i;
            EXPECT_EQ(b->GetRect().top, c.area.y + (c.kind == 4 ? 273 : 288)) << "button " << i;
            EXPECT_EQ(b->IsVisible(), c.listButtons) << "button " << i;
            EXPECT_EQ(b->GetId(), CVPLayerList::kIdListButton);
            right -= widths[i];
        }
        // Closing from the client's side: the list goes at the next tick.
        editor_->requestedListKind = -1;  // as a page closes its list
        Idle();
        EXPECT_EQ(editor_->GetListKind(), -1);
        EXPECT_EQ(client_->Take(), (Log{"closed"}));
    }
}

TEST_F(ListWindows, PatchListReportsBanksEntriesDoubleClicksAndButtons)
{
    CVPLayerListPatch* list = static_cast<CVPLayerListPatch*>(Open(0, 18, 4, 35, 7, {0, 2, 1}));
    ASSERT_NE(list, nullptr);
    client_->Take();
    // The patch list's buttons stand at x 139, 182 and 225, y 341.
    EXPECT_EQ(list->GetListButton(0)->GetRect().left, 139);
    EXPECT_EQ(list->GetListButton(1)->GetRect().left, 182);
    EXPECT_EQ(list->GetListButton(2)->GetRect().left, 225);
    EXPECT_EQ(list->GetListButton(0)->GetRect().top, 341);
    // Bank grid: three rows of six, the current bank lit.
    for (int b = 0; b < 18; ++b) {
        const CBrnCtrlButton* button = list->GetBankButton(b);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetRect().left, 4 + L::kListBankColumns[static_cast<std::size_t>(b % 6)]);
        EXPECT_EQ(button->GetRect().top, 53 + L::kListBankRows[static_cast<std::size_t>(b / 6)]);
        EXPECT_EQ(button->GetValue(), b == 4 ? 1 : 0) << b;
        EXPECT_TRUE(button->IsVisible());
    }

    ClickControl(list->GetBankButton(7));
    EXPECT_EQ(client_->Take(), (Log{"bank 7", "fill 7"}));
    EXPECT_EQ(list->GetBankButton(7)->GetValue(), 1);
    EXPECT_EQ(list->GetBankButton(4)->GetValue(), 0);
    EXPECT_EQ(list->GetSelectedItem(), 7) << "a refill of the same count keeps the selection";

    // Entry 20 is column 1, row 2: a press at (130, 25) in the entries area.
    const int ex = 4 + 4, ey = 53 + 66;
    Send(BrnMouseEvent::LButtonDown, ex + 130, ey + 25);
    EXPECT_EQ(list->GetPressedItem(), 20);
    Send(BrnMouseEvent::LButtonUp, ex + 130, ey + 25);
    EXPECT_EQ(client_->Take(), (Log{"press 7 20", "release 7 20"}));
    EXPECT_EQ(list->GetPressedItem(), -1);
    // The 36th cell is empty: a press there reaches nobody, and is still the list's.
    Click(ex + 130, ey + 17 * 12 + 5);
    EXPECT_TRUE(client_->Take().empty());

    const auto [dx, dy] = CellCentre(list, 12);
    DoubleClick(dx, dy);
    EXPECT_EQ(client_->Take(), (Log{"press 7 12", "release 7 12", "button 1 7 12"}));

    // Apply (usable) reports the bank and the selection; lit and disabled buttons do nothing.
    ClickControl(list->GetListButton(0));
    ClickControl(list->GetListButton(1));
    ClickControl(list->GetListButton(2));
    EXPECT_EQ(client_->Take(), (Log{"button 0 7 7"}));
    list->SetButtonState(2, 0);
    list->SelectItem(-1);
    ClickControl(list->GetListButton(2));
    EXPECT_EQ(client_->Take(), (Log{"button 2 7 -1"}));
}

TEST_F(ListWindows, EntriesTextsSelectionAndCountFollowTheRules)
{
    CVPLayerList* list = Open(0, 18, 0, 35, 30);
    ASSERT_NE(list, nullptr);
    const std::string forty(40, 'x');
    list->SetItemText(3, forty.c_str());
    EXPECT_EQ(std::string(list->GetItemText(3)), std::string(31, 'x'));
    list->SetItemText(35, "beyond");
    EXPECT_STREQ(list->GetItemText(35), "");
    list->SetItemText(-1, "before");
    EXPECT_FALSE(list->SelectItem(35));
    EXPECT_EQ(list->GetSelectedItem(), 30);
    EXPECT_TRUE(list->SelectItem(-1));
    EXPECT_EQ(list->GetSelectedItem(), -1);
    EXPECT_TRUE(list->SelectItem(30));
    list->SetItemCount(20);
    EXPECT_EQ(list->GetSelectedItem(), -1) << "the count dropped below the selection";
    EXPECT_STREQ(list->GetItemText(3), "") << "the kept entries are cleared";
    // The cells the count no longer covers are drawn empty at the next tick.
    Idle(1);
    const std::uint32_t* pixels = nullptr;
    int w = 0, h = 0, stride = 0;
    ASSERT_TRUE(list->GetPixels(&pixels, &w, &h, &stride));
    int notEmpty = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 128; ++x)  // entry 25: second column, row 7
            notEmpty += pixels[static_cast<std::size_t>(119 + 7 * 12 + y) * stride + 8 + 128 + x] != L::kListEntryColour;
    EXPECT_EQ(notEmpty, 0);
    list->SetItemCount(5000);
    EXPECT_EQ(list->GetItemCount(), 1000);
    EXPECT_FALSE(list->SetTopItem(1000));
    // Banks outside the buttons never index past them.
    EXPECT_FALSE(list->SelectBank(18));
    EXPECT_FALSE(list->SelectBank(-1));
    list->SetBankCount(40);
    EXPECT_EQ(list->GetBankCount(), 18);
    list->SetBankCount(-3);
    EXPECT_EQ(list->GetBankCount(), 0);
    EXPECT_EQ(list->GetCurrentBank(), 0);
    list->SetButtonState(3, 1);
    list->SetButtonState(0, 9);
    EXPECT_EQ(list->GetListButton(0)->GetValue(), 2);
}

TEST_F(ListWindows, WriteListsOfferOnlyTheRamBanksAndKeepTheLcdPagesFromPresses)
{
    // Probes under the lists: the whole lower page, the whole upper LCD and the
    // keyboard strip of the back panel each log the presses that reach them.
    guitest::Log reached;
    guitest::TestControl pageProbe(&reached, "page"), upperProbe(&reached, "upper"), backProbe(&reached, "back");
    ASSERT_TRUE(pageProbe.CreateAt(0, 0, L::kLowerLcd.w, L::kLowerLcd.h));
    ASSERT_TRUE(upperProbe.CreateAt(0, 0, L::kUpperLcd.w, L::kUpperLcd.h));
    ASSERT_TRUE(backProbe.CreateAt(L::kKeyboard.x, L::kKeyboard.y, L::kKeyboard.w, L::kKeyboard.h));
    const std::pair<CBrnWindowLayer*, guitest::TestControl*> probes[] = {
        {editor_->GetPage(), &pageProbe}, {editor_->GetUpperLcd(), &upperProbe}, {editor_->GetBackPanel(), &backProbe}};
    for (const auto& [layer, probe] : probes) {
        ASSERT_NE(layer, nullptr);
        // The layers' own controls step aside, so the probe logs whatever
        // press reaches its layer.
        for (CBrnControl* own : std::vector<CBrnControl*>(layer->GetControls()))
            own->Hide(false);
        ASSERT_TRUE(layer->AddControl(probe, false));
        probe->Show(false);
        probe->capture = false;
    }
    // Who took the press (the release that follows is not the list's unless it took the press).
    auto pressReaches = [&](int x, int y) {
        reached.clear();
        Click(x, y);
        for (const std::string& e : reached)
            if (e.find(":LDown") != std::string::npos)
                return e.substr(0, e.find(':'));
        return std::string("list");
    };
    const L::Rect page = L::kLowerLcd, upper = L::kUpperLcd;

    for (int kind : {1, 4}) {
        SCOPED_TRACE(kind);
        CVPLayerList* list = Open(kind, 3, 2, 0, -1);
        ASSERT_NE(list, nullptr);
        client_->Take();
        auto bankButton = [&](int b) -> CBrnCtrlButton* {
            return kind == 1 ? static_cast<CVPLayerListPatch*>(list)->GetBankButton(b)
                             : static_cast<CVPLayerListWaveSeqWrite*>(list)->GetBankButton(b);
        };
        for (int b = 0; b < 18; ++b)
            EXPECT_EQ(bankButton(b)->GetValue(), b == 2 ? 1 : b < 3 ? 0 : 2) << b;
        ClickControl(bankButton(5));
        EXPECT_TRUE(client_->Take().empty()) << "a disabled bank";
        ClickControl(bankButton(0));
        EXPECT_EQ(client_->Take(), (Log{"bank 0", "fill 0"}));
        EXPECT_EQ(bankButton(0)->GetValue(), 1);
        EXPECT_EQ(bankButton(2)->GetValue(), 0);
        EXPECT_EQ(bankButton(5)->GetValue(), 2);

        // A write list is answered on the entries: press, release, double click.
        const auto [x, y] = CellCentre(list, 9);
        DoubleClick(x, y);
        EXPECT_EQ(client_->Take(), (Log{"press 0 9", "release 0 9", "button 1 0 9"}));

        // Presses on the lower page and on the upper LCD are swallowed; its mode
        // buttons and the rest of the panel are not.
        EXPECT_EQ(pressReaches(page.x + 100, page.y + 100), "list");
        EXPECT_EQ(pressReaches(upper.x + 200, upper.y + 10), "list");
        for (const auto& m : L::kModeButtons)
            EXPECT_EQ(pressReaches(upper.x + m.at.x + 5, upper.y + m.at.y + 5), "upper") << m.at.x;
        EXPECT_EQ(pressReaches(300, 400), "back") << "the keyboard";
        EXPECT_TRUE(list->OnRButtonDown(kNoMouse, page.x + 10, page.y + 200, 0)) << "a right press on the page";
        EXPECT_FALSE(list->OnRButtonDown(kNoMouse, 300, 400, 0)) << "a right press on the keyboard";
        EXPECT_TRUE(client_->Take().empty());
        editor_->requestedListKind = -1;  // as a page closes its list
        Idle();
        client_->Take();
    }
    // The patch list leaves every press beside it to the panel: the keyboard
    // plays and the list stays open.
    CVPLayerList* list = Open(0, 18, 0, 0, -1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pressReaches(page.x + 100, page.y + 100), "page");
    EXPECT_EQ(pressReaches(upper.x + 200, upper.y + 10), "upper");
    EXPECT_EQ(pressReaches(300, 400), "back");
    EXPECT_EQ(pressReaches(10, 60), "list") << "inside the list area";
    EXPECT_EQ(editor_->GetListKind(), 0);
    for (const auto& [layer, probe] : probes)
        layer->RemoveControl(probe);
}

// The write lists stay on the LCD windows with every entry a bank holds (the
// last rows over the select page's lettering were the fault), and their bank
// buttons, ghosted or not, show nothing of the page behind: the same pixels
// over the select page and over the edit page, whose BACK button lies under
// ROM6 and one column past it, which the list covers too.
TEST_F(ListWindows, WriteListsStayOnTheLcdWindowsAndCoverThePageUnderTheirButtons)
{
    const L::Rect lcd = {L::kUpperLcd.x, L::kUpperLcd.y, L::kUpperLcd.w, L::kLowerLcd.Bottom() - L::kUpperLcd.y};
    for (const auto& [kind, count] : {std::pair{1, 35}, std::pair{4, 32}}) {
        SCOPED_TRACE(kind);
        CBrnBmp screens[2];
        CVPLayerList* list = nullptr;
        const int pages[2] = {CVPEditorBase::kPageSelectPerf, CVPEditorBase::kPageEditPerf};
        for (int i = 0; i < 2; ++i) {
            editor_->SetRequestedPage(pages[i]);
            Idle(3);
            ASSERT_EQ(editor_->GetPageMode(), pages[i]);
            list = Open(kind, 3, 1, count, count - 1);
            ASSERT_NE(list, nullptr);
            Idle();
            ASSERT_TRUE(Screen(&screens[i]));
        }
        SaveScreenshot(kind == 1 ? "list-patch-write-over-edit.png" : "list-waveseq-write-over-edit.png");
        // Every pixel the list draws lies on the LCD windows.
        const std::uint32_t* pixels = nullptr;
        int w = 0, h = 0, stride = 0;
        ASSERT_TRUE(list->GetPixels(&pixels, &w, &h, &stride));
        int outside = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((pixels[static_cast<std::size_t>(y) * stride + x] >> 24) != 0)
                    ++(lcd.Contains(x, y) ? inside : outside);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 200 * 200);
        // Every entry of the bank has its cell, on the lower LCD's glass.
        const L::ListGeometry& g = L::kLists[static_cast<std::size_t>(kind)];
        EXPECT_GE(L::kListColumns * g.rows, count);
        std::string offGlass;
        for (int e = 0; e < count; ++e) {
            const L::Rect cell = {g.area.x + g.entries.x + e / g.rows * L::kListCell.x,
                                  g.area.y + g.entries.y + e % g.rows * g.cellHeight, L::kListCell.x, g.cellHeight};
            if (!L::kLowerLcd.Contains(cell))
                offGlass += " " + std::to_string(e);
        }
        EXPECT_EQ(offGlass, "") << "entries off the glass";
        // The bank buttons hide what lies behind the list; beside them the
        // translucent list shows the two pages apart.
        int differing = 0;
        for (int y = g.area.y; y < g.area.Bottom(); ++y)
            for (int x = g.area.x; x < g.area.Right(); ++x)
                differing += screens[0].GetPixel(x, y) != screens[1].GetPixel(x, y);
        EXPECT_GT(differing, 1000) << "the pages differ under the list";
        for (int b = 0; b < 18; ++b) {
            const CBrnCtrlButton* button = kind == 1 ? static_cast<CVPLayerListPatch*>(list)->GetBankButton(b)
                                                     : static_cast<CVPLayerListWaveSeqWrite*>(list)->GetBankButton(b);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetValue(), b == 1 ? 1 : b < 3 ? 0 : 2) << b;
            const BrnRect& r = button->GetRect();
            int seen = 0, clear = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    seen += screens[0].GetPixel(x, y) != screens[1].GetPixel(x, y);
                    clear += (pixels[static_cast<std::size_t>(y) * stride + x] >> 24) != 0xFF;
                }
            EXPECT_EQ(seen, 0) << "pixels of the page behind bank button " << b;
            EXPECT_EQ(clear, 0) << "see-through pixels of bank button " << b;
        }
        const L::BitmapEntry& backArt = L::Bitmaps()[L::kButtonBack];
        ASSERT_EQ(L::kEditModeButtons[4].bitmap, L::kButtonBack);
        const L::Rect back = {L::kLowerLcd.x + L::kEditModeButtons[4].at.x, L::kLowerLcd.y + L::kEditModeButtons[4].at.y,
                              backArt.width, L::FrameHeight(backArt)};
        ASSERT_TRUE(g.area.Contains(back));
        int seen = 0, clear = 0;
        for (int y = back.y; y < back.Bottom(); ++y)
            for (int x = back.x; x < back.Right(); ++x) {
                seen += screens[0].GetPixel(x, y) != screens[1].GetPixel(x, y);
                clear += (pixels[static_cast<std::size_t>(y) * stride + x] >> 24) != 0xFF;
            }
        EXPECT_EQ(seen, 0) << "pixels of the BACK button behind the list";
        EXPECT_EQ(clear, 0) << "see-through pixels over the BACK button";
        editor_->requestedListKind = -1;  // as a page closes its list
        Idle();
        client_->Take();
    }
}

TEST_F(ListWindows, WaveSeqListScrollsAColumnAtATime)
{
    CVPLayerListWaveSeq* list = static_cast<CVPLayerListWaveSeq*>(Open(3, 18, 12, 516, -1));
    ASSERT_NE(list, nullptr);
    client_->Take();
    CBrnCtrlScrollBar* bar = list->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRect().left, 6);
    EXPECT_EQ(bar->GetRect().top, 53 + 63 + 210 - 1);
    EXPECT_EQ(bar->GetRect().right - bar->GetRect().left, 260);
    EXPECT_EQ(bar->GetRect().bottom - bar->GetRect().top, 12);
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 29) << "ceil(516 / 17) - 2";
    for (int b = 0; b < 18; ++b)
        EXPECT_EQ(list->GetBankButton(b)->GetValue(), b == 12 ? 1 : 0);

    list->SelectItem(100);
    EXPECT_EQ(list->GetTopItem(), 85);
    Idle(1);
    EXPECT_EQ(bar->GetValue(), 5);
    // The second arrow moves one column on.
    Click(6 + 260 - 6, bar->GetRect().top + 6);
    EXPECT_EQ(list->GetTopItem(), 102);
    Idle(1);
    EXPECT_EQ(bar->GetValue(), 6);
    // The track after the thumb moves two columns.
    Click(6 + 250 - 20, bar->GetRect().top + 6);
    EXPECT_EQ(list->GetTopItem(), 136);
    // An entry shown in the second visible column reports its own number.
    const auto [x, y] = CellCentre(list, 136 + 17 + 3);
    Click(x, y);
    EXPECT_EQ(client_->Take(), (Log{"press 12 156", "release 12 156"}));
    // Selecting inside the view keeps it; -1 scrolls back to the start.
    list->SelectItem(140);
    EXPECT_EQ(list->GetTopItem(), 136);
    list->SelectItem(-1);
    EXPECT_EQ(list->GetTopItem(), 0);
    // Every bank button reaches the client.
    ClickControl(list->GetBankButton(17));
    EXPECT_EQ(client_->Take(), (Log{"bank 17", "fill 17"}));
}

TEST_F(ListWindows, WaveListShowsTheWaveBanksAndTheInsertReplaceChoice)
{
    ASSERT_EQ(editor_->GetWaveReplaceMode(), 1);
    CVPLayerListWave* list = static_cast<CVPLayerListWave*>(Open(2, 17, 10, 484, 20));
    ASSERT_NE(list, nullptr);
    client_->Take();
    EXPECT_EQ(list->GetScrollBar()->GetRect().top, 53 + 50 + 222 - 1);
    EXPECT_EQ(list->GetScrollBar()->GetMax(), 25) << "ceil(484 / 18) - 2";
    for (int b = 0; b < 18; ++b) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(list->GetBankButton(b)->IsVisible());
        const CBrnCtrlButton* w = list->GetWaveBankButton(b);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetId(), CVPLayerList::kIdWaveBankButton);
        EXPECT_EQ(w->IsVisible(), b >= 10 && b <= 16);
        EXPECT_EQ(w->GetValue(), b == 10 ? 1 : 0);
    }
    EXPECT_EQ(list->GetWaveBankButton(10)->GetRect().left, 8);
    EXPECT_EQ(list->GetWaveBankButton(10)->GetRect().top, 53 + 21);
    EXPECT_EQ(list->GetWaveBankButton(13)->GetRect().left, 4 + 89);
    EXPECT_EQ(list->GetWaveBankButton(13)->GetRect().top, 53 + 34);
    // Replace lit, as the editor keeps it.
    EXPECT_EQ(list->GetOptionLed(0)->GetValue(), 0);
    EXPECT_EQ(list->GetOptionLed(1)->GetValue(), 1);
    EXPECT_EQ(list->GetOptionLed(0)->GetRect().left, 7);
    EXPECT_EQ(list->GetOptionLed(1)->GetRect().left, 58);
    EXPECT_EQ(list->GetOptionLed(0)->GetRect().top, 343);

    ClickControl(list->GetWaveBankButton(14));
    EXPECT_EQ(client_->Take(), (Log{"bank 14", "fill 14"}));
    EXPECT_EQ(list->GetWaveBankButton(14)->GetValue(), 1);
    EXPECT_EQ(list->GetWaveBankButton(10)->GetValue(), 0);

    ClickControl(list->GetOptionLed(0));
    EXPECT_EQ(editor_->GetWaveReplaceMode(), 0);
    EXPECT_EQ(list->GetOptionLed(0)->GetValue(), 1);
    EXPECT_EQ(list->GetOptionLed(1)->GetValue(), 0);
    ClickControl(list->GetOptionLed(1));
    EXPECT_EQ(editor_->GetWaveReplaceMode(), 1);
    ClickControl(list->GetOptionLed(0));
    EXPECT_TRUE(client_->Take().empty());

    // Closing the list in Insert mode gives Replace back.
    editor_->requestedListKind = -1;  // as a page closes its list
    Idle();
    EXPECT_EQ(client_->Take(), (Log{"closed"}));
    EXPECT_EQ(editor_->GetWaveReplaceMode(), 1);
    // A list opened in Insert mode shows it.
    editor_->SetWaveReplaceMode(0);
    list = static_cast<CVPLayerListWave*>(Open(2, 17, 10, 484, -1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetOptionLed(0)->GetValue(), 1);
    EXPECT_EQ(list->GetOption(), 0);
}

TEST_F(ListWindows, SwitchingPagesOrKindsClosesTheList)
{
    ASSERT_NE(Open(3, 18, 0, 516, -1), nullptr);
    EXPECT_EQ(client_->Take(), (Log{"opened", "fill 0"}));
    // Another kind replaces it at the next tick.
    ASSERT_NE(Open(0, 18, 5, 35, -1), nullptr);
    EXPECT_EQ(client_->Take(), (Log{"closed", "opened", "fill 5"}));
    // A page switch closes it; the list does not come back by itself.
    editor_->SetRequestedPage(3);
    Idle(3);
    EXPECT_EQ(client_->Take(), (Log{"closed"}));
    EXPECT_EQ(editor_->GetListKind(), -1);
}

TEST_F(ListWindows, APressEndsForTheClientWhenTheMouseIsLostOrTheListCloses)
{
    CVPLayerList* list = Open(2, 17, 10, 484, -1);
    ASSERT_NE(list, nullptr);
    client_->Take();
    auto [x, y] = CellCentre(list, 5);
    Send(BrnMouseEvent::LButtonDown, x, y);
    platform::CaptureRelease();
    EXPECT_EQ(client_->Take(), (Log{"press 10 5", "release 10 5"}));
    Send(BrnMouseEvent::LButtonUp, x, y);
    EXPECT_TRUE(client_->Take().empty()) << "the press ended once";

    Send(BrnMouseEvent::LButtonDown, x, y);
    editor_->requestedListKind = -1;  // as a page closes its list
    Idle();
    EXPECT_EQ(client_->Take(), (Log{"press 10 5", "release 10 5", "closed"}));
    Send(BrnMouseEvent::LButtonUp, x, y);
    EXPECT_TRUE(client_->Take().empty());
}

// Exact pixels: the parts of the list from their formulas, and the list
// areas of three representative states against golden images.
TEST_F(ListWindows, ListAreasDrawExactly)
{
    CVPLayerList* list = Open(0, 18, 3, 35, 4);
    ASSERT_NE(list, nullptr);
    const std::uint32_t* pixels = nullptr;
    int w = 0, h = 0, stride = 0;
    ASSERT_TRUE(list->GetPixels(&pixels, &w, &h, &stride));
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * stride + x]; };
    // Fills and lines go over the clear layer and the opaque frame over the fill:
    // source-over leaves each colour as it is.
    const std::uint32_t fill = L::kListFillColour;
    EXPECT_EQ(at(4, 53), fill);
    EXPECT_EQ(at(4 + 263, 53 + 304), fill);
    EXPECT_EQ(at(3, 53), 0u) << "outside the area the layer is clear";
    EXPECT_EQ(at(4, 53 + 305), 0u);
    EXPECT_EQ(at(500, 200), 0u);
    const std::uint32_t frame = 0xFF3345A3u;
    EXPECT_EQ(at(4 + 2, 53 + 63 + 100), frame);
    EXPECT_EQ(at(4 + 2 + 259, 53 + 63 + 100), frame);
    EXPECT_EQ(at(4 + 100, 53 + 63), frame);
    EXPECT_EQ(at(4 + 100, 53 + 63 + 221), frame);
    EXPECT_EQ(at(4 + 1, 53 + 63 + 100), fill);
    EXPECT_EQ(at(4 + 3, 53 + 63 + 100), fill);
    // Cells: erased, then the entry colour; the selected one in the line colour.
    EXPECT_EQ(at(8, 119), 0xC0000030u);
    EXPECT_EQ(at(8, 119 + 4 * 12), 0xFF3345A3u);
    EXPECT_EQ(at(8 + 127, 119 + 4 * 12 + 11), 0xFF3345A3u);
    EXPECT_EQ(at(8 + 128, 119 + 4 * 12), 0xC0000030u) << "the cell beside it in the second column";
    // Title glyphs in the LcdChar5 ink, cells from (10, 60) on.
    const std::uint32_t titleInk = L::kLcdInk[5];
    int inked = 0;
    for (int y = 60; y < 69; ++y)
        for (int x = 10; x < 10 + 10 * 6; ++x)
            inked += at(x, y) == titleInk;
    EXPECT_GT(inked, 60) << "PATCH LIST in the title font";

    std::string message;
    CBrnBmp area1, area2, area3;
    list->SelectItem(20);
    Idle(1);
    EXPECT_TRUE(pixeltest::MatchesGolden(ListArea(list, &area1), "list-patch", &message)) << message;
    list = Open(2, 17, 10, 484, 200);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(pixeltest::MatchesGolden(ListArea(list, &area2), "list-wave", &message)) << message;
    list = Open(4, 3, 1, 32, 9);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(pixeltest::MatchesGolden(ListArea(list, &area3), "list-waveseq-write", &message)) << message;
}

// Screenshots of each kind over the panel for a person to look at.
TEST_F(ListWindows, ScreenshotsOfEveryKind)
{
    const struct {
        int kind, bankCount, bank, count, selected;
        const char* file;
    } shots[] = {
        {0, 18, 3, 35, 4, "list-patch.png"},
        {1, 3, 0, 35, 12, "list-patch-write.png"},
        {2, 17, 10, 484, 40, "list-wave.png"},
        {3, 18, 5, 516, 33, "list-waveseq.png"},
        {4, 3, 1, 32, 9, "list-waveseq-write.png"},
    };
    for (const auto& s : shots) {
        ASSERT_NE(Open(s.kind, s.bankCount, s.bank, s.count, s.selected), nullptr);
        Idle();
        SaveScreenshot(s.file);
    }
}
