// The composed front panel for the README: the panel picture with the upper
// LCD and the performance select page filled with sample text, a few buttons
// lit or held down, the joystick off centre and a chord on the keyboard. The
// bitmaps are composed layer by layer with the framework's drawing contexts,
// as the editor composes them.
#pragma once

class CPanelShot {
public:
    static bool Write(const char* path);
};
