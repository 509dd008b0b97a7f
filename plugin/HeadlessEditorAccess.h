// What the Linux library offers the host program for its editor commands: the
// library's own window system (the headless backend lives in the library, so
// the host program's windows, input and pictures must be made there too). A
// VST host never sees this; it only looks up VSTPluginMain or main.
//
//   using Attach = const HeadlessEditorAccess* (*)(vst::AEffect*);
//   auto attach = reinterpret_cast<Attach>(dlsym(library, kHeadlessEditorEntry));
//   const HeadlessEditorAccess* access = attach(effect);
//
// The entry gives the loaded instance its editor (once; the instance deletes
// it), so the dispatcher's editor calls (effEditGetRect, effEditOpen,
// effEditIdle, effEditClose) reach it from then on. It answers null for an
// effect that is not one of this library's instances.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char* kHeadlessEditorEntry = "CalderaphonHeadlessEditor";

struct HeadlessEditorAccess {
    int version;  // kVersion
    static constexpr int kVersion = 3;

    // A top-level window for the editor to open in; null on failure.
    void* (*hostWindowCreate)(int width, int height);
    void (*hostWindowDestroy)(void* window);
    // The editor's window inside the host window.
    void* (*firstChildWindow)(void* window);
    void (*pumpMessages)();
    // platform::MouseMessage values and kMod* bits, client coordinates.
    void (*sendMouse)(void* window, int message, int x, int y, int modifiers);
    // To the window holding the focus: a virtual key (down or up), a character.
    void (*sendKey)(int key, int down, int modifiers);
    void (*sendChar)(int ch);
    // The pixels last copied to the window, as ARGB rows: writes at most
    // capacity pixels and answers the width and height; 0 without a window.
    int (*screenshot)(void* window, std::uint32_t* pixels, std::size_t capacity, int* width, int* height);
    // Windows of the library's window system (the two counts of a leak check).
    void (*guiResourceCounts)(long* gdi, long* user);
    // Answers the next popup menu by item positions (see ScriptPopupMenuPath).
    void (*scriptMenuPath)(const int* positions, int count);
    // Drops a scripted path no menu has taken: 1 when there was one.
    int (*withdrawMenuPath)();
    // Why the oldest scripted path since the last call named an item no user
    // could choose (see TakeMenuPathRefusals): 1 and the text, NUL-terminated
    // within capacity; 0 when there was none.
    int (*takeMenuRefusal)(char* text, int capacity);
};
