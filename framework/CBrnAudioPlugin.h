// The format-independent model of an audio plug-in. A format adaptor turns host
// calls into calls of this model and the model's broadcasts back into host
// callbacks. Parameter operations take a group first; only group 0 exists.
#pragma once

#include "CBrnAudioPluginListener.h"
#include "CBrnCriticalSection.h"

#include <atomic>
#include <cstdint>

class CBrnAudioPlugin {
public:
    CBrnAudioPlugin();
    CBrnAudioPlugin(const CBrnAudioPlugin&) = delete;
    CBrnAudioPlugin& operator=(const CBrnAudioPlugin&) = delete;
    virtual ~CBrnAudioPlugin();

    virtual void open() {}
    virtual void close() {}

    virtual void setParameter(int group, int index, float value, int offset);
    virtual void setParameterAutomated(int group, int index, float value, int offset);
    virtual void notifyParameterChanged(int group, int index, float value, int offset);
    virtual float getParameter(int group, int index);
    virtual void setParameterInt(int group, int index, std::int32_t value, int offset);
    virtual void setParameterIntAutomated(int group, int index, std::int32_t value, int offset);
    virtual void notifyParameterIntChanged(int group, int index, std::int32_t value, int offset);
    virtual std::int32_t getParameterInt(int group, int index);
    virtual void setParameterData(int group, int index, void* value, int offset);
    virtual void setParameterDataAutomated(int group, int index, void* value, int offset);
    virtual void notifyParameterDataChanged(int group, int index, void* value, int offset);
    virtual void* getParameterData(int group, int index);
    virtual bool string2parameter(int group, int index, const char* text);
    virtual void getParameterDisplay(int group, int index, char* text, int length);
    virtual void getParameterName(int group, int index, char* text, int length);
    virtual void getParameterLabel(int group, int index, char* text, int length);
    virtual bool canParameterBeAutomated(int group, int index);
    virtual void beginEdit(int group, int index);
    virtual void endEdit(int group, int index);
    virtual int numParameters(int group);
    virtual int numParameterGroups();

    virtual int numPrograms();
    virtual void setProgram(int program, int reserved1 = 0, int reserved2 = 0);
    virtual void notifyProgramChanged(int program);
    virtual int getProgram();
    virtual void setProgramChunk(const void* data, int size);
    virtual void notifyProgramChunkLoaded(const void* data, int size);
    virtual int getProgramChunk(void** data);
    virtual int getProgramChunkSize();
    virtual bool copyProgram(int destination);
    virtual void setProgramName(const char* name);
    virtual void notifyProgramNameChanged(const char* name);
    virtual void reserved0() {}
    virtual void getProgramNameIndexed(int index, char* text, int length);
    virtual void getProgramName(char* text, int length);

    virtual int numBanks();
    virtual void setBank(int bank, int reserved1 = 0, int reserved2 = 0);
    virtual void notifyBankChanged(int bank);
    virtual int getBank();
    // Returns whether the chunk was applied.
    virtual bool setBankChunk(const void* data, int size);
    virtual void notifyBankChunkLoaded(const void* data, int size);
    virtual int getBankChunk(void** data);
    virtual int getBankChunkSize();
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}

    virtual void process(float** inputs, float** outputs, int frames);
    virtual void processReplacing(float** inputs, float** outputs, int frames);
    virtual void reserved4() {}
    virtual void processMidiEvent(int status, int data1, int data2, int delta);
    virtual void reserved5() {}
    virtual void reserved6() {}
    virtual void reserved7() {}
    virtual void notifyIdle();

    virtual int numInputs();
    virtual int numOutputs();
    virtual void setSampleRate(float rate);
    virtual float getDefaultSampleRate();
    virtual void setBlockSize(int frames);
    virtual int reserved8() { return 1; }
    virtual void resume() {}
    virtual void suspend() {}
    virtual bool getEffectName(char* text, int length);
    virtual bool getVendorString(char* text, int length);
    virtual bool getProductString(char* text, int length);
    virtual std::int32_t getVendorVersion();
    virtual std::int32_t getUniqueID();

    // Safe while another thread broadcasts: broadcasts read a published snapshot.
    bool AddListener(CBrnAudioPluginListener* listener);
    bool RemoveListener(CBrnAudioPluginListener* listener);
    int ListenerCount() const;

protected:
    // Calls fn(listener) for every listener, last registered first.
    template <typename Fn>
    void Broadcast(Fn&& fn)
    {
        ReaderScope scope(*this);
        // Sequentially consistent with the reader count, so a registration that
        // sees no reader knows no broadcast still holds the array it replaced.
        const ListenerArray* a = listeners_.load(std::memory_order_seq_cst);
        if (a == nullptr)
            return;
        for (int i = a->count - 1; i >= 0; --i)
            fn(a->items[i]);
    }

private:
    struct ListenerArray {
        ListenerArray* nextRetired;  // chain of replaced arrays a broadcast may still read
        int count;
        CBrnAudioPluginListener* items[1];
    };
    struct ReaderScope {
        explicit ReaderScope(CBrnAudioPlugin& p);
        ~ReaderScope();
        CBrnAudioPlugin& plugin;
    };
    static ListenerArray* NewArray(int count);
    void Publish(ListenerArray* next, bool waitForReaders);
    void FreeRetired();
    static void FreeChain(ListenerArray* chain);

    std::atomic<ListenerArray*> listeners_{nullptr};
    std::atomic<int> readers_{0};
    CBrnCriticalSection writeLock_;  // serialises registrations only
    ListenerArray* retired_ = nullptr;  // freed once no broadcast runs
};
