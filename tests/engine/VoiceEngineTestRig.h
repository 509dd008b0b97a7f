// A voice engine driven directly: a performance and patches built as byte
// records, and an owner that records what the engine sends out.
#pragma once

#include "engine/CVoiceEngine.h"
#include "engine/VpRecordLayout.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

struct RecordingOutput final : CVoiceEngineOutput {
    struct Sent {
        int source;
        float value;
        int offset;
    };
    std::vector<Sent> sources;
    std::vector<std::array<int, 3>> calls;  // {what, value, offset}
    enum { kFootswitch = 1, kProgram, kBank, kBendRange, kNrpn, kMasterLevel };
    std::vector<std::array<int, 3>> nrpns;
    float masterLevel = -1.0f;
    const unsigned char* patches[8] = {};

    void SendModSourceValue(int source, float value, int offset) override { sources.push_back({source, value, offset}); }
    void SendFootswitch(int value, int offset) override { calls.push_back({kFootswitch, value, offset}); }
    void RequestProgramChange(int program, int offset) override { calls.push_back({kProgram, program, offset}); }
    void RequestBankSelect(int bank, int offset) override { calls.push_back({kBank, bank, offset}); }
    void ReportBendRange(int range, int, int) override { calls.push_back({kBendRange, range, 0}); }
    void ReportPartParamNrpn(int index, int part, int value) override { nrpns.push_back({index, part, value}); }
    bool SetMasterLevel(float level) override
    {
        masterLevel = level;
        calls.push_back({kMasterLevel, static_cast<int>(level * 127.0f + 0.5f), 0});
        return true;
    }
    const unsigned char* PartPatchRecord(int part) const override { return part >= 0 && part < 8 ? patches[part] : nullptr; }
    const unsigned char* WaveSeqHeader(int, int) const override { return nullptr; }
    const unsigned char* WaveSeqPool(int, int) const override { return nullptr; }

    // Offsets at which `source` was sent with `value`.
    std::vector<int> OffsetsOf(int source, float value) const
    {
        std::vector<int> out;
        for (const Sent& s : sources)
            if (s.source == source && s.value == value)
                out.push_back(s.offset);
        return out;
    }
    const Sent* Last(int source) const
    {
        for (auto it = sources.rbegin(); it != sources.rend(); ++it)
            if (it->source == source)
                return &*it;
        return nullptr;
    }
    int Count(int what) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c[0] == what;
        return n;
    }
};

class VoiceEngineRig {
public:
    static constexpr int kSingle = 0, kDual = 1, kQuad = 2;

    VoiceEngineRig() : engine(std::make_unique<CVoiceEngine>())
    {
        engine->SetOutput(&out);
        engine->SetPerformanceSource(&performancePointer);
        performance.fill(0);
        for (auto& p : patchRecords)
            p.fill(0);
        // Every part off until a test turns it on.
        for (int p = 0; p < 8; ++p)
            Part(p)[vplayout::kPartPatchNumber] = 0xFF;
    }

    unsigned char* Part(int p) { return performance.data() + vplayout::PartOffset(p); }

    // Part p plays its own patch of `structure`, full windows, poly unless told.
    void EnablePart(int p, int structure, int mode = 4, int priority = 0)
    {
        using namespace vplayout;
        unsigned char* part = Part(p);
        part[kPartPatchNumber] = static_cast<unsigned char>(p);
        part[kPartLevel] = 99;
        part[kPartFxBus] = 50;
        part[kPartModeBits] = static_cast<unsigned char>(mode | priority);
        part[kPartKeyLow] = 0;
        part[kPartKeyHigh] = 127;
        part[kPartVelocityLow] = 1;
        part[kPartVelocityHigh] = 127;
        unsigned char* patch = patchRecords[p].data();
        patch[kPatchStructure] = static_cast<unsigned char>(structure);
        for (int w = 0; w < 4; ++w) {
            unsigned char* wave = patch + WaveOffset(w);
            wave[kWaveNumber] = 0;
            wave[kWaveNumber + 1] = static_cast<unsigned char>(40 + w);
            wave[kWaveSlope] = 50;  // normal key tracking
            wave[kWaveLevel] = 99;
            wave[kWaveAmpLevels + 1] = 99;
            wave[kWaveAmpLevels + 2] = 99;
            wave[kWaveAmpLevels + 3] = 99;
            wave[kWaveAmpRates + 3] = 50;
        }
        out.patches[p] = patch;
    }

    void Render(int frames)
    {
        std::vector<float> buses[4];
        float* outputs[4];
        for (int b = 0; b < 4; ++b) {
            buses[b].assign(static_cast<std::size_t>(frames), 0.0f);
            outputs[b] = buses[b].data();
        }
        engine->Render(outputs, frames);
        frame += frames;
    }
    void RenderBlock() { Render(CVoiceEngine::kBlockFrames); }

    // Lanes of the active list, oldest first.
    std::vector<int> ActiveLanes() const
    {
        std::vector<int> lanes;
        for (int n = engine->activeList.head; n >= 0; n = engine->allocNodes[n].next)
            lanes.push_back(n);
        return lanes;
    }
    std::vector<int> ActiveKeys() const
    {
        std::vector<int> keys;
        for (int n : ActiveLanes())
            keys.push_back(engine->allocNodes[n].key);
        return keys;
    }
    std::vector<int> ActiveLanesOf(int part, int key = -1) const
    {
        std::vector<int> lanes;
        for (int n : ActiveLanes())
            if (engine->allocNodes[n].part == part && (key < 0 || engine->allocNodes[n].key == key))
                lanes.push_back(n);
        return lanes;
    }
    bool Pending(int lane) const
    {
        for (int n = engine->pendingList.head; n >= 0; n = engine->pendingNodes[n].next)
            if (engine->pendingNodes[n].node == lane)
                return true;
        return false;
    }
    int PendingCount() const
    {
        int c = 0;
        for (int n = engine->pendingList.head; n >= 0; n = engine->pendingNodes[n].next)
            ++c;
        return c;
    }
    int DelayedCount() const
    {
        int c = 0;
        for (int n = engine->delayedList.head; n >= 0; n = engine->delayedNodes[n].next)
            ++c;
        return c;
    }
    std::vector<int> HeldKeys() const
    {
        std::vector<int> keys;
        for (int n = engine->heldList.head; n >= 0; n = engine->heldNodes[n].next)
            keys.push_back(engine->heldNodes[n].key);
        return keys;
    }
    // Kinds of the queued ring events, oldest first.
    std::vector<int> QueuedKinds() const
    {
        std::vector<int> kinds;
        const int count = engine->PendingMidiEvents();
        for (int i = 0; i < count; ++i)
            kinds.push_back(engine->ring[(engine->ringRead + i) & (CVoiceEngine::kRingSize - 1)].event.kind);
        return kinds;
    }

    RecordingOutput out;
    std::unique_ptr<CVoiceEngine> engine;
    std::array<unsigned char, vplayout::kPerformanceSize> performance{};
    const unsigned char* performancePointer = performance.data();
    std::array<std::array<unsigned char, vplayout::kPatchSize>, 8> patchRecords{};
    long frame = 0;
};
