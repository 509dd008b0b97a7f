// A point dragged on the mix-envelope page reaches the sound and the saved
// state: the sine rig's patch made a two-oscillator patch whose C wave differs
// from A, its editor open on page 6, point 0 dragged to the C edge.
#include "editor/CVPVstEditor.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpHost.h"
#include "framework/platform/PlatformWindow.h"
#include "framework/vst/VstAbi.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/plugin/SinePatchRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using L = CVPPanelLayout;
constexpr float kRate = 44100.0f;
constexpr int kFirst50ms = 2205;
constexpr double kPi = 3.14159265358979323846;

// Magnitude spectrum of the first n samples (plain DFT, bins 1 .. n / 2).
std::vector<double> Spectrum(const std::vector<float>& x, int n)
{
    std::vector<double> m(static_cast<std::size_t>(n / 2));
    for (int k = 1; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t) {
            const double a = 2.0 * kPi * k * t / n;
            re += x[static_cast<std::size_t>(t)] * std::cos(a);
            im -= x[static_cast<std::size_t>(t)] * std::sin(a);
        }
        m[static_cast<std::size_t>(k - 1)] = std::hypot(re, im);
    }
    return m;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(a.size());
    mb /= static_cast<double>(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

class MixSound {
public:
    MixSound()
    {
        rig.Start(0, kRate);
        editor = new CVPVstEditor(&rig.Vst());
        rig.Core().SetEditor(editor);
        host = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
        editor->SetOwnThread(false);
        opened = editor->open(host);
    }
    ~MixSound()
    {
        editor->close();
        platform::HostWindowDestroy(host);
        rig.Core().SetEditor(nullptr);
        delete editor;
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->idle();
    }
    void Patch(int* bank, int* number)
    {
        CVPCore& core = rig.Core();
        *bank = rig.Instrument().GetPartParam(core.getBank(), core.getProgram(), 0, 0);
        *number = rig.Instrument().GetPartParam(core.getBank(), core.getProgram(), 0, 1);
    }
    // The first 50 ms of a note.
    std::vector<float> Note()
    {
        rig.Note(0x90, 57, 100);
        std::vector<float> out = rig.Render(4096);
        rig.Note(0x80, 57, 0);
        rig.Render(44100);
        out.resize(kFirst50ms);
        return out;
    }
    void Mouse(platform::MouseMessage m, int x, int y)
    {
        platform::SendMouseMessage(editor->GetHandle(), m, L::kLowerLcd.x + x, L::kLowerLcd.y + y, 0);
    }

    SinePatchRig rig;
    editortest::ArtModule art;
    CVPVstEditor* editor = nullptr;
    void* host = nullptr;
    bool opened = false;
};

TEST(MixEnvSound, PointZeroDraggedToTheCEdgeSoundsOscillatorCAloneAndIsSaved)
{
    MixSound s;
    ASSERT_TRUE(s.rig.Ready());
    ASSERT_TRUE(s.opened);
    CVpHost& engine = s.rig.Instrument();
    int bank = 0, patch = 0;
    s.Patch(&bank, &patch);
    // Two oscillators: A the sine, C a different wave at the same level.
    ASSERT_TRUE(engine.SetPatchParam(bank, patch, 24, 1));
    for (int param = 0; param < 80; ++param)
        engine.SetWaveParam(bank, patch, 2, param, engine.GetWaveParam(bank, patch, 0, param));
    engine.SetWaveParam(bank, patch, 2, 2, 11);
    engine.SetWaveParam(bank, patch, 2, 3, 229);
    for (int i = 0; i < 5; ++i)
        engine.SetPatchParam(bank, patch, 4 + i, 127);

    engine.SetWaveMuteMask(1);
    const std::vector<double> cAlone = Spectrum(s.Note(), kFirst50ms);
    engine.SetWaveMuteMask(4);
    const std::vector<double> aAlone = Spectrum(s.Note(), kFirst50ms);
    engine.SetWaveMuteMask(0);
    ASSERT_LT(Correlation(cAlone, aAlone), 0.9) << "A and C must sound different";
    const double before = Correlation(Spectrum(s.Note(), kFirst50ms), cAlone);

    s.editor->RequestPage(nullptr, 6);
    s.Tick(3);
    const int x0 = 372 + 127 * 100 / 255;
    s.Mouse(platform::MouseMessage::LButtonDown, x0, 80);
    s.Mouse(platform::MouseMessage::Move, x0 + 60, 80);
    s.Mouse(platform::MouseMessage::Move, 500, 80);
    s.Mouse(platform::MouseMessage::LButtonUp, 500, 80);
    s.Tick(2);
    EXPECT_EQ(engine.GetPatchParam(bank, patch, 4), 254);
    const double after = Correlation(Spectrum(s.Note(), kFirst50ms), cAlone);
    EXPECT_GT(after, 0.95);
    EXPECT_GT(after, before) << "the centred mix sounds both";
    std::printf("spectral correlation with C alone: centred %.3f, dragged %.3f\n", before, after);

    vst::AEffect* e = s.rig.Vst().getAeffect();
    void* data = nullptr;
    const auto size = e->dispatcher(e, vst::effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    std::vector<unsigned char> chunk(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    SinePatchRig other;
    ASSERT_TRUE(other.Ready());
    vst::AEffect* o = other.Vst().getAeffect();
    ASSERT_EQ(o->dispatcher(o, vst::effSetChunk, 0, size, chunk.data(), 0.0f), 1);
    EXPECT_EQ(other.Instrument().GetPatchParam(bank, patch, 4), 254);
}

}  // namespace
