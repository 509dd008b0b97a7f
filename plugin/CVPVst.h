// The product's VST 2.4 plug-in object: the generic adaptor plus the rate
// converter, the output pins, host detection and the host tempo.
#pragma once

#include "CFsConvListener.h"
#include "CVPPluginEditor.h"
#include "framework/CBrnVstPlugin.h"

class CFsConverter;
class CVPCore;
class CLYXInstallerInfo;

class CVPVst : public CBrnVstPlugin, public CFsConvListener {
public:
    // Without `makeEditor` the instance uses the default factory, if any.
    CVPVst(vst::HostCallback hostCallback, CVPCore* core, CVPEditorFactory makeEditor = nullptr);
    ~CVPVst() override;

    // The factory of instances made without one: the editor library sets it
    // when it is linked, so a program that builds the VST object itself gets
    // the editor the library's entry would hand it.
    static void SetDefaultEditorFactory(CVPEditorFactory makeEditor);

    virtual bool Setup();
    virtual bool CreateEditor();
    // Linux: the editor the host program drives through the library's headless
    // entry; the Windows build has it from the start. True once it exists.
    bool AttachEditor();
    virtual float GetMinTempo() { return 20.0f; }
    virtual float GetMaxTempo() { return 400.0f; }

    // Host operations the product answers itself.
    void setSampleRate(float rate) override;
    void setBlockSize(vst::int32 frames) override;
    vst::int32 processEvents(vst::VstEvents* events) override;
    void process(float** inputs, float** outputs, vst::int32 frames) override;
    void processReplacing(float** inputs, float** outputs, vst::int32 frames) override;
    void resume() override;
    vst::int32 canDo(char* text) override;
    bool getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) override;
    vst::int32 getPlugCategory() override { return vst::kPlugCategSynth; }
    vst::int32 getVstVersion() override { return vst::kVstVersion; }

    // Converter listener.
    void RenderAdd(float** inputs, float** outputs, std::int32_t frames) override;
    void RenderReplace(float** inputs, float** outputs, std::int32_t frames) override;
    void ProcessEvents(vst::VstEvents* events) override;
    void SetSampleRate(float rate) override;
    void SetBlockSize(std::int32_t frames) override;
    void MidiShortMessage(std::uint32_t message, std::int32_t time) override;
    void BlockBegin() override {}
    void BlockEnd() override {}
    void SetHostBlockSize(std::int32_t) override {}

    void SetSubOutputs(int flag);
    void GetHostProductString(char* text) { getHostProductString(text); }
    bool IsStandalone() const { return standalone_ != 0; }
    int InstallerKind() const { return installerKind_; }
    CFsConverter* Converter() const { return converter_; }
    CVPCore* Core() const { return core_; }
    CVPPluginEditor* Editor() const { return editor_; }

private:
    void DetectHost();
    void ApplyOutputConfiguration();
    void SyncHostTempo();

    CFsConverter* converter_ = nullptr;
    float lastTempo_ = -1.0f;  // no tempo passed on yet
    std::atomic<int> outputConfigPending_{0};
    std::atomic<int> subOutputs_{0};
    int standalone_ = 0;
    int installerKind_ = -1;
    CLYXInstallerInfo* installerInfo_ = nullptr;
    CVPEditorFactory makeEditor_;
    CVPPluginEditor* editor_ = nullptr;
    CVPCore* core_;
};
