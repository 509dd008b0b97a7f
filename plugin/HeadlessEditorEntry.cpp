// Linux: the entry the host program uses to drive the editor of the instance
// it loaded, on the library's headless window system.
#include "CVPVst.h"
#include "HeadlessEditorAccess.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "framework/vst/VstAbi.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void SendMouse(void* window, int message, int x, int y, int modifiers)
{
    if (message < 0 || message > static_cast<int>(platform::MouseMessage::Move))
        return;
    platform::SendMouseMessage(window, static_cast<platform::MouseMessage>(message), x, y, modifiers);
}

void SendKey(int key, int down, int modifiers) { platform::SendKeyMessage(key, down != 0, false, modifiers); }

int Screenshot(void* window, std::uint32_t* pixels, std::size_t capacity, int* width, int* height)
{
    std::vector<std::uint32_t> all;
    int w = 0, h = 0;
    if (!platform::WindowScreenshot(window, &all, &w, &h))
        return 0;
    if (pixels != nullptr)
        for (std::size_t i = 0; i < all.size() && i < capacity; ++i)
            pixels[i] = all[i];
    *width = w;
    *height = h;
    return 1;
}

void ScriptMenuPath(const int* positions, int count)
{
    platform::ScriptPopupMenuPath(std::vector<int>(positions, positions + (count > 0 ? count : 0)));
}

int WithdrawMenuPath() { return platform::WithdrawScriptedMenuAnswers() ? 1 : 0; }

int TakeMenuRefusal(char* text, int capacity)
{
    const std::vector<std::string> refusals = platform::TakeMenuPathRefusals();
    if (refusals.empty() || text == nullptr || capacity <= 0)
        return 0;
    std::snprintf(text, static_cast<std::size_t>(capacity), "%s", refusals.front().c_str());
    return 1;
}

const HeadlessEditorAccess kAccess = {
    HeadlessEditorAccess::kVersion,
    &platform::HostWindowCreate,
    &platform::HostWindowDestroy,
    &platform::FirstChildWindow,
    &platform::PumpMessages,
    &SendMouse,
    &SendKey,
    &platform::SendCharMessage,
    &Screenshot,
    &platform::GuiResourceCounts,
    &ScriptMenuPath,
    &WithdrawMenuPath,
    &TakeMenuRefusal,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const HeadlessEditorAccess* CalderaphonHeadlessEditor(
    vst::AEffect* effect)
{
    auto* vst = dynamic_cast<CVPVst*>(AudioEffect::FromAeffect(effect));
    if (vst == nullptr)
        return nullptr;
    try {
        return vst->AttachEditor() ? &kAccess : nullptr;
    } catch (...) {
        return nullptr;
    }
}
