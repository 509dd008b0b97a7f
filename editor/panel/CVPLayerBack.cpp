#include "CVPLayerBack.h"

#include "CVPCtrlJoystick.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlKeyboard.h"
#include "framework/CBrnCtrlWheel.h"
#include "framework/CBrnKey.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

#include <new>

namespace {

using L = CVPPanelLayout;

constexpr int kCursorArrow = 0;
constexpr int kCursorHand = 10;

// The keyboard's tables, fixed data of the panel shared by every editor.
struct KeyboardTables {
    KeyboardTables()
    {
        for (int s = 0; s < L::kStripCount; ++s)
            strips[s] = BrnRect{L::kStripEdges[s], 0, L::kStripEdges[s + 1], L::kKeyboard.h};
        const auto map = L::NoteMap();
        for (int i = 0; i < L::kNoteCount; ++i)
            notes[i] = BrnKeyboardNote{map[i].stripA, map[i].stripB, map[i].bit, map[i].unused};
        hits = L::HitMap();
    }
    BrnRect strips[L::kStripCount];
    BrnKeyboardNote notes[L::kNoteCount];
    std::array<std::uint8_t, L::kKeyboard.w * L::kKeyboard.h> hits;
};

const KeyboardTables& Tables()
{
    static const KeyboardTables tables;
    return tables;
}

bool InLogo(int x, int y) { return L::kLogoZone.Contains(x, y); }

int Limit(int v) { return v < -L::kJoystickRange ? -L::kJoystickRange : v > L::kJoystickRange ? L::kJoystickRange : v; }

}  // namespace

CVPLayerBack::CVPLayerBack() = default;

CVPLayerBack::~CVPLayerBack()
{
    // Normally gone with OnDestroy; a layer deleted without it still frees them.
    delete keyboard_;
    delete modWheel_;
    delete pitchWheel_;
    delete joystick_;
}

int CVPLayerBack::ComponentFromIndex(int index)
{
    return Limit(index <= 64 ? L::kJoystickRange - (index * L::kJoystickRange) / 64
                             : ((64 - index) * L::kJoystickRange) / 63);
}

int CVPLayerBack::UpwardComponent(int value)
{
    return Limit(value < 64 ? ((value - 64) * L::kJoystickRange) / 64
                            : L::kJoystickRange - ((127 - value) * L::kJoystickRange) / 63);
}

int CVPLayerBack::GetPageWidth()
{
    const CBrnBmp* back = GetBitmap(L::kVpBack);
    return back != nullptr ? back->GetWidth() : L::kEditor.w;
}

int CVPLayerBack::GetPageHeight()
{
    const CBrnBmp* back = GetBitmap(L::kVpBack);
    return back != nullptr ? back->GetHeight() : L::kEditor.h;
}

bool CVPLayerBack::OnCreate()
{
    if (!CreateControls())
        return false;
    if (core_ == nullptr || !core_->AddListener(this))
        return false;
    listening_ = true;
    return true;
}

bool CVPLayerBack::CreateControls()
{
    CBrnBmp* back = GetBitmap(L::kVpBack);
    // Each control: made, added, shown, drawn once and listened to; one that
    // fails is destroyed here and the ones before it stay for OnDestroy.
    auto place = [this](CBrnControl* control) {
        if (!AddControl(control, false))
            return false;
        control->Show(false);
        return true;
    };

    joystick_ = new (std::nothrow) CVPCtrlJoystick();
    if (joystick_ == nullptr)
        return false;
    VPJoystickParam jp;
    jp.x = L::kJoystick.x;
    jp.y = L::kJoystick.y;
    jp.width = L::kJoystick.w;
    jp.height = L::kJoystick.h;
    jp.bitmap = GetBitmap(L::kJoystickBall);
    jp.background = back;
    jp.backgroundX = L::kJoystick.x;
    jp.backgroundY = L::kJoystick.y;
    jp.frames = L::kWheelFrames;
    jp.minimum = -L::kJoystickRange;
    jp.maximum = L::kJoystickRange;
    jp.step = L::kJoystickStep;
    jp.shadow = GetBitmap(L::kJoystickShadow);
    if (!joystick_->Create(&jp, kJoystickId, 0) || !place(joystick_)) {
        delete joystick_;
        joystick_ = nullptr;
        return false;
    }
    joystick_->Update(true, false);
    joystick_->SetListener(this);
    joystick_->SetPosition(static_cast<int>(GetJoystickPosition()));

    for (int i = 0; i < 2; ++i) {
        CBrnCtrlWheel*& wheel = i == 0 ? pitchWheel_ : modWheel_;
        wheel = new (std::nothrow) CBrnCtrlWheel();
        if (wheel == nullptr)
            return false;
        BrnWheelParam wp;
        wp.x = L::kWheels[i].x;
        wp.y = L::kWheels[i].y;
        wp.bitmap = GetBitmap(L::kWheel);
        wp.background = back;
        wp.backgroundX = L::kWheels[i].x;
        wp.backgroundY = L::kWheels[i].y;
        wp.frames = L::kWheelFrames;
        wp.minimum = 0;
        wp.maximum = L::kWheelMaximum;
        wp.step = L::kWheelStep;
        wp.rest = i == 0 ? L::kPitchWheelRest : 0;
        wp.spring = i == 0;
        if (!wheel->Create(&wp, kWheelId, i) || !place(wheel)) {
            delete wheel;
            wheel = nullptr;
            return false;
        }
        wheel->SetValue(wp.rest, false);
        wheel->Update(true, false);
        wheel->SetListener(this);
    }

    keyboard_ = new (std::nothrow) CBrnCtrlKeyboard();
    if (keyboard_ == nullptr)
        return false;
    const KeyboardTables& tables = Tables();
    BrnKeyboardParam kp;
    kp.x = L::kKeyboard.x;
    kp.y = L::kKeyboard.y;
    kp.bitmap = GetBitmap(L::kKeyboardStrip);
    kp.noteCount = L::kNoteCount;
    kp.stripCount = L::kStripCount;
    kp.strips = tables.strips;
    kp.notes = tables.notes;
    kp.hitMap = tables.hits.data();
    kp.firstNote = L::kFirstNote;
    if (!keyboard_->Create(&kp, kKeyboardId, 0) || !place(keyboard_)) {
        delete keyboard_;
        keyboard_ = nullptr;
        return false;
    }
    keyboard_->Update(true, false);
    keyboard_->SetListener(this);
    return true;
}

bool CVPLayerBack::OnDestroy()
{
    if (joystick_ != nullptr) {
        ApplyMirror();  // what the mirror recorded last still counts
        SetJoystickPosition(static_cast<std::uint32_t>(joystick_->GetPosition()));
    }
    if (listening_ && core_ != nullptr)
        core_->RemoveListener(this);
    listening_ = false;
    RemoveAllControls();
    auto drop = [](auto*& control) {
        if (control != nullptr) {
            control->Destroy();
            delete control;
            control = nullptr;
        }
    };
    drop(keyboard_);
    drop(modWheel_);
    drop(pitchWheel_);
    drop(joystick_);
    return true;
}

void CVPLayerBack::UpdateValues()
{
    CBrnOffscreenContext* context = GetOffscreen();
    const CBrnBmp* back = GetBitmap(L::kVpBack);
    if (context != nullptr && back != nullptr)
        context->DrawBitmap(0, 0, back->GetWidth(), back->GetHeight(), back, 0, 0);
    for (CBrnControl* control : {static_cast<CBrnControl*>(joystick_), static_cast<CBrnControl*>(pitchWheel_),
                                 static_cast<CBrnControl*>(modWheel_)})
        if (control != nullptr)
            control->Update(true, false);
    if (keyboard_ != nullptr) {
        for (int note = 0; note < 128; ++note)
            keyboard_->SetValue(KeyValue(note), false);
        keyboard_->Update(true, false);
    }
    if (engine_ != nullptr && core_ != nullptr) {
        // Chunk and file loads write the global settings under the engine lock.
        CBrnLockGuard guard(core_->EngineLock());
        SetJoystickPolarity(engine_->GetControllerPolarity());
    }
}

void CVPLayerBack::OnTimer(std::uint32_t elapsedMs)
{
    ApplyMirror();
    for (CBrnControl* control : {static_cast<CBrnControl*>(joystick_), static_cast<CBrnControl*>(pitchWheel_),
                                 static_cast<CBrnControl*>(modWheel_), static_cast<CBrnControl*>(keyboard_)})
        if (control != nullptr)
            control->OnTick(static_cast<int>(elapsedMs));
}

// --- The panel's own mouse handling ---------------------------------------------------------

bool CVPLayerBack::OnLButtonDown(CBrnMouse*, int x, int y, int)
{
    if (CBrnKey* key = CBrnKey::Get())
        key->KillFocus();
    if (InLogo(x, y)) {
        SelectCursor(kCursorArrow);
        if (editor_ != nullptr)
            editor_->aboutRequested = true;
    }
    return true;
}

bool CVPLayerBack::OnMouseMove(CBrnMouse*, int x, int y, int)
{
    SelectCursor(InLogo(x, y) ? kCursorHand : kCursorArrow);
    return true;
}

bool CVPLayerBack::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    for (const L::PresetZone& zone : L::kJoystickPresets) {
        bool inside = false;
        if (zone.circle) {
            const int dx = x - zone.centre.x, dy = y - zone.centre.y;
            inside = dx * dx + dy * dy < zone.radiusSquared;
        } else {
            inside = zone.square.Contains(x, y);
        }
        if (inside) {
            SetJoystick(zone.packed);
            SendJoystickToHost(zone.packed);
            return true;
        }
    }
    return false;
}

// --- Control reports --------------------------------------------------------------------------

void CVPLayerBack::SetJoystick(std::uint32_t packed)
{
    // A newer position than anything the mirror holds for the next tick.
    horizontalToShow_.store(kNone);
    verticalToShow_.store(kNone);
    if (joystick_ != nullptr)
        joystick_->SetValue(static_cast<int>(packed), true);
    SetJoystickPosition(packed);
}

void CVPLayerBack::OnValueChanged(CBrnControl* control, int value)
{
    if (control == nullptr || core_ == nullptr)
        return;
    const auto v = static_cast<std::uint32_t>(value);
    switch (control->GetId()) {
    case kJoystickId:
        SetJoystick(v);
        SendJoystickToHost(v);
        break;
    case kKeyboardId:
        core_->processMidiEvent(0x90, value & 0x7F, (v & 0x80000000u) != 0 ? 127 : 0, 0);
        break;
    case kWheelId:
        if (control->GetUserIndex() == 0) {
            const int msb = value / 10;
            core_->processMidiEvent(0xE0, msb == 127 ? 127 : 0, msb, 0);
        } else {
            core_->sendMidiFromGui(0xB0, 1, value / 10, 0);
        }
        break;
    default: break;
    }
}

void CVPLayerBack::OnBeginEdit(CBrnControl* control)
{
    if (control != nullptr && control->GetId() == kJoystickId && core_ != nullptr) {
        core_->beginEdit(0, 1);
        core_->beginEdit(0, 2);
    }
}

void CVPLayerBack::OnEndEdit(CBrnControl* control)
{
    if (control != nullptr && control->GetId() == kJoystickId && core_ != nullptr) {
        core_->endEdit(0, 1);
        core_->endEdit(0, 2);
    }
}

// --- The mirror: any thread records, the tick shows ---------------------------------------------

void CVPLayerBack::OnParameterChanged(CBrnAudioPlugin*, int group, int index, float value, int)
{
    if (group != 0 || (index != 1 && index != 2))
        return;
    const int component = ComponentFromIndex(NormalizedToIndexCentered(value, 128, 0));
    (index == 1 ? horizontalToShow_ : verticalToShow_).store(component);
}

void CVPLayerBack::OnProgramChanged(CBrnAudioPlugin*, int)
{
    // Centred without telling the host; anything recorded before is older.
    horizontalToShow_.store(0);
    verticalToShow_.store(0);
}

void CVPLayerBack::MarkKey(int note)
{
    keysToShow_[note >> 5].fetch_or(1u << (note & 31));
}

void CVPLayerBack::MarkAllKeys()
{
    for (auto& word : keysToShow_)
        word.store(0xFFFFFFFFu);
}

int CVPLayerBack::KeyValue(int note) const
{
    const bool held = core_ != nullptr && core_->HeldNoteCount(note) > 0;
    return held ? static_cast<int>(static_cast<std::uint32_t>(note) | 0x80000000u) : note;
}

// The core dispatches every message under its engine lock, so the
// instrument's settings read here are not being loaded at the same time.
void CVPLayerBack::OnMidiEvent(CBrnAudioPlugin*, int status, int data1, int data2, int, bool internalSource)
{
    if (data1 < 0 || data1 > 127)
        return;
    switch (status & 0xF0) {
    case 0x80:
    case 0x90: MarkKey(data1); break;
    case 0xB0:
        if (!internalSource && engine_ != nullptr && engine_->GetMidiFilter(0) != 0)
            return;
        if (data1 == 120 || data1 >= 123)
            MarkAllKeys();
        else if (data1 < 120)
            MirrorController(data1, data2);
        break;
    case 0xE0: pitchToShow_.store(data2 * 10); break;
    default: break;
    }
}

void CVPLayerBack::MirrorController(int controller, int value)
{
    if (controller == 1) {
        modulationToShow_.store(value * 10);
        return;
    }
    if (engine_ == nullptr)
        return;
    // Controller number 0 means "none", never bank select.
    const int x = engine_->GetControllerNumber(2), y = engine_->GetControllerNumber(3);
    if (controller == x && x != 0)
        horizontalToShow_.store(ComponentFromIndex(value));
    else if (controller == y && y != 0)
        verticalToShow_.store(GetJoystickPolarity() != 0 ? ComponentFromIndex(value) : UpwardComponent(value));
}

void CVPLayerBack::ApplyMirror()
{
    if (keyboard_ != nullptr) {
        for (int w = 0; w < 4; ++w) {
            std::uint32_t bits = keysToShow_[w].exchange(0);
            for (int b = 0; bits != 0; ++b, bits >>= 1)
                if ((bits & 1u) != 0)
                    keyboard_->SetValue(KeyValue(w * 32 + b), true);
        }
    }
    if (const int v = pitchToShow_.exchange(kNone); v != kNone && pitchWheel_ != nullptr)
        pitchWheel_->SetValue(v, true);
    if (const int v = modulationToShow_.exchange(kNone); v != kNone && modWheel_ != nullptr)
        modWheel_->SetValue(v, true);
    const int h = horizontalToShow_.exchange(kNone), v = verticalToShow_.exchange(kNone);
    if (h == kNone && v == kNone)
        return;
    const std::uint32_t stored = GetJoystickPosition();
    const std::uint32_t packed = CVPCtrlJoystick::Pack(h != kNone ? h : CVPCtrlJoystick::Horizontal(stored),
                                                       v != kNone ? v : CVPCtrlJoystick::Vertical(stored));
    if (joystick_ != nullptr)
        joystick_->SetValue(static_cast<int>(packed), true);
    SetJoystickPosition(packed);
}
