// The back panel: the lowest layer, the panel picture with the instrument's
// performance controls. The vector joystick moves the host's two joystick
// parameters; the keyboard and the pitch wheel send MIDI through the core, the
// modulation wheel marked as internal. Whatever the core receives (MIDI, host
// parameters, program changes) is mirrored back onto them. A click on the logo
// asks for the About overlay; double-clicks around the joystick set presets.
//
// Threads. The mirror runs on whatever thread made the change, the audio
// thread included: it only records values and flags in atomics, and the GUI
// tick applies them to the controls. Input and the tick run under the editor
// mutex.
#pragma once

#include "editor/core/CVPLayerBase.h"

#include <atomic>
#include <climits>
#include <cstdint>

class CBrnCtrlKeyboard;
class CBrnCtrlWheel;
class CVPCtrlJoystick;

class CVPLayerBack : public CVPLayerBase {
public:
    static constexpr std::int32_t kJoystickId = 0x6A73746B;  // 'jstk'
    static constexpr std::int32_t kWheelId = 0x7768656C;     // 'whel'
    static constexpr std::int32_t kKeyboardId = 0x6B626420;  // 'kbd '

    CVPLayerBack();
    ~CVPLayerBack() override;

    bool OnCreate() override;
    bool OnDestroy() override;
    int GetPageWidth() override;
    int GetPageHeight() override;
    void UpdateValues() override;
    void OnTimer(std::uint32_t elapsedMs) override;

    // The panel's own handling of what no control took (panel coordinates).
    using CBrnControlListener::OnLButtonDown;
    using CBrnControlListener::OnLButtonDblClk;
    using CBrnControlListener::OnMouseMove;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnMouseMove(CBrnMouse* mouse, int x, int y, int modifiers) override;

    void OnValueChanged(CBrnControl* control, int value) override;
    void OnBeginEdit(CBrnControl* control) override;
    void OnEndEdit(CBrnControl* control) override;

    void OnParameterChanged(CBrnAudioPlugin* plugin, int group, int index, float value, int offset) override;
    void OnProgramChanged(CBrnAudioPlugin* plugin, int program) override;
    void OnMidiEvent(CBrnAudioPlugin* plugin, int status, int data1, int data2, int delta, bool internalSource) override;

    CVPCtrlJoystick* GetJoystick() const { return joystick_; }
    CBrnCtrlWheel* GetWheel(int index) const { return index == 0 ? pitchWheel_ : index == 1 ? modWheel_ : nullptr; }
    CBrnCtrlKeyboard* GetKeyboard() const { return keyboard_; }

    // A joystick half from a 7-bit value: 0 gives +509 (left, or up), 64 the
    // centre, 127 -509.
    static int ComponentFromIndex(int index);
    // The vertical half from controller Y without the polarity flag: 0 gives
    // -509 (down), 64 the centre, 127 +509 (up).
    static int UpwardComponent(int value);

private:
    static constexpr int kNone = INT32_MIN;

    bool CreateControls();
    void SetJoystick(std::uint32_t packed);
    void ApplyMirror();
    void MarkKey(int note);
    void MarkAllKeys();
    int KeyValue(int note) const;
    void MirrorController(int controller, int value);

    CVPCtrlJoystick* joystick_ = nullptr;
    CBrnCtrlWheel* pitchWheel_ = nullptr;
    CBrnCtrlWheel* modWheel_ = nullptr;
    CBrnCtrlKeyboard* keyboard_ = nullptr;
    bool listening_ = false;

    // What the mirror recorded for the next tick.
    std::atomic<std::uint32_t> keysToShow_[4] = {};
    std::atomic<int> pitchToShow_{kNone};
    std::atomic<int> modulationToShow_{kNone};
    std::atomic<int> horizontalToShow_{kNone};
    std::atomic<int> verticalToShow_{kNone};
};
