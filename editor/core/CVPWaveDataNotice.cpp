#include "CVPWaveDataNotice.h"

#include "engine/CVpHost.h"
#include "engine/WaveRomLayout.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstring>

bool CVPWaveDataNotice::IsMissing(CVpHost* engine) { return engine != nullptr && !engine->Engine().HasWaveRom(); }

void CVPWaveDataNotice::MessageText(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    char folder[1024] = {};
    if (CVoiceEngine::GetDataFolderPath(folder, sizeof folder))
        std::snprintf(text, static_cast<std::size_t>(length),
                      "The wave data file \"%s\" was not found in the folder\n%s\n\n"
                      "Every sound stays silent until the file is copied there.",
                      waverom::kFileName, folder);
    else
        std::snprintf(text, static_cast<std::size_t>(length),
                      "The wave data file \"%s\" was not found: the common program files folder is unknown.\n\n"
                      "Every sound stays silent until the file is there.",
                      waverom::kFileName);
}

void CVPWaveDataNotice::Tell(CVPCore* core, void* ownerWindow)
{
    char caption[33] = {};
    if (core != nullptr)
        core->getProductString(caption, sizeof caption);
    caption[sizeof caption - 1] = '\0';
    char text[1400] = {};
    MessageText(text, sizeof text);
    ShowMessageBox(text, caption, ownerWindow, 0, 4);
}
