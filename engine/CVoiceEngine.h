// The voice engine. So far: the process-wide wave-ROM data that every engine
// shares, and the table addresses the oscillators read.
#pragma once

#include "CWaveRomTables.h"

#include <cstddef>
#include <cstdint>

class CVoiceEngine {
public:
    CVoiceEngine();
    ~CVoiceEngine();
    CVoiceEngine(const CVoiceEngine&) = delete;
    CVoiceEngine& operator=(const CVoiceEngine&) = delete;

    // 1 when this call loaded the file and set up the tables, else 0. When the
    // process already holds the data the engine just takes its tables.
    int LoadWaveRom();
    // Leaves the process-wide count; the last engine frees the shared data.
    // Safe to call more than once.
    void Destroy();
    // The data folder ("<common files>/ZUNO/CALDERAPHON"); false when unknown
    // or when it does not fit.
    static bool GetDataFolderPath(char* buffer, int length);
    // The keystream of the files we ship; applying it twice restores the bytes.
    static void Unscramble(std::uint8_t* data, std::size_t size);

    // Table addresses the oscillators read; empty without wave data.
    const CWaveRomTables& WaveRom() const { return waveRom_; }
    bool HasWaveRom() const { return waveRom_.IsLoaded(); }

    // Process-wide state, for tests.
    static int EngineCount();
    static const std::uint8_t* SharedWaveRomData();

private:
    bool LoadFileLocked();

    CWaveRomTables waveRom_;
    bool destroyed_ = false;
};
