// What the instrument does around records that an import (RAM-bank file,
// System Exclusive dump) has just written into a RAM bank: the importer writes
// the stored records and settings, the instrument owns the edit buffers, the
// selection and the engine.
#pragma once

class CVpRecordImportListener {
public:
    // Bank and number of the performance the instrument plays.
    virtual void GetCurrentPerformance(int& bank, int& number) const = 0;
    // Performance edit origin becomes none, without a change code, when it is
    // (bank, number), or lies in the bank for number -1. True when it did.
    virtual bool GiveUpPerformanceEdit(int bank, int number) = 0;
    // Every part's patch edit origin that is (bank, number), or lies in the bank
    // for number -1, becomes none. With `repointParts`, each such part that was
    // playing its edit buffer is pointed at the stored patch (derived fields
    // recomputed), so no part keeps playing a buffer that no longer matches
    // what is stored, and code 7 (part, bank, patch) is sent for every buffer
    // given up. Without it nothing is re-pointed or reported: the caller
    // re-selects the current performance afterwards.
    virtual void GiveUpPatchEdits(int bank, int number, bool repointParts) = 0;
    // Wave-sequence edit origin in the bank becomes none, without a change code.
    virtual void GiveUpWaveSeqEdit(int bank) = 0;
    // Selects the current performance again (re-points every part; code 6 or 9).
    virtual void ReselectCurrentPerformance() = 0;
    // Global transpose through the instrument, which resets the engine; false
    // when the value is refused.
    virtual bool SetTranspose(int semitones) = 0;

protected:
    ~CVpRecordImportListener() = default;
};
