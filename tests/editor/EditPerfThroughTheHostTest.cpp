// The performance edit page driven by calderaphon-host in the plug-in it
// loaded (the Windows DLL under Wine, the shared library on Linux): the sine
// patch's state loaded as a chunk, Edit clicked, the Transpose field dragged
// up 48 pixels (12 semitones at 10 value units per pixel and 40 per
// semitone), and the same note then renders an octave higher.
#include "CAudioMeasure.h"
#include "CHostRun.h"
#include "TestPaths.h"
#include "editor/CVPPanelLayout.h"
#include "editor/PerfEditFields.h"
#include "framework/vst/VstAbi.h"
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

TEST(EditPerfThroughTheHost, DraggingTransposeUpFortyEightPixelsRendersAnOctaveHigher)
{
    SinePatchRig rig;  // its wave data stays installed for the host's process too
    ASSERT_TRUE(rig.Ready());
    rig.Start(0, 44100.0f);
    vst::AEffect* e = rig.Vst().getAeffect();
    void* data = nullptr;
    const auto size = e->dispatcher(e, vst::effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    const std::string chunk = TestFile(".chunk");
    {
        std::ofstream out(chunk, std::ios::binary);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string base = TestFile("-base.wav"), up = TestFile("-up.wav");
    const std::string note = " midi 0 90 30 64 render 1 ";  // C3
    const Result plain = RunHost(Quote(testpaths::kPlugin) + " load-chunk " + Quote(chunk) + note + Quote(base));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;

    const L::Point edit = {L::kUpperLcd.x + L::kModeButtons[1].at.x + 20, L::kUpperLcd.y + L::kModeButtons[1].at.y + 5};
    const perfedit::FieldRow& transpose = perfedit::kFields[perfedit::kTransposeRow];
    const int x = L::kLowerLcd.x + transpose.at.x + 12, y = L::kLowerLcd.y + transpose.at.y + 4;
    const Result dragged = RunHost(Quote(testpaths::kPlugin) + " load-chunk " + Quote(chunk) +
                                   " editor-open editor-idle 0.3 editor-click " + Point(edit.x, edit.y) +
                                   " editor-idle 0.3 editor-drag " + Point(x, y) + " " + Point(x, y - 48) +
                                   " editor-idle 0.3" + note + Quote(up) + " editor-close");
    ASSERT_EQ(dragged.exitCode, 0) << dragged.err;

    double rateBase = 0.0, rateUp = 0.0;
    const std::vector<float> a = ReadFirstChannel(base, &rateBase), b = ReadFirstChannel(up, &rateUp);
    ASSERT_GT(a.size(), 8192u);
    ASSERT_GT(b.size(), 8192u);
    ASSERT_GT(CAudioMeasure::Peak(a, 4096, a.size()), 0.01f);
    ASSERT_GT(CAudioMeasure::Peak(b, 4096, b.size()), 0.01f);
    const double f0 = CAudioMeasure::Frequency(a, rateBase, 4096, a.size());
    const double f1 = CAudioMeasure::Frequency(b, rateUp, 4096, b.size());
    EXPECT_NEAR(f1 / f0, 2.0, 0.02) << f0 << " Hz, then " << f1 << " Hz";
}
