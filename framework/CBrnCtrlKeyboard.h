// The clickable music keyboard. A press reports a note-on (bit 31 set),
// sliding reports the new key's note-on before the old key's note-off, and the
// end of the gesture reports the note-off. Keys are found through a per-pixel
// hit map; lit keys are shown by copying narrow vertical strips from an
// eight-frame key bitmap, so that lighting a key redraws only its strips.
//
// The strip, note and hit tables belong to the caller and must outlive the
// control. A key still held when the control goes away is switched off first,
// so its owner never keeps a stuck note.
#pragma once

#include "BrnRect.h"
#include "CBrnControl.h"

#include <cstdint>
#include <vector>

// Where one note's key shows: one or two strips and the note's bit there.
struct BrnKeyboardNote {
    std::int32_t stripA = 0;
    std::int32_t stripB = -1;  // -1: the key lies in one strip only
    std::int32_t bit = 1;      // 1, 2 or 4
    std::int32_t unused = 0;
};

struct BrnKeyboardParam : BrnControlParam {
    std::int32_t reserved = 0;
    std::int32_t noteCount = 0;
    std::int32_t stripCount = 0;
    const BrnRect* strips = nullptr;          // control coordinates; left and right used
    const BrnKeyboardNote* notes = nullptr;   // noteCount entries
    const std::uint8_t* hitMap = nullptr;     // width x height note indexes, 255 = none
    std::int32_t firstNote = 0;               // note number of note index 0
};

class CBrnCtrlKeyboard : public CBrnControl {
public:
    static constexpr int kNone = 255;
    static constexpr int kFrames = 8;

    CBrnCtrlKeyboard() = default;
    ~CBrnCtrlKeyboard() override;

    // Width 0: the key bitmap's width; height 0: its height / 8. False, with
    // nothing made, for a missing record, key bitmap or table, or bad counts.
    bool Create(const BrnKeyboardParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;

    // A note number with bit 31 lights its key, without it darkens it; notes
    // outside the keyboard change nothing.
    void SetValue(int value, bool dirty) override;
    void SetKeyState(int noteIndex);
    void ClearKeyState(int noteIndex);

    void Draw(CBrnDrawContext* context) override;
    void Update(bool force, bool immediate) override;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override;
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override;
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnCaptureReleased(CBrnMouse* m) override;

    // Frame (bits 0..2) and redraw mark (bit 31) of a strip; 0 outside.
    std::uint32_t GetStripState(int strip) const;
    int GetPressedNote() const { return pressed_; }
    int GetLastNote() const { return last_; }
    // Horizontal extent the last update drew, control coordinates.
    const BrnRect& GetDrawnSpan() const { return span_; }

private:
    static constexpr std::uint32_t kRedraw = 0x80000000u;
    int NoteAt(int x, int y) const;
    void Report(int noteIndex, bool on);
    void MarkStrip(int strip, std::uint32_t state);
    // Switches a held key off and closes the gesture.
    void ReleaseHeld();

    BrnKeyboardParam param_{};
    int pressed_ = kNone;
    int last_ = kNone;
    std::vector<std::uint32_t> strips_;
    BrnRect span_{};
};
