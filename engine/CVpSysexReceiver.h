// System Exclusive import: identifies dump messages, checks them and writes
// their nibble-encoded data into the RAM banks and the global settings. The
// instrument never sends System Exclusive.
#pragma once

class CVpBankMemory;
class CVpGlobalSettings;
class CVpRecordImportListener;

class CVpSysexReceiver final {
public:
    static constexpr int kKinds = 16;   // kinds 0..15, one message each
    static constexpr int kSeries = 16;  // several messages back to back
    static constexpr int kAllDataSize = 134609;

    // Kind 0..15: function code, header length and data bytes (two nibble bytes
    // each); total = header + 2 * data + 2.
    struct KindInfo {
        unsigned char function;
        int headerSize;
        int dataBytes;
    };
    static const KindInfo* GetKindInfo(int kind);
    // Total message length of kind 0..15, else -1.
    static int GetTotalLength(int kind);

    // Kind 0..15 of the message at the start of `data`, which must lie wholly
    // within `length` bytes with its 0xF7 and checksum in place; -1 otherwise.
    // `total` (may be null) receives the message length on success.
    static int Identify(const unsigned char* data, int length, int* total);
    // Messages back to back from the start, up to the first position that holds
    // none: -1 when none, the kind for exactly one, kSeries for several.
    static int CountMessages(const unsigned char* data, int length);
    // Checks that nibbles[2n + 1] is 0xF7 and nibbles[2n] the sum modulo 128 of
    // the 2n bytes before it, all within `available` bytes, then writes n data
    // bytes. False with nothing written on a failed check.
    static bool Denibblize(const unsigned char* nibbles, int available, unsigned char* dest, int n);

    // Whether Receive would take the whole of `data`: messages back to back
    // up to its very end (a single one unless `kind` is kSeries or the first
    // is an all-data dump), each with a destination that exists. Nothing of a
    // file is applied unless all of it is.
    static bool Check(const unsigned char* data, int length, int kind, int bank, int number);

    CVpSysexReceiver(CVpBankMemory& banks, CVpGlobalSettings& globals, CVpRecordImportListener& listener)
        : banks_(banks), globals_(globals), listener_(listener) {}

    // Applies the message at the start of `data`. `kind` is CountMessages'
    // result (-1..16, others refused); for kSeries every following message is
    // applied too, as is everything that follows an all-data dump. `bank` and
    // `number` name the destination, -1 meaning as the message says (always so
    // in a series). All or nothing: false, with nothing written and nothing
    // reported to the listener, unless Check passes.
    bool Receive(const unsigned char* data, int length, int kind, int bank, int number);

private:
    bool ApplyMessage(const unsigned char* message, int kind, int bank, int number);
    bool ApplyPatch(const unsigned char* message, int bank, int number);
    bool ApplyPerformance(const unsigned char* message, int bank, int number);
    bool ApplyPatchBank(const unsigned char* message, int bank);
    bool ApplyPerformanceBank(const unsigned char* message, int bank);
    bool ApplyWaveSeqBank(const unsigned char* message, int bank);
    void ApplyAllData(const unsigned char* message);
    void ApplyGlobalBlock(const unsigned char* data);
    void ApplyControllerBlock(const unsigned char* data);
    void ApplyMicroTuning(const unsigned char* data);
    void WritePerformances(int bank, const unsigned char* nibbles);
    void WritePatches(int bank, const unsigned char* nibbles);
    void WriteWaveSeqs(int bank, const unsigned char* nibbles);
    void PerformancesReplaced(int bank);

    CVpBankMemory& banks_;
    CVpGlobalSettings& globals_;
    CVpRecordImportListener& listener_;
};
