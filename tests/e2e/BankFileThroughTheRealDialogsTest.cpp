// A bank file saved and loaded again through the editor of the Windows DLL
// (under Wine) with the system's own popup menus and file dialogs: the File
// row's Save and Load menus, answered by a helper thread through the menu and
// dialog windows while this thread, the host's, is inside them. What the
// dialogs show, the file's bytes and the state chunk are checked; the content
// filter leaves only the files a bank load can read in the open dialog's list,
// and a file that is no bank is refused with the system's message box.
#include "CPluginHarness.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "editor/core/CVPPanelLayout.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using L = CVPPanelLayout;

constexpr std::uint32_t kWaitMs = 60000;  // Wine may be slow to open a dialog on a busy machine

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutBE32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The bank file of a state chunk: the 160-byte header of the format (big-endian
// numbers; byte size 0, format version 1, plug-in version 1, 50 programs,
// reserved zeros, the chunk's size) and the chunk.
Bytes BankFileOf(const Bytes& chunk)
{
    Bytes file(160 + chunk.size(), 0);
    std::memcpy(file.data(), "CcnK", 4);
    std::memcpy(file.data() + 8, "FBCh", 4);
    PutBE32(file, 12, 1);
    std::memcpy(file.data() + 16, "RXTD", 4);
    PutBE32(file, 20, 1);
    PutBE32(file, 24, 50);
    PutBE32(file, 156, static_cast<std::uint32_t>(chunk.size()));
    std::copy(chunk.begin(), chunk.end(), file.begin() + 160);
    return file;
}

Bytes ChunkOf(CPluginHarness& host)
{
    void* data = nullptr;
    const auto size = host.Dispatch(vst::effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    return Bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// A folder on the Wine drive that maps the Linux root (the system's temporary
// folder elsewhere), removed afterwards.
struct Folder {
    fs::path path;
    Folder()
    {
        const fs::path base = fs::is_directory("Z:\\tmp") ? fs::path("Z:\\tmp") : fs::temp_directory_path();
        path = base / ("calderaphon-bank-dialogs-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount()));
        fs::create_directories(path / "sub");
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string Native(const char* name) const { return (path / name).make_preferred().string(); }
};

// A message box or other dialog of this process, if one is visible.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM param)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof(cls));
    if (process == GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

HWND OwnDialog()
{
    HWND found = nullptr;
    EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Mode buttons of the upper LCD, in the panel layout's order.
constexpr int kFile = 4, kLoad = 6, kSave = 7;

void Click(void* window, int button)
{
    const int x = L::kUpperLcd.x + L::kModeButtons[static_cast<std::size_t>(button)].at.x + 20;
    const int y = L::kUpperLcd.y + L::kModeButtons[static_cast<std::size_t>(button)].at.y + 5;
    platform::SendMouseMessage(window, platform::MouseMessage::LButtonDown, x, y, 0);
    platform::SendMouseMessage(window, platform::MouseMessage::LButtonUp, x, y, 0);
}

// One File-row menu choice carried out through the real pieces: the helper
// answers the menu (its first item unless told) and then the file dialog; after that it
// stays until this thread is back, closing and noting any message box the
// plug-in shows (a failure would otherwise wait for a user for ever).
struct MenuAndDialog {
    int menuItem = 1;  // 1-based position of the menu item chosen
    int menuRect[4] = {};
    bool menuAnswered = false;
    bool dialogAnswered = false;
    platform::FileDialogView view;
    std::string messages;  // every message box shown, caption and text

    void Run(void* editorWindow, int button, const std::string& answer)
    {
        std::atomic<bool> back{false};
        std::thread helper([&] {
            menuAnswered = platform::AnswerOpenPopupMenu(menuItem, kWaitMs, menuRect);
            if (menuAnswered)
                dialogAnswered = platform::AnswerOpenFileDialog(answer, kWaitMs, &view);
            // The answered dialog goes first; whatever comes up after it is
            // the plug-in's (or a dialog that could not be answered).
            HWND closing = dialogAnswered ? OwnDialog() : nullptr;
            while (!back.load() && closing != nullptr && IsWindow(closing) && IsWindowVisible(closing))
                Sleep(10);
            while (!back.load()) {
                if (HWND box = OwnDialog()) {
                    char caption[256] = {}, text[1024] = {};
                    GetWindowTextA(box, caption, sizeof caption);
                    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                    messages += std::string(caption) + ": " + text + "\n";
                    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    while (!back.load() && IsWindow(box) && IsWindowVisible(box))
                        Sleep(10);
                }
                Sleep(10);
            }
        });
        Click(editorWindow, button);
        back.store(true);
        helper.join();
    }
};

}  // namespace

TEST(BankFileThroughTheRealDialogs, SavedAndLoadedAgainByteForByte)
{
    CPluginHarness host(testpaths::kPlugin);
    ASSERT_TRUE(host.Loaded());
    ASSERT_NE(host.Create(), nullptr);
    host.Dispatch(vst::effOpen);
    const std::string product = host.Text(vst::effGetProductString);
    ASSERT_FALSE(product.empty());
    Folder folder;
    // Files the bank load cannot read, beside the one it can: listed only when
    // the content filter is not at work.
    std::ofstream(folder.path / "notabank.fxb", std::ios::binary) << "CcnK not a bank at all";
    // The host's current folder is the one with the files; the dialogs must not move it.
    struct CurrentFolder {
        fs::path before = fs::current_path();
        explicit CurrentFolder(const fs::path& now) { fs::current_path(now); }
        ~CurrentFolder() { fs::current_path(before); }
    } current(folder.path);

    void* window = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, window), 1);
    void* editor = platform::FirstChildWindow(window);
    ASSERT_NE(editor, nullptr);

    // A state of its own: another program, renamed.
    host.Dispatch(vst::effSetProgram, 0, 7);
    char name[] = "Round Trip";
    host.Dispatch(vst::effSetProgramName, 0, 0, name);
    const Bytes saved = ChunkOf(host);
    ASSERT_EQ(saved.size(), 475984u);
    const std::string savedName = host.Text(vst::effGetProgramName);
    ASSERT_EQ(savedName.rfind("Round Trip", 0), 0u) << savedName;

    // Save All RAMs through the real menu and save dialog.
    const std::string bankPath = folder.Native("saved.fxb");
    Click(editor, kFile);
    MenuAndDialog save;
    save.Run(editor, kSave, bankPath);
    ASSERT_TRUE(save.menuAnswered) << "the Save menu appeared";
    ASSERT_TRUE(save.dialogAnswered) << "the save dialog appeared";
    EXPECT_EQ(save.messages, "");
    // The menu opens at the Save button's top-left corner.
    const L::Point saveAt = L::kModeButtons[static_cast<std::size_t>(kSave)].at;
    int sx = L::kUpperLcd.x + saveAt.x, sy = L::kUpperLcd.y + saveAt.y;
    ASSERT_TRUE(platform::WindowClientToScreen(editor, &sx, &sy));
    EXPECT_EQ(save.menuRect[0], sx);
    EXPECT_EQ(save.menuRect[1], sy);
    EXPECT_EQ(save.view.title, "Save a " + product + " all banks");
    EXPECT_EQ(save.view.fileTypes, (std::vector<std::string>{product + " All Banks (*.fxb)"}));
    EXPECT_EQ(save.view.fileName, "Untitled Bank") << "no bank file loaded or saved yet";
    EXPECT_TRUE(ReadAll(bankPath) == BankFileOf(saved)) << "the file holds the state at the time of saving";
    EXPECT_TRUE(ChunkOf(host) == saved) << "saving changes nothing";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notabank.fxb", "saved.fxb", "sub"})) << "nothing else left behind";

    // Another state: another program, renamed too.
    host.Dispatch(vst::effSetProgram, 0, 12);
    char other[] = "Changed";
    host.Dispatch(vst::effSetProgramName, 0, 0, other);
    ASSERT_NE(ChunkOf(host), saved);

    // Load All RAMs through the real menu and open dialog.
    Click(editor, kFile);
    MenuAndDialog load;
    load.Run(editor, kLoad, bankPath);
    ASSERT_TRUE(load.menuAnswered) << "the Load menu appeared";
    ASSERT_TRUE(load.dialogAnswered) << "the open dialog appeared";
    EXPECT_EQ(load.messages, "");
    EXPECT_EQ(load.view.title, "Load a " + product + " bank file");
    EXPECT_EQ(load.view.fileTypes, (std::vector<std::string>{product + " All Banks (*.fxb)"}));
    // The dialog shows the folder the file was saved in: the bank file and the
    // folder stay, the file that is no bank is gone from the list.
    auto listed = [&](const char* stem) {
        return std::any_of(load.view.listed.begin(), load.view.listed.end(),
                           [&](const std::string& entry) { return entry.rfind(stem, 0) == 0; });
    };
    std::string shown;
    for (const std::string& entry : load.view.listed)
        shown += entry + "; ";
    EXPECT_TRUE(listed("saved")) << shown;
    EXPECT_TRUE(listed("sub")) << shown;
    EXPECT_FALSE(listed("notabank")) << shown;
    EXPECT_TRUE(ChunkOf(host) == saved) << "the state chunk is the saved one again";
    EXPECT_EQ(host.Dispatch(vst::effGetProgram), 7);
    EXPECT_EQ(host.Text(vst::effGetProgramName), savedName);
    EXPECT_TRUE(ReadAll(bankPath) == BankFileOf(saved)) << "loading leaves the file alone";

    // A name typed past the filter that is no bank: the real message box says
    // so, and the state stays.
    Click(editor, kFile);
    MenuAndDialog refused;
    refused.Run(editor, kLoad, folder.Native("notabank.fxb"));
    ASSERT_TRUE(refused.dialogAnswered);
    EXPECT_EQ(refused.messages, product + ": Failed to load a bank file.\n");
    EXPECT_TRUE(ChunkOf(host) == saved) << "the refused file changed the state";

    // The next bank save proposes the file just loaded.
    Click(editor, kFile);
    MenuAndDialog again;
    again.Run(editor, kSave, "");
    ASSERT_TRUE(again.dialogAnswered);
    EXPECT_NE(again.view.fileName.find("saved.fxb"), std::string::npos) << again.view.fileName;
    EXPECT_EQ(fs::current_path(), folder.path) << "the dialogs left the host's current folder alone";

    host.Dispatch(vst::effEditClose);
    host.Close();
    platform::HostWindowDestroy(window);
}

// "probe_all" typed into "Save All RAMs..." writes probe_all.fxb, and a name
// typed into "Save RAM 2..." gets .vpram: the extension of the selected filter.
TEST(BankFileThroughTheRealDialogs, ANameTypedWithoutAnExtensionGetsTheFiltersOne)
{
    CPluginHarness host(testpaths::kPlugin);
    ASSERT_TRUE(host.Loaded());
    ASSERT_NE(host.Create(), nullptr);
    host.Dispatch(vst::effOpen);
    Folder folder;
    void* window = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, window), 1);
    void* editor = platform::FirstChildWindow(window);
    ASSERT_NE(editor, nullptr);

    const struct {
        int menuItem;
        const char* typed;
        const char* saved;
    } cases[] = {{1, "probe_all", "probe_all.fxb"}, {3, "probe_ram", "probe_ram.vpram"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Click(editor, kFile);
        MenuAndDialog save;
        save.menuItem = c.menuItem;
        save.Run(editor, kSave, folder.Native(c.typed));
        ASSERT_TRUE(save.menuAnswered);
        ASSERT_TRUE(save.dialogAnswered);
        EXPECT_EQ(save.messages, "");
        EXPECT_TRUE(fs::is_regular_file(folder.path / c.saved));
        EXPECT_FALSE(fs::exists(folder.path / c.typed));
    }
    host.Dispatch(vst::effEditClose);
    host.Close();
    platform::HostWindowDestroy(window);
}
#endif
