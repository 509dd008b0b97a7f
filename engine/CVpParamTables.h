// Parameter access: a parameter index of a performance part, patch, wave,
// wave-sequence header or step turned into bytes and bits of the packed
// records, and back. The table setters store the low bits of what they are
// given (range limits are the caller's); only the step setters refuse values.
// The five address getters find the record through a resolver that the
// instrument implements, so this class holds no state of its own.
#pragma once

#include "engine/CVpRecordResolver.h"

class CVpParamTables final {
public:
    CVpParamTables() = delete;

    static constexpr int kPartParams = 17;
    static constexpr int kPatchParams = 26;
    static constexpr int kWaveParams = 75;
    static constexpr int kWaveSeqParams = 8;     // index 7 reads 0 and has no setter
    static constexpr int kWaveSeqStepParams = 8;
    static constexpr int kEffectCommonParams = 9;
    static constexpr int kBadAddress = 0xFFFF;   // answer for an address out of range
    static constexpr int kMissingPatch = -1;     // answer when the part's patch record is missing

    // Wave parameters that the tables read but do not write: the instrument's
    // wave setter writes the bank and the wave number itself.
    static constexpr int kWaveBankParam = 2;
    static constexpr int kWaveNumberParam = 3;

    // The first nine ints of FxSettings, in its order; the codes are effect type + 2.
    enum EffectCommonField {
        kFxRouting = 0,
        kFxCode1,
        kFxCode2,
        kFxMix3Level,
        kFxMix4Level,
        kFxMix3Source,
        kFxMix4Source,
        kFxMix3Amount,
        kFxMix4Amount,
    };

    // ---- The five getters by address ------------------------------------
    // 0xFFFF for an address or index out of range (all taken as unsigned);
    // -1 when the part's patch record behind the address is missing.
    static int GetPartParam(const CVpRecordResolver& memory, int bank, int performance, int part, int index,
                            bool stored);
    static int GetPatchParam(const CVpRecordResolver& memory, int bank, int patch, int index, bool stored);
    static int GetWaveParam(const CVpRecordResolver& memory, int bank, int patch, int wave, int index,
                            bool stored);
    static int GetWaveSeqParam(const CVpRecordResolver& memory, int bank, int sequence, int index, bool stored);
    static int GetWaveSeqStepParam(const CVpRecordResolver& memory, int bank, int sequence, int position,
                                   int index, bool stored);

    // ---- Table entries on a record --------------------------------------
    // Getters answer 0xFFFF for a null record or an index without an entry;
    // setters answer false and store nothing then, true otherwise.
    static int GetPartParamOf(const unsigned char* part, int index);
    static bool SetPartParamOf(unsigned char* part, int index, int value);
    static int GetPatchParamOf(const unsigned char* patch, int index);
    // Also recomputes the mix-envelope segments the field belongs to.
    static bool SetPatchParamOf(unsigned char* patch, int index, int value);
    // Index 2 answers 0xFFFF here: the bank needs the patch's group bits (GetWaveParam).
    static int GetWaveParamOf(const unsigned char* wave, int index);
    // Indices 2 and 3 store nothing. LFO amount and fade-in also recompute the fade-in increment.
    static bool SetWaveParamOf(unsigned char* wave, int index, int value);
    static int GetWaveSeqHeaderParamOf(const unsigned char* header, int index);
    // False for index 7 (no setter) and out of range.
    static bool SetWaveSeqHeaderParamOf(unsigned char* header, int index, int value);
    static int GetWaveSeqStepParamOf(const unsigned char* step, int index);
    // True when the value was stored; false, with the step unchanged, when refused.
    // The header supplies the total time that a new duration must fit into.
    static bool SetWaveSeqStepParamOf(const unsigned char* header, unsigned char* step, int index, int value);
    // `settings` holds FxSettings as ints; false for an index above 8.
    static bool SetEffectCommonOf(int* settings, int index, int value);

    // ---- Chain walk -----------------------------------------------------
    // Pool slot of the step at a chain position 0..255 of a sequence, or -1
    // when the sequence is empty or the chain ends first (a link of 0, with
    // bit 15 set, or outside the pool's 256 slots).
    static int FindStepSlot(const unsigned char* header, const unsigned char* pool, int position);
    // The slots FindStepSlot gives for positions 0..255 in one walk: fills
    // `slots` (room for 256) and returns how many positions have one.
    static int FindStepSlots(const unsigned char* header, const unsigned char* pool, int* slots);

private:
    static const unsigned char* FindPatchRecord(const CVpRecordResolver& memory, int bank, int patch, bool stored,
                                                bool& missing);
};
