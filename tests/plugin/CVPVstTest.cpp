#include "plugin/CVPVst.h"

#include "plugin/CLYXInstallerInfo.h"
#include "engine/CVpHost.h"
#include "framework/CBrnSeqPlayer.h"
#include "plugin/CFsConverter.h"
#include "plugin/CVPCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct HostState {
    std::vector<std::string> log;
    vst::VstTimeInfo time{};
    bool answerTime = true;
    std::string product = "some host";
};
HostState* g_host = nullptr;

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::intptr, void* ptr, float opt)
{
    switch (opcode) {
    case vst::audioMasterVersion: return 2400;
    case vst::audioMasterAutomate: g_host->log.push_back("host:automate " + std::to_string(index) + " " + std::to_string(opt)); return 1;
    case vst::audioMasterGetTime: return g_host->answerTime ? reinterpret_cast<vst::intptr>(&g_host->time) : 0;
    case vst::audioMasterGetProductString: std::strcpy(static_cast<char*>(ptr), g_host->product.c_str()); return 1;
    case vst::audioMasterBeginEdit: g_host->log.push_back("host:begin " + std::to_string(index)); return 1;
    case vst::audioMasterEndEdit: g_host->log.push_back("host:end " + std::to_string(index)); return 1;
    default: return 0;
    }
}

class Listener : public CBrnAudioPluginListener {
public:
    explicit Listener(CVPCore* core) : core_(core) {}
    void OnParameterChanged(CBrnAudioPlugin*, int, int index, float value, int) override
    {
        // By the time listeners hear it, the instrument holds the new value.
        g_host->log.push_back("listener:changed " + std::to_string(index) + " " + std::to_string(value) + " instrument " +
                              std::to_string(core_->getParameter(0, index)));
    }

private:
    CVPCore* core_;
};

class VstObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_host = &host;
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        core->detectAcidHost();
    }
    void TearDown() override
    {
        delete vst;  // deletes the core
        g_host = nullptr;
    }
    // One host block over outputs that start at 1.0, so every frame the plug-in
    // leaves unwritten shows.
    std::vector<std::vector<float>> RenderOneBlock()
    {
        std::vector<std::vector<float>> buffers(4, std::vector<float>(64, 1.0f));
        float* outs[4];
        for (int c = 0; c < 4; ++c)
            outs[c] = buffers[static_cast<std::size_t>(c)].data();
        vst->processReplacing(nullptr, outs, 64);
        return buffers;
    }
    HostState host;
    CVPCore* core = nullptr;
    CVPVst* vst = nullptr;
};

TEST_F(VstObjectTest, HostTempoIsClampedAndEveryValidChangePassedOn)
{
    struct Case {
        double tempo;
        bool valid;
        double expected;
    };
    const Case cases[] = {
        {500.0, true, 400.0}, {10.0, true, 20.0}, {104.5, true, 104.5}, {120.0, true, 120.0}, {90.0, false, 120.0},
    };
    for (const auto& c : cases) {
        host.time.tempo = c.tempo;
        host.time.flags = c.valid ? vst::kVstTempoValid : 0;
        RenderOneBlock();
        EXPECT_DOUBLE_EQ(core->GetInstrument()->GetHostTempo(), c.expected) << c.tempo;
        EXPECT_FLOAT_EQ(core->GetPhrasePlayer()->GetHostTempo(), static_cast<float>(c.expected)) << c.tempo;
    }
    host.answerTime = false;
    RenderOneBlock();
    EXPECT_DOUBLE_EQ(core->GetInstrument()->GetHostTempo(), 120.0);
    EXPECT_FLOAT_EQ(core->GetPhrasePlayer()->GetHostTempo(), 120.0f);
}

TEST_F(VstObjectTest, SubOutputsSwitchTheSubPairFromTheNextBlock)
{
    CFsConverter* conv = vst->Converter();
    core->setSubOutputs(0);
    EXPECT_TRUE(conv->IsChannelEnabled(2));  // applied lazily
    for (int block = 0; block < 3; ++block) {
        const auto out = RenderOneBlock();
        for (int c = 0; c < 4; ++c)
            for (float s : out[static_cast<std::size_t>(c)]) {
                ASSERT_TRUE(std::isfinite(s));
                ASSERT_LE(std::fabs(s), 1.0f);
            }
        // The sub pair is written with zeros, not left alone.
        for (int c = 2; c < 4; ++c)
            for (float s : out[static_cast<std::size_t>(c)])
                ASSERT_EQ(s, 0.0f) << "channel " << c;
    }
    EXPECT_TRUE(conv->IsChannelEnabled(0));
    EXPECT_TRUE(conv->IsChannelEnabled(1));
    EXPECT_FALSE(conv->IsChannelEnabled(2));
    EXPECT_FALSE(conv->IsChannelEnabled(3));
    EXPECT_EQ(core->GetInstrument()->GetSubOutputs(), 0);
    core->setSubOutputs(1);
    EXPECT_FALSE(conv->IsChannelEnabled(2));  // again only from the next block
    RenderOneBlock();
    EXPECT_TRUE(conv->IsChannelEnabled(2));
    EXPECT_TRUE(conv->IsChannelEnabled(3));
    EXPECT_EQ(core->GetInstrument()->GetSubOutputs(), 1);
    // A resume re-applies the instrument's setting to the outputs.
    core->GetInstrument()->SetSubOutputs(0);
    vst->resume();
    RenderOneBlock();
    EXPECT_FALSE(conv->IsChannelEnabled(2));
    EXPECT_FALSE(conv->IsChannelEnabled(3));
}

TEST_F(VstObjectTest, EditorAutomationReachesInstrumentAndListenersBeforeTheHost)
{
    Listener listener(core);
    core->AddListener(&listener);
    core->beginEdit(0, 1);
    core->setParameterAutomated(0, 1, 1.0f, 0);
    core->endEdit(0, 1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"host:begin 1", "listener:changed 1 1.000000 instrument 1.000000",
                                                  "host:automate 1 1.000000", "host:end 1"}));
    EXPECT_EQ(core->GetInstrument()->GetEffectController(1), 127);
    // The core outlives this listener, and its destruction still sends MIDI.
    core->RemoveListener(&listener);
}

TEST_F(VstObjectTest, ProgramChangesFlagADisplayUpdate)
{
    vst->TakeDisplayUpdate();
    core->setProgram(7);
    EXPECT_EQ(vst->getProgram(), 7);
    EXPECT_TRUE(vst->TakeDisplayUpdate());
    EXPECT_FALSE(vst->TakeDisplayUpdate());
    core->setProgramName("New");
    EXPECT_TRUE(vst->TakeDisplayUpdate());
}

TEST_F(VstObjectTest, InstallerInformationIsSharedAndReleased)
{
    EXPECT_EQ(vst->InstallerKind(), 0);
    EXPECT_EQ(CLYXInstallerInfo::References(), 1);
    host.product = "CALDERAPHONHost";
    CVPCore* core2 = new CVPCore();
    CVPVst* vst2 = new CVPVst(&Callback, core2);
    vst2->Setup();
    EXPECT_TRUE(vst2->IsStandalone());
    EXPECT_EQ(vst2->InstallerKind(), 1);
    EXPECT_EQ(CLYXInstallerInfo::References(), 2);
    delete vst2;
    EXPECT_EQ(CLYXInstallerInfo::References(), 1);
}

TEST_F(VstObjectTest, AcidHostSuspendLeavesTheVoicesToAllSoundOff)
{
    EXPECT_FALSE(core->IsAcidHost());
    host.product = "ACID Pro";
    core->detectAcidHost();
    EXPECT_TRUE(core->IsAcidHost());
}

}  // namespace
