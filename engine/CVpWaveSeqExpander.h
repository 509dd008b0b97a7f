// Expansion of a bank's compact wave-sequence block (32 sequences sharing one
// pool of 501 slots) into its bank block (one 256-slot pool per sequence).
#pragma once

class CVpWaveSeqExpander final {
public:
    CVpWaveSeqExpander() = delete;

    // Rebuilds `bankBlock` (131,840 bytes) from `romBlock` (8,784 bytes) for
    // bank 0..17. Recomputes the derived fields of every sequence inside the
    // compact block first, so `romBlock` is written too. False, with nothing
    // changed, for a null block or a bank outside 0..17.
    static bool Expand(unsigned char* romBlock, unsigned char* bankBlock, int bank);
};
