// The back panel's share of the GUI tick: showing what the MIDI mirror
// recorded since the last tick (keys, both wheels, the joystick), drawn and
// composed on the headless platform; and the audio thread's side of the
// mirror, which only records.
#include <benchmark/benchmark.h>

#include "editor/CVPVstEditor.h"
#include "editor/panel/CVPLayerBack.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

namespace {

// Resumed with 512-sample blocks, the editor open on the panel at rest.
struct ResumedPanel : OpenEditorRig {
    ResumedPanel() : OpenEditorRig(44100.0f, 512) {}
};

void BM_BackPanelTickShowsTheMirror(benchmark::State& state)
{
    ResumedPanel panel;
    CBrnAudioPluginListener* mirror = panel.editor->GetBackPanel();
    if (mirror == nullptr) {
        state.SkipWithError("the editor has no panel art");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // A four-note chord moving by a semitone, a bend, modulation and the joystick.
        for (int k = 0; k < 4; ++k)
            mirror->OnMidiEvent(panel.core, 0x90, 48 + 4 * k + n % 12, 100, 0, false);
        mirror->OnMidiEvent(panel.core, 0xE0, 0, n % 128, 0, false);
        mirror->OnMidiEvent(panel.core, 0xB0, 1, (n * 3) % 128, 0, false);
        mirror->OnParameterChanged(panel.core, 0, 1 + n % 2, static_cast<float>(n % 128) / 127.0f, 0);
        panel.editor->OnTimerTick();
        ++n;
    }
    state.SetLabel("one GUI tick showing keys, wheels and joystick");
}
BENCHMARK(BM_BackPanelTickShowsTheMirror)->Unit(benchmark::kMicrosecond);

void BM_BackPanelMirrorRecordsOneMessage(benchmark::State& state)
{
    ResumedPanel panel;
    CBrnAudioPluginListener* mirror = panel.editor->GetBackPanel();
    if (mirror == nullptr) {
        state.SkipWithError("the editor has no panel art");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        mirror->OnMidiEvent(panel.core, 0x90, n & 0x7F, 100, 0, false);
        ++n;
    }
    state.SetLabel("the audio thread's cost: atomics only");
}
BENCHMARK(BM_BackPanelMirrorRecordsOneMessage)->Unit(benchmark::kNanosecond);

}  // namespace
