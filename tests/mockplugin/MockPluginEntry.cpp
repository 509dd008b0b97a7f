// Entry points of the mock plug-in: VSTPluginMain, and main as an alias.
#include "CMockPlugin.h"

#define MOCK_EXPORT extern "C" __attribute__((visibility("default")))

MOCK_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback host)
{
    // Asked before any effect exists, as real plug-ins do: the host must cope with a null effect.
    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return (new CMockPlugin(host))->Effect();
}

#ifndef _WIN32
// The Windows build aliases main in its .def file.
MOCK_EXPORT vst::AEffect* MockMainAlias(vst::HostCallback host) __asm__("main");
vst::AEffect* MockMainAlias(vst::HostCallback host) { return VSTPluginMain(host); }
#endif
