// Linux: the plug-in declares no editor to hosts; its library's headless entry
// gives the loaded instance one and lends the host program the library's own
// (headless) window system, where that editor's windows live.
#include "CEditorDriver.h"
#include "CVstHost.h"

#include "framework/platform/Platform.h"
#include "plugin/HeadlessEditorAccess.h"

namespace {

class CHeadlessEditorDriver : public CEditorDriver {
public:
    CHeadlessEditorDriver(CVstHost* host, const HeadlessEditorAccess* access) : CEditorDriver(host), a_(access) {}
    const char* Kind() const override { return "headless"; }

    void* HostWindowCreate(int width, int height) override { return a_->hostWindowCreate(width, height); }
    void HostWindowDestroy(void* window) override { a_->hostWindowDestroy(window); }
    void* EditorWindow(void* hostWindow) override { return a_->firstChildWindow(hostWindow); }
    void PumpMessages() override { a_->pumpMessages(); }
    void Mouse(void* window, platform::MouseMessage message, int x, int y, int modifiers) override
    {
        a_->sendMouse(window, static_cast<int>(message), x, y, modifiers);
    }
    void Key(int key, bool down) override { a_->sendKey(key, down ? 1 : 0, 0); }
    void Char(int ch) override { a_->sendChar(ch); }
    bool Screenshot(void* window, std::vector<std::uint32_t>* pixels, int* width, int* height) override
    {
        int w = 0, h = 0;
        if (a_->screenshot(window, nullptr, 0, &w, &h) == 0 || w <= 0 || h <= 0)
            return false;
        pixels->assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
        if (a_->screenshot(window, pixels->data(), pixels->size(), &w, &h) == 0 ||
            static_cast<std::size_t>(w) * static_cast<std::size_t>(h) != pixels->size())
            return false;
        *width = w;
        *height = h;
        return true;
    }
    int WindowDcProbe(void*) override { return -1; }  // no device contexts headless
    void GuiResourceCounts(long* gdi, long* user) override { a_->guiResourceCounts(gdi, user); }
    bool AnswerNextMenu(const std::vector<int>& positions) override
    {
        a_->scriptMenuPath(positions.data(), static_cast<int>(positions.size()));
        return true;
    }
    bool EndMenuAnswer(std::string* reason) override
    {
        // Menus open within the input's own messages: an answer still queued now met none.
        if (a_->withdrawMenuPath() != 0)
            return false;
        char text[512] = {};
        reason->clear();
        if (a_->takeMenuRefusal(text, static_cast<int>(sizeof text)) != 0)
            *reason = text;
        return true;
    }

private:
    const HeadlessEditorAccess* a_;
};

}  // namespace

CEditorDriver* CEditorDriver::Create(CVstHost* host, std::string* error)
{
    using Attach = const HeadlessEditorAccess* (*)(vst::AEffect*);
    void* symbol = platform::LibrarySymbol(host->Library(), kHeadlessEditorEntry);
    const HeadlessEditorAccess* access =
        symbol != nullptr ? reinterpret_cast<Attach>(symbol)(host->Effect()) : nullptr;
    if (access == nullptr || access->version != HeadlessEditorAccess::kVersion) {
        *error = "the plug-in has no editor";
        return nullptr;
    }
    return new CHeadlessEditorDriver(host, access);
}
