#include "CBrnVstPlugin.h"

namespace {
constexpr int kTextLength = 24;
constexpr int kNameLength = 32;
constexpr int kStringLength = 64;
}  // namespace

CBrnVstPlugin::CBrnVstPlugin(vst::HostCallback hostCallback, CBrnAudioPlugin* model)
    : AudioEffectX(hostCallback, model->numPrograms(), model->numParameters(0)), model_(model)
{
    model_->AddListener(this);
}

void CBrnVstPlugin::setParameter(vst::int32 index, float value) { model_->setParameter(0, index, value, 0); }
float CBrnVstPlugin::getParameter(vst::int32 index) { return model_->getParameter(0, index); }
void CBrnVstPlugin::getParameterName(vst::int32 index, char* text) { model_->getParameterName(0, index, text, kTextLength); }
void CBrnVstPlugin::getParameterDisplay(vst::int32 index, char* text)
{
    model_->getParameterDisplay(0, index, text, kTextLength);
}
void CBrnVstPlugin::getParameterLabel(vst::int32 index, char* text)
{
    model_->getParameterLabel(0, index, text, kTextLength);
}
bool CBrnVstPlugin::string2parameter(vst::int32 index, char* text) { return model_->string2parameter(0, index, text); }
bool CBrnVstPlugin::canParameterBeAutomated(vst::int32 index) { return model_->canParameterBeAutomated(0, index); }

void CBrnVstPlugin::setProgram(vst::int32 program) { model_->setProgram(program); }
vst::int32 CBrnVstPlugin::getProgram() { return model_->getProgram(); }
void CBrnVstPlugin::setProgramName(char* name) { model_->setProgramName(name); }
void CBrnVstPlugin::getProgramName(char* text) { model_->getProgramName(text, kTextLength); }

bool CBrnVstPlugin::getProgramNameIndexed(vst::int32, vst::int32 index, char* text)
{
    if (index < 0 || index >= model_->numPrograms())
        return false;
    model_->getProgramNameIndexed(index, text, kTextLength);
    return true;
}

bool CBrnVstPlugin::copyProgram(vst::int32 destination) { return model_->copyProgram(destination); }

vst::int32 CBrnVstPlugin::getChunk(void** data, bool isPreset)
{
    return isPreset ? model_->getProgramChunk(data) : model_->getBankChunk(data);
}

vst::int32 CBrnVstPlugin::setChunk(void* data, vst::int32 size, bool isPreset)
{
    if (isPreset) {
        model_->setProgramChunk(data, size);  // a program carries no state: accepted as is
        return 1;
    }
    return model_->setBankChunk(data, size) ? 1 : 0;
}

void CBrnVstPlugin::open() { model_->open(); }
void CBrnVstPlugin::close() { model_->close(); }
void CBrnVstPlugin::suspend() { model_->suspend(); }
void CBrnVstPlugin::resume() { model_->resume(); }

void CBrnVstPlugin::setSampleRate(float rate)
{
    AudioEffect::setSampleRate(rate);
    model_->setSampleRate(rate);
}

void CBrnVstPlugin::setBlockSize(vst::int32 frames)
{
    AudioEffect::setBlockSize(frames);
    model_->setBlockSize(frames);
}

void CBrnVstPlugin::ForwardEvents(vst::VstEvents* events)
{
    if (events == nullptr)
        return;
    for (vst::int32 i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* e = events->events[i];
        if (e == nullptr || e->type != vst::kVstMidiType)
            continue;
        const auto* m = reinterpret_cast<const vst::VstMidiEvent*>(e);
        model_->processMidiEvent(static_cast<unsigned char>(m->midiData[0]), static_cast<unsigned char>(m->midiData[1]),
                                 static_cast<unsigned char>(m->midiData[2]), m->deltaFrames);
    }
}

vst::int32 CBrnVstPlugin::processEvents(vst::VstEvents* events)
{
    ForwardEvents(events);
    return 1;
}

void CBrnVstPlugin::process(float** inputs, float** outputs, vst::int32 frames) { model_->process(inputs, outputs, frames); }
void CBrnVstPlugin::processReplacing(float** inputs, float** outputs, vst::int32 frames)
{
    model_->processReplacing(inputs, outputs, frames);
}

bool CBrnVstPlugin::getEffectName(char* text) { return model_->getEffectName(text, kNameLength); }
bool CBrnVstPlugin::getVendorString(char* text) { return model_->getVendorString(text, kStringLength); }
bool CBrnVstPlugin::getProductString(char* text) { return model_->getProductString(text, kStringLength); }
vst::int32 CBrnVstPlugin::getVendorVersion() { return model_->getVendorVersion(); }

void CBrnVstPlugin::OnParameterAutomated(CBrnAudioPlugin*, int, int index, float value, int)
{
    setParameterAutomated(index, value);
}

void CBrnVstPlugin::OnProgramChanged(CBrnAudioPlugin*, int program)
{
    curProgram_.store(program, std::memory_order_relaxed);
    SetDisplayUpdate();
}
