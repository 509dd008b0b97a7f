#include "CVPEditorFiles.h"

#include "CVPEditorBase.h"
#include "CVPLayerLowerLcd.h"
#include "CVPLayerUpperLcdBase.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnFile.h"
#include "framework/CBrnOpenFileDialog.h"
#include "framework/CBrnSaveFileDialog.h"
#include "framework/CBrnWindow.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Numbers the proposed RAM-bank file names of every editor of the process.
std::atomic<int> g_untitledCounter{1};

struct SysexFilter {
    const char* text;
    int dumpKind;
};
constexpr SysexFilter kSysexFilters[CVPEditorFiles::kSysexFilterCount] = {
    {"Mixed Data", 16},  {"All Data", 15},          {"All Performances", 3}, {"Single Performance", 1},
    {"All Patches", 2},  {"Single Patch", 0},       {"Wave Sequences", 7},   {"Micro Tune Scale", 14},
};

constexpr int kNameLength = 32;
constexpr int kFilterTextLength = 128;

// The product string, at most 32 characters.
void ProductName(CVPCore* core, char (&name)[kNameLength + 1])
{
    std::memset(name, 0, sizeof name);
    if (core != nullptr)
        core->getProductString(name, kNameLength + 1);
    name[kNameLength] = '\0';
}

bool IsRamBank(int bank) { return bank >= 0 && bank <= 2; }

// Only the three RAM banks can take an import; anything else lands in RAM 1.
int RamTarget(int bank) { return IsRamBank(bank) ? bank : 0; }

void ResetPageEditState(CVPEditorBase& editor)
{
    if (CVPLayerLowerLcd* page = editor.GetPage())
        page->ResetEditState();
    else if (CVPLayerUpperLcdBase* upper = editor.GetUpperLcd())
        upper->ResetEditState();
}

}  // namespace

int CVPEditorFiles::SysexKindOfFilter(int index)
{
    return index >= 0 && index < kSysexFilterCount ? kSysexFilters[index].dumpKind : -1;
}

const char* CVPEditorFiles::SysexFilterText(int index)
{
    return index >= 0 && index < kSysexFilterCount ? kSysexFilters[index].text : "";
}

int CVPEditorFiles::GetUntitledCounter() { return g_untitledCounter.load(std::memory_order_relaxed); }

bool CVPEditorFiles::RunDialog(CVPEditorBase& editor, bool save, int kind, const char* title,
                               const char* const* filters, int filterCount, const char* initialName,
                               const char* defaultExtension)
{
    CBrnFileDialog* dialog = save ? static_cast<CBrnFileDialog*>(new (std::nothrow) CBrnSaveFileDialog)
                                  : static_cast<CBrnFileDialog*>(new (std::nothrow) CBrnOpenFileDialog);
    if (dialog == nullptr)
        return false;
    bool ok = dialog->Setup(editor.GetWindow(), &editor, kind) && dialog->SetTitle(title);
    for (int i = 0; ok && i < filterCount; ++i)
        ok = dialog->AddFilter(filters[2 * i], filters[2 * i + 1]);
    if (ok && save && initialName != nullptr)
        ok = dialog->SetInitialFileName(initialName);
    if (ok && defaultExtension != nullptr)
        ok = dialog->SetDefaultExtension(defaultExtension);
    if (ok)
        ok = dialog->GetOneFile();
    if (!ok)
        dialog->DetachListener();
    delete dialog;
    return ok;
}

void CVPEditorFiles::OpenBankFileDialog(CVPEditorBase& editor, int argument)
{
    const bool all = (static_cast<std::uint32_t>(argument) & kAllBanks) != 0;
    if (!all && !IsRamBank(argument))
        return;
    editor.dialogArgument = argument;
    char name[kNameLength + 1];
    ProductName(editor.GetCore(), name);
    char title[256] = {}, filter[kFilterTextLength + 1] = {};
    if (all) {
        std::snprintf(title, sizeof title, "Load a %s bank file", name);
        std::snprintf(filter, sizeof filter, "%s All Banks (*.fxb)", name);
    } else {
        std::snprintf(title, sizeof title, "Load a %s file to RAM %ld", name, static_cast<long>(argument + 1));
        std::snprintf(filter, sizeof filter, "%s Single Bank (*.vpram)", name);
    }
    const char* filters[2] = {filter, "*.*"};
    RunDialog(editor, false, all ? kLoadBank : kLoadRamBank, title, filters, 1, nullptr);
}

void CVPEditorFiles::SaveBankFileDialog(CVPEditorBase& editor, int argument)
{
    const bool all = (static_cast<std::uint32_t>(argument) & kAllBanks) != 0;
    if (!all && !IsRamBank(argument))
        return;
    editor.dialogArgument = argument;
    char name[kNameLength + 1];
    ProductName(editor.GetCore(), name);
    char title[256] = {}, filter[kFilterTextLength + 1] = {}, proposed[257] = {};
    if (all) {
        std::snprintf(title, sizeof title, "Save a %s all banks", name);
        std::snprintf(filter, sizeof filter, "%s All Banks (*.fxb)", name);
        if (editor.GetCore() != nullptr)
            editor.GetCore()->getDefaultFileName(proposed, sizeof proposed, false);
        proposed[sizeof proposed - 1] = '\0';
        if (proposed[0] == '\0')
            std::snprintf(proposed, sizeof proposed, "Untitled Bank");
    } else {
        std::snprintf(title, sizeof title, "Save a %s single bank file from RAM %ld", name,
                      static_cast<long>(argument + 1));
        std::snprintf(filter, sizeof filter, "%s Single Bank (*.vpram)", name);
        std::snprintf(proposed, sizeof proposed, "Untitled RAM %d", GetUntitledCounter());
    }
    const char* filters[2] = {filter, all ? "*.fxb" : "*.vpram"};
    RunDialog(editor, true, all ? kSaveBank : kSaveRamBank, title, filters, 1, proposed);
}

void CVPEditorFiles::OpenProgramFileDialog(CVPEditorBase& editor)
{
    char name[kNameLength + 1];
    ProductName(editor.GetCore(), name);
    char title[256] = {};
    std::snprintf(title, sizeof title, "Load a %s program file.", name);
    const char* filters[4] = {"VST Program Files (*.fxp)", "*.fxp", "All Files (*.*)", "*.*"};
    RunDialog(editor, false, kLoadProgram, title, filters, 2, nullptr);
}

void CVPEditorFiles::SaveProgramFileDialog(CVPEditorBase& editor)
{
    char name[kNameLength + 1];
    ProductName(editor.GetCore(), name);
    char title[256] = {}, proposed[257] = {};
    std::snprintf(title, sizeof title, "Save a %s program file.", name);
    if (editor.GetCore() != nullptr)
        editor.GetCore()->getDefaultFileName(proposed, sizeof proposed, true);
    proposed[sizeof proposed - 1] = '\0';
    // No filter names the extension here: a typed name gets a program file's.
    RunDialog(editor, true, kSaveProgram, title, nullptr, 0, proposed, "fxp");
}

void CVPEditorFiles::ImportSysExDialog(CVPEditorBase& editor)
{
    char name[kNameLength + 1];
    ProductName(editor.GetCore(), name);
    char title[256] = {};
    std::snprintf(title, sizeof title, "Import a %s SysEx(*.syx) file.", name);
    const char* filters[2 * kSysexFilterCount];
    for (int i = 0; i < kSysexFilterCount; ++i) {
        filters[2 * i] = kSysexFilters[i].text;
        filters[2 * i + 1] = "*.*";
    }
    RunDialog(editor, false, kImportSysex, title, filters, kSysexFilterCount, nullptr);
}

bool CVPEditorFiles::FilterItem(CVPEditorBase& editor, CBrnFileDialog* dialog, const char* path, bool isFolder,
                                std::int64_t kind)
{
    if (isFolder)
        return true;
    if (path == nullptr)
        return false;
    // Save dialogs list everything; only open dialogs look inside.
    if (kind == kSaveBank || kind == kSaveProgram || kind == kSaveRamBank)
        return true;
    CBrnFile file;
    if (!file.Open(path, CBrnFile::kRead | CBrnFile::kBinary))
        return false;
    const bool fits = ValidateFile(editor, dialog, file, kind);
    file.Close();
    return fits;
}

bool CVPEditorFiles::ValidateFile(CVPEditorBase& editor, CBrnFileDialog* dialog, CBrnFile& file, std::int64_t kind)
{
    CVPCore* core = editor.GetCore();
    if (core == nullptr)
        return false;
    switch (kind) {
    case kLoadBank: return core->readFxbFxp(file, false, true);
    case kLoadProgram: return core->readFxbFxp(file, true, true);
    case kImportSysex: {
        const int dumpKind = SysexKindOfFilter(dialog != nullptr ? dialog->GetSelectedFilterIndex() : -1);
        return dumpKind >= 0 && core->readSysex(file, dumpKind, -1, -1, true);
    }
    case kLoadRamBank:
        return IsRamBank(editor.dialogArgument) && core->readRamBank(file, editor.dialogArgument, true);
    default: return true;
    }
}

void CVPEditorFiles::Tell(CVPEditorBase& editor, const char* text)
{
    char caption[kNameLength + 1];
    ProductName(editor.GetCore(), caption);
    CBrnWindow* window = editor.GetWindow();
    ShowMessageBox(text, caption, window != nullptr ? window->GetHandle() : nullptr, 0, 0);
}

bool CVPEditorFiles::Ask(CVPEditorBase& editor, const char* text)
{
    char caption[kNameLength + 1];
    ProductName(editor.GetCore(), caption);
    CBrnWindow* window = editor.GetWindow();
    return ShowMessageBox(text, caption, window != nullptr ? window->GetHandle() : nullptr, 2, 2) == 1;
}

void CVPEditorFiles::OnFileChosen(CVPEditorBase& editor, CBrnFileDialog* dialog, std::int64_t kind)
{
    CVPCore* core = editor.GetCore();
    if (core == nullptr || dialog == nullptr)
        return;
    const bool save = kind == kSaveBank || kind == kSaveProgram || kind == kSaveRamBank;
    const char* loadFailure = kind == kLoadProgram    ? "Failed to load a program file."
                              : kind == kImportSysex ? "Failed to import system exclusive file."
                                                     : "Failed to load a bank file.";
    const char* saveFailure = kind == kSaveProgram ? "Failed to save a program file." : "Failed to save a bank file.";
    char path[CBrnFileDialog::kPathSize] = {};
    if (!dialog->GetFileName(path, sizeof path) || path[0] == '\0') {
        Tell(editor, save ? saveFailure : loadFailure);
        return;
    }
    const int bank = editor.dialogArgument;

    // Saves go through a temporary file that replaces the target only when
    // complete, so a failed save leaves the old file as it was.
    if (save) {
        bool saved = false;
        if (kind == kSaveBank)
            saved = core->saveFxbFxp(path, false, true);
        else if (kind == kSaveProgram)
            saved = core->saveFxbFxp(path, true, true);
        else if (IsRamBank(bank) && core->saveRamBank(path, bank)) {
            g_untitledCounter.fetch_add(1, std::memory_order_relaxed);
            saved = true;
        }
        if (!saved)
            Tell(editor, saveFailure);
        return;
    }

    CBrnFile file;
    if (!file.Open(path, CBrnFile::kRead | CBrnFile::kBinary)) {
        Tell(editor, loadFailure);
        return;
    }
    switch (kind) {
    case kLoadBank:
    case kLoadProgram: {
        const bool isProgram = kind == kLoadProgram;
        if (core->readFxbFxp(file, isProgram, false)) {
            core->setLastPath(path, isProgram);
            ResetPageEditState(editor);
        } else {
            Tell(editor, loadFailure);
        }
        break;
    }
    case kLoadRamBank:
        if (IsRamBank(bank) && core->readRamBank(file, bank, false)) {
            ResetPageEditState(editor);
            editor.RedrawAll(false);
        } else {
            Tell(editor, loadFailure);
        }
        break;
    case kImportSysex: Import(editor, dialog, file); break;
    default: break;
    }
    file.Close();
}

void CVPEditorFiles::Import(CVPEditorBase& editor, CBrnFileDialog* dialog, CBrnFile& file)
{
    CVPCore* core = editor.GetCore();
    CVpHost* engine = editor.GetEngine();
    const int index = dialog->GetSelectedFilterIndex();
    const int dumpKind = SysexKindOfFilter(index);
    if (dumpKind < 0) {
        Tell(editor, "Failed to import system exclusive file.");
        return;
    }
    // The bank the dump is meant for, before RAM 1 stands in for a bank that
    // cannot be written; index -1 means the whole bank.
    int source = -1, number = -1;
    const int coreBank = core->getBank(), performance = core->getProgram();
    switch (index) {
    case 1:
    case 2: source = editor.GetShownBank(); break;
    case 3: source = coreBank; number = performance; break;
    case 4:
    case 5:
    case 6:
        if (engine != nullptr) {
            CBrnLockGuard guard(core->EngineLock());
            const int part = editor.GetCurrentPart();
            const int patchBank = engine->GetPartParam(coreBank, performance, part, 0);
            const int patch = engine->GetPartParam(coreBank, performance, part, 1);
            if (index == 6)
                source = engine->GetWaveParam(patchBank, patch, editor.GetCurrentOsc(), 2);
            else
                source = patchBank;
            if (index == 5)
                number = patch;
        }
        break;
    default: break;
    }
    const bool targeted = index >= 1 && index <= 6;
    const int target = targeted ? RamTarget(source) : -1;
    if (targeted && target != source &&
        !Ask(editor, "This bank cannot be written. Import into RAM 1 and overwrite what it holds?"))
        return;
    if (index == 5 && number < 0) {
        Tell(editor, "Failed to import system exclusive file.");
        return;
    }
    if (!core->readSysex(file, dumpKind, target, number, false)) {
        Tell(editor, "Failed to import system exclusive file.");
        return;
    }
    // The program moves only once the dump is in.
    if (index == 1 || index == 2) {
        core->setBank(target);
        core->setProgram(0);
    } else if (index == 3) {
        core->setBank(target);
        core->setProgram(performance);
    }
    ResetPageEditState(editor);
}
