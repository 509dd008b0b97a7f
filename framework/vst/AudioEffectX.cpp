#include "AudioEffectX.h"

bool AudioEffectX::getProgramNameIndexed(vst::int32, vst::int32, char*) { return false; }

vst::intptr AudioEffectX::dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    switch (opcode) {
    case vst::effProcessEvents:
        return ptr != nullptr ? processEvents(static_cast<vst::VstEvents*>(ptr)) : 0;
    case vst::effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case vst::effString2Parameter:
        return ptr != nullptr && string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case vst::effGetProgramNameIndexed:
        return ptr != nullptr && getProgramNameIndexed(static_cast<vst::int32>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
    case vst::effCopyProgram: return copyProgram(index) ? 1 : 0;
    case vst::effGetInputProperties:
        return ptr != nullptr && getInputProperties(index, static_cast<vst::VstPinProperties*>(ptr)) ? 1 : 0;
    case vst::effGetOutputProperties:
        return ptr != nullptr && getOutputProperties(index, static_cast<vst::VstPinProperties*>(ptr)) ? 1 : 0;
    case vst::effGetPlugCategory: return getPlugCategory();
    case vst::effGetEffectName: return ptr != nullptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case vst::effGetVendorString: return ptr != nullptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case vst::effGetProductString: return ptr != nullptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case vst::effGetVendorVersion: return getVendorVersion();
    case vst::effCanDo: return ptr != nullptr ? canDo(static_cast<char*>(ptr)) : 0;
    case vst::effGetTailSize: return getGetTailSize();
    case vst::effKeysRequired: return 1;
    case vst::effGetVstVersion: return getVstVersion();
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

vst::VstTimeInfo* AudioEffectX::getTimeInfo(vst::int32 filter)
{
    return reinterpret_cast<vst::VstTimeInfo*>(callHost(vst::audioMasterGetTime, 0, filter));
}

bool AudioEffectX::getHostProductString(char* text)
{
    return callHost(vst::audioMasterGetProductString, 0, 0, text) != 0;
}

bool AudioEffectX::wantEvents(vst::int32 filter) { return callHost(vst::audioMasterWantMidi, 0, filter) != 0; }
bool AudioEffectX::updateDisplay() { return callHost(vst::audioMasterUpdateDisplay) != 0; }
bool AudioEffectX::beginEdit(vst::int32 index) { return callHost(vst::audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit(vst::int32 index) { return callHost(vst::audioMasterEndEdit, index) != 0; }
