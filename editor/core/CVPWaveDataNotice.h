// Without the wave-ROM data file the instrument is silent: the editor says so
// once per instance when it opens, naming the folder the file was looked for
// in, and the upper LCD keeps a short note while the data is missing.
#pragma once

class CVpHost;
class CVPCore;

class CVPWaveDataNotice {
public:
    static constexpr const char* kLcdNote = "No wave data";
    static constexpr int kLcdNoteLength = 12;

    static bool IsMissing(CVpHost* engine);
    // The message box text: the file's name and the folder searched (at most
    // length - 1 characters, always terminated).
    static void MessageText(char* text, int length);
    // Shows the message box owned by the window, captioned with the product name.
    static void Tell(CVPCore* core, void* ownerWindow);
};
