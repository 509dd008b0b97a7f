// The editor's bank saves and the host's chunk on two threads: File -> Save
// (All RAMs) in the open editor, over and over on the test's thread, while a
// host thread asks for the state chunk and copies it, as an autosave does.
// The save serialises into a buffer of its own, so neither side reads bytes
// the other is writing (the ThreadSanitizer tree runs this), and every saved
// file and every host copy holds the instrument's chunk as it is.
#include "FrontPanelRig.h"

#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace frontpanel;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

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

// A bank file's chunk: what follows its 160-byte header.
Bytes ChunkOfFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 160 ? Bytes(bytes.begin() + 160, bytes.end()) : Bytes();
}

Bytes HostChunk(vst::AEffect* effect)
{
    void* data = nullptr;
    const auto size = effect->dispatcher(effect, vst::effGetChunk, 0, 0, &data, 0.0f);
    if (data == nullptr || size <= 0)
        return {};
    return Bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

TEST(EditorBankSave, ConcurrentHostChunkCopiesAndSavesShareNoBuffer)
{
    const unsigned tag = std::random_device{}() ^
                         static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    const fs::path root = fs::temp_directory_path() / ("calderaphon-save-race-" + std::to_string(tag));
    fs::create_directories(root / "user");
    fs::create_directories(root / "common");
    SetEnv("CALDERAPHON_APPDATA", (root / "user").string());
    SetEnv("CALDERAPHON_COMMON_APPDATA", (root / "common").string());
    {
        Panel panel;
        ASSERT_TRUE(panel.opened);
        platform::TakeMessageBoxRecords();  // a missing-data notice on open is no failed save
        vst::AEffect* effect = panel.vst->getAeffect();
        const Bytes expected = HostChunk(effect);
        ASSERT_FALSE(expected.empty());

        std::atomic<bool> stop{false};
        std::atomic<int> copies{0}, wrongCopies{0};
        std::thread host([&] {
            while (!stop.load()) {
                if (HostChunk(effect) != expected)
                    wrongCopies.fetch_add(1);
                copies.fetch_add(1);
            }
        });

        const fs::path bank = root / "all.fxb";
        platform::FileDialogAnswer choose;
        choose.outcome = platform::FileDialogOutcome::Chosen;
        choose.path = bank.string();
        int saves = 0, wrongFiles = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end || saves < 3) {
            panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kFile));
            platform::ScriptPopupMenuAnswers({1});  // Save All RAMs...
            platform::ScriptFileDialogAnswers({choose});
            panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kSave));
            if (ChunkOfFile(bank) != expected)
                ++wrongFiles;
            ++saves;
        }
        stop.store(true);
        host.join();
        platform::ScriptFileDialogAnswers({});
        EXPECT_EQ(wrongFiles, 0) << "of " << saves << " saves";
        EXPECT_EQ(wrongCopies.load(), 0) << "of " << copies.load() << " host copies";
        EXPECT_GT(copies.load(), 0);
        EXPECT_TRUE(platform::TakeMessageBoxRecords().empty()) << "a save failed";
    }
    SetEnv("CALDERAPHON_APPDATA", "");
    SetEnv("CALDERAPHON_COMMON_APPDATA", "");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
