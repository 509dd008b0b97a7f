// The plug-in's files: .fxb bank files carrying the state chunk, .fxp program
// files carrying only a name, the default bank in the application-data
// folders. Stream operations work on an open file (and can validate without
// applying); path operations open, call them and close. Saves go through a
// temporary file, so a failed save never destroys the previous one.
#pragma once

class CBrnFile;
class CVPCore;

class CVPPluginFiles {
public:
    static constexpr int kBankHeaderSize = 160;
    static constexpr int kProgramHeaderSize = 60;

    static bool WriteFxbFxp(CVPCore& core, CBrnFile& file, bool isProgram);
    static bool SaveFxbFxp(CVPCore& core, const char* path, bool isProgram);
    static bool ReadFxbFxp(CVPCore& core, CBrnFile& file, bool isProgram, bool validateOnly);
    static bool LoadFxbFxp(CVPCore& core, const char* path, bool isProgram);

    static void GetDefaultBankFileName(char* text, int length);
    static void GetProductFolderName(char* text, int length);
    // kind 1: per-user folder, kind 0: all users; the text is untouched when unknown.
    static void GetProductFolderPath(char* text, int length, int kind);
    static void GetDefaultBankPath(char* text, int length, int kind);
    static bool LoadDefaultBank(CVPCore& core);
    static bool SaveDefaultBank(CVPCore& core);

    // RAM-bank files ("VPra") and System Exclusive dump files.
    static bool WriteRamBank(CVPCore& core, CBrnFile& file, int bank);
    static bool SaveRamBank(CVPCore& core, const char* path, int bank);
    static bool ReadRamBank(CVPCore& core, CBrnFile& file, int bank, bool validateOnly);
    static bool LoadRamBank(CVPCore& core, const char* path, int bank);
    static bool ReadSysex(CVPCore& core, CBrnFile& file, int expectedKind, int bank, int index, bool validateOnly);
    static bool ImportSysexFile(CVPCore& core, const char* path, int expectedKind);
    // Dump files larger than this are refused before anything is applied.
    static constexpr int kMaxSysexFile = 4 * 1024 * 1024;
};
