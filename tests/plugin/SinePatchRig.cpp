#include "SinePatchRig.h"

#include "effects/FxBlockCodec.h"
#include "engine/CVpBankMemory.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The first ROM wave whose list name is "Sine".
int SineWaveNumber(const CVpHost& host)
{
    for (int n = 32; n <= 515; ++n) {
        char name[16] = {};
        if (host.GetWaveListName(3, n, name) && std::string(name).rfind("Sine ", 0) == 0)
            return n;
    }
    return -1;
}

}  // namespace

vst::intptr SinePatchRig::Callback(vst::AEffect* effect, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    if (opcode == vst::audioMasterVersion)
        return 2400;
    auto* rig = effect != nullptr ? static_cast<SinePatchRig*>(effect->user) : nullptr;
    if (opcode != vst::audioMasterGetTime || rig == nullptr || rig->hostTempo_ <= 0.0)
        return 0;
    rig->timeInfo_ = vst::VstTimeInfo{};
    rig->timeInfo_.tempo = rig->hostTempo_;
    rig->timeInfo_.flags = vst::kVstTempoValid;
    return reinterpret_cast<vst::intptr>(&rig->timeInfo_);
}

SinePatchRig::SinePatchRig()
{
    folder_.InstallGenerated();
    core_ = new CVPCore();
    vst_ = new CVPVst(&Callback, core_);
    vst_->getAeffect()->user = this;
    vst_->Setup();
    core_->SetVst(vst_);
    host_ = core_->GetInstrument();
    sine_ = InstallSinePatch(*host_);
    ready_ = sine_ >= 32;
}

int SinePatchRig::InstallSinePatch(CVpHost& host)
{
    const int sine = SineWaveNumber(host);
    if (!host.Engine().HasWaveRom() || sine < 32)
        return -1;

    // RAM1 patch 0: the init patch playing the sine on wave A.
    unsigned char* patch = host.Banks().GetPatch(0, 0);
    std::memcpy(patch, factory::kInitPatch, vplayout::kPatchSize);
    unsigned char* waveA = patch + vplayout::WaveOffset(0);
    if (!CVpBankMemory::EncodeWaveBank(patch, 0, 3))
        return -1;
    waveA[3] = static_cast<unsigned char>(sine >> 8);
    waveA[4] = static_cast<unsigned char>(sine & 0xFF);
    waveA[83] = 0;
    // RAM1 performances 0 and 1: the init performance with part 0 playing it.
    for (int n = 0; n < 2; ++n) {
        unsigned char* perf = host.Banks().GetPerformance(0, n);
        std::memcpy(perf, factory::kInitPerformance, vplayout::kPerformanceSize);
        unsigned char* part = perf + vplayout::PartOffset(0);
        CVpHost::EncodePartBank(part, 0);
        part[1] = 0;
    }
    return sine;
}

SinePatchRig::~SinePatchRig() { delete vst_; }

void SinePatchRig::SetEffects(int performance, const FxSettings& settings)
{
    EncodeFxBlock(host_->Banks().GetPerformance(0, performance) + vplayout::kPerfFxBlock, settings);
}

void SinePatchRig::SetPartTranspose(int performance, int semitones)
{
    host_->Banks().GetPerformance(0, performance)[vplayout::PartOffset(0) + 9] = static_cast<unsigned char>(semitones);
}

unsigned char* SinePatchRig::Part(int performance)
{
    return host_->Banks().GetPerformance(0, performance) + vplayout::PartOffset(0);
}

unsigned char* SinePatchRig::Wave(int w) { return host_->Banks().GetPatch(0, 0) + vplayout::WaveOffset(w); }

void SinePatchRig::PlayWaveSeq(int number)
{
    unsigned char* patch = host_->Banks().GetPatch(0, 0);
    CVpBankMemory::EncodeWaveBank(patch, 0, 0);
    unsigned char* waveA = patch + vplayout::WaveOffset(0);
    waveA[3] = 0;
    waveA[4] = static_cast<unsigned char>(number);
    waveA[83] = 0;
}

unsigned char* SinePatchRig::WaveSeqHeader(int number) { return host_->Banks().GetWaveSeqHeader(0, number); }
unsigned char* SinePatchRig::WaveSeqPool(int number) { return host_->Banks().GetWaveSeqPool(0, number); }

void SinePatchRig::Start(int performance, float rate)
{
    core_->setBank(0);
    core_->setProgram(performance);
    vst_->setSampleRate(rate);
    vst_->setBlockSize(512);
    vst_->resume();
}

void SinePatchRig::Note(int status, int key, int velocity, int deltaFrames)
{
    vst::VstMidiEvent e{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = deltaFrames;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(key);
    e.midiData[2] = static_cast<char>(velocity);
    struct {
        vst::int32 numEvents;
        vst::intptr reserved;
        vst::VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<vst::VstEvent*>(&e)}};
    vst_->processEvents(reinterpret_cast<vst::VstEvents*>(&list));
}

std::vector<float> SinePatchRig::Render(int frames)
{
    std::vector<float> left(static_cast<std::size_t>(frames));
    std::vector<float> scratch[3];
    for (auto& s : scratch)
        s.assign(512, 0.0f);
    for (int start = 0; start < frames; start += 512) {
        float* outs[4] = {left.data() + start, scratch[0].data(), scratch[1].data(), scratch[2].data()};
        vst_->processReplacing(nullptr, outs, std::min(512, frames - start));
    }
    return left;
}
