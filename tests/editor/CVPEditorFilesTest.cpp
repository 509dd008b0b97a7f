// The editor's file dialogs in the real editor on the headless platform, driven
// through the upper LCD's file row with scripted menu, dialog and message-box
// answers: what each dialog asks, bank, RAM-bank and default-bank files
// round-tripping through the state chunk, failures told with nothing changed,
// and the content filter over a folder of valid, corrupt and hostile files.
#include "FrontPanelRig.h"

#include "SysexTestMessage.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPEditorFiles.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"
#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using namespace frontpanel;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using platform::FileDialogAnswer;
using platform::FileDialogOutcome;

namespace {

void SetEnv(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
#endif
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ChunkOf(CVPCore* core)
{
    void* data = nullptr;
    const int size = core->getBankChunk(&data);
    return Bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// A bank file's chunk: what follows its 160-byte header.
Bytes ChunkOfFile(const fs::path& path)
{
    const Bytes bytes = ReadAll(path);
    return bytes.size() > 160 ? Bytes(bytes.begin() + 160, bytes.end()) : Bytes();
}

FileDialogAnswer Choose(const fs::path& path, int filterIndex = 0)
{
    FileDialogAnswer a;
    a.outcome = FileDialogOutcome::Chosen;
    a.path = path.string();
    a.filterIndex = filterIndex;
    return a;
}

FileDialogAnswer Cancel() { return FileDialogAnswer{}; }

#ifndef _WIN32
// A disk that fills up: while it lives, no file of this process may grow past
// the given size, so a write runs out of room part-way (EFBIG; the signal
// that would otherwise end the process is ignored). Needs no privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered{};
        set_ = getrlimit(RLIMIT_FSIZE, &old_) == 0 && bytes <= old_.rlim_max;
        lowered.rlim_cur = bytes;
        lowered.rlim_max = old_.rlim_max;
        set_ = set_ && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (set_)
            setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit old_{};
    bool set_ = false;
    void (*previous_)(int) = SIG_DFL;
};
#endif

// A private folder that is also the per-user application data, so the default
// bank is read and written there only.
class EditorFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const unsigned tag = std::random_device{}() ^
                             static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        root = fs::temp_directory_path() / ("calderaphon-editor-files-" + std::to_string(tag));
        fs::create_directories(root / "user");
        fs::create_directories(root / "common");
        SetEnv("CALDERAPHON_APPDATA", (root / "user").string());
        SetEnv("CALDERAPHON_COMMON_APPDATA", (root / "common").string());
        rom.InstallGenerated();  // no missing-data message among the ones told here
        platform::TakeFileDialogRecords();
        platform::TakeMessageBoxRecords();
        platform::TakePopupMenuRecords();
    }
    void TearDown() override
    {
        platform::ScriptFileDialogAnswers({});
        SetEnv("CALDERAPHON_APPDATA", "");
        SetEnv("CALDERAPHON_COMMON_APPDATA", "");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // File, then the menu of button (Load or Save) with the menu item id, or Import.
    static void FileRow(Panel& panel, int button, int menuId, const std::vector<FileDialogAnswer>& dialogs)
    {
        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kFile));
        ASSERT_TRUE(panel.editor->GetFileMode());
        if (button != CVPLayerUpperLcd::kImport)
            platform::ScriptPopupMenuAnswers({menuId});
        platform::ScriptFileDialogAnswers(dialogs);
        panel.Click(ModeButtonPoint(button));
    }

    fs::path root;
    WaveRomTestFolder rom;
};

using Records = std::vector<platform::FileDialogRecord>;
using Filters = std::vector<std::pair<std::string, std::string>>;

TEST_F(EditorFiles, EachDialogAsksWithItsTitleFiltersAndProposedName)
{
    Panel panel;
    ASSERT_TRUE(panel.opened);
    using U = CVPLayerUpperLcd;
    const std::string name = "CALDERAPHON";
    const std::string allBanks = name + " All Banks (*.fxb)", single = name + " Single Bank (*.vpram)";
    const int untitled = CVPEditorFiles::GetUntitledCounter();

    struct Case {
        int button, menuId;
        bool save;
        std::string title;
        Filters filters;
        std::string initialName;
    };
    const Case cases[] = {
        {U::kLoad, 1, false, "Load a " + name + " bank file", {{allBanks, "*.*"}}, ""},
        {U::kLoad, 3, false, "Load a " + name + " file to RAM 2", {{single, "*.*"}}, ""},
        {U::kSave, 1, true, "Save a " + name + " all banks", {{allBanks, "*.fxb"}}, "Untitled Bank"},
        {U::kSave, 4, true, "Save a " + name + " single bank file from RAM 3", {{single, "*.vpram"}},
         "Untitled RAM " + std::to_string(untitled)},
        {U::kImport, 0, false, "Import a " + name + " SysEx(*.syx) file.",
         {{"Mixed Data", "*.*"}, {"All Data", "*.*"}, {"All Performances", "*.*"}, {"Single Performance", "*.*"},
          {"All Patches", "*.*"}, {"Single Patch", "*.*"}, {"Wave Sequences", "*.*"}, {"Micro Tune Scale", "*.*"}},
         ""},
    };
    const Bytes chunk = ChunkOf(panel.core);
    for (const Case& c : cases) {
        FileRow(panel, c.button, c.menuId, {Cancel()});
        const Records records = platform::TakeFileDialogRecords();
        ASSERT_EQ(records.size(), 1u) << c.title;
        EXPECT_EQ(records[0].save, c.save) << c.title;
        EXPECT_EQ(records[0].title, c.title);
        EXPECT_EQ(records[0].filters, c.filters) << c.title;
        EXPECT_EQ(records[0].initialName, c.initialName) << c.title;
        EXPECT_EQ(records[0].ownerWindow, panel.editor->GetHandle()) << c.title;
        // A cancelled dialog changes nothing but the row, which goes back to normal.
        EXPECT_FALSE(panel.editor->GetFileMode()) << c.title;
        EXPECT_TRUE(panel.Upper()->GetModeButton(U::kFile)->IsVisible()) << c.title;
    }
    EXPECT_EQ(ChunkOf(panel.core), chunk);
    EXPECT_EQ(CVPEditorFiles::GetUntitledCounter(), untitled);
    EXPECT_TRUE(platform::TakeMessageBoxRecords().empty());

    // A dismissed Load menu keeps the file row and opens no dialog.
    FileRow(panel, U::kLoad, 0, {});
    EXPECT_TRUE(panel.editor->GetFileMode());
    EXPECT_TRUE(platform::TakeFileDialogRecords().empty());
    panel.Click(ModeButtonPoint(U::kCancel));
    EXPECT_FALSE(panel.editor->GetFileMode());

    // The program dialogs, which no button opens.
    platform::ScriptFileDialogAnswers({Cancel(), Cancel()});
    panel.editor->OpenProgramFileDialog();
    panel.editor->SaveProgramFileDialog();
    const Records programs = platform::TakeFileDialogRecords();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].title, "Load a " + name + " program file.");
    EXPECT_EQ(programs[0].filters, (Filters{{"VST Program Files (*.fxp)", "*.fxp"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(programs[1].title, "Save a " + name + " program file.");
    EXPECT_TRUE(programs[1].filters.empty());
    char program[16] = {};
    panel.core->getProgramName(program, 16);
    EXPECT_EQ(programs[1].initialName, name + "_" + program);
}

TEST_F(EditorFiles, BankAndRamBankFilesRoundTripByteForByte)
{
    using U = CVPLayerUpperLcd;
    const fs::path bank = root / "state.fxb", ram = root / "ram.vpram", ramAgain = root / "again.vpram";
    Bytes savedChunk, savedRam1(181 * 50);
    int untitled = 0;
    {
        Panel a;
        a.core->setVoiceNum(128);
        a.core->setSubOutputs(1);
        a.core->setProgram(7);
        a.core->setProgramName("Round Trip");
        savedChunk = ChunkOf(a.core);
        FileRow(a, U::kSave, 1, {Choose(bank)});
        EXPECT_EQ(ChunkOfFile(bank), savedChunk);
        // The next bank save proposes the file just written.
        FileRow(a, U::kSave, 1, {Cancel()});
        untitled = CVPEditorFiles::GetUntitledCounter();
        FileRow(a, U::kSave, 2, {Choose(ram)});
        EXPECT_EQ(CVPEditorFiles::GetUntitledCounter(), untitled + 1);
        const Records records = platform::TakeFileDialogRecords();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[1].initialName, bank.string());
        EXPECT_EQ(records[2].initialName, "Untitled RAM " + std::to_string(untitled));
        std::memcpy(savedRam1.data(), a.core->GetInstrument()->Banks().GetPerformance(0, 0), savedRam1.size());
        EXPECT_TRUE(platform::TakeMessageBoxRecords().empty()) << "a successful save is not told";
    }
    {
        // A fresh instance loads the bank file and has the same state chunk;
        // the RAM-bank file goes into RAM 3 and comes back out unchanged.
        Panel b;
        ASSERT_NE(ChunkOf(b.core), savedChunk);
        FileRow(b, U::kLoad, 1, {Choose(bank)});
        EXPECT_EQ(ChunkOf(b.core), savedChunk);
        EXPECT_EQ(b.core->getVoiceNum(), 128);
        FileRow(b, U::kLoad, 4, {Choose(ram)});
        EXPECT_EQ(std::memcmp(b.core->GetInstrument()->Banks().GetPerformance(2, 0), savedRam1.data(), savedRam1.size()), 0);
        // Any editor of the process proposes the raised number.
        FileRow(b, U::kSave, 4, {Choose(ramAgain)});
        const Records records = platform::TakeFileDialogRecords();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[2].initialName, "Untitled RAM " + std::to_string(untitled + 1));
        // The same image; only the closing word names the bank it came from.
        Bytes expected = ReadAll(ram);
        ASSERT_EQ(expected.size(), 155820u);
        expected[expected.size() - 4] = 2;
        EXPECT_EQ(ReadAll(ramAgain), expected);
        EXPECT_TRUE(platform::TakeMessageBoxRecords().empty());
    }
}

// A name typed without an extension is saved with the save kind's extension,
// as the real dialog gives it from the selected filter; a typed extension stays.
TEST_F(EditorFiles, ANameTypedWithoutAnExtensionIsSavedWithTheKindsExtension)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    struct Case {
        const char* what;
        int menuId;  // 0: the program dialog, which no button opens
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"all banks", 1, "probe_all", "probe_all.fxb"},
        {"RAM bank", 2, "probe_ram", "probe_ram.vpram"},
        {"program", 0, "probe_program", "probe_program.fxp"},
        {"typed extension", 1, "probe.bank", "probe.bank"},
        {"dot in the folder only", 2, "v1.0/probe", "v1.0/probe.vpram"},
    };
    fs::create_directories(root / "v1.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TakeFileDialogRecords();
        if (c.menuId == 0) {
            platform::ScriptFileDialogAnswers({Choose(root / c.typed)});
            panel.editor->SaveProgramFileDialog();
        } else {
            FileRow(panel, U::kSave, c.menuId, {Choose(root / c.typed)});
        }
        const Records records = platform::TakeFileDialogRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].defaultExtension, c.menuId == 0 ? "fxp" : "*.*");
        EXPECT_TRUE(fs::is_regular_file(root / c.saved));
        if (std::string(c.typed) != c.saved) {
            EXPECT_FALSE(fs::exists(root / c.typed));
        }
    }
    char last[512] = {};
    panel.core->getDefaultFileName(last, sizeof last, false);
    EXPECT_EQ(std::string(last), (root / "probe.bank").string()) << "the name as saved is remembered";
}

TEST_F(EditorFiles, MakeCurrentAllRamsDefaultAsksFirstAndWritesTheDefaultBank)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    panel.core->setProgram(3);
    panel.core->setProgramName("Default Me");
    char path[1024] = {};
    panel.core->getDefaultBankPath(path, sizeof path, 1);
    const fs::path defaultBank = path;
    ASSERT_FALSE(fs::exists(defaultBank));

    platform::ScriptMessageBoxAnswers({2});  // No
    FileRow(panel, U::kSave, 6, {});
    EXPECT_FALSE(fs::exists(defaultBank));
    EXPECT_TRUE(panel.editor->GetFileMode()) << "the row stays";
    auto boxes = platform::TakeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Are you sure to overwrite the default bank?");
    EXPECT_EQ(boxes[0].caption, "CALDERAPHON");
    EXPECT_EQ(boxes[0].buttons, 2);
    EXPECT_EQ(boxes[0].icon, 2);

    platform::ScriptMessageBoxAnswers({1});  // Yes
    platform::ScriptPopupMenuAnswers({6});
    panel.Click(ModeButtonPoint(U::kSave));
    EXPECT_EQ(platform::TakeMessageBoxRecords().size(), 1u);
    EXPECT_TRUE(panel.editor->GetFileMode());
    const Bytes chunk = ChunkOf(panel.core);
    EXPECT_EQ(ChunkOfFile(defaultBank), chunk);
    // A new instance starts from it.
    {
        CVPCore fresh;
        EXPECT_EQ(ChunkOf(&fresh), chunk);
    }

    // A default bank that cannot be written is told.
    // (Its folder would have to be made below a plain file.)
    WriteAll(root / "plain", {'x'});
    SetEnv("CALDERAPHON_APPDATA", (root / "plain").string());
    platform::ScriptMessageBoxAnswers({1, 1});
    platform::ScriptPopupMenuAnswers({6});
    panel.Click(ModeButtonPoint(U::kSave));
    boxes = platform::TakeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Failed to save the default bank.");
    EXPECT_EQ(ChunkOfFile(defaultBank), chunk);
}

TEST_F(EditorFiles, FailuresAreToldAndChangeNothing)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    panel.core->setProgram(5);
    panel.core->setProgramName("Keep Me");
    const Bytes chunk = ChunkOf(panel.core);
    const Bytes old = {'o', 'l', 'd'};
    fs::create_directories(root / "taken.fxb" / "inside");

    // Saves that cannot be written: a folder that does not exist, a folder no
    // one may create files in, and a target that is a folder.
    const int untitled = CVPEditorFiles::GetUntitledCounter();
    struct Save {
        int menuId;
        fs::path path;
        const char* message;
    };
    WriteAll(root / "plain", old);
    const Save saves[] = {
        {1, root / "missing" / "a.fxb", "Failed to save a bank file."},
        {2, root / "missing" / "a.vpram", "Failed to save a bank file."},
        {1, root / "plain" / "a.fxb", "Failed to save a bank file."},
        {1, root / "taken.fxb", "Failed to save a bank file."},
#ifndef _WIN32
        // A folder where even the superuser creates no file.
        {1, "/proc/calderaphon-a.fxb", "Failed to save a bank file."},
        {3, "/proc/calderaphon-a.vpram", "Failed to save a bank file."},
#endif
    };
    for (const Save& s : saves) {
        platform::ScriptMessageBoxAnswers({1});
        FileRow(panel, U::kSave, s.menuId, {Choose(s.path)});
        const auto boxes = platform::TakeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u) << s.path;
        EXPECT_EQ(boxes[0].text, s.message);
        EXPECT_EQ(boxes[0].caption, "CALDERAPHON");
        EXPECT_FALSE(fs::exists(fs::path(s.path.string() + ".part"))) << s.path;
    }
    EXPECT_TRUE(fs::is_directory(root / "taken.fxb" / "inside"));
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_EQ(ReadAll(root / "plain"), old);
    EXPECT_EQ(CVPEditorFiles::GetUntitledCounter(), untitled) << "a failed RAM-bank save numbers nothing";
    char last[512] = {};
    panel.core->getDefaultFileName(last, sizeof last, false);
    EXPECT_STREQ(last, "") << "a failed save is not remembered";
    platform::ScriptMessageBoxAnswers({1});
    platform::ScriptFileDialogAnswers({Choose(root / "p" / "x.fxp")});
    panel.editor->SaveProgramFileDialog();
    ASSERT_EQ(platform::TakeMessageBoxRecords().size(), 1u);

    // Loads and imports of files that are missing, damaged or of another kind.
    ASSERT_TRUE(panel.core->saveRamBank((root / "good.vpram").string().c_str(), 0));
    Bytes bad = ReadAll(root / "good.vpram");
    bad[5] ^= 1;
    WriteAll(root / "bad.vpram", bad);
    ASSERT_TRUE(panel.core->saveFxbFxp((root / "good.fxb").string().c_str(), false, false));
    Bytes shortBank = ReadAll(root / "good.fxb");
    shortBank.resize(shortBank.size() / 2);
    WriteAll(root / "short.fxb", shortBank);
    const auto patch = sysextest::Message(0x40, {4, 12}, Bytes(factory::kInitPatch, factory::kInitPatch + 426));
    WriteAll(root / "patch.syx", patch);
    fs::create_directories(root / "folder.fxb");
    struct Load {
        int button, menuId;
        FileDialogAnswer answer;
        const char* message;
    };
    const Load loads[] = {
        {U::kLoad, 1, Choose(root / "nothing.fxb"), "Failed to load a bank file."},
        {U::kLoad, 1, Choose(root / "short.fxb"), "Failed to load a bank file."},
        {U::kLoad, 1, Choose(root / "folder.fxb"), "Failed to load a bank file."},
        {U::kLoad, 1, Choose(root / "good.vpram"), "Failed to load a bank file."},
        {U::kLoad, 2, Choose(root / "bad.vpram"), "Failed to load a bank file."},
        {U::kLoad, 3, Choose(root / "good.fxb"), "Failed to load a bank file."},
        {U::kImport, 0, Choose(root / "patch.syx", 1), "Failed to import system exclusive file."},
        {U::kImport, 0, Choose(root / "good.fxb", 0), "Failed to import system exclusive file."},
        {U::kImport, 0, Choose(root / "nothing.syx", 5), "Failed to import system exclusive file."},
    };
    for (const Load& l : loads) {
        platform::ScriptMessageBoxAnswers({1});
        FileRow(panel, l.button, l.menuId, {l.answer});
        const auto boxes = platform::TakeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u) << l.answer.path;
        EXPECT_EQ(boxes[0].text, l.message) << l.answer.path;
        EXPECT_EQ(ChunkOf(panel.core), chunk) << l.answer.path;
        EXPECT_EQ(panel.core->getBank(), 0) << l.answer.path;
        EXPECT_EQ(panel.core->getProgram(), 5) << l.answer.path;
    }
    panel.core->getDefaultFileName(last, sizeof last, false);
    EXPECT_STREQ(last, "");
    platform::ScriptMessageBoxAnswers({1});
    platform::ScriptFileDialogAnswers({Choose(root / "nothing.fxp")});
    panel.editor->OpenProgramFileDialog();
    ASSERT_EQ(platform::TakeMessageBoxRecords().size(), 1u);
    EXPECT_EQ(ChunkOf(panel.core), chunk);
}

#ifndef _WIN32
// A save onto an existing file that runs out of room part-way, or one byte
// short of the end: told, the old file byte for byte as it was, nothing left
// beside it, the instrument untouched. With room for exactly the whole file
// the same save succeeds, so the sizes are the files' own and the room was
// all that was missing.
TEST_F(EditorFiles, ASaveThatRunsOutOfRoomIsToldAndLeavesTheOldFileAsItWas)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    char path[1024] = {};
    panel.core->getDefaultBankPath(path, sizeof path, 1);
    const fs::path defaultBank = path;
    // The old files hold the state before the edits below.
    const fs::path bank = root / "old.fxb", ram = root / "old.vpram";
    ASSERT_TRUE(panel.core->saveFxbFxp(bank.string().c_str(), false, false));
    ASSERT_TRUE(panel.core->saveRamBank(ram.string().c_str(), 0));
    fs::create_directories(defaultBank.parent_path());
    fs::copy_file(bank, defaultBank);
    panel.core->setProgram(6);
    panel.core->setProgramName("Full Disk");
    const int currentBank = panel.core->getBank();
    const Bytes chunk = ChunkOf(panel.core);
    ASSERT_EQ(chunk.size(), 475984u);
    // A bank file is its 160-byte header and the state chunk; a RAM-bank file
    // has 155,820 bytes.
    const std::uintmax_t bankSize = 160 + 475984, ramSize = 155820;
    ASSERT_TRUE(panel.core->saveRamBank((root / "expected").string().c_str(), 0));
    const Bytes expectedRam = ReadAll(root / "expected");
    fs::remove(root / "expected");

    auto names = [](const fs::path& dir) {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir))
            out.insert(entry.path().filename().string());
        return out;
    };
    // File row, Save menu; the default bank is confirmed (Yes) first. Every
    // message box is answered OK.
    auto save = [&](int menuId, const fs::path& target) {
        if (!panel.editor->GetFileMode())
            panel.Click(ModeButtonPoint(U::kFile));
        platform::ScriptMessageBoxAnswers({1, 1});
        platform::ScriptPopupMenuAnswers({menuId});
        if (menuId != 6)
            platform::ScriptFileDialogAnswers({Choose(target)});
        panel.Click(ModeButtonPoint(U::kSave));
    };
    struct Case {
        const char* name;
        int menuId;
        fs::path target;
        std::uintmax_t size;
        const char* message;
        Bytes saved;
    };
    const Case cases[] = {
        {"bank file", 1, bank, bankSize, "Failed to save a bank file.", Bytes()},
        {"RAM-bank file", 2, ram, ramSize, "Failed to save a bank file.", expectedRam},
        {"default bank", 6, defaultBank, bankSize, "Failed to save the default bank.", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes old = ReadAll(c.target);
        ASSERT_EQ(old.size(), c.size);
        const std::set<std::string> before = names(c.target.parent_path());
        const int untitled = CVPEditorFiles::GetUntitledCounter();
        char lastBefore[512] = {};
        panel.core->getDefaultFileName(lastBefore, sizeof lastBefore, false);
        for (const std::uintmax_t room : {std::uintmax_t{4096}, c.size - 1}) {
            SCOPED_TRACE(room);
            {
                FileSizeLimit limit(static_cast<rlim_t>(room));
                ASSERT_TRUE(limit.Set());
                save(c.menuId, c.target);
            }
            const auto boxes = platform::TakeMessageBoxRecords();
            ASSERT_EQ(boxes.size(), c.menuId == 6 ? 2u : 1u);
            EXPECT_EQ(boxes.back().text, c.message);
            EXPECT_EQ(boxes.back().caption, "CALDERAPHON");
            EXPECT_EQ(boxes.back().buttons, 0);
            EXPECT_EQ(ReadAll(c.target), old) << "the old file as it was";
            EXPECT_EQ(names(c.target.parent_path()), before) << "nothing left beside it";
            EXPECT_EQ(ChunkOf(panel.core), chunk);
            EXPECT_EQ(panel.core->getBank(), currentBank);
            EXPECT_EQ(panel.core->getProgram(), 6);
            EXPECT_EQ(CVPEditorFiles::GetUntitledCounter(), untitled);
        }
        char last[512] = {};
        panel.core->getDefaultFileName(last, sizeof last, false);
        EXPECT_STREQ(last, lastBefore) << "a failed save is not remembered";
        {
            FileSizeLimit limit(static_cast<rlim_t>(c.size));
            ASSERT_TRUE(limit.Set());
            save(c.menuId, c.target);
        }
        EXPECT_EQ(platform::TakeMessageBoxRecords().size(), c.menuId == 6 ? 1u : 0u) << "only the question";
        if (c.saved.empty())
            EXPECT_EQ(ChunkOfFile(c.target), chunk);
        else
            EXPECT_EQ(ReadAll(c.target), c.saved);
        EXPECT_EQ(ReadAll(c.target).size(), c.size);
        EXPECT_EQ(names(c.target.parent_path()), before);
        EXPECT_EQ(CVPEditorFiles::GetUntitledCounter(), untitled + (c.menuId == 2 ? 1 : 0));
    }
    platform::ScriptMessageBoxAnswers({});
}
#endif

TEST_F(EditorFiles, ImportIntoAShownReadOnlyBankAsksBeforeOverwritingRam1)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    // One performance dump: the shown bank is a ROM bank, so RAM 1 would take it.
    panel.core->setBank(4);
    panel.core->setProgram(9);
    panel.Tick(2);
    const Bytes perf(panel.core->GetInstrument()->Banks().GetPerformance(4, 9),
                     panel.core->GetInstrument()->Banks().GetPerformance(4, 9) + 181);
    Bytes named = perf;
    std::memcpy(named.data(), "Imported Perf  ", 15);
    // A dump of the current performance, written by the plug-in itself.
    WriteAll(root / "perf.syx", sysextest::Message(0x49, {0, 9}, named));
    const Bytes chunk = ChunkOf(panel.core);
    // Validation first: if the fixture is no single-performance dump, say so.
    {
        CBrnFile file;
        ASSERT_TRUE(file.Open((root / "perf.syx").string().c_str(), CBrnFile::kRead | CBrnFile::kBinary));
        const bool valid = panel.core->readSysex(file, 1, -1, -1, true);
        file.Close();
        ASSERT_TRUE(valid) << "fixture";
    }

    platform::ScriptMessageBoxAnswers({2});
    FileRow(panel, U::kImport, 0, {Choose(root / "perf.syx", 3)});
    auto boxes = platform::TakeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, 2);
    EXPECT_EQ(ChunkOf(panel.core), chunk) << "No imports nothing";
    EXPECT_EQ(panel.core->getBank(), 4);

    platform::ScriptMessageBoxAnswers({1});
    FileRow(panel, U::kImport, 0, {Choose(root / "perf.syx", 3)});
    EXPECT_EQ(platform::TakeMessageBoxRecords().size(), 1u);
    EXPECT_EQ(std::memcmp(panel.core->GetInstrument()->Banks().GetPerformance(0, 9), "Imported Perf  ", 15), 0);
    EXPECT_EQ(panel.core->getBank(), 0);
    EXPECT_EQ(panel.core->getProgram(), 9);
}

// "All Performances" goes into the shown RAM bank and selects its first
// performance, but only once the dump is in: a refused file leaves the
// current performance where it was.
TEST_F(EditorFiles, ABankImportSelectsTheFirstPerformanceOnlyAfterTheDumpIsIn)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    panel.core->setBank(1);
    panel.core->setProgram(5);
    panel.editor->SetShownBank(1);
    panel.Tick(2);
    Bytes performances(181 * 50);
    for (int n = 0; n < 50; ++n) {
        std::memcpy(&performances[181 * n], panel.core->GetInstrument()->Banks().GetPerformance(4, n), 181);
        std::snprintf(reinterpret_cast<char*>(&performances[181 * n]), 16, "Imported %02u    ", static_cast<unsigned>(n) % 100u);
    }
    WriteAll(root / "perfs.syx", sysextest::Message(0x4D, {0}, performances));
    WriteAll(root / "patch.syx", sysextest::Message(0x40, {4, 12}, Bytes(factory::kInitPatch, factory::kInitPatch + 426)));
    const Bytes chunk = ChunkOf(panel.core);

    platform::ScriptMessageBoxAnswers({1});
    FileRow(panel, U::kImport, 0, {Choose(root / "patch.syx", 2)});
    EXPECT_EQ(platform::TakeMessageBoxRecords().size(), 1u);
    EXPECT_EQ(ChunkOf(panel.core), chunk);
    EXPECT_EQ(panel.core->getBank(), 1);
    EXPECT_EQ(panel.core->getProgram(), 5);

    FileRow(panel, U::kImport, 0, {Choose(root / "perfs.syx", 2)});
    EXPECT_TRUE(platform::TakeMessageBoxRecords().empty()) << "a RAM bank is written without asking";
    EXPECT_EQ(panel.core->getBank(), 1);
    EXPECT_EQ(panel.core->getProgram(), 0);
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(std::memcmp(panel.core->GetInstrument()->Banks().GetPerformance(1, n), &performances[181 * n], 181), 0) << n;
}

TEST_F(EditorFiles, TheContentFilterListsOnlyFilesOfTheChosenKind)
{
    using U = CVPLayerUpperLcd;
    Panel panel;
    CVPCore* core = panel.core;
    const fs::path dir = root / "fixtures";
    fs::create_directories(dir / "sub.fxb");
    auto at = [&](const char* name) { return (dir / name).string(); };
    ASSERT_TRUE(core->saveFxbFxp(at("bank.fxb").c_str(), false, false));
    ASSERT_TRUE(core->saveFxbFxp(at("prog.fxp").c_str(), true, false));
    ASSERT_TRUE(core->saveRamBank(at("ram.vpram").c_str(), 1));
    // The same contents under misleading names.
    fs::copy_file(at("bank.fxb"), at("bank-named.syx"));
    fs::copy_file(at("ram.vpram"), at("ram-named.fxb"));
    Bytes bytes = ReadAll(at("bank.fxb"));
    bytes[8] = 'X';  // no bank magic
    WriteAll(at("badmagic.fxb"), bytes);
    bytes = ReadAll(at("bank.fxb"));
    bytes.resize(bytes.size() - 1);
    WriteAll(at("cut.fxb"), bytes);
    bytes = ReadAll(at("bank.fxb"));
    WriteBE32(bytes.data() + 156, 0x7FFFFFFFu);  // a chunk size far beyond the file
    WriteAll(at("liar.fxb"), bytes);
    bytes = ReadAll(at("prog.fxp"));
    bytes.resize(30);
    WriteAll(at("cut.fxp"), bytes);
    bytes = ReadAll(at("ram.vpram"));
    bytes[3] ^= 0x55;
    WriteAll(at("bad.vpram"), bytes);
    const Bytes patch(factory::kInitPatch, factory::kInitPatch + 426);
    const Bytes single = sysextest::Message(0x40, {4, 12}, patch);
    WriteAll(at("patch.syx"), single);
    Bytes broken = single;
    broken[100] ^= 0x01;  // checksum no longer fits
    WriteAll(at("broken.syx"), broken);
    WriteAll(at("noend.syx"), Bytes(single.begin(), single.end() - 1));
    // Several dumps in one file: a patch and a performance; and the same with
    // the performance cut in half.
    const Bytes performance = sysextest::Message(
        0x49, {0, 9}, Bytes(core->GetInstrument()->Banks().GetPerformance(4, 9),
                            core->GetInstrument()->Banks().GetPerformance(4, 9) + 181));
    Bytes mixed = single;
    mixed.insert(mixed.end(), performance.begin(), performance.end());
    WriteAll(at("mixed.syx"), mixed);
    WriteAll(at("mixed-cut.syx"), Bytes(mixed.begin(), mixed.begin() + static_cast<long>(single.size() + performance.size() / 2)));
    WriteAll(at("empty.fxb"), {});
    WriteAll(at("empty.syx"), {});
    std::mt19937 rng(11);
    Bytes noise(3 * 1024 * 1024);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    noise[0] = 0xF0;
    WriteAll(at("huge.syx"), noise);
    std::memcpy(noise.data(), "CcnK", 4);
    std::memcpy(noise.data() + 8, "FBCh", 4);
    std::memcpy(noise.data() + 16, "RXTD", 4);
    WriteAll(at("huge.fxb"), noise);

    std::vector<std::pair<std::string, bool>> listing;
    for (const auto& entry : fs::directory_iterator(dir))
        listing.push_back({entry.path().string(), entry.is_directory()});
    listing.push_back({at("vanished.fxb"), false});
    listing.push_back({"", false});

    auto kept = [&](int button, int menuId, int filterIndex) {
        FileDialogAnswer a;
        a.listing = listing;
        a.filterIndex = filterIndex;
        FileRow(panel, button, menuId, {a});
        const Records records = platform::TakeFileDialogRecords();
        std::vector<std::string> names;
        if (records.size() == 1)
            for (const std::string& p : records[0].kept)
                names.push_back(fs::path(p).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(kept(U::kLoad, 1, 0), (Names{"bank-named.syx", "bank.fxb", "sub.fxb"}));
    EXPECT_EQ(kept(U::kLoad, 2, 0), (Names{"ram-named.fxb", "ram.vpram", "sub.fxb"}));
    EXPECT_EQ(kept(U::kImport, 0, 0), (Names{"mixed.syx", "sub.fxb"})) << "Mixed Data";
    EXPECT_EQ(kept(U::kImport, 0, 5), (Names{"patch.syx", "sub.fxb"})) << "Single Patch";
    EXPECT_EQ(kept(U::kImport, 0, 3), (Names{"sub.fxb"})) << "Single Performance";
    EXPECT_EQ(kept(U::kImport, 0, 1), (Names{"sub.fxb"})) << "All Data";
    // Save dialogs list everything.
    EXPECT_EQ(kept(U::kSave, 1, 0).size(), listing.size());
    // The program dialog, which no button opens.
    FileDialogAnswer a;
    a.listing = listing;
    platform::ScriptFileDialogAnswers({a});
    panel.editor->OpenProgramFileDialog();
    const Records records = platform::TakeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    Names names;
    for (const std::string& p : records[0].kept)
        names.push_back(fs::path(p).filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"prog.fxp", "sub.fxb"}));
    // Browsing changed nothing and told nothing.
    EXPECT_TRUE(platform::TakeMessageBoxRecords().empty());
}

}  // namespace
