// Packs a bank's 32 sequences into the stored forms: the compact block with
// one shared step pool (banks 0..16) or the bank block with one 256-slot pool
// per sequence (bank 17). Derived fields are computed as the engine does.
#pragma once

#include "WaveSeqDesc.h"

#include <vector>

class CWaveSeqWriter {
public:
    // `cardOwnWaves`: the steps play the waves of the card holding the block
    // (the own-card mark, replaced by the card's code when the block is
    // expanded); otherwise they play ROM waves.
    static void WriteCompact(const std::vector<SeqDesc>& seqs, bool cardOwnWaves, unsigned char* block);
    static void WriteBankBlock(const std::vector<SeqDesc>& seqs, unsigned char* block);

private:
    static void WriteHeader(const SeqDesc& d, unsigned char* header, int firstSlot);
    static void WriteStep(const SeqStep& s, bool cardOwnWaves, unsigned char* step, int next, int previous);
};
