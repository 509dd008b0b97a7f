// Shared between the dialog backends only.
#pragma once

#include "PlatformDialogs.h"

namespace platform {

// The items of a menu as the record shows them (backend).
std::vector<MenuItemRecord> DescribeMenu(void* menu);
// Where a path of item positions leads in a menu: the identifier of the
// enabled item it chooses; 0 for a negative position (a click outside) or,
// with refusal set, for an item no user can choose or a position past the
// end of its menu.
int FollowMenuPath(void* menu, const std::vector<int>& path, std::string* refusal);
// Records the menu; true (with the answer) when a test scripted one.
bool TakeScriptedMenuAnswer(void* menu, void* ownerWindow, int screenX, int screenY, int* identifier);
// The extension a save dialog gives a name typed without one (no dot; empty
// for none), by the rule of FileDialogSetup::defaultExtension.
std::string TypedNameExtension(const FileDialogSetup& setup, int filterIndex);
// Records the dialog; true (with the outcome, the path written) when a test scripted one.
bool TakeScriptedFileDialogAnswer(const FileDialogSetup& setup, FileDialogOutcome* outcome);

}  // namespace platform
