// Shared between the platform backends only.
#pragma once

#include "Platform.h"

namespace platform {

bool FolderOverride(Folder folder, std::string* out);
// Records the question; true (with the answer) when a test scripted one.
bool TakeScriptedAnswer(const char* text, const char* caption, int buttons, int icon, int* answer);
bool FindEmbeddedResource(const char* type, int id, const void** data, std::size_t* size);
bool FindNamedEmbeddedResource(const char* type, const char* name, const void** data, std::size_t* size);

}  // namespace platform
