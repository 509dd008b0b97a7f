// What the parameter getters need of the instrument: the records behind an
// address. The instrument answers from its banks and edit buffers; the getters
// check every address before they ask, and take null as "no record".
#pragma once

class CVpRecordResolver {
public:
    virtual ~CVpRecordResolver() = default;

    // The current performance's address; false while none has been selected.
    virtual bool CurrentPerformance(int& bank, int& number) const = 0;
    // The current-performance pointer: the performance edit buffer while it
    // holds the current performance, else the stored record; null before any
    // selection.
    virtual const unsigned char* CurrentPerformanceRecord() const = 0;
    // The patch record that part 0..7 of the current performance plays (its
    // patch edit buffer or its stored patch); null when the part has none.
    virtual const unsigned char* PartPatchRecord(int part) const = 0;

    // Stored records of a bank; bank 0..17 and number in range are guaranteed.
    virtual const unsigned char* StoredPerformance(int bank, int number) const = 0;
    virtual const unsigned char* StoredPatch(int bank, int number) const = 0;

    // A wave sequence's 16-byte header and 256-slot step pool: the edit
    // buffer's when it holds the sequence and `stored` is false. Both must
    // come from the same place.
    virtual const unsigned char* WaveSeqHeader(int bank, int number, bool stored) const = 0;
    virtual const unsigned char* WaveSeqPool(int bank, int number, bool stored) const = 0;
};
