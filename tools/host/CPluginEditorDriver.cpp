// Windows: the loaded plug-in's own editor on the system's windows. A popup
// menu is answered by a helper thread pressing keys in it, as a user would,
// while the command that opened it waits in the menu's modal loop.
#include "CEditorDriver.h"
#include "CVstHost.h"

#include "framework/platform/PlatformDialogs.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::uint32_t kMenuWaitMs = 5000;

class CPluginEditorDriver : public CEditorDriver {
public:
    explicit CPluginEditorDriver(CVstHost* host) : CEditorDriver(host) {}
    ~CPluginEditorDriver() override { JoinMenuHelper(); }
    const char* Kind() const override { return "plug-in"; }

    void* HostWindowCreate(int width, int height) override { return platform::HostWindowCreate(width, height); }
    void HostWindowDestroy(void* window) override { platform::HostWindowDestroy(window); }
    void* EditorWindow(void* hostWindow) override { return platform::FirstChildWindow(hostWindow); }
    void PumpMessages() override { platform::PumpMessages(); }
    void Mouse(void* window, platform::MouseMessage message, int x, int y, int modifiers) override
    {
        platform::SendMouseMessage(window, message, x, y, modifiers);
    }
    void Key(int key, bool down) override { platform::SendKeyMessage(key, down, false, 0); }
    void Char(int ch) override { platform::SendCharMessage(ch); }
    bool Screenshot(void* window, std::vector<std::uint32_t>* pixels, int* width, int* height) override
    {
        return platform::WindowScreenshot(window, pixels, width, height);
    }
    int WindowDcProbe(void* window) override { return platform::WindowDcProbe(window); }
    void GuiResourceCounts(long* gdi, long* user) override { platform::GuiResourceCounts(gdi, user); }
    bool AnswerNextMenu(const std::vector<int>& positions) override
    {
        JoinMenuHelper();
        stop_ = false;
        answered_ = false;
        refusal_.clear();
        menuHelper_ = std::thread([this, positions] {
            // Told before the menu closes, so the command that opened it sees it.
            answered_ = platform::AnswerOpenPopupMenuPath(
                positions, kMenuWaitMs,
                [this](const std::string& why) {
                    std::lock_guard<std::mutex> guard(refusalLock_);
                    refusal_ = why;
                },
                &stop_);
        });
        return true;
    }
    bool EndMenuAnswer(std::string* reason) override
    {
        // The menu's modal loop ran inside the input's messages: a helper still
        // waiting now met no menu, and stops before a later one can appear.
        JoinMenuHelper();
        std::lock_guard<std::mutex> guard(refusalLock_);
        *reason = refusal_;
        refusal_.clear();
        return answered_;
    }

private:
    void JoinMenuHelper()
    {
        stop_ = true;
        if (menuHelper_.joinable())
            menuHelper_.join();
    }

    std::thread menuHelper_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> answered_{false};
    std::mutex refusalLock_;
    std::string refusal_;
};

}  // namespace

CEditorDriver* CEditorDriver::Create(CVstHost* host, std::string* error)
{
    if ((host->Effect()->flags & vst::effFlagsHasEditor) == 0) {
        *error = "the plug-in has no editor";
        return nullptr;
    }
    return new CPluginEditorDriver(host);
}
