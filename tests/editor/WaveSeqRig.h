// A plug-in instance with its editor open on the wave-sequence page, shared by
// the page's tests: the current oscillator plays a sequence the test gives,
// and clicks go through the window in page coordinates.
#pragma once

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/waveseq/CVPLayerEditWaveSeq.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/support/OpenEditorRig.h"

#include <string>
#include <vector>

namespace waveseqtest {

using L = CVPPanelLayout;
constexpr int kShift = 1, kCtrl = 2;
constexpr std::int32_t Id(const char (&s)[5])
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 24 | static_cast<std::uint32_t>(s[1]) << 16 |
                                     static_cast<std::uint32_t>(s[2]) << 8 | static_cast<std::uint32_t>(s[3]));
}

struct Step {
    int bank, wave, duration, xfade, level, coarse, fine;
};

// A plug-in instance with its editor open on the wave-sequence page, the
// current oscillator playing sequence 5 of RAM bank 0, ticked by the test.
// The art module comes first: on Windows the editor's window class needs it.
class WaveSeqRig : private editortest::ArtModule, public OpenEditorRig {
public:
    WaveSeqRig() { Goto(CVPEditorBase::kPageEditWaveSeq); }

    CVPLayerEditWaveSeq* Page() const { return dynamic_cast<CVPLayerEditWaveSeq*>(editor->GetPage()); }
    CVPVstEditor* Editor() const { return editor; }
    CVpHost* Engine() const { return core->GetInstrument(); }

    // The current oscillator plays wave (bank, number); a sequence gets the steps given.
    void Play(int bank, int number, const std::vector<Step>& steps = {})
    {
        int patchBank = 0, patchNo = 0;
        Page()->GetPartPatch(&patchBank, &patchNo);
        {
            CBrnLockGuard guard(core->EngineLock());
            CVpHost& e = *Engine();
            e.SetWaveParam(patchBank, patchNo, 0, 2, bank);
            e.SetWaveParam(patchBank, patchNo, 0, 3, number);
            if (number < 32) {
                while (e.GetWaveSeqStepParam(bank, number, 0, 0) != 0xFFFF)
                    e.DeleteWaveSeqStep(bank, number, 0);
                for (std::size_t i = 0; i < steps.size(); ++i) {
                    const Step& s = steps[i];
                    e.InsertWaveSeqStep(bank, number, static_cast<int>(i), s.bank, s.wave, s.duration, s.xfade,
                                        s.level, s.coarse, s.fine);
                }
            }
        }
        bank_ = bank;
        number_ = number;
        Page()->ResetView(bank, number, 256);
        Refresh();
    }
    void Play(int steps)
    {
        std::vector<Step> list;
        for (int i = 0; i < steps; ++i)
            list.push_back({10, 40 + i, 24 + i, 10, 90 - i, 0, 0});
        Play(0, 5, list);
    }
    void Refresh()
    {
        Page()->Redraw(true);
        Tick();
    }
    int StepParam(int step, int param, bool stored = false) const
    {
        return Engine()->GetWaveSeqStepParam(bank_, number_, step, param, stored);
    }
    int SeqParam(int param) const { return Engine()->GetWaveSeqParam(bank_, number_, param); }

    // Mouse in page coordinates, through the window.
    void Click(int x, int y, int modifiers = 0)
    {
        Send(BrnMouseEvent::LButtonDown, x, y, modifiers);
        Send(BrnMouseEvent::LButtonUp, x, y, modifiers);
        Tick();
    }
    void Send(BrnMouseEvent event, int x, int y, int modifiers = 0)
    {
        platform::SendMouseMessage(editor->GetHandle(), event, L::kLowerLcd.x + x, L::kLowerLcd.y + y, modifiers);
    }
    // A press on row r's step-number column (x below 59: modifiers count).
    void ClickRow(int r, int modifiers = 0) { Click(20, 67 + 12 * r, modifiers); }
    void Type(const char (&id)[5], int index, const char* text)
    {
        Page()->OnTextEntered(Page()->GetField(Id(id), index), text);
        Tick();
    }
    std::string Text(const char (&id)[5], int index)
    {
        const char* t = Page()->GetField(Id(id), index)->GetText();
        return t != nullptr ? t : "";
    }
    void OpenList(int replaceMode)
    {
        editor->SetWaveReplaceMode(replaceMode);
        Page()->OpenWaveListForSteps();
        Tick();
        Tick();
        editor->SetWaveReplaceMode(replaceMode);
        Tick();
    }
    CVPLayerList* List() const { return dynamic_cast<CVPLayerList*>(editor->GetList()); }

private:
    int bank_ = 0, number_ = 5;
};

inline std::vector<int> Selected(const CVPLayerEditWaveSeq* page, int count)
{
    std::vector<int> out;
    for (int s = 0; s < count; ++s)
        if (page->IsSelected(s))
            out.push_back(s);
    return out;
}

}  // namespace waveseqtest
