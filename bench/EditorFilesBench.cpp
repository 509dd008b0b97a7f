// One refresh of an open dialog's list over a folder of 500 files, as the
// content filter judges them: every file is opened and checked for the
// dialog's kind. The folder mixes bank, RAM-bank and dump files with damaged,
// empty and large ones (the host waits while the list is built).
#include <benchmark/benchmark.h>

#include "editor/CVPVstEditor.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Suspended, the editor open on the panel.
struct FolderOf500 : OpenEditorRig {
    FolderOf500() : OpenEditorRig(0.0f)
    {
        root = fs::temp_directory_path() / ("calderaphon-bench-files-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        core->saveFxbFxp((root / "bank.fxb").string().c_str(), false, false);
        core->saveRamBank((root / "ram.vpram").string().c_str(), 0);
        const std::vector<char> bank = ReadAll(root / "bank.fxb"), ram = ReadAll(root / "ram.vpram");
        std::mt19937 rng(3);
        std::vector<char> noise(1 << 20);
        for (char& c : noise)
            c = static_cast<char>(rng());
        for (int i = 0; i < 500; ++i) {
            const fs::path path = root / ("f" + std::to_string(i));
            switch (i % 10) {
            case 0: WriteAll(path, bank); break;
            case 1: {
                std::vector<char> damaged = bank;
                damaged[9] ^= 1;
                WriteAll(path, damaged);
                break;
            }
            case 2:
            case 3: WriteAll(path, ram); break;
            case 4: WriteAll(path, {}); break;
            case 5: WriteAll(path, noise); break;
            default: WriteAll(path, std::vector<char>(noise.begin(), noise.begin() + 1000 * i)); break;
            }
            listing.emplace_back(path.string(), false);
        }
    }
    ~FolderOf500()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // One dialog opened and cancelled: the scripted dialog passes the listing
    // through the editor's filter once, as a refresh does.
    std::size_t Refresh(int kind)
    {
        platform::FileDialogAnswer answer;
        answer.listing = listing;
        answer.filterIndex = 5;
        platform::ScriptFileDialogAnswers({answer});
        if (kind == 0)
            editor->OpenBankFileDialog(-1);
        else if (kind == 5)
            editor->OpenBankFileDialog(0);
        else
            editor->ImportSysExDialog();
        const auto records = platform::TakeFileDialogRecords();
        return records.empty() ? 0 : records[0].kept.size();
    }
    fs::path root;
    std::vector<std::pair<std::string, bool>> listing;
};

void BM_FileDialogRefresh500(benchmark::State& state)
{
    FolderOf500 folder;
    const int kind = static_cast<int>(state.range(0));
    std::size_t kept = 0;
    for (auto _ : state)
        kept = folder.Refresh(kind);
    state.SetItemsProcessed(state.iterations() * 500);
    state.SetLabel(std::string(kind == 0 ? "bank files" : kind == 5 ? "RAM-bank files" : "single-patch dumps") +
                   ", " + std::to_string(kept) + " of 500 listed");
}
BENCHMARK(BM_FileDialogRefresh500)->Arg(0)->Arg(5)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
