// Packs a performance description into its 181-byte record. Parts point at
// patches of the bank that holds the performance; a card points at itself
// with the own-card code.
#pragma once

#include "PerformanceDesc.h"

class CPerformanceWriter {
public:
    static void Write(const PerformanceDesc& d, int bank, unsigned char* record);
    // A part that plays nothing, as the init performance has eight of.
    static void WriteOffPart(unsigned char* part);
};
