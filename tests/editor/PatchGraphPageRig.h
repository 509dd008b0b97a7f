// A patch page of an open editor over the sine-patch instrument (wave data
// installed, part 0 of RAM1 performance 0 playing RAM1's sine patch), driven
// by window messages: clicks, drags and typing at page coordinates, scripted
// popup answers, ticks on the test's thread, and the wave parameters of the
// current oscillator read and written straight in the instrument.
#pragma once

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/patch/CVPLayerEditPatchGroup.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/editor/LcdReader.h"
#include "tests/plugin/SinePatchRig.h"

#include <string>
#include <vector>

namespace patchpage {

using L = CVPPanelLayout;
using platform::MouseMessage;
constexpr int kShift = 1, kCtrl = 2;

// Pixels exactly of colour, alpha included (the page's erased ground is transparent black).
inline int CountExact(const CBrnBmp& b, int x, int y, int w, int h, std::uint32_t colour)
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            n += b.GetPixel(i, j) == colour;
    return n;
}

class Rig {
public:
    explicit Rig(int mode)
    {
        sine.Start(0, 44100.0f);
        editor = new CVPVstEditor(&sine.Vst());
        sine.Core().SetEditor(editor);
        host = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
        editor->SetOwnThread(false);
        opened = editor->open(host);
        Tick(2);
        Open(mode);
    }
    ~Rig()
    {
        editor->close();
        sine.Core().SetEditor(nullptr);
        delete editor;
        platform::HostWindowDestroy(host);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Open(int mode)
    {
        editor->RequestPage(nullptr, mode);
        Tick(2);
    }
    template <typename Page>
    Page* PageAs() const
    {
        return dynamic_cast<Page*>(editor->GetPage());
    }
    CVPLayerEditPatchGroup* Group() const { return PageAs<CVPLayerEditPatchGroup>(); }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->idle();
    }

    // --- Input at page coordinates ----------------------------------------------------------
    void Send(MouseMessage m, int x, int y, int modifiers = 0)
    {
        platform::SendMouseMessage(editor->GetHandle(), m, L::kLowerLcd.x + x, L::kLowerLcd.y + y, modifiers);
    }
    void Press(int x, int y, int modifiers = 0) { Send(MouseMessage::LButtonDown, x, y, modifiers); }
    void Move(int x, int y, int modifiers = 0) { Send(MouseMessage::Move, x, y, modifiers); }
    void Release(int x, int y, int modifiers = 0) { Send(MouseMessage::LButtonUp, x, y, modifiers); }
    void Click(int x, int y, int modifiers = 0)
    {
        Press(x, y, modifiers);
        Release(x, y, modifiers);
        Tick(2);
    }
    // The middle of field i of the group page.
    void ClickField(int i, int modifiers = 0)
    {
        const BrnRect& r = Group()->GetField(i)->GetRect();
        Click(r.left + 3, r.top + 4, modifiers);
    }
    // A choice from the popup the field opens, by item position (-1: dismissed).
    void Choose(int field, int position)
    {
        platform::ScriptPopupMenuPath({position});
        ClickField(field);
    }
    // Double-clicks field i, clears its text, types text and presses Enter.
    void TypeInto(int i, const std::string& text)
    {
        const BrnRect& r = Group()->GetField(i)->GetRect();
        const int x = r.left + 3, y = r.top + 4;
        Press(x, y);
        Release(x, y);
        Send(MouseMessage::LButtonDblClk, x, y);
        Release(x, y);
        for (int n = 0; n < 20; ++n) {
            platform::SendKeyMessage(8, true, false, 0);
            platform::SendKeyMessage(8, false, false, 0);
        }
        for (char c : text)
            platform::SendCharMessage(static_cast<unsigned char>(c));
        platform::SendKeyMessage(13, true, false, 0);
        platform::SendKeyMessage(13, false, false, 0);
        Tick(2);
    }

    // --- The instrument ------------------------------------------------------------------------
    CVpHost& Engine() { return sine.Instrument(); }
    int Osc() const { return Group()->GetCurrentOsc(); }
    int Param(int param, bool stored = false)
    {
        int bank = 0, patch = 0;
        Group()->GetPartPatch(&bank, &patch);
        CBrnLockGuard guard(sine.Core().EngineLock());
        return Engine().GetWaveParam(bank, patch, Osc(), param, stored);
    }
    bool SetParam(int param, int value)
    {
        int bank = 0, patch = 0;
        Group()->GetPartPatch(&bank, &patch);
        CBrnLockGuard guard(sine.Core().EngineLock());
        return Engine().SetWaveParam(bank, patch, Osc(), param, value);
    }
    // Sets parameters in the edit buffer and shows the page again.
    void Set(const std::vector<std::pair<int, int>>& values)
    {
        for (const auto& [param, value] : values)
            SetParam(param, value);
        Group()->UpdateValues();
        Tick();
    }
    // Stores the edit buffer as the patch it came from (RAM1).
    bool Store()
    {
        int bank = 0, patch = 0;
        Group()->GetPartPatch(&bank, &patch);
        CBrnLockGuard guard(sine.Core().EngineLock());
        return Engine().StorePartPatch(bank, patch);
    }
    std::string Shown(int i) const { return Group()->GetField(i)->GetText(); }
    // What the LCD shows at a field, read from the page's pixels.
    std::string Read(int i, int length) const
    {
        const BrnRect& r = Group()->GetField(i)->GetRect();
        return lcdreader::ReadLcdAt(Group(), r.left, r.top, length);
    }
    const CBrnBmp& Pixels() const { return *Group()->GetOffscreen()->GetBitmap(); }
    // Writes the window to <build>/screenshots/<name>.png.
    void Screenshot(const std::string& name) const
    {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (platform::WindowScreenshot(editor->GetHandle(), &pixels, &w, &h))
            editortest::SaveScreenshot(pixels, w, h, name);
    }

    editortest::ArtModule art;  // first made, last gone
    SinePatchRig sine;
    CVPVstEditor* editor = nullptr;
    void* host = nullptr;
    bool opened = false;
};

}  // namespace patchpage
