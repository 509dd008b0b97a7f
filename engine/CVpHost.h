// The instrument: the voice engine, the effect section, the 18 banks, the
// global settings and the edit buffers, and the render entry through which the
// core plays it.
//
// CVpHost.cpp holds the render, the selection, names, parameter reads,
// auditions and the state chunk with the RAM-bank files and dumps; the
// performance and patch edit buffers are in CVpHostEditBuffers.cpp, the
// wave-sequence edit buffer and its step writes in CVpHostWaveSeqWrites.cpp.
#pragma once

#include "CVoiceEngine.h"
#include "CVoiceEngineOutput.h"
#include "CVpAuditionSet.h"
#include "CVpRecordImportListener.h"
#include "CVpBankMemory.h"
#include "CVpGlobalSettings.h"
#include "CVpHostListener.h"
#include "CVpRecordResolver.h"
#include "VpRecordLayout.h"
#include "effects/CVpfx.h"
#include "effects/FxSettings.h"
#include "framework/vst/VstAbi.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CVpHost final {
public:
    static constexpr int kBanks = 18;
    static constexpr int kPerformances = 50;
    static constexpr int kPatches = 35;
    static constexpr int kWaveSeqs = 32;
    static constexpr int kParts = 8;
    static constexpr int kNameLength = 15;
    static constexpr int kStateChunkSize = 475984;
    static constexpr std::uint32_t kStateChunkVersion = 0x01060000;
    static constexpr int kNoOrigin = -2;
    static constexpr int kFxSettingsWords = 38;

    // Bank and number of the stored record an edit buffer holds (-2: none).
    struct Origin {
        int bank = kNoOrigin;
        int number = kNoOrigin;
    };

    CVpHost(CVpHostListener* core, void* unused);
    CVpHost(const CVpHost&) = delete;
    CVpHost& operator=(const CVpHost&) = delete;
    ~CVpHost();

    virtual void SetSampleRate(float rate);
    virtual void SetBlockSize(int frames);
    virtual float GetSampleRate();
    virtual int ProcessEvents(const vst::VstEvents* events);
    virtual void Process(float** inputs, float** outputs, int frames);
    virtual void ProcessReplacing(float** inputs, float** outputs, int frames);

    // Frames each bus buffer holds.
    int GetBlockSize() const { return blockSize_; }

    // Called by the core.
    void QueueMidiMessage(int status, int data1, int data2, int delay, bool internalSource);
    void AllSoundOff();
    void ResetSound();
    void SetHostTempo(double bpm);
    double GetHostTempo() const { return hostTempo_.load(std::memory_order_relaxed); }
    void SetPolyphony(int lanes);
    int GetPolyphony() const { return polyphony_.load(std::memory_order_relaxed); }
    void SetEffectController(int selector, int value);
    int GetEffectController(int selector) const;
    float GetMasterLevel() const { return globals_.GetMasterLevel(); }
    bool SetMasterLevel(float level);
    float GetOutputGain() const { return globals_.GetOutputGain(); }
    void SetOutputGain(float gain);
    int GetSubOutputs() const { return subOutputs_; }
    void SetSubOutputs(int on) { subOutputs_ = on; }

    // Called by the engine through its back pointer.
    void SendModSourceValue(int source, float value, int offset);
    void SendFootswitch(int value, int offset);
    void RequestProgramChange(int program, int offset);
    void RequestBankSelect(int bank, int offset);
    void ReportBendRange(int range, int value2, int value3);
    void ReportPartParamNrpn(int nrpnIndex, int part, int value);

    // Banks and records.
    void InitRomBanks() { banks_.InitRomBanks(); }
    bool ExpandRomWaveSeqBlock(int bank) { return banks_.ExpandRomWaveSeqBlock(bank); }
    void RemapCardBanks() { banks_.RemapCardBanks(); }
    static int DecodePartBank(const unsigned char* part) { return CVpBankMemory::DecodePartBank(part); }
    static void EncodePartBank(unsigned char* part, int bank) { CVpBankMemory::EncodePartBank(part, bank); }
    CVpBankMemory& Banks() { return banks_; }
    const CVpBankMemory& Banks() const { return banks_; }

    // Names (15 characters and a terminator; wave names 10).
    bool GetStoredPerformanceName(int bank, int number, char* out) const;
    int GetPerformanceName(int bank, int number, char* out, int stored) const;
    bool GetStoredPatchName(int bank, int number, char* out) const;
    bool GetPatchName(int bank, int number, char* out, int stored) const;
    bool GetWaveName(int bank, int number, char* out, int stored) const;
    bool GetWaveListName(int bank, int number, char* out) const;
    // Renames through the edit buffers (15 characters; wave sequences 8).
    bool RenamePerformance(int bank, int performance, const char* name);
    bool RenamePatch(int bank, int patch, const char* name);
    bool RenameWaveSeq(int bank, int sequence, const char* name);

    // Parameter access by address.
    int GetPartParam(int bank, int performance, int part, int index, bool stored = false) const;
    int GetPatchParam(int bank, int patch, int index, bool stored = false) const;
    int GetWaveParam(int bank, int patch, int wave, int index, bool stored = false) const;
    int GetWaveSeqParam(int bank, int sequence, int index, bool stored = false) const;
    int GetWaveSeqStepParam(int bank, int sequence, int position, int index, bool stored = false) const;
    static int MapEffectParamId(int type, int slot);
    // Setters: each copies the stored record into its edit buffer on the first
    // change, writes there and reports equal or edited to the owner. False when
    // nothing was written (bad address, or the stored value while no buffer
    // holds the record). Part and effect values only for the current performance.
    bool SetPartParam(int bank, int performance, int part, int param, int value);
    bool SetPatchParam(int bank, int patch, int param, int value);
    bool SetWaveParam(int bank, int patch, int wave, int param, int value);
    bool SetWaveSeqParam(int bank, int sequence, int param, int value);
    bool SetWaveSeqStepParam(int bank, int sequence, int position, int param, int value);
    // Step writes of one gesture into one sequence: each is taken or refused
    // and the instrument left exactly as by SetWaveSeqStepParam one by one, in
    // order, but the derived fields are brought up to date and the owner told
    // once. With `stopAtRefusal` the writes after the first refused one are not
    // tried. Sets each `written`; returns how many were.
    struct WaveSeqStepWrite {
        int position;
        int param;
        int value;
        bool written;
    };
    int SetWaveSeqStepParams(int bank, int sequence, WaveSeqStepWrite* writes, int count, bool stopAtRefusal);
    bool SetEffectParam(int bank, int performance, int effect, int param, int value);
    bool SetEffectCommon(int bank, int performance, int field, int value);
    // Common fields 0..8 (types as effect numbers); 0xFFFF for a bad address.
    int GetEffectCommon(int bank, int performance, int field, bool stored) const;
    // With `revert`, the value a revert would restore.
    int GetEffectParam(int bank, int performance, int effect, int param, bool revert) const;

    // Comparisons of the edit buffers with their stored records (true: unchanged).
    bool IsPerformanceEditUnchanged() const;
    bool IsPatchEditUnchanged(int part) const;
    bool IsWaveSeqEditUnchanged(int bank, int sequence) const;

    // Edit-buffer loads.
    bool LoadPerformanceEdit(int bank, int performance, bool push);
    bool LoadPartPatch(int part, int bank, int patch);
    bool LoadWaveSeqEdit(int bank, int sequence);
    bool CopyPartPatchEdit(int fromPart, int toPart);

    // Stores into RAM banks 0..2, reverts and discards.
    bool StorePerformance(int bank, int number);
    bool StorePartPatch(int bank, int number);
    bool StoreWaveSeqEdit(int bank, int number);
    bool RevertPerformance();
    bool RefreshPartsUsingPatch(int part);
    bool DiscardWaveSeqEdit(int bank, int sequence);

    // Wave-sequence steps at a 0-based chain position.
    bool InsertWaveSeqStep(int bank, int sequence, int position, int waveBank, int waveNumber, int duration,
                           int crossfade, int level, int coarse, int fine);
    bool DeleteWaveSeqStep(int bank, int sequence, int position);

    // Auditions: one patch or one wave alone for the length of one note.
    bool AuditionPatch(int bank, int patch, int note, int velocity);
    bool AuditionWave(int waveBank, int waveNumber, int note, int velocity);
    void BeginPatchAudition(int bank, int patch);
    void BeginWaveAudition(int waveBank, int waveNumber);
    void EndAudition();
    bool IsAuditioning() const { return audition_.Running(); }
    // Highest wave number of bank 0..17 (-1 for another bank).
    static int LastWaveNumber(int bank);

    // Derived fields.
    static void UpdateMixEnvSegment(unsigned char* patch, int segment);
    static void UpdateLfoFadeIn(unsigned char* wave, int lfo);

    // Global settings: setters refuse out-of-range values with false.
    bool SetControllerNumber(int controller, int number) { return globals_.SetControllerNumber(controller, number); }
    bool SetControllerBipolar(int controller, int flag) { return globals_.SetControllerBipolar(controller, flag); }
    bool SetMidiFilter(int filter, int flag) { return globals_.SetMidiFilter(filter, flag); }
    bool SetMasterTune(float hertz) { return globals_.SetMasterTune(hertz); }
    bool SetTranspose(int semitones);
    bool SetClockSync(int flag) { return globals_.SetClockSync(flag); }
    bool SetBendRange(int semitones) { return globals_.SetBendRange(semitones); }
    bool SetUserScaleNote(int table, int note, int value) { return globals_.SetUserScaleNote(table, note, value); }
    bool SetControllerPolarity(int value) { return globals_.SetControllerPolarity(value); }
    int GetControllerNumber(int controller) const { return globals_.GetControllerNumber(controller); }
    int GetControllerBipolar(int controller) const { return globals_.GetControllerBipolar(controller); }
    int GetMidiFilter(int filter) const { return globals_.GetMidiFilter(filter); }
    float GetMasterTune() const { return globals_.GetMasterTune(); }
    int GetTranspose() const { return globals_.GetTranspose(); }
    int GetClockSync() const { return globals_.GetClockSync(); }
    int GetBendRange() const { return globals_.GetBendRange(); }
    int GetUserScaleNote(int table, int note) const { return globals_.GetUserScaleNote(table, note); }
    int GetControllerPolarity() const { return globals_.GetControllerPolarity(); }
    const CVpGlobalSettings& Globals() const { return globals_; }

    // Editing state.
    bool SetCurrentPart(int part);
    bool SetCurrentWave(int wave);
    bool SetSelectedWaveSeqStep(int step);
    int GetCurrentPart() const { return currentPart_; }
    int GetCurrentWave() const { return currentWave_; }
    int GetSelectedWaveSeqStep() const { return selectedStep_; }
    bool SetPartMuteMask(int mask);
    bool SetWaveMuteMask(int mask);
    int GetPartMuteMask() const { return partMuteMask_; }
    int GetWaveMuteMask() const { return waveMuteMask_; }

    // While set, MIDI program change and bank select are ignored (write mode).
    void SetProgramChangeBlock(int allow);

    // Selection: the performance the engine plays.
    int GetCurrentPerformanceBank() const { return currentBank_; }
    int GetCurrentPerformanceNumber() const { return currentPerformance_; }
    bool SelectPerformance(int bank, int performance);
    const unsigned char* CurrentPerformanceRecord() const { return currentPerformanceRecord_; }
    const unsigned char* PartPatchRecord(int part) const;
    const Origin& PerformanceEditOrigin() const { return performanceOrigin_; }
    const Origin& PatchEditOrigin(int part) const { return patchOrigins_[part & 7]; }
    const Origin& WaveSeqEditOrigin() const { return waveSeqOrigin_; }

    // RAM-bank files and System Exclusive dumps.
    int ExportBank(int bank, void* buffer, int size) const;
    int GetBankFileHeaderSize() const;
    int CheckBankFile(const void* header) const;
    bool ImportBank(int bank, const void* image, int size);
    static int IdentifySysex(const void* data, int length, int* total);
    static int CountSysexMessages(const void* data, int length);
    static bool DenibblizeSysex(const void* data, int available, void* out, int count);
    // Whether ReceiveSysex would take the whole of the data (it takes all or nothing).
    static bool CheckSysex(const void* data, int length, int kind, int bank, int number);
    bool ReceiveSysex(const void* data, int length, int kind, int bank, int number);

    // The state chunk stays owned by the instrument: it is the host's, and is
    // rewritten on the host's next call.
    int GetStateChunk(void** data);
    // The same bytes written into the caller's kStateChunkSize bytes, for
    // saves that must not share the host's buffer.
    void WriteStateChunk(unsigned char* out);
    bool SetStateChunk(const void* data, int size);

    CVoiceEngine& Engine() { return engine_; }
    CVpfx& Effects() { return fx_; }


private:
    // The parameter getters' view of the records behind an address.
    class Resolver final : public CVpRecordResolver {
    public:
        explicit Resolver(const CVpHost& host) : host_(host) {}
        bool CurrentPerformance(int& bank, int& number) const override;
        const unsigned char* CurrentPerformanceRecord() const override;
        const unsigned char* PartPatchRecord(int part) const override;
        const unsigned char* StoredPerformance(int bank, int number) const override;
        const unsigned char* StoredPatch(int bank, int number) const override;
        const unsigned char* WaveSeqHeader(int bank, int number, bool stored) const override;
        const unsigned char* WaveSeqPool(int bank, int number, bool stored) const override;

    private:
        const CVpHost& host_;
    };

    void Notify(int code, int value1, int value2, int value3);
    bool IsCurrent(int bank, int performance) const;
    bool PerformanceHeld(int bank, int performance) const;
    // Whether part p of `record` plays (bank, patch); `record` defaults to the current one.
    bool PartPlays(const unsigned char* record, int part, int bank, int patch) const;
    bool PatchEditLive(int part) const;
    bool AnyPartHoldsPatch(int bank, int patch) const;
    bool AnyPartPlays(int bank, int patch) const;
    // Brings the current performance into its edit buffer, giving up another.
    void EnsurePerformanceEdit();
    // Brings the patch into the buffer of every part playing it.
    void EnsurePatchEdits(int bank, int patch);
    void EnsureWaveSeqEdit(int bank, int sequence);
    // SetWaveSeqStepParam without the closing report.
    bool WriteWaveSeqStep(int bank, int sequence, int position, int param, int value);
    void NotifyPerformanceState();
    void NotifyPatchState(int part, int bank, int patch);
    void NotifyPatchUnchanged(int bank, int patch);
    void NotifyWaveSeqState(int bank, int sequence);
    void NotifyWaveSeqOfWave(int bank, int patch, int wave);
    static void UpdatePatchDerived(unsigned char* patch);
    void RepairRamWaveSeqs();
    // Sends decoded effect settings to the effect section, in the section's order.
    void PushEffectSettings(const FxSettings& settings);

    // The voice engine's way back into the instrument.
    // What the RAM-bank and dump importers need of the instrument.
    class ImportListener final : public CVpRecordImportListener {
    public:
        explicit ImportListener(CVpHost& host) : host_(host) {}
        void GetCurrentPerformance(int& bank, int& number) const override;
        bool GiveUpPerformanceEdit(int bank, int number) override;
        void GiveUpPatchEdits(int bank, int number, bool repointParts) override;
        void GiveUpWaveSeqEdit(int bank) override;
        void ReselectCurrentPerformance() override;
        bool SetTranspose(int semitones) override { return host_.SetTranspose(semitones); }

    private:
        CVpHost& host_;
    };

    class EngineOutput final : public CVoiceEngineOutput {
    public:
        explicit EngineOutput(CVpHost& host) : host_(host) {}
        void SendModSourceValue(int source, float value, int offset) override { host_.SendModSourceValue(source, value, offset); }
        void SendFootswitch(int value, int offset) override { host_.SendFootswitch(value, offset); }
        void RequestProgramChange(int program, int offset) override { host_.RequestProgramChange(program, offset); }
        void RequestBankSelect(int bank, int offset) override { host_.RequestBankSelect(bank, offset); }
        void ReportBendRange(int range, int value2, int value3) override { host_.ReportBendRange(range, value2, value3); }
        void ReportPartParamNrpn(int index, int part, int value) override { host_.ReportPartParamNrpn(index, part, value); }
        bool SetMasterLevel(float level) override { return host_.SetMasterLevel(level); }
        const unsigned char* PartPatchRecord(int part) const override { return host_.PartPatchRecord(part); }
        const unsigned char* WaveSeqHeader(int bank, int number) const override;
        const unsigned char* WaveSeqPool(int bank, int number) const override;

    private:
        CVpHost& host_;
    };

    float sampleRate_ = 44100.0f;
    CVpHostListener* core_;
    CVoiceEngine engine_;
    CVpfx fx_;
    CVpBankMemory banks_;
    std::vector<unsigned char> stateChunk_;
    CVpGlobalSettings globals_;

    // Edit buffers and the stored records they hold.
    unsigned char performanceEdit_[vplayout::kPerformanceSize] = {};
    unsigned char patchEdit_[kParts][vplayout::kPatchSize] = {};
    FxSettings fxSettingsEdit_ = {};
    unsigned char waveSeqEditHeader_[16] = {};
    unsigned char waveSeqEditSteps_[4096] = {};
    unsigned char waveSeqEditName_[8] = {};
    Origin performanceOrigin_;
    Origin patchOrigins_[kParts];
    Origin waveSeqOrigin_;

    // Reserved chunk values, written back as the last restore read them.
    int chunkReservedFlag_ = 0;
    int chunkReservedByte_ = 0;

    int currentBank_ = 0;
    int currentPerformance_ = 0;
    int currentPart_ = 0;
    int currentWave_ = 0;
    int selectedStep_ = -1;
    int partMuteMask_ = 0;
    int waveMuteMask_ = 0;
    int reservedFlag_ = 0;
    int subOutputs_ = 0;
    const unsigned char* currentPerformanceRecord_ = nullptr;
    const unsigned char* partPatchRecords_[kParts] = {};
    CVpAuditionSet audition_{currentPerformanceRecord_, partPatchRecords_};

    std::atomic<double> hostTempo_{0.0};  // none given yet, as in the engine
    std::atomic<int> polyphony_{CVoiceEngine::kDefaultLanes};
    static constexpr std::int8_t kJoystickCentre = 64;
    std::int8_t effectX_ = kJoystickCentre;  // the engine's joystick starts centred too
    std::int8_t effectY_ = kJoystickCentre;

    int blockSize_ = 0;
    std::vector<float> buses_[4];
    Resolver resolver_{*this};
    EngineOutput engineOutput_{*this};
    ImportListener importListener_{*this};

};
