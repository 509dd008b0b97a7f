// The library's entry: the host hands in its callback and gets the plug-in's
// descriptor back, or null.
#include "CVPCore.h"
#include "CVPVst.h"
#include "framework/SystemServices.h"
#include "framework/vst/VstAbi.h"

#if defined(_WIN32)
#define CALDERAPHON_EXPORT extern "C" __declspec(dllexport)
#else
#define CALDERAPHON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

CALDERAPHON_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback hostCallback)
{
    if (hostCallback == nullptr)
        return nullptr;
    CVPCore* core = nullptr;
    CVPVst* plugin = nullptr;
    try {
        if (hostCallback(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        core = new CVPCore();
        plugin = new CVPVst(hostCallback, core, &CreatePluginEditor);  // owns the core from here on
        core = nullptr;
        plugin->Setup();
        plugin->Core()->SetVst(plugin);
        plugin->Core()->detectAcidHost();
        return plugin->getAeffect();
    } catch (...) {
        delete plugin;
        delete core;
        return nullptr;
    }
}

#if defined(_WIN32)
// Exported a second time as "main" through the module definition file.
namespace platform {
void OnLibraryAttach(void* module);
}
extern "C" int __stdcall DllMain(void* module, unsigned long reason, void*)
{
    if (reason == 1)  // process attach
        platform::OnLibraryAttach(module);
    return 1;
}
#else
// Older hosts look for "main"; it is the same function.
extern "C" __attribute__((visibility("default"), alias("VSTPluginMain"))) vst::AEffect* VSTPluginMainAlias(
    vst::HostCallback) __asm__("main");
#endif
