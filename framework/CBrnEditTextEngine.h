// A single-line text editor: a growing NUL-terminated buffer with a caret and
// a selection, the key commands, the caret blink, and drawing in a fixed-cell
// bitmap font. It reports every change to its listener.
#pragma once

#include "CBrnBmp.h"

#include <cstdint>

class CBrnDrawContext;
class CBrnEditTextEngineListener;

class CBrnEditTextEngine {
public:
    // The smallest buffer, and the longest text an engine ever holds: longer
    // texts are cut and further characters dropped.
    static constexpr std::uint32_t kMinCapacity = 1024;
    static constexpr int kMaxLength = 32767;

    CBrnEditTextEngine(CBrnEditTextEngineListener* listener, std::uint32_t capacity);
    virtual ~CBrnEditTextEngine();
    CBrnEditTextEngine(const CBrnEditTextEngine&) = delete;
    CBrnEditTextEngine& operator=(const CBrnEditTextEngine&) = delete;

    // Width <= 0: the font's width; height <= 0: its height / 128.
    void SetFont(const CBrnBmp* font, ARGB selectionColour, ARGB caretColour, int charWidth, int lineHeight);
    // The whole text (null counts as empty), caret and selection at its end.
    void SetText(const char* text);
    // Ignored outside 0..length.
    void SetCaret(int index);
    // Codes: 8 Backspace, 13 Enter, 27 Escape, 28..31 arrows, 127 Delete;
    // modifier bit 0 (Shift) extends the selection.
    void HandleKey(int key, int modifiers);
    virtual void OnChar(int ch);
    // One step of the caret blink; a cycle is 25 steps.
    void BlinkTick();
    void Draw(CBrnDrawContext* context, int x, int y, int width);

    const char* GetText() const { return buffer_ != nullptr ? buffer_ : ""; }
    int GetLength() const { return length_; }
    std::uint32_t GetCapacity() const { return capacity_; }
    int GetCaret() const { return caret_; }
    int GetSelectionStart() const { return selStart_; }
    int GetSelectionEnd() const { return selEnd_; }
    bool HasSelection() const { return selEnd_ - selStart_ > 0; }
    int GetBlinkCounter() const { return blink_; }
    bool IsCaretVisible() const { return blink_ >= 250; }
    int GetCharWidth() const { return charWidth_; }
    int GetLineHeight() const { return lineHeight_; }

protected:
    // Room for `bytes` bytes (terminator included), doubling the capacity as
    // often as needed; false (nothing changed) when it cannot be had.
    bool Reserve(std::uint32_t bytes);

private:
    void DeleteSelection();
    void RemoveAtCaret();
    void SelectionChanged();
    void Redraw();
    void TextChanged();
    void CollapseTo(int index);

    CBrnEditTextEngineListener* listener_;
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    int length_ = 0;
    int caret_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    int blink_ = 0;
    const CBrnBmp* font_ = nullptr;
    int charWidth_ = 0;
    int lineHeight_ = 0;
    ARGB selectionColour_ = 0xFF3F3F7Fu;
    ARGB caretColour_ = 0;
};
