// The plug-in core: the synthesizer behind the format-independent plug-in
// model. Owns the instrument and the instance's one engine lock.
#pragma once

#include "framework/CBrnAudioPlugin.h"
#include "engine/CVpHostListener.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnSeqPlayerListener.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CBrnFile;
class CBrnSeqPlayer;
class CVpHost;
class CVPPluginEditor;
class CVPVst;

class CVPCore : public CBrnAudioPlugin, public CBrnSeqPlayerListener, public CVpHostListener {
public:
    static constexpr int kNumPrograms = 50;
    static constexpr int kNumParameters = 3;
    static constexpr int kNumBanks = 18;

    CVPCore();
    ~CVPCore() override;

    void setParameter(int group, int index, float value, int offset) override;
    float getParameter(int group, int index) override;
    void getParameterDisplay(int group, int index, char* text, int length) override;
    void getParameterName(int group, int index, char* text, int length) override;
    void getParameterLabel(int group, int index, char* text, int length) override;
    bool canParameterBeAutomated(int group, int index) override;
    void beginEdit(int group, int index) override;
    void endEdit(int group, int index) override;
    int numParameters(int group) override;
    int numPrograms() override;
    void setProgram(int program, int reserved1 = 0, int reserved2 = 0) override;
    int getProgram() override;
    void setProgramName(const char* name) override;
    void getProgramNameIndexed(int index, char* text, int length) override;
    void getProgramName(char* text, int length) override;
    int numBanks() override;
    void setBank(int bank, int reserved1 = 0, int reserved2 = 0) override;
    int getBank() override;
    bool setBankChunk(const void* data, int size) override;
    int getBankChunk(void** data) override;
    int getBankChunkSize() override;
    // The bank chunk serialised into the caller's own buffer under the engine
    // lock: the editor's saves never touch the buffer the host holds.
    bool copyBankChunk(std::vector<unsigned char>& out);
    void process(float** inputs, float** outputs, int frames) override;
    void processReplacing(float** inputs, float** outputs, int frames) override;
    void processMidiEvent(int status, int data1, int data2, int delta) override;
    int numInputs() override;
    int numOutputs() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int frames) override;
    void resume() override;
    void suspend() override;
    bool getEffectName(char* text, int length) override;
    bool getVendorString(char* text, int length) override;
    bool getProductString(char* text, int length) override;
    std::int32_t getVendorVersion() override;
    std::int32_t getUniqueID() override;

    virtual void getParameterText(int index, char* text, float value, int length);
    virtual int getProgramNameOf(int bank, int program, char* text, int length, int flag);
    // Plug-in files.
    virtual bool writeFxbFxp(CBrnFile& file, bool isProgram);
    virtual bool saveFxbFxp(const char* path, bool isProgram, bool remember);
    virtual bool readFxbFxp(CBrnFile& file, bool isProgram, bool validateOnly);
    virtual bool loadFxbFxp(const char* path, bool isProgram);
    virtual void setLastPath(const char* path, bool isProgram);
    virtual void getDefaultFileName(char* text, int length, bool isProgram);
    virtual bool loadDefaultBank();
    virtual bool saveDefaultBank();
    virtual void getDefaultBankFileName(char* text, int length);
    virtual void getProductFolderName(char* text, int length, int kind);
    virtual void getProductFolderPath(char* text, int length, int kind);
    virtual void getDefaultBankPath(char* text, int length, int kind);
    virtual bool readSysex(CBrnFile& file, int expectedKind, int bank, int index, bool validateOnly);
    virtual bool importSysexFile(const char* path, int expectedKind);
    virtual bool writeRamBank(CBrnFile& file, int bank);
    virtual bool saveRamBank(const char* path, int bank);
    virtual bool readRamBank(CBrnFile& file, int bank, bool validateOnly);
    virtual bool loadRamBank(const char* path, int bank);
    const char* LastBankPath() const { return lastBankPath_; }
    virtual void allSoundOff();
    virtual void resetSound();

    void dispatchMidi(int status, int data1, int data2, int delta, bool internalSource);
    void sendMidiFromGui(int status, int data1, int data2, int delta);
    void notifyEditor(int code, int value1, int value2, int value3) override;
    void notifyBendRangeChanged(int range, int value2, int value3) override;
    void setPartParamFromNrpn(int nrpnIndex, int part, int value) override;
    void setSubOutputs(int flag);
    int getSubOutputs() const { return subOutputs_.load(std::memory_order_relaxed); }
    void setOutputGain(float gain);
    float getOutputGain();
    void setVoiceNum(int count);
    int getVoiceNum();
    void detectAcidHost();
    void setTempo(float bpm);

    // Built-in phrases (resource type "MIDI", ids 128 + n).
    static constexpr int kFirstPhraseId = 128;
    static constexpr int kNumPhrases = 5;
    bool loadPhrase(int n);
    void startPhrase();
    void stopPhrase();
    void getPhraseName(int n, char* text, int length);
    static int PhraseNameCount();
    CBrnSeqPlayer* GetPhrasePlayer() const { return player_; }
    void OnMidiMessage(const unsigned char* bytes, int length, int offset) override;

    void SetVst(CVPVst* vst) { vst_ = vst; }
    void SetEditor(CVPPluginEditor* editor) { editor_ = editor; }
    CVPPluginEditor* GetEditor() const { return editor_; }
    CVpHost* GetInstrument() const { return instrument_; }
    CBrnCriticalSection& EngineLock() { return engineLock_; }
    bool IsRunning() const { return running_.load(std::memory_order_acquire) != 0; }
    bool IsAcidHost() const { return acidHost_ != 0; }
    int HeldNoteCount(int key) const;
    int HeldNoteTotal() const { return heldTotal_.load(std::memory_order_relaxed); }
    int CurrentBank() const { return currentBank_.load(std::memory_order_relaxed); }
    static int LivingCores();

private:
    void ApplyInstrumentSettings();
    void AdvancePhrase(int frames);

    CVpHost* instrument_ = nullptr;
    std::atomic<int> currentBank_{0};
    char lastBankPath_[1024] = {};
    CBrnCriticalSection engineLock_;
    std::atomic<std::int32_t> heldNotes_[128];
    std::atomic<std::int32_t> heldTotal_{0};
    CVPPluginEditor* editor_ = nullptr;
    std::atomic<int> subOutputs_{0};
    CVPVst* vst_ = nullptr;
    std::atomic<int> running_{0};
    int acidHost_ = 0;
    CBrnSeqPlayer* player_ = nullptr;
};
