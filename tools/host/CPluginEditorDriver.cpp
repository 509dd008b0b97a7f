// Windows: the loaded plug-in's editor, through effEditGetRect, effEditOpen,
// effEditIdle and effEditClose.
#include "CEditorDriver.h"
#include "CVstHost.h"

namespace {

class CPluginEditorDriver : public CEditorDriver {
public:
    explicit CPluginEditorDriver(CVstHost* host) : host_(host) {}
    bool GetRect(int* width, int* height) override
    {
        vst::ERect* rect = nullptr;
        if (host_->Dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
            return false;
        *width = rect->right - rect->left;
        *height = rect->bottom - rect->top;
        return true;
    }
    bool Open(void* parentWindow) override { return host_->Dispatch(vst::effEditOpen, 0, 0, parentWindow) != 0; }
    void Idle() override { host_->Dispatch(vst::effEditIdle); }
    void Close() override { host_->Dispatch(vst::effEditClose); }
    const char* Kind() const override { return "plug-in"; }

private:
    CVstHost* host_;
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
