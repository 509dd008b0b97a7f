// An owner for the instrument in tests: records every change code with its
// three values, in order, and ignores the rest.
#pragma once

#include "engine/CVpHostListener.h"
#include "engine/CVpHost.h"
#include "engine/VpRecordLayout.h"

#include <array>
#include <vector>

using Code = std::array<int, 4>;
using Codes = std::vector<Code>;

class CodeRecorder : public CVpHostListener {
public:
    Codes codes;
    void notifyEditor(int code, int v1, int v2, int v3) override { codes.push_back({code, v1, v2, v3}); }
    void setProgram(int, int, int) override {}
    void setBank(int, int, int) override {}
    void notifyBendRangeChanged(int, int, int) override {}
    void setPartParamFromNrpn(int, int, int) override {}
    Codes Take()
    {
        Codes taken;
        taken.swap(codes);
        return taken;
    }
};

// Points a part of a performance record at a patch.
inline void PointPart(unsigned char* performance, int part, int bank, int patch)
{
    unsigned char* p = performance + vplayout::PartOffset(part);
    CVpHost::EncodePartBank(p, bank);
    p[1] = static_cast<unsigned char>(patch);
}
