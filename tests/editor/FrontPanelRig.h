// A plug-in instance with its editor open on the headless platform, driven as
// a user drives it: mouse and key messages to the editor window, scripted
// popup-menu answers, GUI ticks on the test's thread, and the host callbacks
// the plug-in made, recorded. Audio is rendered through the plug-in object.
#pragma once

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/panel/CVPLayerUpperLcd.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "framework/vst/VstAbi.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/support/OpenEditorRig.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace frontpanel {

struct HostCall {
    int opcode;
    int index;
    float opt;
};

inline std::mutex& CallMutex()
{
    static std::mutex m;
    return m;
}
inline std::vector<HostCall>& Calls()
{
    static std::vector<HostCall> calls;
    return calls;
}

inline vst::intptr RecordingCallback(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::intptr, void*, float opt)
{
    if (opcode == vst::audioMasterVersion)
        return 2400;
    std::lock_guard<std::mutex> lock(CallMutex());
    Calls().push_back({opcode, index, opt});
    return 0;
}

using L = CVPPanelLayout;

// Window points of the panel's parts.
inline L::Point ModeButtonPoint(int i)
{
    const L::Point at = L::kModeButtons[static_cast<std::size_t>(i)].at;
    return {L::kUpperLcd.x + at.x + 20, L::kUpperLcd.y + at.y + 5};
}
inline L::Point FieldPoint(int i)
{
    const L::Point at = L::kUpperFields[static_cast<std::size_t>(i)].at;
    return {L::kUpperLcd.x + at.x + 3, L::kUpperLcd.y + at.y + 4};
}
inline L::Point BankButtonPoint(int bank)
{
    const L::Point at = L::kSelectBankButtons[static_cast<std::size_t>(bank)];
    return {L::kLowerLcd.x + at.x + 20, L::kLowerLcd.y + at.y + 5};
}
inline L::Point CellPoint(int n)
{
    const L::Rect cell = L::SelectCell(n);
    return {L::kLowerLcd.x + cell.x + 60, L::kLowerLcd.y + cell.y + 6};
}
// A window pixel of performance n's cell that no glyph covers.
inline L::Point CellGround(int n)
{
    const L::Rect cell = L::SelectCell(n);
    return {L::kLowerLcd.x + cell.x + cell.w - 1, L::kLowerLcd.y + cell.y};
}

// The upper LCD's title: a full row of cells holds no terminator.
inline std::string TitleOf(CVPLayerUpperLcd* upper)
{
    const CBrnCtrlCharStaticText* title = upper->GetTitleControl();
    const char* text = title->GetText();
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(title->GetColumns()) && text[n] != '\0')
        ++n;
    return std::string(text, n);
}

// The art module comes first: on Windows the editor's window class needs it.
class Panel : private editortest::ArtModule, public OpenEditorRig {
public:
    Panel() : OpenEditorRig(31250.0f, 32, &RecordingCallback)
    {
        Tick();
        TakeCalls();
    }

    void Mouse(platform::MouseMessage m, int x, int y, int modifiers = 0)
    {
        platform::SendMouseMessage(editor->GetHandle(), m, x, y, modifiers);
    }
    // A click, then two ticks: the notifications, then what they asked for.
    void Click(L::Point p, int modifiers = 0)
    {
        Mouse(platform::MouseMessage::LButtonDown, p.x, p.y, modifiers);
        Mouse(platform::MouseMessage::LButtonUp, p.x, p.y, modifiers);
        Tick(2);
    }
    void DoubleClick(L::Point p, int modifiers = 0)
    {
        Mouse(platform::MouseMessage::LButtonDown, p.x, p.y, modifiers);
        Mouse(platform::MouseMessage::LButtonUp, p.x, p.y, modifiers);
        Mouse(platform::MouseMessage::LButtonDblClk, p.x, p.y, modifiers);
        Mouse(platform::MouseMessage::LButtonUp, p.x, p.y, modifiers);
        Tick(2);
    }
    void RightClick(L::Point p)
    {
        Mouse(platform::MouseMessage::RButtonDown, p.x, p.y);
        Mouse(platform::MouseMessage::RButtonUp, p.x, p.y);
        Tick(2);
    }
    void Key(int key)
    {
        platform::SendKeyMessage(key, true, false, 0);
        platform::SendKeyMessage(key, false, false, 0);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            platform::SendCharMessage(static_cast<unsigned char>(c));
    }
    // Double-clicks a field, removes its text and types a new one, then Enter.
    void TypeInto(int field, const std::string& text)
    {
        DoubleClick(FieldPoint(field));
        for (int i = 0; i < 20; ++i)
            Key(8);
        Type(text);
        Key(13);
        Tick(2);
    }

    CVPLayerUpperLcd* Upper() const { return editor->GetUpperLcd(); }
    template <typename Page>
    Page* PageAs() const
    {
        return dynamic_cast<Page*>(editor->GetPage());
    }
    std::string FieldText(int field) const { return Upper()->GetField(field)->GetText(); }
    int ProgramOfHost() const
    {
        vst::AEffect* e = vst->getAeffect();
        return static_cast<int>(e->dispatcher(e, vst::effGetProgram, 0, 0, nullptr, 0.0f));
    }

    std::vector<HostCall> TakeCalls()
    {
        std::lock_guard<std::mutex> lock(CallMutex());
        std::vector<HostCall> out;
        out.swap(Calls());
        return out;
    }
    static int Count(const std::vector<HostCall>& calls, int opcode)
    {
        int n = 0;
        for (const HostCall& c : calls)
            n += c.opcode == opcode;
        return n;
    }

    std::vector<std::uint32_t> Screen() const
    {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        platform::WindowScreenshot(editor->GetHandle(), &pixels, &w, &h);
        return pixels;
    }
    std::uint32_t ScreenPixel(L::Point p) const { return Screen()[static_cast<std::size_t>(p.y) * L::kEditor.w + p.x] | 0xFF000000u; }

    // Left output of frames samples, rendered in 32-sample blocks.
    std::vector<float> Render(int frames)
    {
        std::vector<float> left;
        std::vector<float> buffers(4 * 32);
        float* outs[4] = {&buffers[0], &buffers[32], &buffers[64], &buffers[96]};
        for (int done = 0; done < frames; done += 32) {
            vst->processReplacing(nullptr, outs, 32);
            left.insert(left.end(), buffers.begin(), buffers.begin() + 32);
        }
        return left;
    }
};

}  // namespace frontpanel
