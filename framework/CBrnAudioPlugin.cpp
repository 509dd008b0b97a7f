#include "CBrnAudioPlugin.h"

#include "SystemServices.h"

#include <cstring>
#include <new>
#include <thread>

namespace {
// Broadcast nesting of this thread: a listener that unregisters from inside a
// broadcast must not wait for itself.
// Initial-exec on ELF: the plug-in is dlopen'ed, and a dynamic TLS slot is what
// the leak checker's thread walk trips over; four bytes fit the static surplus.
#if defined(__ELF__)
__attribute__((tls_model("initial-exec")))
#endif
thread_local int t_broadcastDepth = 0;
}  // namespace

CBrnAudioPlugin::ReaderScope::ReaderScope(CBrnAudioPlugin& p) : plugin(p)
{
    plugin.readers_.fetch_add(1, std::memory_order_seq_cst);
    ++t_broadcastDepth;
}

CBrnAudioPlugin::ReaderScope::~ReaderScope()
{
    --t_broadcastDepth;
    plugin.readers_.fetch_sub(1, std::memory_order_seq_cst);
}

CBrnAudioPlugin::CBrnAudioPlugin() = default;

CBrnAudioPlugin::~CBrnAudioPlugin()
{
    MemFree(listeners_.load());
    FreeChain(retired_);
}

void CBrnAudioPlugin::FreeChain(ListenerArray* chain)
{
    while (chain != nullptr) {
        ListenerArray* next = chain->nextRetired;
        MemFree(chain);
        chain = next;
    }
}

CBrnAudioPlugin::ListenerArray* CBrnAudioPlugin::NewArray(int count)
{
    const std::size_t bytes = offsetof(ListenerArray, items) + sizeof(CBrnAudioPluginListener*) * (count > 0 ? count : 1);
    auto* a = static_cast<ListenerArray*>(MemAlloc(bytes));
    if (a != nullptr) {
        a->nextRetired = nullptr;
        a->count = count;
    }
    return a;
}

void CBrnAudioPlugin::FreeRetired()
{
    if (retired_ == nullptr || readers_.load(std::memory_order_seq_cst) != 0)
        return;
    FreeChain(retired_);
    retired_ = nullptr;
}

void CBrnAudioPlugin::Publish(ListenerArray* next, bool waitForReaders)
{
    ListenerArray* old = listeners_.exchange(next, std::memory_order_seq_cst);
    if (old == nullptr)
        return;
    // A broadcast that began before the exchange may still walk the old array.
    if (waitForReaders && t_broadcastDepth == 0) {
        while (readers_.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }
    // Kept until no broadcast runs: every replaced array is freed exactly once,
    // however long other threads keep broadcasting.
    old->nextRetired = retired_;
    retired_ = old;
    FreeRetired();
}

bool CBrnAudioPlugin::AddListener(CBrnAudioPluginListener* listener)
{
    CBrnLockGuard guard(writeLock_);
    const ListenerArray* cur = listeners_.load(std::memory_order_acquire);
    const int n = cur ? cur->count : 0;
    ListenerArray* next = NewArray(n + 1);
    if (next == nullptr)
        return false;
    if (n > 0)
        std::memcpy(next->items, cur->items, sizeof(CBrnAudioPluginListener*) * n);
    next->items[n] = listener;
    Publish(next, false);
    return true;
}

bool CBrnAudioPlugin::RemoveListener(CBrnAudioPluginListener* listener)
{
    CBrnLockGuard guard(writeLock_);
    const ListenerArray* cur = listeners_.load(std::memory_order_acquire);
    if (cur == nullptr)
        return false;
    int at = -1;
    for (int i = 0; i < cur->count; ++i) {
        if (cur->items[i] == listener) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return false;
    ListenerArray* next = NewArray(cur->count - 1);
    if (next == nullptr)
        return false;
    int k = 0;
    for (int i = 0; i < cur->count; ++i)
        if (i != at)
            next->items[k++] = cur->items[i];
    // Once this returns, no other thread calls the removed listener any more.
    Publish(next, true);
    return true;
}

int CBrnAudioPlugin::ListenerCount() const
{
    const ListenerArray* a = listeners_.load(std::memory_order_acquire);
    return a ? a->count : 0;
}

void CBrnAudioPlugin::setParameter(int, int, float, int) {}
void CBrnAudioPlugin::setParameterAutomated(int group, int index, float value, int offset)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnParameterAutomated(this, group, index, value, offset); });
}
void CBrnAudioPlugin::notifyParameterChanged(int group, int index, float value, int offset)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnParameterChanged(this, group, index, value, offset); });
}
float CBrnAudioPlugin::getParameter(int, int) { return 0.0f; }
void CBrnAudioPlugin::setParameterInt(int, int, std::int32_t, int) {}
void CBrnAudioPlugin::setParameterIntAutomated(int group, int index, std::int32_t value, int offset)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnParameterIntAutomated(this, group, index, value, offset); });
}
void CBrnAudioPlugin::notifyParameterIntChanged(int group, int index, std::int32_t value, int offset)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnParameterIntChanged(this, group, index, value, offset); });
}
std::int32_t CBrnAudioPlugin::getParameterInt(int, int) { return 0; }
void CBrnAudioPlugin::setParameterData(int, int, void*, int) {}
void CBrnAudioPlugin::setParameterDataAutomated(int group, int index, void* value, int offset)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnParameterDataAutomated(this, group, index, value, offset); });
}
void CBrnAudioPlugin::notifyParameterDataChanged(int group, int index, void* value, int offset)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnParameterDataChanged(this, group, index, value, offset); });
}
void* CBrnAudioPlugin::getParameterData(int, int) { return nullptr; }
bool CBrnAudioPlugin::string2parameter(int, int, const char*) { return false; }
void CBrnAudioPlugin::getParameterDisplay(int, int, char*, int) {}
void CBrnAudioPlugin::getParameterName(int, int, char*, int) {}
void CBrnAudioPlugin::getParameterLabel(int, int, char*, int) {}
bool CBrnAudioPlugin::canParameterBeAutomated(int, int) { return false; }
void CBrnAudioPlugin::beginEdit(int, int) {}
void CBrnAudioPlugin::endEdit(int, int) {}
int CBrnAudioPlugin::numParameters(int) { return 0; }
int CBrnAudioPlugin::numParameterGroups() { return 1; }

int CBrnAudioPlugin::numPrograms() { return 1; }
void CBrnAudioPlugin::setProgram(int, int, int) {}
void CBrnAudioPlugin::notifyProgramChanged(int program)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnProgramChanged(this, program); });
}
int CBrnAudioPlugin::getProgram() { return 0; }
void CBrnAudioPlugin::setProgramChunk(const void*, int) {}
void CBrnAudioPlugin::notifyProgramChunkLoaded(const void* data, int size)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnProgramChunkLoaded(this, data, size); });
}
int CBrnAudioPlugin::getProgramChunk(void** data)
{
    if (data != nullptr)
        *data = nullptr;
    return 0;
}
int CBrnAudioPlugin::getProgramChunkSize() { return 0; }
bool CBrnAudioPlugin::copyProgram(int) { return false; }
void CBrnAudioPlugin::setProgramName(const char*) {}
void CBrnAudioPlugin::notifyProgramNameChanged(const char* name)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnProgramNameChanged(this, name); });
}
void CBrnAudioPlugin::getProgramNameIndexed(int, char*, int) {}
void CBrnAudioPlugin::getProgramName(char*, int) {}

int CBrnAudioPlugin::numBanks() { return 1; }
void CBrnAudioPlugin::setBank(int, int, int) {}
void CBrnAudioPlugin::notifyBankChanged(int bank)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnBankChanged(this, bank); });
}
int CBrnAudioPlugin::getBank() { return 0; }
bool CBrnAudioPlugin::setBankChunk(const void*, int) { return false; }
void CBrnAudioPlugin::notifyBankChunkLoaded(const void* data, int size)
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnBankChunkLoaded(this, data, size); });
}
int CBrnAudioPlugin::getBankChunk(void** data)
{
    if (data != nullptr)
        *data = nullptr;
    return 0;
}
int CBrnAudioPlugin::getBankChunkSize() { return 0; }

void CBrnAudioPlugin::process(float**, float**, int) {}
void CBrnAudioPlugin::processReplacing(float**, float**, int) {}
void CBrnAudioPlugin::processMidiEvent(int, int, int, int) {}
void CBrnAudioPlugin::notifyIdle()
{
    Broadcast([&](CBrnAudioPluginListener* l) { l->OnIdle(this); });
}

int CBrnAudioPlugin::numInputs() { return 1; }
int CBrnAudioPlugin::numOutputs() { return 1; }
void CBrnAudioPlugin::setSampleRate(float) {}
float CBrnAudioPlugin::getDefaultSampleRate() { return 44100.0f; }
void CBrnAudioPlugin::setBlockSize(int) {}
bool CBrnAudioPlugin::getEffectName(char*, int) { return false; }
bool CBrnAudioPlugin::getVendorString(char*, int) { return false; }
bool CBrnAudioPlugin::getProductString(char*, int) { return false; }
std::int32_t CBrnAudioPlugin::getVendorVersion() { return 0; }
std::int32_t CBrnAudioPlugin::getUniqueID() { return 0; }
