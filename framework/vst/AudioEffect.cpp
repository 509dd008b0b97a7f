#include "AudioEffect.h"

#include "AEffEditor.h"

#include <cstring>

namespace {

vst::intptr DispatchThunk(vst::AEffect* e, vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    AudioEffect* effect = AudioEffect::FromAeffect(e);
    if (effect == nullptr)
        return 0;
    try {
        return effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void ProcessThunk(vst::AEffect* e, float** inputs, float** outputs, vst::int32 frames)
{
    AudioEffect* effect = AudioEffect::FromAeffect(e);
    if (effect == nullptr || frames < 0)
        return;
    try {
        effect->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void ProcessReplacingThunk(vst::AEffect* e, float** inputs, float** outputs, vst::int32 frames)
{
    AudioEffect* effect = AudioEffect::FromAeffect(e);
    if (effect == nullptr || frames < 0)
        return;
    try {
        effect->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void SetParameterThunk(vst::AEffect* e, vst::int32 index, float value)
{
    AudioEffect* effect = AudioEffect::FromAeffect(e);
    if (effect == nullptr)
        return;
    try {
        effect->setParameter(index, value);
    } catch (...) {
    }
}

float GetParameterThunk(vst::AEffect* e, vst::int32 index)
{
    AudioEffect* effect = AudioEffect::FromAeffect(e);
    if (effect == nullptr)
        return 0.0f;
    try {
        return effect->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

}  // namespace

AudioEffect::AudioEffect(vst::HostCallback hostCallback, vst::int32 numPrograms, vst::int32 numParams)
    : hostCallback_(hostCallback), numPrograms_(numPrograms), numParams_(numParams)
{
    cEffect_.magic = vst::kEffectMagic;
    cEffect_.dispatcher = DispatchThunk;
    cEffect_.process = ProcessThunk;
    cEffect_.setParameter = SetParameterThunk;
    cEffect_.getParameter = GetParameterThunk;
    cEffect_.numPrograms = numPrograms;
    cEffect_.numParams = numParams;
    cEffect_.numInputs = 1;
    cEffect_.numOutputs = 2;
    cEffect_.object = this;
    cEffect_.version = 1;
    cEffect_.processReplacing = ProcessReplacingThunk;
    cEffect_.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect() = default;

AudioEffect* AudioEffect::FromAeffect(vst::AEffect* effect)
{
    return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

void AudioEffect::setFlag(vst::int32 flag, bool on)
{
    if (on)
        cEffect_.flags |= flag;
    else
        cEffect_.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* editor)
{
    editor_ = editor;
    setFlag(vst::effFlagsHasEditor, editor != nullptr);
}

vst::intptr AudioEffect::callHost(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    return hostCallback_ != nullptr ? hostCallback_(&cEffect_, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(vst::int32 index, float value)
{
    setParameter(index, value);
    callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

vst::int32 AudioEffect::getChunk(void** data, bool)
{
    if (data != nullptr)
        *data = nullptr;
    return 0;
}

vst::int32 AudioEffect::setChunk(void*, vst::int32, bool) { return 0; }
void AudioEffect::process(float**, float**, vst::int32) {}
void AudioEffect::processReplacing(float**, float**, vst::int32) {}

vst::intptr AudioEffect::dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    switch (opcode) {
    case vst::effOpen: open(); return 0;
    case vst::effClose:
        close();
        delete this;
        return 1;
    case vst::effSetProgram:
        if (value >= 0 && value < numPrograms_)
            setProgram(static_cast<vst::int32>(value));
        return 0;
    case vst::effGetProgram: return getProgram();
    case vst::effSetProgramName:
        if (ptr != nullptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case vst::effGetProgramName:
        if (ptr != nullptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    case vst::effGetParamLabel:
        if (ptr != nullptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case vst::effGetParamDisplay:
        if (ptr != nullptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case vst::effGetParamName:
        if (ptr != nullptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case vst::effSetSampleRate: setSampleRate(opt); return 0;
    case vst::effSetBlockSize: setBlockSize(static_cast<vst::int32>(value)); return 0;
    case vst::effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case vst::effEditGetRect:
        if (editor_ != nullptr && ptr != nullptr)
            return editor_->getRect(static_cast<vst::ERect**>(ptr)) ? 1 : 0;
        return 0;
    case vst::effEditOpen: return editor_ != nullptr && editor_->open(ptr) ? 1 : 0;
    case vst::effEditClose:
        if (editor_ != nullptr)
            editor_->close();
        return 0;
    case vst::effEditIdle:
        if (editor_ != nullptr)
            editor_->idle();
        return 0;
    case vst::effIdentify: return vst::kIdentifyAnswer;
    case vst::effGetChunk: return getChunk(static_cast<void**>(ptr), index != 0);
    case vst::effSetChunk: return setChunk(ptr, static_cast<vst::int32>(value), index != 0);
    default: return 0;
    }
}
