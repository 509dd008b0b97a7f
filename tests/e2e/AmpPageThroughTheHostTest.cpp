// The Amp page of the plug-in calderaphon-host loaded (the DLL's own editor
// under Wine, the Linux library's headless editor), driven with window
// messages: after typing a sharp attack, dragging the attack point to the
// right lengthens the attack in the rendered audio, and the host's saved
// chunk brings the longer attack back into a fresh instance.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

// The first channel of a 32-bit float WAV file as the host writes it.
std::vector<float> ReadLeft(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (d.size() < 44)
        return out;
    std::uint16_t channels = 0;
    std::memcpy(&channels, &d[22], 2);
    for (std::size_t p = 12; p + 8 <= d.size() && channels > 0;) {
        std::uint32_t size = 0;
        std::memcpy(&size, &d[p + 4], 4);
        if (std::memcmp(&d[p], "data", 4) == 0) {
            for (std::size_t i = p + 8; i + 4 * channels <= p + 8 + size && i + 4 <= d.size(); i += 4 * channels) {
                float v = 0.0f;
                std::memcpy(&v, &d[i], 4);
                out.push_back(v);
            }
            break;
        }
        p += 8 + size + (size & 1);
    }
    return out;
}

// Frames until a 2 ms window's peak first reaches 90 % of the render's; -1 when silent.
int AttackFrames(const std::vector<float>& x)
{
    const std::size_t window = 88;
    std::vector<float> env;
    for (std::size_t i = 0; i + window <= x.size(); i += window) {
        float p = 0.0f;
        for (std::size_t k = i; k < i + window; ++k)
            p = std::max(p, std::fabs(x[k]));
        env.push_back(p);
    }
    if (env.empty() || *std::max_element(env.begin(), env.end()) < 1e-4f)
        return -1;
    const float peak = *std::max_element(env.begin(), env.end());
    for (std::size_t i = 0; i < env.size(); ++i)
        if (env[i] >= 0.9f * peak)
            return static_cast<int>(i * window);
    return -1;
}

std::string At(L::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
// Window points: a button's middle on the upper or lower LCD, a point of the lower page.
L::Point Upper(L::Point at) { return {L::kUpperLcd.x + at.x + 20, L::kUpperLcd.y + at.y + 5}; }
L::Point Lower(L::Point at, int dx = 20, int dy = 5) { return {L::kLowerLcd.x + at.x + dx, L::kLowerLcd.y + at.y + dy}; }

// Replaces the text of the value field at page point at and commits it.
std::string Type(const ValueFieldRow& field, const std::string& text)
{
    std::string s = " editor-dblclick " + At(Lower({field.x, field.y}, 3, 4));
    for (int i = 0; i < 4; ++i)
        s += " editor-key backspace";
    return s + " editor-type " + text + " editor-key enter editor-idle 0.1";
}

}  // namespace

TEST(AmpPageThroughTheHost, DraggingTheAmpAttackPointLengthensTheAttackAndTheChunkKeepsIt)
{
    WaveRomTestFolder waveData;  // the host process inherits the folder
    waveData.InstallGenerated();
    // Edit, Patch, the Amp group; then L0 0, L1 99, T1 0 and T2 45, so P1 stands alone at (137, 161).
    const std::string amp = "editor-open editor-idle 0.2 editor-click " + At(Upper(L::kModeButtons[1].at)) +
                            " editor-idle 0.2 editor-click " + At(Lower(L::kEditModeButtons[1].at)) +
                            " editor-idle 0.2 editor-click " + At(Lower(L::PatchGroupButton(2).at)) +
                            " editor-idle 0.3" + Type(L::kEnvLevelFields[0], "0") +
                            Type(L::kEnvLevelFields[1], "99") + Type(L::kEnvTimeFields[0], "0") +
                            Type(L::kEnvTimeFields[1], "45");
    const std::string note = " midi 0 90 28 64 render 1 ";
    const L::Point p1 = Lower({137, 161}, 0, 0), to = {p1.x + 40, p1.y};
    const std::string before = TestFile("-before.wav"), after = TestFile("-after.wav"), again = TestFile("-again.wav");
    const std::string chunk = TestFile(".chunk");

    Result r = RunHost(Quote(testpaths::kPlugin) + " " + amp + note + Quote(before));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunHost(Quote(testpaths::kPlugin) + " " + amp + " editor-drag " + At(p1) + " " + At(to) + " editor-idle 0.3" +
                note + Quote(after) + " save-chunk " + Quote(chunk));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunHost(Quote(testpaths::kPlugin) + " load-chunk " + Quote(chunk) + note + Quote(again));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // T1 from 0 to (41 x 99 / 82) = 49: an attack of a few milliseconds becomes a long one.
    const int sharp = AttackFrames(ReadLeft(before));
    const int slow = AttackFrames(ReadLeft(after));
    const int kept = AttackFrames(ReadLeft(again));
    ASSERT_GE(sharp, 0);
    EXPECT_LT(sharp, 44100 / 20);
    EXPECT_GT(slow, sharp + 44100 / 5) << "at least 200 ms longer";
    EXPECT_GT(kept, sharp + 44100 / 5) << "the chunk holds the new T1";
}
