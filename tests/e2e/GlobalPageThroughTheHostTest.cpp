// The global page driven through calderaphon-host on the plug-in it loaded
// (the Windows DLL under Wine, the .so on Linux): the master tune typed into
// the page is the pitch the host then renders and the tuning the host saves.
#include "CAudioMeasure.h"
#include "CHostRun.h"
#include "CWavReader.h"
#include "TestPaths.h"
#include "editor/core/CVPLayerLowerLcd.h"
#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpStateChunk.h"
#include "tests/plugin/SinePatchRig.h"
#include "plugin/CVPCore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The window point inside the lower-LCD cell of (row, column).
std::string CellPoint(int row, int column)
{
    return Point(L::kLowerLcd.x + CVPLayerLowerLcd::CellX(column) + 2,
                 L::kLowerLcd.y + CVPLayerLowerLcd::CellY(row) + 4);
}

bool WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    unsigned char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

}  // namespace

TEST(GlobalPageThroughTheHost, TypedMasterTuneIsThePitchTheHostRendersAndSaves)
{
    // A bank whose first performance plays a plain sine (the wave data stays
    // installed for the host program, which inherits the folder).
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    void* data = nullptr;
    const int size = rig.Core().getBankChunk(&data);
    const std::string bank = TestFile(".chunk");
    ASSERT_TRUE(size > 0 && WriteFile(bank, data, static_cast<std::size_t>(size)));

    const L::Point global = L::kModeButtons[2].at;
    const std::string wav = TestFile(".wav"), saved = TestFile("-saved.chunk");
    constexpr float kRate = 44100.0f;
    // Typing starts from the shown text: take it away first.
    std::string clear;
    for (int i = 0; i < 8; ++i)
        clear += " editor-key backspace";
    const Result r = RunHost("--rate 44100 " + Quote(testpaths::kPlugin) + " load-chunk " + Quote(bank) +
                             " program 0 editor-open editor-idle 0.3 editor-click " +
                             Point(L::kUpperLcd.x + global.x + 20, L::kUpperLcd.y + global.y + 5) +
                             " editor-idle 0.3 editor-dblclick " + CellPoint(8, 55) + clear +
                             " editor-type 460 editor-key enter editor-idle 0.3 save-chunk " + Quote(saved) +
                             " midi 0 90 45 64 render 1.5 " + Quote(wav) + " editor-close");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    CWavReader reader;
    std::string error;
    ASSERT_TRUE(reader.ReadFile(wav, &error)) << error;
    const std::vector<float>& left = reader.Channel(0);
    const std::size_t from = static_cast<std::size_t>(kRate * 0.5f);
    ASSERT_GT(CAudioMeasure::Rms(left, from, left.size()), 1e-4);
    EXPECT_NEAR(CAudioMeasure::Frequency(left, kRate, from, left.size()), 460.0, 460.0 * 0.001);

    const std::vector<unsigned char> chunk = ReadBytes(saved);
    ASSERT_GE(chunk.size(), static_cast<std::size_t>(CVpStateChunk::kGlobals + 8));
    float tune = 0.0f;
    std::memcpy(&tune, chunk.data() + CVpStateChunk::kGlobals + 4, 4);
    EXPECT_EQ(tune, 460.0f);
}
