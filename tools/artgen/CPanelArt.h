// Paints every shared bitmap of the panel from the layout table: the panel
// picture, keyboard and wheel strips, the LCD fonts, the LCD buttons and the
// page pictures. One palette for all of them.
#pragma once

#include "CArtCanvas.h"
#include "CLcdGlyphs.h"
#include "editor/core/CVPPanelLayout.h"

class CPanelArt {
public:
    // The picture of shared bitmap `index` at its table size.
    CArtCanvas Draw(int index) const;

    const CLcdGlyphs& Glyphs() const { return glyphs_; }

private:
    using Entry = CVPPanelLayout::BitmapEntry;

    void DrawPanel(CArtCanvas& c) const;
    void DrawLogo(CArtCanvas& c) const;
    void DrawJoystickField(CArtCanvas& c) const;
    void DrawLcdWindow(CArtCanvas& c, const CVPPanelLayout::Rect& glass) const;
    void DrawWheelSlot(CArtCanvas& c, const CVPPanelLayout::Rect& slot, const char* label) const;
    void DrawKeyboard(CArtCanvas& c) const;
    void DrawKeyboardFrame(CArtCanvas& c, int frame) const;
    void DrawWheel(CArtCanvas& c) const;
    void DrawBall(CArtCanvas& c) const;
    void DrawShadow(CArtCanvas& c) const;
    void DrawFont(CArtCanvas& c, int ink, int style, int scale) const;
    void DrawButton(CArtCanvas& c, const Entry& entry) const;
    void DrawButtonFace(CArtCanvas& c, int top, int w, int h, int state, bool pressed, const char* label) const;
    void DrawSpeaker(CArtCanvas& c) const;
    void DrawScrollArrows(CArtCanvas& c, bool vertical) const;
    void DrawLed(CArtCanvas& c, const Entry& entry) const;
    void DrawPitchPicture(CArtCanvas& c) const;
    void DrawMixEnvPicture(CArtCanvas& c) const;
    void DrawFxRouting(CArtCanvas& c, bool series) const;
    void DrawZonesPicture(CArtCanvas& c) const;
    void DrawMicroTuneKeyboard(CArtCanvas& c) const;
    void DrawAbout(CArtCanvas& c) const;

    // Centred dot-matrix label of one line.
    void Label(CArtCanvas& c, float cx, float y, const char* text, const ArtColour& colour, int pitch = 1,
               bool round = false, float dot = 1.0f) const;

    CLcdGlyphs glyphs_;
};
