// File dialogs: the title and filter buffers, the proposed name, every copy
// bounded, the outcome told to the listener (chosen, cancelled, failed), the
// content filter over the dialog's list with the selected file type, and the
// caller owning the dialog's end; in the Windows build also the real open and
// save dialogs, answered through their own windows, leaving the current folder.
#include "GuiTestRig.h"

#include "framework/CBrnFileDialogListener.h"
#include "framework/CBrnOpenFileDialog.h"
#include "framework/CBrnSaveFileDialog.h"
#include "framework/platform/PlatformDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace guitest;

namespace {

std::string FilterBytes(const CBrnFileDialog& dialog)
{
    return std::string(dialog.GetFilter(), CBrnFileDialog::kFilterSize);
}

// Records what the dialog tells; keeps folders and the files the test names.
class RecordingDialogListener : public CBrnFileDialogListener {
public:
    std::vector<std::string> calls;
    std::vector<std::string> asked;
    std::vector<int> indexSeen;
    std::string keepSuffix = ".good";

    void OnFileChosen(CBrnFileDialog* dialog, int chosen, std::int64_t user) override
    {
        char path[CBrnFileDialog::kPathSize];
        dialog->GetFileName(path, sizeof(path));
        calls.push_back("chosen " + std::to_string(chosen) + " " + std::to_string(user) + " " + path);
    }
    void OnDialogDone(CBrnFileDialog* dialog, std::int64_t user) override
    {
        calls.push_back("done " + std::to_string(user));
        CBrnFileDialogListener::OnDialogDone(dialog, user);
    }
    bool FilterItem(CBrnFileDialog* dialog, const char* path, bool isFolder, std::int64_t) override
    {
        asked.push_back(path);
        indexSeen.push_back(dialog->GetSelectedFilterIndex());
        const std::string p(path);
        return isFolder || (p.size() >= keepSuffix.size() && p.compare(p.size() - keepSuffix.size(), keepSuffix.size(), keepSuffix) == 0);
    }
};

}  // namespace

TEST(CBrnFileDialog, SetupClearsAndFiltersFollowEachOther)
{
    CBrnSaveFileDialog dialog;
    dialog.SetTitle("early");
    dialog.AddFilter("Early", "*.e");
    ASSERT_TRUE(dialog.Setup(nullptr, nullptr, 7));
    EXPECT_STREQ(dialog.GetTitle(), "") << "Setup clears what came before it";
    EXPECT_EQ(FilterBytes(dialog), std::string(CBrnFileDialog::kFilterSize, '\0'));

    EXPECT_TRUE(dialog.AddFilter("Bank files (*.fxb)", "*.fxb"));
    EXPECT_TRUE(dialog.AddFilter("All files", "*.*"));
    const std::string expected("Bank files (*.fxb)\0*.fxb\0All files\0*.*\0\0", 40);
    EXPECT_EQ(FilterBytes(dialog).substr(0, expected.size()), expected);

    // Refused filters change no byte: empty parts would end the list early,
    // and a pair that does not fit with the final NUL would run past the buffer.
    const std::string before = FilterBytes(dialog);
    // 39 bytes before the final NUL; the pair takes its two NULs and the new final one.
    const std::string fits(CBrnFileDialog::kFilterSize - 39 - 1 - 1 - 1 - 1, 'd');
    struct Case {
        const char* description;
        const char* pattern;
    };
    const std::string tooLong = fits + "x";
    for (const Case c : {Case{"", "*.x"}, Case{"X", ""}, Case{nullptr, "*.x"}, Case{"X", nullptr},
                         Case{tooLong.c_str(), "*"}}) {
        EXPECT_FALSE(dialog.AddFilter(c.description, c.pattern));
        EXPECT_EQ(FilterBytes(dialog), before);
    }
    EXPECT_TRUE(dialog.AddFilter(fits.c_str(), "*")) << "exactly full";
    EXPECT_EQ(dialog.GetFilter()[CBrnFileDialog::kFilterSize - 1], '\0');
    EXPECT_EQ(dialog.GetFilter()[CBrnFileDialog::kFilterSize - 2], '\0');
    EXPECT_FALSE(dialog.AddFilter("A", "*"));

    // The title keeps 255 characters.
    const std::string longTitle(1000, 't');
    EXPECT_TRUE(dialog.SetTitle(longTitle.c_str()));
    EXPECT_EQ(std::string(dialog.GetTitle()), longTitle.substr(0, 255));

    // Proposed names: up to 259 characters; a longer one is refused unchanged.
    const std::string name259(259, 'n');
    EXPECT_TRUE(dialog.SetInitialFileName(name259.c_str()));
    const std::string name260(260, 'm');
    EXPECT_FALSE(dialog.SetInitialFileName(name260.c_str()));
    EXPECT_FALSE(dialog.SetInitialFileName(nullptr));
    char out[CBrnFileDialog::kPathSize];
    ASSERT_TRUE(dialog.GetFileName(out, sizeof(out)));
    EXPECT_EQ(std::string(out), name259);

    CBrnOpenFileDialog open;
    ASSERT_TRUE(open.Setup(nullptr, nullptr, 0));
    EXPECT_FALSE(open.SetInitialFileName("x.fxb")) << "open dialogs propose no name";
}

TEST(CBrnFileDialog, ScriptedDialogsRecordTheQuestionAndTellTheOutcome)
{
    OpenEditor open(100, 60);
    ASSERT_TRUE(open.opened);
    struct Case {
        const char* name;
        bool save;
        platform::FileDialogOutcome outcome;
        bool answer;
        std::vector<std::string> calls;
    };
    const std::string chosen = "C:\\banks\\mine.fxb";
    const Case cases[] = {
        {"chosen", true, platform::FileDialogOutcome::Chosen, true, {"chosen 1 42 " + chosen, "done 42"}},
        {"cancelled", true, platform::FileDialogOutcome::Cancelled, true, {"done 42"}},
        {"failed", false, platform::FileDialogOutcome::Failed, false, {}},
        {"opened", false, platform::FileDialogOutcome::Chosen, true, {"chosen 1 42 " + chosen, "done 42"}},
    };
    platform::TakeFileDialogRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialogListener listener;
        std::unique_ptr<CBrnFileDialog> dialog;
        if (c.save)
            dialog = std::make_unique<CBrnSaveFileDialog>();
        else
            dialog = std::make_unique<CBrnOpenFileDialog>();
        ASSERT_TRUE(dialog->Setup(&open.editor, &listener, 42));
        dialog->SetTitle("Save bank file");
        dialog->AddFilter("Bank files (*.fxb)", "*.fxb");
        dialog->AddFilter("All files", "*.*");
        dialog->SetInitialFileName("CALDERAPHON.fxb");
        platform::FileDialogAnswer answer;
        answer.outcome = c.outcome;
        answer.path = chosen;
        platform::ScriptFileDialogAnswers({answer});
        EXPECT_EQ(dialog->GetOneFile(), c.answer);
        EXPECT_EQ(listener.calls, c.calls);
        // The caller still owns the dialog: the default done-handler only detached.
        EXPECT_EQ(dialog->GetListener(), c.calls.empty() ? &listener : nullptr);
        const auto asked = platform::TakeFileDialogRecords();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].save, c.save);
        EXPECT_EQ(asked[0].ownerWindow, open.Window());
        EXPECT_EQ(asked[0].title, "Save bank file");
        using Pair = std::pair<std::string, std::string>;
        EXPECT_EQ(asked[0].filters, (std::vector<Pair>{{"Bank files (*.fxb)", "*.fxb"}, {"All files", "*.*"}}));
        EXPECT_EQ(asked[0].initialName, c.save ? "CALDERAPHON.fxb" : "");
        if (c.outcome == platform::FileDialogOutcome::Chosen) {
            EXPECT_STREQ(dialog->GetFileTitle(), "mine.fxb");
        }
    }
}

TEST(CBrnFileDialog, TheListenerFiltersTheListWithTheSelectedType)
{
    RecordingDialogListener listener;
    CBrnOpenFileDialog dialog;
    ASSERT_TRUE(dialog.Setup(nullptr, &listener, 3));
    dialog.AddFilter("A", "*.a");
    dialog.AddFilter("B", "*.b");
    platform::FileDialogAnswer answer;
    answer.outcome = platform::FileDialogOutcome::Cancelled;
    answer.filterIndex = 1;
    answer.listing = {{"C:\\d\\x.good", false}, {"C:\\d\\y.bad", false}, {"C:\\d\\sub", true}};
    platform::TakeFileDialogRecords();
    platform::ScriptFileDialogAnswers({answer});
    EXPECT_TRUE(dialog.GetOneFile());
    EXPECT_EQ(dialog.GetSelectedFilterIndex(), 1);
    EXPECT_EQ(listener.indexSeen, (std::vector<int>{1, 1, 1})) << "the new selection, 0-based";
    const auto asked = platform::TakeFileDialogRecords();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kept, (std::vector<std::string>{"C:\\d\\x.good", "C:\\d\\sub"}));

    // Rejecting every file keeps only folders. The done-handler detached the
    // listener, so the dialog is set up again.
    listener.keepSuffix = std::string(300, '#');
    ASSERT_TRUE(dialog.Setup(nullptr, &listener, 3));
    platform::ScriptFileDialogAnswers({answer});
    EXPECT_TRUE(dialog.GetOneFile());
    EXPECT_EQ(platform::TakeFileDialogRecords().at(0).kept, (std::vector<std::string>{"C:\\d\\sub"}));

    // Without a listener every entry stays.
    CBrnOpenFileDialog bare;
    ASSERT_TRUE(bare.Setup(nullptr, nullptr, 0));
    platform::ScriptFileDialogAnswers({answer});
    EXPECT_TRUE(bare.GetOneFile());
    EXPECT_EQ(platform::TakeFileDialogRecords().at(0).kept.size(), 3u);
}

TEST(CBrnFileDialog, OverlongPathsAreRefused)
{
    RecordingDialogListener listener;
    CBrnOpenFileDialog dialog;
    ASSERT_TRUE(dialog.Setup(nullptr, &listener, 1));
    platform::FileDialogAnswer answer;
    answer.outcome = platform::FileDialogOutcome::Chosen;
    answer.path = "C:\\" + std::string(400, 'p') + ".fxb";
    platform::ScriptFileDialogAnswers({answer});
    EXPECT_FALSE(dialog.GetOneFile()) << "a path beyond the buffer fails the dialog";
    EXPECT_TRUE(listener.calls.empty());
    platform::TakeFileDialogRecords();

    // A path that just fits comes back whole; a buffer too small is left as it was.
    answer.path = "C:\\" + std::string(252, 'q') + ".fxb";
    ASSERT_EQ(answer.path.size(), 259u);
    platform::ScriptFileDialogAnswers({answer});
    EXPECT_TRUE(dialog.GetOneFile());
    char big[300];
    std::memset(big, 'z', sizeof(big));
    ASSERT_TRUE(dialog.GetFileName(big, sizeof(big)));
    EXPECT_EQ(std::string(big), answer.path);
    EXPECT_EQ(big[299], '\0') << "the rest is filled with NUL";
    char small[16];
    std::memset(small, 'z', sizeof(small));
    EXPECT_FALSE(dialog.GetFileName(small, sizeof(small)));
    EXPECT_EQ(std::string(small, sizeof(small)), std::string(sizeof(small), 'z'));
    EXPECT_FALSE(dialog.GetFileName(nullptr, 10));
    EXPECT_FALSE(dialog.GetFileName(big, 0));
    platform::TakeFileDialogRecords();
}

#ifdef _WIN32
namespace {

struct DialogFolder {
    std::filesystem::path base;
    DialogFolder()
    {
        base = std::filesystem::temp_directory_path() / ("calderaphon-dialog-" + std::to_string(std::rand()));
        std::filesystem::create_directories(base / "sub");
        std::filesystem::create_directories(base / "other");
        for (const char* name : {"a.good", "b.bad", "other/c.good", "other/d.bad"})
            std::ofstream(base / name) << "x";
    }
    ~DialogFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }
    std::string Native(const char* name) const { return (base / name).make_preferred().string(); }
};

}  // namespace

TEST(CBrnFileDialog, RealDialogsShowTheQuestionAnswerThePathAndKeepTheCurrentFolder)
{
    OpenEditor open(100, 60);
    ASSERT_TRUE(open.opened);
    DialogFolder folder;
    const std::filesystem::path hostFolder = std::filesystem::current_path();

    // Save: opens in the proposed name's folder, the answer lies elsewhere.
    {
        RecordingDialogListener listener;
        CBrnSaveFileDialog dialog;
        ASSERT_TRUE(dialog.Setup(&open.editor, &listener, 5));
        dialog.SetTitle("Save bank file");
        dialog.AddFilter("Bank files (*.fxb)", "*.fxb");
        dialog.AddFilter("All files", "*.*");
        ASSERT_TRUE(dialog.SetInitialFileName(folder.Native("proposed.fxb").c_str()));
        const std::string answer = folder.Native("other/saved.fxb");
        platform::FileDialogView view;
        bool answered = false;
        std::thread helper([&] { answered = platform::AnswerOpenFileDialog(answer, 10000, &view); });
        EXPECT_TRUE(dialog.GetOneFile());
        helper.join();
        ASSERT_TRUE(answered);
        EXPECT_EQ(view.title, "Save bank file");
        EXPECT_EQ(view.fileTypes, (std::vector<std::string>{"Bank files (*.fxb)", "All files"}));
        EXPECT_NE(view.fileName.find("proposed.fxb"), std::string::npos) << view.fileName;
        char path[CBrnFileDialog::kPathSize];
        ASSERT_TRUE(dialog.GetFileName(path, sizeof(path)));
        EXPECT_EQ(std::string(path), answer);
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"chosen 1 5 " + answer, "done 5"}));
        EXPECT_EQ(std::filesystem::current_path(), hostFolder);
    }
    // Open: the host's folder holds the files; the answer lies in another one.
    std::filesystem::current_path(folder.base);
    {
        RecordingDialogListener listener;
        CBrnOpenFileDialog dialog;
        ASSERT_TRUE(dialog.Setup(&open.editor, &listener, 6));
        dialog.SetTitle("Load bank file");
        dialog.AddFilter("All files", "*.*");
        const std::string answer = folder.Native("other/c.good");
        platform::FileDialogView view;
        bool answered = false;
        std::thread helper([&] { answered = platform::AnswerOpenFileDialog(answer, 10000, &view); });
        EXPECT_TRUE(dialog.GetOneFile());
        helper.join();
        ASSERT_TRUE(answered);
        EXPECT_EQ(view.title, "Load bank file");
        EXPECT_EQ(view.fileTypes, (std::vector<std::string>{"All files"}));
        char path[CBrnFileDialog::kPathSize];
        ASSERT_TRUE(dialog.GetFileName(path, sizeof(path)));
        EXPECT_EQ(std::string(path), answer);
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"chosen 1 6 " + answer, "done 6"}));
        EXPECT_EQ(std::filesystem::current_path(), folder.base) << "the dialog left the host's folder alone";
        // The shown folder (ours, whichever of the two the dialog picked) held a
        // rejected file: the listener was asked about it by its full path in
        // that folder, and the list no longer shows it.
        bool askedBad = false;
        for (const std::string& p : listener.asked) {
            EXPECT_EQ(p.rfind(folder.base.string(), 0), 0u) << p;
            askedBad = askedBad || p.find(".bad") != std::string::npos;
        }
        EXPECT_TRUE(askedBad);
        EXPECT_FALSE(view.listed.empty());
        for (const std::string& name : view.listed)
            EXPECT_EQ(name.find(".bad"), std::string::npos) << name;
    }
    // Cancel: only the done-handler hears it.
    {
        RecordingDialogListener listener;
        CBrnOpenFileDialog dialog;
        ASSERT_TRUE(dialog.Setup(&open.editor, &listener, 7));
        dialog.SetTitle("Import");
        bool answered = false;
        std::thread helper([&] { answered = platform::AnswerOpenFileDialog("", 10000, nullptr); });
        EXPECT_TRUE(dialog.GetOneFile());
        helper.join();
        ASSERT_TRUE(answered);
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"done 7"}));
    }
    std::filesystem::current_path(hostFolder);
}

// A name typed without an extension gets the selected filter's extension, or
// the dialog's default one where no filter names one; a typed one stays.
TEST(CBrnFileDialog, RealSaveDialogsGiveATypedNameAnExtension)
{
    OpenEditor open(100, 60);
    ASSERT_TRUE(open.opened);
    DialogFolder folder;
    struct Case {
        const char* what;
        const char* filter;  // pattern of the one filter; null for none
        const char* defaultExtension;  // null: Setup's own
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"bank filter", "*.fxb", nullptr, "probe_all", "probe_all.fxb"},
        {"RAM-bank filter", "*.vpram", nullptr, "probe_ram", "probe_ram.vpram"},
        {"no filter, program default", nullptr, "fxp", "probe_program", "probe_program.fxp"},
        {"typed extension", "*.fxb", nullptr, "probe.bank", "probe.bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDialogListener listener;
        CBrnSaveFileDialog dialog;
        ASSERT_TRUE(dialog.Setup(&open.editor, &listener, 9));
        EXPECT_STREQ(dialog.GetDefaultExtension(), "*.*");
        dialog.SetTitle("Save");
        if (c.filter != nullptr)
            dialog.AddFilter("Files", c.filter);
        if (c.defaultExtension != nullptr) {
            ASSERT_TRUE(dialog.SetDefaultExtension(c.defaultExtension));
        }
        const std::string typed = folder.Native(c.typed);
        bool answered = false;
        std::thread helper([&] { answered = platform::AnswerOpenFileDialog(typed, 10000, nullptr); });
        EXPECT_TRUE(dialog.GetOneFile());
        helper.join();
        ASSERT_TRUE(answered);
        char path[CBrnFileDialog::kPathSize];
        ASSERT_TRUE(dialog.GetFileName(path, sizeof(path)));
        EXPECT_EQ(std::string(path), folder.Native(c.saved));
    }
}
#endif
