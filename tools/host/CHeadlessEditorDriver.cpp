// Linux: the plug-in declares no editor, so the host builds the same editor
// objects in this process (a plug-in instance with its editor) on the headless
// platform.
#include "CEditorDriver.h"
#include "CVstHost.h"

#include "editor/CVPVstEditor.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

namespace {

class CHeadlessEditorDriver : public CEditorDriver {
public:
    CHeadlessEditorDriver()
    {
        core_ = new CVPCore();
        vst_ = new CVPVst(&CVstHost::Callback, core_);
        vst_->Setup();
        core_->SetVst(vst_);
        editor_ = new CVPVstEditor(vst_);
        core_->SetEditor(editor_);
        // Started as the host starts the loaded plug-in: the editor works once resumed.
        vst_->setSampleRate(44100.0f);
        vst_->resume();
    }
    ~CHeadlessEditorDriver() override
    {
        core_->SetEditor(nullptr);
        delete editor_;
        delete vst_;  // and the core
    }
    bool GetRect(int* width, int* height) override
    {
        vst::ERect* rect = nullptr;
        if (!editor_->getRect(&rect) || rect == nullptr)
            return false;
        *width = rect->right - rect->left;
        *height = rect->bottom - rect->top;
        return true;
    }
    bool Open(void* parentWindow) override { return editor_->open(parentWindow); }
    void Idle() override { editor_->idle(); }
    void Close() override { editor_->close(); }
    const char* Kind() const override { return "headless"; }

private:
    CVPCore* core_ = nullptr;
    CVPVst* vst_ = nullptr;
    CVPVstEditor* editor_ = nullptr;
};

}  // namespace

CEditorDriver* CEditorDriver::Create(CVstHost*, std::string*) { return new CHeadlessEditorDriver(); }
