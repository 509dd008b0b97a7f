// What the voice engine calls on the instrument that owns it. The instrument
// implements it; tests give the engine a recording stand-in.
#pragma once

class CVoiceEngineOutput {
public:
    virtual ~CVoiceEngineOutput() = default;

    // Modulation source 1..14 of the effect section, value 0..1, at a sample
    // offset inside the current engine block.
    virtual void SendModSourceValue(int source, float value, int offset) = 0;
    // The effect section's "Footswitch Status" (0 or 1).
    virtual void SendFootswitch(int value, int offset) = 0;
    // The core's program change (0..49) and bank select (0..17).
    virtual void RequestProgramChange(int program, int offset) = 0;
    virtual void RequestBankSelect(int bank, int offset) = 0;
    // RPN 0/0 changed the bend range (value2 and value3 are 0).
    virtual void ReportBendRange(int range, int value2, int value3) = 0;
    // NRPN (MSB 0..5, LSB 0..7 naming a part) data entry, reported at once.
    virtual void ReportPartParamNrpn(int nrpnIndex, int part, int value) = 0;
    // Controller 7: value / 127.
    virtual bool SetMasterLevel(float level) = 0;

    // The patch record part 0..7 of the current performance plays; null when
    // it has none.
    virtual const unsigned char* PartPatchRecord(int part) const = 0;
    // The header (16 bytes) and 256-slot step pool of wave sequence
    // (bank 0..17, number 0..31) as the engine plays it; null when absent.
    virtual const unsigned char* WaveSeqHeader(int bank, int number) const = 0;
    virtual const unsigned char* WaveSeqPool(int bank, int number) const = 0;
};
