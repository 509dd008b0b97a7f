#include "CVPLayerAbout.h"

#include "plugin/CLYXInstallerInfo.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstring>

namespace {

using L = CVPPanelLayout;

// Appends within a buffer of CVPLayerAbout::kTextSize characters.
void Append(char* text, const char* more)
{
    const std::size_t used = std::strlen(text);
    std::strncat(text, more, CVPLayerAbout::kTextSize - 1 - used);
}

}  // namespace

int CVPLayerAbout::GetPageWidth() { return L::kEditor.w; }
int CVPLayerAbout::GetPageHeight() { return L::kEditor.h; }

std::string CVPLayerAbout::InstallerLine() const
{
    char line[kTextSize] = {};
    char version[kTextSize] = {};
    CLYXInstallerInfo::GetName(line, kTextSize);
    CLYXInstallerInfo::GetVersion(version, kTextSize);
    Append(line, " Ver. ");
    Append(line, version);
    return line;
}

std::string CVPLayerAbout::PluginLine() const
{
    char name[64] = {};
    std::uint32_t version = 0;
    if (core_ != nullptr) {
        core_->getEffectName(name, sizeof name);
        version = static_cast<std::uint32_t>(core_->getVendorVersion());
    }
    name[sizeof name - 1] = '\0';
    char line[kTextSize] = {};
    std::snprintf(line, sizeof line, "%s Ver. %d.%d.%d", name, static_cast<int>((version >> 24) & 0xFF),
                  static_cast<int>((version >> 16) & 0xFF), static_cast<int>((version >> 8) & 0xFF));
    return line;
}

void CVPLayerAbout::UpdateValues()
{
    CBrnOffscreenContext* context = GetOffscreen();
    if (context == nullptr)
        return;
    const int w = GetPageWidth(), h = GetPageHeight();
    context->EraseRect(0, 0, w, h);
    context->SetFillColor(0x80000000u);
    context->FillRect(0, 0, w, h);
    if (const CBrnBmp* picture = GetBitmap(L::kAboutBack))
        context->DrawBitmap((w - picture->GetWidth()) / 2, (h - picture->GetHeight()) / 2, picture->GetWidth(),
                            picture->GetHeight(), picture, 0, 0);
    const CBrnBmp* font = GetBitmap(L::kLcdChar0 + 7);
    const std::string lines[2] = {InstallerLine(), PluginLine()};
    for (int i = 0; i < 2; ++i) {
        const int length = static_cast<int>(lines[i].size());
        context->DrawCellText(L::kAboutTextRight - L::kFontCell.x * length, L::kAboutTextY[i], lines[i].c_str(), length,
                              font, L::kFontCell.x, L::kFontCell.y);
    }
}

bool CVPLayerAbout::OnLButtonDown(CBrnMouse*, int, int, int)
{
    if (editor_ != nullptr)
        editor_->aboutRequested = false;
    return true;
}

bool CVPLayerAbout::OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers)
{
    return OnLButtonDown(mouse, x, y, modifiers);
}
