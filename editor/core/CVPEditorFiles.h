// The editor's file dialogs: loading and saving bank, program and RAM-bank
// files and importing System Exclusive dumps, with the content filter that
// lists only files the chosen operation can read. CVPEditorBase owns the
// operations and is the dialogs' listener; this class does their work.
//
// Everything runs on the host's user-interface thread. No lock is held across
// a dialog or a message box: the core's readers and writers take the engine
// lock themselves, and the few engine reads here take it only around the read.
#pragma once

#include <cstdint>

class CBrnFile;
class CBrnFileDialog;
class CVPEditorBase;

class CVPEditorFiles {
public:
    // The user value of each dialog: what is done with the confirmed file.
    enum Kind : int {
        kLoadBank = 0,
        kLoadProgram = 1,
        kSaveBank = 2,
        kSaveProgram = 3,
        kImportSysex = 4,
        kLoadRamBank = 5,
        kSaveRamBank = 6
    };
    static constexpr int kSysexFilterCount = 8;
    // A bank argument with this bit means all banks (a bank file).
    static constexpr std::uint32_t kAllBanks = 0x80000000u;

    static void OpenBankFileDialog(CVPEditorBase& editor, int argument);
    static void SaveBankFileDialog(CVPEditorBase& editor, int argument);
    static void OpenProgramFileDialog(CVPEditorBase& editor);
    static void SaveProgramFileDialog(CVPEditorBase& editor);
    static void ImportSysExDialog(CVPEditorBase& editor);

    // The listener's side.
    static bool FilterItem(CVPEditorBase& editor, CBrnFileDialog* dialog, const char* path, bool isFolder,
                           std::int64_t kind);
    static void OnFileChosen(CVPEditorBase& editor, CBrnFileDialog* dialog, std::int64_t kind);
    // Whether the open file's content suits the kind (nothing applied).
    static bool ValidateFile(CVPEditorBase& editor, CBrnFileDialog* dialog, CBrnFile& file, std::int64_t kind);

    // The dump kind each System Exclusive filter expects; -1 for other indices.
    static int SysexKindOfFilter(int index);
    static const char* SysexFilterText(int index);
    // The number the next proposed RAM-bank file name carries (process-wide).
    static int GetUntitledCounter();

private:
    static bool RunDialog(CVPEditorBase& editor, bool save, int kind, const char* title,
                          const char* const* filters, int filterCount, const char* initialName,
                          const char* defaultExtension = nullptr);
    static void Import(CVPEditorBase& editor, CBrnFileDialog* dialog, CBrnFile& file);
    static void Tell(CVPEditorBase& editor, const char* text);
    static bool Ask(CVPEditorBase& editor, const char* text);
};
