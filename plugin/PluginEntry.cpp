// placeholder, replaced by the library entry
extern "C" __attribute__((visibility("default"))) void* VSTPluginMain(void*) { return nullptr; }
