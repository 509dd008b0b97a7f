#include "framework/CBrnAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class Tagged : public CBrnAudioPluginListener {
public:
    Tagged(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnProgramChanged(CBrnAudioPlugin*, int) override { log_->push_back(tag_); }
    void OnBankChanged(CBrnAudioPlugin* model, int bank) override
    {
        // A listener may unregister itself from inside a broadcast.
        if (bank == 99)
            model->RemoveListener(this);
    }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

TEST(AudioPluginModel, BroadcastsReachTheLastRegisteredFirst)
{
    CBrnAudioPlugin model;
    std::vector<std::string> log;
    Tagged a(&log, "A"), b(&log, "B"), c(&log, "C");
    ASSERT_TRUE(model.AddListener(&a));
    ASSERT_TRUE(model.AddListener(&b));
    model.notifyProgramChanged(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));

    ASSERT_TRUE(model.AddListener(&c));
    EXPECT_FALSE(model.RemoveListener(reinterpret_cast<CBrnAudioPluginListener*>(&log)));
    EXPECT_EQ(model.ListenerCount(), 3);
    EXPECT_TRUE(model.RemoveListener(&a));
    log.clear();
    model.notifyProgramChanged(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B"}));

    model.notifyBankChanged(99);  // every listener removes itself while being called
    EXPECT_EQ(model.ListenerCount(), 0);
    EXPECT_FALSE(model.RemoveListener(&b));
}

// Registrations made from inside a broadcast replace the snapshot while it is
// being read; every replaced snapshot must still be freed (the sanitizer build
// reports a leak otherwise) and the list must end right.
TEST(AudioPluginModel, ManyRegistrationsInsideOneBroadcast)
{
    CBrnAudioPlugin model;
    std::vector<std::string> log;
    std::vector<Tagged> others;
    others.reserve(40);
    for (int i = 0; i < 40; ++i)
        others.emplace_back(&log, "x");
    class Churner : public CBrnAudioPluginListener {
    public:
        explicit Churner(std::vector<Tagged>* o) : others(o) {}
        void OnProgramChanged(CBrnAudioPlugin* m, int) override
        {
            for (Tagged& t : *others)
                m->AddListener(&t);
            for (Tagged& t : *others)
                m->RemoveListener(&t);
        }
        std::vector<Tagged>* others;
    } churner(&others);
    ASSERT_TRUE(model.AddListener(&churner));
    model.notifyProgramChanged(1);
    EXPECT_EQ(model.ListenerCount(), 1);
    EXPECT_TRUE(log.empty()) << "listeners added during a broadcast are not called by it";
}

TEST(AudioPluginModel, DefaultsOfTheModel)
{
    CBrnAudioPlugin model;
    EXPECT_EQ(model.numPrograms(), 1);
    EXPECT_EQ(model.numParameterGroups(), 1);
    EXPECT_EQ(model.numParameters(0), 0);
    EXPECT_EQ(model.numInputs(), 1);
    EXPECT_EQ(model.numOutputs(), 1);
    EXPECT_FLOAT_EQ(model.getDefaultSampleRate(), 44100.0f);
    void* data = &model;
    EXPECT_EQ(model.getBankChunk(&data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(model.setBankChunk("x", 1));
    char text[8] = "keep";
    EXPECT_FALSE(model.getEffectName(text, 8));
    EXPECT_STREQ(text, "keep");
}

TEST(AudioPluginModel, RegistrationWhileAnotherThreadBroadcasts)
{
    CBrnAudioPlugin model;
    class Counter : public CBrnAudioPluginListener {
    public:
        std::atomic<long> calls{0};
        void OnParameterAutomated(CBrnAudioPlugin*, int, int, float, int) override { ++calls; }
    };
    std::vector<Counter> listeners(16);
    Counter steady;
    model.AddListener(&steady);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load())
            model.setParameterAutomated(0, 0, 0.0f, 0);
    });
    while (steady.calls.load() == 0)
        std::this_thread::yield();
    // Enough rounds to meet the broadcasts many times; more only cost time on
    // a loaded machine, where each lock handover waits for the other thread.
    for (int round = 0; round < 4000; ++round) {
        Counter& l = listeners[static_cast<std::size_t>(round % 16)];
        model.AddListener(&l);
        model.RemoveListener(&l);
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(model.ListenerCount(), 1);
    EXPECT_GT(steady.calls.load(), 0);
}

}  // namespace
