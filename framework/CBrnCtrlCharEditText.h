// The value field of the editing pages: cells of a bitmap font showing a text
// its owner formats. A vertical drag proposes values; on the owner's request
// the field turns into a one-line editor and hands the typed text back on
// Enter.
#pragma once

#include "CBrnControl.h"
#include "CBrnCtrlCharStaticText.h"
#include "CBrnEditTextEngine.h"
#include "CBrnEditTextEngineListener.h"

#include <cstdint>
#include <memory>

struct BrnCharEditParam : BrnCharTextParam {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t step = 1;
    CBrnBmp* editFont = nullptr;
    ARGB colour = 0x7F007FFFu;
    ARGB backColour = 0;  // 0: none
};

class CBrnCtrlCharEditText : public CBrnControl, public CBrnEditTextEngineListener {
public:
    CBrnCtrlCharEditText();
    ~CBrnCtrlCharEditText() override;

    // False (nothing kept) without a record or a font, with fewer than one
    // column or line, or when the text cannot be allocated. The bitmap of the
    // record head is the font.
    bool Create(const BrnCharEditParam* param, std::int32_t id, std::int32_t userIndex);
    void Destroy() override;

    // Takes the key focus and edits the text (null: the shown text) with the
    // caret at its end; false when an edit is already running.
    bool BeginEdit(const char* text);
    // Ends an edit without reporting the text.
    void EndEdit();
    bool IsEditing() const { return editing_; }

    void Draw(CBrnDrawContext* context) override;
    void DrawHidden(CBrnDrawContext* context) override;
    void OnTick(int ms) override;
    void SetText(const char* text, bool dirty) override;
    const char* GetText() const override { return text_; }

    // The cells follow the font set here; an edit keeps the creation font.
    void SetFont(const CBrnBmp* font) { font_ = font; }
    const CBrnBmp* GetFont() const { return font_; }
    void SetEditFont(const CBrnBmp* font) { editFont_ = font; }
    const CBrnBmp* GetEditFont() const { return editFont_; }
    void SetStep(int step) { step_ = step; }
    int GetStep() const { return step_; }
    ARGB GetColour() const { return colour_; }
    int GetLines() const { return lines_; }
    int GetColumns() const { return columns_; }
    int GetCellWidth() const { return cellWidth_; }
    int GetCellHeight() const { return cellHeight_; }
    CBrnEditTextEngine* GetEngine() { return engine_.get(); }

    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonUp(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnRButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnMouseMove(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnCaptureReleased(CBrnMouse* mouse) override;

    void OnKeyFocusLost() override;
    bool OnKeyDown(int key, int reserved, int modifiers) override;
    bool OnKeyRepeat(int key, int reserved, int modifiers) override;
    bool OnChar(int ch) override;
    using CBrnControl::OnChar;
    using CBrnControl::OnKeyDown;
    using CBrnControl::OnKeyRepeat;

    void OnRedraw(CBrnEditTextEngine* engine) override;
    void OnEnter(CBrnEditTextEngine* engine) override;
    void OnEscape(CBrnEditTextEngine* engine) override;

private:
    void DrawBackground(CBrnDrawContext* context);
    bool PassKey(int key, int modifiers);
    void LeaveEdit();

    const CBrnBmp* font_ = nullptr;
    const CBrnBmp* background_ = nullptr;
    std::int32_t backgroundX_ = 0, backgroundY_ = 0;
    std::int32_t cellWidth_ = 1, cellHeight_ = 1;
    std::int32_t lines_ = 1, columns_ = 1;
    std::int32_t step_ = 1;
    const CBrnBmp* editFont_ = nullptr;
    ARGB colour_ = 0x7F007FFFu;
    char* text_ = nullptr;
    bool editing_ = false;
    int lastX_ = 0, lastY_ = 0;
    std::int32_t accumulator_ = 0;
    std::int32_t lastReported_ = 0;
    std::unique_ptr<CBrnEditTextEngine> engine_;
};
