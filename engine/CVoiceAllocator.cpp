#include "CVoiceAllocator.h"

#include "CVoiceControl.h"
#include "CVoiceEngine.h"
#include "CVpBankMemory.h"
#include "CVpParamTables.h"
#include "VpRecordLayout.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Index-linked lists over the engine's fixed pools. Nodes with a `prev` link
// (the lane nodes, moved between lists on every note) unlink in constant time.
template <class Node>
constexpr bool kDoublyLinked = requires(Node& node) { node.prev; };

template <class Node>
void PushTail(Node* pool, NodeList& list, int n)
{
    pool[n].next = -1;
    if constexpr (kDoublyLinked<Node>)
        pool[n].prev = list.tail;
    if (list.tail < 0)
        list.head = n;
    else
        pool[list.tail].next = n;
    list.tail = n;
}

template <class Node>
int PopHead(Node* pool, NodeList& list)
{
    const int n = list.head;
    if (n < 0)
        return -1;
    list.head = pool[n].next;
    if (list.head < 0)
        list.tail = -1;
    else if constexpr (kDoublyLinked<Node>)
        pool[list.head].prev = -1;
    pool[n].next = -1;
    return n;
}

// False (and nothing changed) when n is not in the list.
template <class Node>
bool Unlink(Node* pool, NodeList& list, int n)
{
    if constexpr (kDoublyLinked<Node>) {
        const int previous = pool[n].prev;
        const int following = pool[n].next;
        const bool linkedBefore = previous < 0 ? list.head == n : pool[previous].next == n;
        const bool linkedAfter = following < 0 ? list.tail == n : pool[following].prev == n;
        if (!linkedBefore || !linkedAfter)
            return false;
        if (previous < 0)
            list.head = following;
        else
            pool[previous].next = following;
        if (following < 0)
            list.tail = previous;
        else
            pool[following].prev = previous;
        pool[n].next = -1;
        pool[n].prev = -1;
        return true;
    } else {
        int previous = -1;
        for (int i = list.head; i >= 0; previous = i, i = pool[i].next) {
            if (i != n)
                continue;
            if (previous < 0)
                list.head = pool[i].next;
            else
                pool[previous].next = pool[i].next;
            if (list.tail == i)
                list.tail = previous;
            pool[i].next = -1;
            return true;
        }
        return false;
    }
}

template <class Node>
void FillFree(Node* pool, NodeList& used, NodeList& free, int count)
{
    used = NodeList{};
    free = NodeList{};
    for (int n = 0; n < count; ++n)
        PushTail(pool, free, n);
}

void SetFreeBit(CVoiceEngine& engine, int n, bool free)
{
    const std::uint64_t bit = std::uint64_t{1} << (n & 63);
    if (free)
        engine.freeLaneBits[n >> 6] |= bit;
    else
        engine.freeLaneBits[n >> 6] &= ~bit;
}

// Lowest lane of the free list that no longer sounds; -1 when every free lane
// still releases.
int LowestSilentFreeLane(const CVoiceEngine& engine)
{
    for (int w = 0; w < CVoiceEngine::kMaxLanes / 64; ++w) {
        const std::uint64_t free = engine.freeLaneBits[w];
        if (free == 0)
            continue;
        std::uint64_t sounding = 0;
        for (int b = 0; b < 16; ++b) {
            const VoiceBlock* block = engine.blocks[w * 16 + b];
            if (block != nullptr)
                sounding |= static_cast<std::uint64_t>(block->activeMask & 0xFu) << (4 * b);
        }
        const std::uint64_t candidates = free & ~sounding;
        if (candidates != 0)
            return w * 64 + std::countr_zero(candidates);
    }
    return -1;
}

int SignedByte(unsigned char b) { return static_cast<int>(static_cast<signed char>(b)); }

bool Contains(const int* lanes, int count, int lane)
{
    for (int i = 0; i < count; ++i)
        if (lanes[i] == lane)
            return true;
    return false;
}

// The part record a node was started from, else the current one.
const unsigned char* NodePartRecord(const CVoiceEngine& engine, const AllocNode& node)
{
    return node.partRecord != nullptr ? node.partRecord : engine.PartRecord(node.part);
}

void SendKeySource(CVoiceEngine& engine, int frame)
{
    engine.SendModSource(CVoiceEngine::kModKey, std::clamp((engine.highestKey - 36) * 2, 0, 127), frame);
}

// Moves an active node to the tail of the free list.
void FreeNode(CVoiceEngine& engine, int n)
{
    AllocNode& node = engine.allocNodes[n];
    if (node.active == 0)
        return;
    Unlink(engine.allocNodes, engine.activeList, n);
    PushTail(engine.allocNodes, engine.freeList, n);
    SetFreeBit(engine, n, true);
    node.active = 0;
    node.heldBySustain = 0;
    --engine.activeCount;
}

// Kills the active lanes of (part, key), damps the matching releasing ones;
// returns how many active lanes it killed.
int KillPartLanes(CVoiceEngine& engine, int part, int key)
{
    int lanes[CVoiceEngine::kMaxLanes];
    int count = 0;
    for (int n = engine.activeList.head; n >= 0; n = engine.allocNodes[n].next) {
        const AllocNode& node = engine.allocNodes[n];
        if (node.part == part && (key < 0 || node.key == key))
            lanes[count++] = n;
    }
    for (int i = 0; i < count; ++i)
        CVoiceAllocator::KillLane(engine, lanes[i]);
    for (int n = engine.freeList.head; n >= 0; n = engine.allocNodes[n].next) {
        const AllocNode& node = engine.allocNodes[n];
        if (node.part == part && (key < 0 || node.key == key) && engine.LaneActive(n))
            CVoiceAllocator::DampLane(engine, n);
    }
    return count;
}

void QueueDelayedNote(CVoiceEngine& engine, int part, int key, int velocity, int countdown)
{
    int n = PopHead(engine.delayedNodes, engine.delayedFree);
    if (n < 0)
        n = PopHead(engine.delayedNodes, engine.delayedList);  // reuse the oldest
    if (n < 0)
        return;
    DelayedNote& note = engine.delayedNodes[n];
    note.part = part;
    note.key = key;
    note.velocity = velocity;
    note.heldBySustain = 0;
    note.countdown = static_cast<std::uint16_t>(countdown);
    PushTail(engine.delayedNodes, engine.delayedList, n);
}

void StartPartNote(CVoiceEngine& engine, int part, int key, int velocity)
{
    const unsigned char* record = engine.PartRecord(part);
    if (record == nullptr)
        return;
    if (CVoiceAllocator::PlayMode(record) == CVoiceAllocator::kPolyMode)
        CVoiceAllocator::NoteOnPoly(engine, part, key, velocity);
    else
        CVoiceAllocator::NoteOnMono(engine, part, key, velocity);
}

// Mono legato: re-pitches every active lane of the part to `key`; false (and
// nothing changed) when a lane would rise by more than the limit.
bool LegatoRepitch(CVoiceEngine& engine, int part, int key, int velocity, bool keepVelocity)
{
    int lanes[CVoiceEngine::kMaxLanes];
    std::int32_t differences[CVoiceEngine::kMaxLanes];
    int count = 0;
    for (int n = engine.activeList.head; n >= 0; n = engine.allocNodes[n].next) {
        if (engine.allocNodes[n].part != part)
            continue;
        const std::int32_t difference = CVoiceControl::LegatoDifference(engine, n, key);
        if (difference > CVoiceEngine::kLegatoLimit)
            return false;
        lanes[count] = n;
        differences[count++] = difference;
    }
    for (int i = 0; i < count; ++i) {
        AllocNode& node = engine.allocNodes[lanes[i]];
        if (!keepVelocity) {
            node.velocity = velocity;
            node.curvedVelocity = CVoiceEngine::CurvedVelocity(velocity);
        }
        node.key = key;
        CVoiceControl::ApplyLegato(engine, lanes[i], key, node.velocity, node.curvedVelocity, differences[i]);
    }
    return true;
}

}  // namespace

// ---- Part record helpers --------------------------------------------------------

int CVoiceAllocator::PlayMode(const unsigned char* part) { return part[vplayout::kPartModeBits] & 0x0C; }
int CVoiceAllocator::KeyPriority(const unsigned char* part) { return part[vplayout::kPartModeBits] & 0x03; }
bool CVoiceAllocator::PartFollowsSustain(const unsigned char* part) { return part[vplayout::kPartSustain] == 0; }

bool CVoiceAllocator::PartTakesKey(const unsigned char* part, int key, int velocity)
{
    using namespace vplayout;
    return part[kPartKeyLow] <= key && key <= part[kPartKeyHigh] && part[kPartVelocityLow] <= velocity &&
           velocity <= part[kPartVelocityHigh];
}

// ---- Lists ----------------------------------------------------------------------

void CVoiceAllocator::RebuildNoteLists(CVoiceEngine& engine)
{
    const int count = engine.laneCount;
    FillFree(engine.heldNodes, engine.heldList, engine.heldFree, count);
    engine.heldCount = 0;
    engine.lastKey = -1;
    engine.lowestKey = 128;
    engine.highestKey = -1;

    FillFree(engine.allocNodes, engine.activeList, engine.freeList, count);
    for (std::uint64_t& bits : engine.freeLaneBits)
        bits = 0;
    for (int n = 0; n < CVoiceEngine::kMaxLanes; ++n) {
        AllocNode& node = engine.allocNodes[n];
        const int next = node.next;
        const int previous = node.prev;
        node = AllocNode{};
        node.next = n < count ? next : -1;
        node.prev = n < count ? previous : -1;
        SetFreeBit(engine, n, n < count);
        node.lane = n;
        node.lanesPerNote = 1;
        std::fill(std::begin(node.partners), std::end(node.partners), -1);
    }
    engine.activeCount = 0;
    RebuildDelayedAndPending(engine);
}

void CVoiceAllocator::RebuildDelayedAndPending(CVoiceEngine& engine)
{
    FillFree(engine.delayedNodes, engine.delayedList, engine.delayedFree, engine.laneCount);
    FillFree(engine.pendingNodes, engine.pendingList, engine.pendingFree, engine.laneCount);
}

// ---- Held keys ------------------------------------------------------------------

void CVoiceAllocator::RecomputeHeldRange(CVoiceEngine& engine)
{
    engine.lowestKey = 128;
    engine.highestKey = -1;
    for (int n = engine.heldList.head; n >= 0; n = engine.heldNodes[n].next) {
        engine.lowestKey = std::min(engine.lowestKey, engine.heldNodes[n].key);
        engine.highestKey = std::max(engine.highestKey, engine.heldNodes[n].key);
    }
    engine.lastKey = engine.heldList.tail >= 0 ? engine.heldNodes[engine.heldList.tail].key : -1;
}

void CVoiceAllocator::AddHeldKey(CVoiceEngine& engine, int key, int velocity)
{
    int n = PopHead(engine.heldNodes, engine.heldFree);
    if (n >= 0)
        ++engine.heldCount;
    else
        n = PopHead(engine.heldNodes, engine.heldList);  // the oldest moves to the tail
    if (n < 0)
        return;
    HeldKeyNode& node = engine.heldNodes[n];
    node.key = key;
    node.velocity = velocity;
    node.heldBySustain = 0;
    PushTail(engine.heldNodes, engine.heldList, n);
    RecomputeHeldRange(engine);
}

// ---- Note on ----------------------------------------------------------------------

void CVoiceAllocator::NoteOn(CVoiceEngine& engine, int key, int velocity, int frame)
{
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 0, 127);
    if (velocity == 0) {
        NoteOff(engine, key, frame);
        return;
    }
    AddHeldKey(engine, key, velocity);
    SendKeySource(engine, frame);
    engine.SendModSource(CVoiceEngine::kModVelocity, CVoiceEngine::CurvedVelocity(velocity), frame);
    engine.SendModSourceValue(CVoiceEngine::kModKeyDown, 1.0f, frame);

    for (int p = 0; p < CVoiceEngine::kParts; ++p) {
        const unsigned char* part = engine.PartRecord(p);
        if (part == nullptr)
            break;
        if (part[vplayout::kPartPatchNumber] >= vplayout::kPatchesPerBank)
            continue;
        if ((engine.partMuteMask >> p & 1) != 0 && engine.audition == 0)
            continue;
        if (!PartTakesKey(part, key, velocity))
            continue;
        const int played = key + SignedByte(part[vplayout::kPartTranspose]);
        if (played < 0 || played > 127)
            continue;
        const int delay = part[vplayout::kPartNoteDelay] << 8 | part[vplayout::kPartNoteDelay + 1];
        if (delay != 0)
            QueueDelayedNote(engine, p, key, velocity, delay);
        else if (PlayMode(part) == kPolyMode)
            NoteOnPoly(engine, p, key, velocity);
        else
            NoteOnMono(engine, p, key, velocity);
    }
}

void CVoiceAllocator::NoteOnPoly(CVoiceEngine& engine, int part, int key, int velocity)
{
    const unsigned char* partRecord = engine.PartRecord(part);
    const unsigned char* patch = engine.output != nullptr ? engine.output->PartPatchRecord(part) : nullptr;
    if (partRecord == nullptr || patch == nullptr)
        return;
    int slots[4];
    int lanesPerNote = 0;
    switch (patch[vplayout::kPatchStructure]) {
    case 0:
        slots[0] = 0;
        lanesPerNote = 1;
        break;
    case 1:
        slots[0] = 0;
        slots[1] = 2;
        lanesPerNote = 2;
        break;
    case 2:
        slots[0] = 0;
        slots[1] = 1;
        slots[2] = 2;
        slots[3] = 3;
        lanesPerNote = 4;
        break;
    default:
        return;
    }

    // Allocate; a lane count too small for the note plays the lanes it got.
    int lanes[4];
    int got = 0;
    for (int i = 0; i < lanesPerNote; ++i) {
        const int lane = AllocateVoice(engine, lanes, got);
        if (lane < 0)
            break;
        lanes[got++] = lane;
    }
    if (got == 0)
        return;
    // Wave A on the lowest lane; the others keep their allocation order.
    int lowest = 0;
    for (int i = 1; i < got; ++i)
        if (lanes[i] < lanes[lowest])
            lowest = i;
    const int first = lanes[lowest];
    for (int i = lowest; i > 0; --i)
        lanes[i] = lanes[i - 1];
    lanes[0] = first;

    const int curved = CVoiceEngine::CurvedVelocity(velocity);
    for (int i = 0; i < got; ++i) {
        AllocNode& node = engine.allocNodes[lanes[i]];
        const int slot = slots[i];
        const unsigned char* wave = patch + vplayout::WaveOffset(slot);
        node.channel = 0;
        node.part = part;
        node.lanesPerNote = lanesPerNote;
        node.position = slot;
        node.key = key;
        node.velocity = velocity;
        node.curvedVelocity = curved;
        node.spare = 0;
        node.waveBank = CVpBankMemory::DecodeWaveBank(patch, slot);
        node.waveNumber = CVpParamTables::GetWaveParamOf(wave, CVpParamTables::kWaveNumberParam);
        node.isWaveSeq = node.waveNumber < vplayout::kFirstMultisample ? 1 : 0;
        node.partRecord = partRecord;
        node.patchRecord = patch;
        node.waveRecord = wave;
        node.heldBySustain = 0;
        for (int s = 0; s < 4; ++s)
            node.partners[s] = -1;
        for (int j = 0; j < got; ++j)
            if (j != i)
                node.partners[slots[j]] = lanes[j];
        node.muted = (engine.audition == 0 && part == engine.selectedPart &&
                      (engine.waveMuteMask >> slot & 1) != 0)
                         ? 1
                         : 0;
    }
    for (int i = 0; i < got; ++i)
        QueueStart(engine, lanes[i]);
}

void CVoiceAllocator::NoteOnMono(CVoiceEngine& engine, int part, int key, int velocity)
{
    const unsigned char* record = engine.PartRecord(part);
    if (record == nullptr)
        return;
    const int priority = KeyPriority(record);
    int found = -1;
    if (priority != 3) {
        for (int n = engine.activeList.head; n >= 0; n = engine.allocNodes[n].next)
            if (engine.allocNodes[n].part == part) {
                found = n;
                break;
            }
    }
    if (found < 0) {
        KillPartLanes(engine, part, -1);
        NoteOnPoly(engine, part, key, velocity);
        return;
    }
    const int sounding = engine.allocNodes[found].key;
    const bool takesOver = priority == 2 || (priority == 0 && key <= sounding) || (priority == 1 && key >= sounding);
    if (!takesOver)
        return;
    if (PlayMode(record) == kLegatoMode && LegatoRepitch(engine, part, key, velocity, false))
        return;
    KillPartLanes(engine, part, -1);
    NoteOnPoly(engine, part, key, velocity);
}

// ---- Allocation -------------------------------------------------------------------

int CVoiceAllocator::AllocateVoice(CVoiceEngine& engine, const int* building, int buildingCount)
{
    if (engine.freeList.head < 0) {
        // Steal the oldest note, never the one being built.
        int oldest = engine.activeList.head;
        while (oldest >= 0 && Contains(building, buildingCount, oldest))
            oldest = engine.allocNodes[oldest].next;
        if (oldest < 0)
            return -1;
        int partners[4];
        std::copy(std::begin(engine.allocNodes[oldest].partners), std::end(engine.allocNodes[oldest].partners),
                  partners);
        for (int s = 0; s < 4; ++s)
            if (partners[s] >= 0 && !Contains(building, buildingCount, partners[s]))
                KillLane(engine, partners[s]);
        KillLane(engine, oldest);
    }
    int chosen = LowestSilentFreeLane(engine);
    if (chosen < 0)
        chosen = engine.freeList.head;  // every free lane still releases: the one freed longest ago
    if (chosen < 0)
        return -1;
    Unlink(engine.allocNodes, engine.freeList, chosen);
    SetFreeBit(engine, chosen, false);
    PushTail(engine.allocNodes, engine.activeList, chosen);
    AllocNode& node = engine.allocNodes[chosen];
    DampLane(engine, chosen);
    node.active = 1;
    node.heldBySustain = 0;
    ++engine.activeCount;
    return chosen;
}

// ---- Lanes --------------------------------------------------------------------------

void CVoiceAllocator::ReleaseLane(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= engine.laneCount || engine.blockStorage == nullptr)
        return;
    CancelStart(engine, lane);
    CVoiceControl::ReleaseLane(engine, lane);
}

void CVoiceAllocator::DampLane(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= engine.laneCount || engine.blockStorage == nullptr)
        return;
    CancelStart(engine, lane);
    AllocNode& node = engine.allocNodes[lane];
    for (int s = 0; s < 4; ++s) {
        const int partner = node.partners[s];
        if (partner < 0 || partner >= CVoiceEngine::kMaxLanes)
            continue;
        for (int& link : engine.allocNodes[partner].partners)
            if (link == lane)
                link = -1;
        node.partners[s] = -1;
    }
    CVoiceControl::DampLane(engine, lane);
}

void CVoiceAllocator::KillLane(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= engine.laneCount)
        return;
    DampLane(engine, lane);
    FreeNode(engine, lane);
}

void CVoiceAllocator::KillNoteLanes(CVoiceEngine& engine, int part, int key) { KillPartLanes(engine, part, key); }

void CVoiceAllocator::DampAllLanes(CVoiceEngine& engine)
{
    if (engine.blockStorage == nullptr)
        return;
    for (int lane = 0; lane < engine.laneCount; ++lane)
        DampLane(engine, lane);
}

// ---- Note off ---------------------------------------------------------------------

void CVoiceAllocator::NoteOffLanes(CVoiceEngine& engine, int part, int key)
{
    int lanes[CVoiceEngine::kMaxLanes];
    int count = 0;
    for (int n = engine.activeList.head; n >= 0; n = engine.allocNodes[n].next) {
        AllocNode& node = engine.allocNodes[n];
        if (node.part != part || (key >= 0 && node.key != key))
            continue;
        const unsigned char* record = NodePartRecord(engine, node);
        const bool followsPedal = record == nullptr || PartFollowsSustain(record);
        if (!followsPedal || engine.sustain == 0)
            lanes[count++] = n;
        else
            node.heldBySustain = 1;
    }
    for (int i = 0; i < count; ++i) {
        ReleaseLane(engine, lanes[i]);
        FreeNode(engine, lanes[i]);
    }
}

void CVoiceAllocator::NoteOff(CVoiceEngine& engine, int key, int frame)
{
    key = std::clamp(key, 0, 127);
    const bool pedal = engine.sustain != 0;

    // Held keys: removed, or only marked while the pedal holds them.
    int match = -1;
    for (int n = engine.heldList.head; n >= 0; n = engine.heldNodes[n].next)
        if (engine.heldNodes[n].key == key && engine.heldNodes[n].heldBySustain == 0) {
            match = n;
            break;
        }
    if (match >= 0) {
        if (pedal) {
            engine.heldNodes[match].heldBySustain = 1;
        } else {
            Unlink(engine.heldNodes, engine.heldList, match);
            PushTail(engine.heldNodes, engine.heldFree, match);
            --engine.heldCount;
            RecomputeHeldRange(engine);
        }
    }

    // Delayed notes of the key.
    for (int n = engine.delayedList.head; n >= 0;) {
        DelayedNote& note = engine.delayedNodes[n];
        const int next = note.next;
        if (note.key == key) {
            const unsigned char* record = engine.PartRecord(note.part);
            if (pedal && (record == nullptr || PartFollowsSustain(record))) {
                note.heldBySustain = 1;
            } else {
                Unlink(engine.delayedNodes, engine.delayedList, n);
                PushTail(engine.delayedNodes, engine.delayedFree, n);
            }
        }
        n = next;
    }

    int down = 0;
    for (int n = engine.heldList.head; n >= 0; n = engine.heldNodes[n].next)
        if (engine.heldNodes[n].heldBySustain == 0)
            ++down;
    if (down == 0)
        engine.SendModSourceValue(CVoiceEngine::kModKeyDown, 0.0f, frame);
    else
        SendKeySource(engine, frame);

    for (int p = 0; p < CVoiceEngine::kParts; ++p) {
        const unsigned char* record = engine.PartRecord(p);
        if (record == nullptr)
            break;
        const int mode = PlayMode(record);
        if (mode == kPolyMode) {
            NoteOffLanes(engine, p, key);
            continue;
        }
        // Mono: the remaining key the priority picks, among keys still down.
        const int priority = KeyPriority(record);
        int foundKey = -1;
        int foundVelocity = 0;
        if (priority != 3) {
            for (int n = engine.heldList.head; n >= 0; n = engine.heldNodes[n].next) {
                const HeldKeyNode& held = engine.heldNodes[n];
                if (held.heldBySustain != 0 || !PartTakesKey(record, held.key, held.velocity))
                    continue;
                const bool better = foundKey < 0 || priority == 2 || (priority == 0 && held.key < foundKey) ||
                                    (priority == 1 && held.key > foundKey);
                if (better) {
                    foundKey = held.key;
                    foundVelocity = held.velocity;
                }
            }
        }
        if (foundKey < 0) {
            NoteOffLanes(engine, p, -1);
            continue;
        }
        if (mode == kLegatoMode && LegatoRepitch(engine, p, foundKey, 0, true))
            continue;
        if (KillPartLanes(engine, p, key) > 0)
            NoteOnPoly(engine, p, foundKey, foundVelocity);
    }
}

void CVoiceAllocator::AllNotesOff(CVoiceEngine& engine)
{
    for (int key = 0; key < 128; ++key)
        NoteOff(engine, key, 0);
}

void CVoiceAllocator::SustainRelease(CVoiceEngine& engine)
{
    for (int n = engine.heldList.head; n >= 0;) {
        const int next = engine.heldNodes[n].next;
        if (engine.heldNodes[n].heldBySustain != 0) {
            Unlink(engine.heldNodes, engine.heldList, n);
            PushTail(engine.heldNodes, engine.heldFree, n);
            --engine.heldCount;
        }
        n = next;
    }
    RecomputeHeldRange(engine);

    int lanes[CVoiceEngine::kMaxLanes];
    int count = 0;
    for (int n = engine.activeList.head; n >= 0; n = engine.allocNodes[n].next)
        if (engine.allocNodes[n].heldBySustain != 0)
            lanes[count++] = n;
    for (int i = 0; i < count; ++i) {
        ReleaseLane(engine, lanes[i]);
        FreeNode(engine, lanes[i]);
    }

    for (int n = engine.delayedList.head; n >= 0;) {
        const int next = engine.delayedNodes[n].next;
        if (engine.delayedNodes[n].heldBySustain != 0) {
            Unlink(engine.delayedNodes, engine.delayedList, n);
            PushTail(engine.delayedNodes, engine.delayedFree, n);
        }
        n = next;
    }
}

// ---- Delayed notes and pending starts ----------------------------------------------

void CVoiceAllocator::DelayedNoteTick(CVoiceEngine& engine)
{
    int due[CVoiceEngine::kMaxLanes];
    int count = 0;
    for (int n = engine.delayedList.head; n >= 0;) {
        DelayedNote& note = engine.delayedNodes[n];
        const int next = note.next;
        const std::uint16_t was = note.countdown;
        note.countdown = static_cast<std::uint16_t>(was - 1);
        if (was == 1) {
            Unlink(engine.delayedNodes, engine.delayedList, n);
            PushTail(engine.delayedNodes, engine.delayedFree, n);
            due[count++] = n;
        }
        n = next;
    }
    for (int i = 0; i < count; ++i) {
        const DelayedNote note = engine.delayedNodes[due[i]];
        StartPartNote(engine, note.part, note.key, note.velocity);
    }
}

void CVoiceAllocator::QueueStart(CVoiceEngine& engine, int lane)
{
    CancelStart(engine, lane);
    const int n = PopHead(engine.pendingNodes, engine.pendingFree);
    if (n < 0)
        return;
    engine.pendingNodes[n].node = lane;
    engine.pendingNodes[n].countdown = CVoiceEngine::kStartDelay;
    PushTail(engine.pendingNodes, engine.pendingList, n);
}

void CVoiceAllocator::CancelStart(CVoiceEngine& engine, int lane)
{
    for (int n = engine.pendingList.head; n >= 0; n = engine.pendingNodes[n].next)
        if (engine.pendingNodes[n].node == lane) {
            Unlink(engine.pendingNodes, engine.pendingList, n);
            PushTail(engine.pendingNodes, engine.pendingFree, n);
            return;
        }
}

void CVoiceAllocator::StartPendingVoices(CVoiceEngine& engine)
{
    if (engine.pendingList.head < 0)
        return;
    int due[CVoiceEngine::kMaxLanes];
    int count = 0;
    for (int n = engine.pendingList.head; n >= 0;) {
        PendingStart& start = engine.pendingNodes[n];
        const int next = start.next;
        if (start.countdown-- == 1) {
            Unlink(engine.pendingNodes, engine.pendingList, n);
            PushTail(engine.pendingNodes, engine.pendingFree, n);
            due[count++] = start.node;
        }
        n = next;
    }
    for (int i = 0; i < count; ++i)
        engine.StartVoice(engine.allocNodes[due[i]]);
}
