// The performance edit page driven by calderaphon-host in the plug-in it
// loaded (the Windows DLL under Wine, the shared library on Linux): the sine
// patch's state loaded as a chunk, Edit clicked, the Transpose field dragged
// up 48 pixels (12 semitones at 10 value units per pixel and 40 per
// semitone) and 59 typed into Key Hi; the same note then renders an octave
// higher, a note above the window is silent and the saved state holds both.
#include "CAudioMeasure.h"
#include "CHostRun.h"
#include "TestPaths.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/perf/PerfEditFields.h"
#include "framework/vst/VstAbi.h"
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/plugin/SinePatchRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The first channel of a 32-bit float WAV file and its rate; empty when unreadable.
std::vector<float> ReadFirstChannel(const std::string& path, double* rate)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::vector<float> out;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return out;
    int channels = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        if (at + 8 + size > bytes.size())
            break;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            std::uint16_t c = 0;
            std::memcpy(&c, bytes.data() + at + 10, 2);
            channels = c;
            *rate = u32(at + 12);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && channels > 0) {
            const std::size_t frames = size / (4u * static_cast<std::size_t>(channels));
            out.resize(frames);
            for (std::size_t f = 0; f < frames; ++f)
                std::memcpy(&out[f], bytes.data() + at + 8 + f * 4u * static_cast<std::size_t>(channels), 4);
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

}  // namespace

TEST(EditPerfThroughTheHost, DraggedTransposeRendersAnOctaveHigherAndATypedKeyHiSilencesHigherNotes)
{
    SinePatchRig rig;  // its wave data stays installed for the host's process too
    ASSERT_TRUE(rig.Ready());
    rig.Start(0, 44100.0f);
    vst::AEffect* e = rig.Vst().getAeffect();
    void* data = nullptr;
    const auto size = e->dispatcher(e, vst::effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    const std::string chunk = TestFile(".chunk"), saved = TestFile("-saved.chunk");
    {
        std::ofstream out(chunk, std::ios::binary);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // C3 held for a second, released for a second, then C5 for a second
    // (frames count on across the renders).
    auto notes = [](const std::string& low, const std::string& high) {
        return " midi 0 90 30 64 render 1 " + Quote(low) + " midi 44100 80 30 00 render 1 " +
               Quote(TestFile("-gap.wav")) + " midi 88200 90 48 64 render 1 " + Quote(high);
    };
    const std::string base = TestFile("-base.wav"), baseHigh = TestFile("-base-high.wav");
    const std::string up = TestFile("-up.wav"), upHigh = TestFile("-up-high.wav");
    const Result plain = RunHost(Quote(testpaths::kPlugin) + " load-chunk " + Quote(chunk) + notes(base, baseHigh));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;

    const L::Point edit = {L::kUpperLcd.x + L::kModeButtons[1].at.x + 20, L::kUpperLcd.y + L::kModeButtons[1].at.y + 5};
    auto fieldPoint = [](int row, int dx) {
        const perfedit::FieldRow& r = perfedit::kFields[static_cast<std::size_t>(row)];
        return L::Point{L::kLowerLcd.x + r.at.x + dx, L::kLowerLcd.y + r.at.y + 4};
    };
    const L::Point transpose = fieldPoint(perfedit::kTransposeRow, 12), keyHigh = fieldPoint(perfedit::kKeyHighRow, 24);
    std::string commands = " load-chunk " + Quote(chunk) + " editor-open editor-idle 0.3 editor-click " +
                           Point(edit.x, edit.y) + " editor-idle 0.3 editor-drag " + Point(transpose.x, transpose.y) +
                           " " + Point(transpose.x, transpose.y - 48) + " editor-dblclick " +
                           Point(keyHigh.x, keyHigh.y);
    for (int i = 0; i < 10; ++i)
        commands += " editor-key backspace";
    commands += " editor-type 59 editor-key enter editor-idle 0.3" + notes(up, upHigh) + " save-chunk " +
                Quote(saved) + " editor-close";
    const Result dragged = RunHost(Quote(testpaths::kPlugin) + commands);
    ASSERT_EQ(dragged.exitCode, 0) << dragged.err;

    double rate[4] = {};
    const std::vector<float> a = ReadFirstChannel(base, &rate[0]), b = ReadFirstChannel(up, &rate[1]);
    const std::vector<float> aHigh = ReadFirstChannel(baseHigh, &rate[2]), bHigh = ReadFirstChannel(upHigh, &rate[3]);
    ASSERT_GT(a.size(), 8192u);
    ASSERT_GT(b.size(), 8192u);
    ASSERT_EQ(aHigh.size(), bHigh.size());
    ASSERT_GT(CAudioMeasure::Peak(a, 4096, a.size()), 0.01f);
    ASSERT_GT(CAudioMeasure::Peak(b, 4096, b.size()), 0.01f);
    const double f0 = CAudioMeasure::Frequency(a, rate[0], 4096, a.size());
    const double f1 = CAudioMeasure::Frequency(b, rate[1], 4096, b.size());
    EXPECT_NEAR(f1 / f0, 2.0, 0.02) << f0 << " Hz, then " << f1 << " Hz";
    // C5 lies above the key window now: what is left is at most the released C3's tail.
    const float loud = CAudioMeasure::Peak(aHigh, aHigh.size() / 2, aHigh.size());
    ASSERT_GT(loud, 0.01f);
    EXPECT_LT(CAudioMeasure::Peak(bHigh, bHigh.size() / 2, bHigh.size()), 0.01f * loud);

    // The saved state holds both.
    std::ifstream in(saved, std::ios::binary);
    std::vector<char> state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(state.empty());
    SinePatchRig other;
    vst::AEffect* o = other.Vst().getAeffect();
    ASSERT_EQ(o->dispatcher(o, vst::effSetChunk, 0, static_cast<vst::intptr>(state.size()), state.data(), 0.0f), 1);
    CVPCore& core = other.Core();
    EXPECT_EQ(other.Instrument().GetPartParam(core.getBank(), core.getProgram(), 0, perfedit::kTransposeParam), 12);
    EXPECT_EQ(other.Instrument().GetPartParam(core.getBank(), core.getProgram(), 0, perfedit::kKeyHighParam), 59);
}
