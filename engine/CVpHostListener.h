// What the instrument reports to its owner: change codes, and the program
// change, bank select, bend range and NRPN part parameters received by MIDI.
#pragma once

class CVpHostListener {
public:
    virtual void notifyEditor(int code, int value1, int value2, int value3) = 0;
    virtual void setProgram(int program, int reserved1 = 0, int reserved2 = 0) = 0;
    virtual void setBank(int bank, int reserved1 = 0, int reserved2 = 0) = 0;
    virtual void notifyBendRangeChanged(int range, int value2, int value3) = 0;
    virtual void setPartParamFromNrpn(int nrpnIndex, int part, int value) = 0;

protected:
    ~CVpHostListener() = default;
};
