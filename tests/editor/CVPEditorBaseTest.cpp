// The editor object with a plug-in instance on the headless platform: the
// shared bitmaps, page switching on the tick, the change notifications
// reaching the layers from any thread, the reset after a bank chunk, the
// joystick as host automation, overlays and the page protocol's helpers.
#include "editor/CVPLowerLcdPages.h"
#include "editor/CVPVstEditor.h"
#include "editor/panel/CVPLayerBack.h"
#include "editor/panel/CVPLayerUpperLcd.h"

#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnKey.h"
#include "framework/CBrnPopupMenu.h"
#include "framework/CBrnUiLock.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditPageScreen.h"
#include "tests/editor/EditorTestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// What the host received from the plug-in.
struct HostRecord {
    std::mutex lock;
    std::vector<std::string> calls;
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(call);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};
HostRecord g_host;

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::intptr, void*, float opt)
{
    switch (opcode) {
    case vst::audioMasterVersion: return 2400;
    case vst::audioMasterAutomate: g_host.Add("automate " + std::to_string(index) + " " + std::to_string(opt)); break;
    case vst::audioMasterBeginEdit: g_host.Add("begin " + std::to_string(index)); break;
    case vst::audioMasterEndEdit: g_host.Add("end " + std::to_string(index)); break;
    default: break;
    }
    return 0;
}

// Hook calls of the recording layers, with the thread each ran on.
struct HookLog {
    std::mutex lock;
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;
    void Add(const std::string& who, const std::string& what)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(who + ":" + what);
        threads.insert(std::this_thread::get_id());
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

std::string Record(int bank, int number, bool edited)
{
    return std::to_string(bank) + " " + std::to_string(number) + (edited ? " edited" : "");
}

// The change hooks of a layer, recorded; each asks for a redraw as layers do.
template <class Layer>
class Recording : public Layer {
public:
    Recording(HookLog* log, const char* who) : log_(log), who_(who) {}
    int draws = 0;
    void OnPerformanceChanged(int bank, int number, bool edited) override
    {
        log_->Add(who_, "perf " + Record(bank, number, edited));
        this->Redraw(false);
    }
    void OnPatchChanged(int part, int bank, int number, bool edited) override
    {
        log_->Add(who_, "patch " + std::to_string(part) + " " + Record(bank, number, edited));
        this->Redraw(false);
    }
    void OnWaveSeqChanged(int bank, int number, bool edited) override
    {
        log_->Add(who_, "wseq " + Record(bank, number, edited));
        this->Redraw(false);
    }
    void OnMasterVolumeChanged() override { log_->Add(who_, "master"); }
    void OnPartParamChanged(int field, int part, int value) override
    {
        log_->Add(who_, "part " + std::to_string(field) + " " + std::to_string(part) + " " + std::to_string(value));
    }
    void UpdateValues() override
    {
        ++draws;
        Layer::UpdateValues();
    }

protected:
    HookLog* log_;
    const char* who_;
};

class RecordingPage : public Recording<CVPLayerLowerLcd> {
public:
    using Recording::Recording;
    void OnBendRangeChanged(int range) override { log_->Add(who_, "bend " + std::to_string(range)); }
};

// A page whose creation fails after the lower LCD has built its menus.
class RefusingPage : public CVPLayerLowerLcd {
public:
    bool OnCreate() override { return CVPLayerLowerLcd::OnCreate() && false; }
};

class Overlay : public CVPLayerBase {
public:
    int GetPageWidth() override { return 792; }
    int GetPageHeight() override { return 452; }
};

class TestEditor : public CVPVstEditor {
public:
    using CVPVstEditor::CVPVstEditor;
    HookLog* hooks = nullptr;  // recording layers when set
    int refusedMode = -1;      // this mode's page fails to attach
    int unmadeMode = -1;       // this mode's page cannot be constructed

protected:
    CVPLayerBack* NewBackPanel() override
    {
        return hooks != nullptr ? new Recording<CVPLayerBack>(hooks, "back") : CVPVstEditor::NewBackPanel();
    }
    CVPLayerUpperLcd* NewUpperLcd() override
    {
        return hooks != nullptr ? new Recording<CVPLayerUpperLcd>(hooks, "upper") : CVPVstEditor::NewUpperLcd();
    }
    CVPLayerLowerLcd* NewPage(int mode) override
    {
        if (mode == refusedMode)
            return new RefusingPage();
        if (mode == unmadeMode)
            return nullptr;
        return hooks != nullptr ? new RecordingPage(hooks, "page") : CVPVstEditor::NewPage(mode);
    }
    CVPLayerBase* NewAboutOverlay() override { return new Overlay(); }
    CVPLayerBase* NewList(int) override { return new Overlay(); }
};

// A plug-in instance with the editor the Windows build makes, ticked by the test.
struct Rig {
    explicit Rig(HookLog* hooks = nullptr)
    {
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        editor = new TestEditor(vst);
        editor->hooks = hooks;
        editor->SetOwnThread(false);
        core->SetEditor(editor);
        host = platform::HostWindowCreate(792, 452);
    }
    ~Rig()
    {
        core->SetEditor(nullptr);
        delete editor;
        delete vst;  // and the core
        platform::HostWindowDestroy(host);
    }
    bool Open() { return editor->open(host); }
    void Start()
    {
        vst->setSampleRate(44100.0f);
        vst->setBlockSize(64);
        vst->resume();
    }
    void Tick() { editor->idle(); }
    std::vector<std::uint32_t> Screen()
    {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        platform::WindowScreenshot(editor->GetHandle(), &pixels, &w, &h);
        return pixels;
    }
    CVpHost& Engine() { return *core->GetInstrument(); }

    editortest::ArtModule art;
    CVPCore* core = nullptr;
    CVPVst* vst = nullptr;
    TestEditor* editor = nullptr;
    void* host = nullptr;
};

// Renders blocks with MIDI messages on a thread of its own, as a host's audio thread.
void PlayOnAudioThread(Rig& rig, const std::vector<std::array<int, 3>>& messages)
{
    std::thread audio([&] {
        std::vector<float> buffers(4 * 64);
        float* outs[4] = {&buffers[0], &buffers[64], &buffers[128], &buffers[192]};
        for (const auto& m : messages) {
            vst::VstMidiEvent ev{};
            ev.type = vst::kVstMidiType;
            ev.byteSize = sizeof ev;
            for (int i = 0; i < 3; ++i)
                ev.midiData[i] = static_cast<char>(m[static_cast<std::size_t>(i)]);
            vst::VstEvents list{};
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
            rig.vst->processEvents(&list);
            rig.vst->processReplacing(nullptr, outs, 64);
        }
        rig.vst->processReplacing(nullptr, outs, 64);
    });
    audio.join();
}

}  // namespace

TEST(CVPEditorBase, EditorsShareTheNinetyNineBitmapsAndTheLastFreesThem)
{
    editortest::ArtModule art;
    const int before = CVPEditorBase::GetInstanceCount();
    {
        Rig first, second;
        EXPECT_GE(CVPEditorBase::GetInstanceCount(), before + 2);
        CBrnBmp** shared = CVPEditorBase::GetSharedBitmaps();
        ASSERT_NE(shared, nullptr);
        int count = 0, size = 0;
        const char* names = CVPEditorBase::GetBitmapNameTable(&count, &size);
        ASSERT_EQ(count, 99);
        ASSERT_EQ(size, 64);
        for (int i = 0; i < 99; ++i) {
            const auto& entry = CVPPanelLayout::Bitmaps()[static_cast<std::size_t>(i)];
            EXPECT_STREQ(names + i * 64, entry.name);
            ASSERT_NE(shared[i], nullptr) << entry.name;
            EXPECT_EQ(shared[i]->GetWidth(), entry.width) << entry.name;
            EXPECT_EQ(shared[i]->GetHeight(), entry.height) << entry.name;
        }
        vst::ERect* rect = nullptr;
        ASSERT_TRUE(first.editor->getRect(&rect));
        EXPECT_EQ(rect->right - rect->left, 792);
        EXPECT_EQ(rect->bottom - rect->top, 452);
        // Both open at once, each with its own layers over the one table.
        first.Start();
        second.Start();
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(second.Open());
        EXPECT_TRUE(first.editor->IsOpened());
        EXPECT_TRUE(second.editor->IsOpened());
        EXPECT_EQ(first.editor->GetBackPanel()->GetBitmaps(), shared);
        EXPECT_EQ(second.editor->GetPage()->GetBitmaps(), shared);
        EXPECT_NE(first.editor->GetPage(), second.editor->GetPage());
        first.Tick();
        second.Tick();
    }
    EXPECT_EQ(CVPEditorBase::GetInstanceCount(), before);
    if (before == 0) {
        EXPECT_FALSE(CVPEditorBase::AreBitmapsLoaded());
    }
}

TEST(CVPEditorBase, PageRequestsSwitchOnTheTickAndTheTitleFollowsThePageShown)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    CBrnBmp** art = CVPEditorBase::GetSharedBitmaps();
    ASSERT_NE(art, nullptr);
    CBrnBmp panel;
    ASSERT_TRUE(editortest::RestingPanel(&panel));
    const CBrnBmp& font = *art[CVPPanelLayout::kLcdChar0];
    rig.Tick();
    EXPECT_EQ(rig.editor->GetPageMode(), 1);
    EXPECT_EQ(editortest::Mismatches(rig.Screen(), editortest::ExpectedScreen(panel, font, "Performance Select")), 0u);

    struct Case {
        int request, mode;
        const char* title;
        std::function<bool(CVPLayerLowerLcd*)> isPage;
    };
    auto blank = [](CVPLayerLowerLcd* p) { return typeid(*p) == typeid(CVPLayerLowerLcd); };
    auto is = [](auto* tag) {
        using Page = std::remove_pointer_t<decltype(tag)>;
        return [](CVPLayerLowerLcd* p) { return dynamic_cast<Page*>(p) != nullptr; };
    };
    const Case cases[] = {
        {0, 0, "", blank},
        {2, 2, "Performance Select (Write Mode)", is((CVPLayerSelectPerfWrite*)nullptr)},
        {3, 3, "Performance Edit", is((CVPLayerEditPerf*)nullptr)},
        {4, 5, "Patch Edit MixEnv Pitch", is((CVPLayerEditPatchMixEnvPitch*)nullptr)},
        {6, 6, "Patch Edit MixEnv Filter", is((CVPLayerEditPatchMixEnvFilter*)nullptr)},
        {7, 7, "Patch Edit MixEnv Amp", is((CVPLayerEditPatchMixEnvAmp*)nullptr)},
        {8, 8, "Patch Edit MixEnv Pan", is((CVPLayerEditPatchMixEnvPan*)nullptr)},
        {9, 9, "Patch Edit MixEnv Env1", is((CVPLayerEditPatchMixEnvEnv1*)nullptr)},
        {1, 1, "Performance Select", is((CVPLayerSelectPerf*)nullptr)},
        {4, 9, "Patch Edit MixEnv Env1", is((CVPLayerEditPatchMixEnvEnv1*)nullptr)},  // the last patch page shown
        {10, 10, "Patch Edit MixEnv Lfo1", is((CVPLayerEditPatchMixEnvLfo1*)nullptr)},
        {11, 11, "Patch Edit MixEnv Lfo2", is((CVPLayerEditPatchMixEnvLfo2*)nullptr)},
        {12, 12, "Patch Edit MixEnvMod Pitch", is((CVPLayerEditPatchMixEnvModPitch*)nullptr)},
        {13, 13, "Patch Edit MixEnvMod Filter", is((CVPLayerEditPatchMixEnvModFilter*)nullptr)},
        {14, 14, "Patch Edit MixEnvMod Amp", is((CVPLayerEditPatchMixEnvModAmp*)nullptr)},
        {15, 15, "Patch Edit MixEnvMod Pan", is((CVPLayerEditPatchMixEnvModPan*)nullptr)},
        {16, 16, "Patch Edit MixEnvMod Env1", is((CVPLayerEditPatchMixEnvModEnv1*)nullptr)},
        {17, 17, "Patch Edit MixEnvMod Lfo1", is((CVPLayerEditPatchMixEnvModLfo1*)nullptr)},
        {18, 18, "Patch Edit MixEnvMod Lfo2", is((CVPLayerEditPatchMixEnvModLfo2*)nullptr)},
        {4, 18, "Patch Edit MixEnvMod Lfo2", is((CVPLayerEditPatchMixEnvModLfo2*)nullptr)},  // from a patch page to 4: stays
        {19, 19, "Effect Edit", is((CVPLayerEditFx*)nullptr)},
        {20, 20, "WaveSeq Edit", is((CVPLayerEditWaveSeq*)nullptr)},
        {21, 21, "Global", is((CVPLayerGlobal*)nullptr)},
        {22, 22, "", blank},
        {1000, 1000, "", blank},
        {1, 1, "Performance Select", is((CVPLayerSelectPerf*)nullptr)},
    };
    for (const Case& c : cases) {
        const int shownBefore = rig.editor->GetPageMode();
        CVPLayerLowerLcd* const pageBefore = rig.editor->GetPage();
        rig.editor->RequestPage(nullptr, c.request);
        EXPECT_EQ(rig.editor->GetPageMode(), shownBefore) << "no switch inside the request";
        EXPECT_EQ(rig.editor->GetPage(), pageBefore);
        rig.Tick();
        EXPECT_EQ(rig.editor->GetPageMode(), c.mode) << c.request;
        EXPECT_EQ(rig.editor->GetPreviousPageMode(), shownBefore) << c.request;
        EXPECT_EQ(rig.editor->GetRequestedPageMode(), -1);
        const auto* page = rig.editor->GetPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(c.isPage(rig.editor->GetPage())) << c.request << " " << typeid(*page).name();
        EXPECT_STREQ(CVPEditorBase::GetPageTitle(c.mode), c.title);
        const std::vector<std::uint32_t> screen = rig.Screen();
        EXPECT_EQ(editortest::Mismatches(screen, editortest::ExpectedPageScreen(panel, font, c.title, rig.editor->GetPage())), 0u) << c.request;
        editortest::SaveScreenshot(screen, 792, 452, "page-" + std::to_string(c.mode));
        // The window's own back layer, the panel, the upper LCD and one page on top: the old one is gone.
        EXPECT_EQ(rig.editor->GetLayerCount(), 4);
        EXPECT_EQ(rig.editor->GetLayer(3), rig.editor->GetPage());
    }

    // Several requests before one tick: the last wins, and previous is the page shown before the tick.
    rig.editor->RequestPage(nullptr, 3);
    rig.editor->RequestPage(nullptr, 21);
    rig.editor->RequestPage(nullptr, 19);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetPageMode(), 19);
    EXPECT_EQ(rig.editor->GetPreviousPageMode(), 1);
    EXPECT_NE(dynamic_cast<CVPLayerEditFx*>(rig.editor->GetPage()), nullptr);
}

// A page that cannot be made or attached leaves everything as it was: the old
// page, its mode and title, the previous mode and the last patch page.
TEST(CVPEditorBase, APageThatCannotBeCreatedKeepsModeTitleAndPage)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    CBrnBmp** art = CVPEditorBase::GetSharedBitmaps();
    CBrnBmp panel;
    ASSERT_TRUE(editortest::RestingPanel(&panel));
    rig.editor->RequestPage(nullptr, 7);
    rig.Tick();
    rig.editor->RequestPage(nullptr, 3);
    rig.Tick();
    rig.editor->refusedMode = 21;
    rig.editor->unmadeMode = 19;
    const int listeners = rig.core->ListenerCount();
    for (int mode : {21, 19}) {
        CVPLayerLowerLcd* const page = rig.editor->GetPage();
        rig.editor->RequestPage(nullptr, mode);
        rig.Tick();
        EXPECT_EQ(rig.editor->GetPage(), page) << mode;
        EXPECT_EQ(rig.editor->GetPageMode(), 3) << mode;
        EXPECT_EQ(rig.editor->GetPreviousPageMode(), 7) << mode;
        EXPECT_EQ(rig.editor->GetLastPatchPage(), 7) << mode;
        EXPECT_EQ(rig.editor->GetRequestedPageMode(), -1) << "the request is used up";
        EXPECT_EQ(rig.editor->GetLayerCount(), 4);
        EXPECT_EQ(rig.core->ListenerCount(), listeners) << "the refused page left the core's list";
        EXPECT_EQ(editortest::Mismatches(rig.Screen(), editortest::ExpectedPageScreen(panel, *art[CVPPanelLayout::kLcdChar0],
                                                                                      "Performance Edit", page)),
                  0u)
            << mode;
    }
    // The editor keeps working: another page comes up as usual.
    rig.editor->RequestPage(nullptr, 20);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetPageMode(), 20);
    EXPECT_EQ(rig.editor->GetPreviousPageMode(), 3);
}

// Codes 6 to 12, the bend range and NRPN part parameters, caused on the audio
// thread and the host's thread, reach the layers named for each on the next tick,
// on the ticking thread; what changed is drawn on that tick.
TEST(CVPEditorBase, ChangeNotificationsReachTheirLayersOnTheTick)
{
    HookLog hooks;
    Rig rig(&hooks);
    rig.Start();
    ASSERT_TRUE(rig.Open());
    rig.Tick();
    hooks.Take();
    auto* page = static_cast<RecordingPage*>(rig.editor->GetPage());
    auto* back = static_cast<Recording<CVPLayerBack>*>(rig.editor->GetBackPanel());
    const int drawsBefore = page->draws, backDrawsBefore = back->draws;
    CVpHost& engine = rig.Engine();
    const int bank = engine.GetCurrentPerformanceBank(), perf = engine.GetCurrentPerformanceNumber();

    // Host thread: a performance parameter (code 9), a wave sequence (code 11)
    // and the master volume (code 12).
    ASSERT_TRUE(engine.SetPartParam(bank, perf, 1, 2, engine.GetPartParam(bank, perf, 1, 2) == 50 ? 51 : 50));
    ASSERT_TRUE(engine.SetWaveSeqParam(0, 4, 3, engine.GetWaveSeqParam(0, 4, 3) == 9 ? 10 : 9));
    rig.vst->setParameter(0, 0.25f);
    // Audio thread: NRPN part 3's level (index 0, value 127 = 99) and a bend range of 7 by RPN.
    PlayOnAudioThread(rig, {{0xB0, 99, 0}, {0xB0, 98, 3}, {0xB0, 6, 127}, {0xB0, 101, 0}, {0xB0, 100, 0},
                            {0xB0, 6, 7}});
    EXPECT_TRUE(hooks.Take().empty()) << "nothing reaches a layer before the tick";

    rig.Tick();
    const std::vector<std::string> calls = hooks.Take();
    auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    auto count = [&](const std::string& prefix) {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    for (const char* layer : {"back", "upper", "page"}) {
        EXPECT_TRUE(has(std::string(layer) + ":perf " + Record(bank, perf, true))) << layer;
        EXPECT_TRUE(has(std::string(layer) + ":wseq " + Record(0, 4, true))) << layer;
    }
    EXPECT_TRUE(has("upper:master"));
    EXPECT_EQ(count("back:master") + count("page:master"), 0);
    EXPECT_TRUE(has("upper:part 2 3 99"));
    EXPECT_TRUE(has("page:part 2 3 99"));
    EXPECT_EQ(count("back:part"), 0);
    EXPECT_TRUE(has("page:bend 7"));
    EXPECT_EQ(count("upper:bend") + count("back:bend"), 0);
    {
        std::lock_guard<std::mutex> guard(hooks.lock);
        EXPECT_EQ(hooks.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
    EXPECT_EQ(page->draws, drawsBefore + 1) << "several hooks, one drawing";
    EXPECT_EQ(back->draws, backDrawsBefore + 1);

    // A patch change of part 2 (code 10) and its revert to equal (code 7): the latest of each part is told.
    const int patchBank = engine.GetPartParam(bank, perf, 2, 0), patch = engine.GetPartParam(bank, perf, 2, 1);
    rig.editor->NotifyPatchChanged(2, patchBank, patch, true);
    rig.editor->NotifyPatchChanged(5, 1, 7, true);
    rig.editor->NotifyPatchChanged(2, patchBank, patch, false);
    rig.editor->NotifyPatchChanged(9, 1, 7, true);  // no such part: dropped
    rig.Tick();
    const std::vector<std::string> patches = hooks.Take();
    for (const char* layer : {"back", "upper", "page"}) {
        const std::string who(layer);
        EXPECT_NE(std::find(patches.begin(), patches.end(), who + ":patch 2 " + Record(patchBank, patch, false)),
                  patches.end());
        EXPECT_NE(std::find(patches.begin(), patches.end(), who + ":patch 5 " + Record(1, 7, true)), patches.end());
    }
    EXPECT_EQ(patches.size(), 6u);
}

// A bank chunk (the state of the plug-in) loaded through the plug-in brings the
// editor back to page 1 with part 0, wave A, edit mode 3, performance row 7,
// oscillator row 3 and every part and wave unmuted.
TEST(CVPEditorBase, LoadingTheStateResetsTheEditorToPageOne)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    void* chunk = nullptr;
    const auto size = rig.vst->dispatcher(vst::effGetChunk, 0, 0, &chunk, 0.0f);
    ASSERT_GT(size, 0);
    const std::vector<unsigned char> state(static_cast<unsigned char*>(chunk),
                                           static_cast<unsigned char*>(chunk) + size);

    rig.editor->RequestPage(nullptr, 19);
    rig.Tick();
    rig.editor->SetEditMode(19);
    rig.editor->SetCurrentPart(5, false);
    ASSERT_TRUE(rig.editor->SetCurrentOsc(2));
    rig.editor->SetPerfEditRow(2);
    rig.editor->SetPreviousOsc(1);
    rig.editor->SetCurrentStep(9);
    rig.editor->SetStepSelected(9, true);
    rig.Engine().SetPartMuteMask(0x81);
    rig.Engine().SetWaveMuteMask(0x6);
    EXPECT_EQ(rig.Engine().GetCurrentPart(), 5);
    EXPECT_EQ(rig.Engine().GetCurrentWave(), 2);

    ASSERT_EQ(rig.vst->dispatcher(vst::effSetChunk, 0, size, const_cast<unsigned char*>(state.data()), 0.0f), 1);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetPageMode(), 1);
    EXPECT_NE(dynamic_cast<CVPLayerSelectPerf*>(rig.editor->GetPage()), nullptr);
    EXPECT_EQ(rig.editor->GetEditMode(), 3);
    EXPECT_EQ(rig.editor->GetCurrentPart(), 0);
    EXPECT_EQ(rig.editor->GetCurrentOsc(), 0);
    EXPECT_EQ(rig.editor->GetPerfEditRow(), 7);
    EXPECT_EQ(rig.editor->GetPreviousOsc(), 3);
    EXPECT_EQ(rig.Engine().GetCurrentPart(), 0);
    EXPECT_EQ(rig.Engine().GetCurrentWave(), 0);
    EXPECT_EQ(rig.Engine().GetPartMuteMask(), 0);
    EXPECT_EQ(rig.Engine().GetWaveMuteMask(), 0);
    // A program change then resets the wave-sequence view (and keeps the page).
    rig.editor->SetCurrentStep(9);
    rig.editor->SetStepSelected(9, true);
    rig.editor->graphZoom = 3;
    rig.editor->SetSnap(4);
    rig.vst->dispatcher(vst::effSetProgram, 0, 6, nullptr, 0.0f);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetCurrentStep(), 0);
    EXPECT_FALSE(rig.editor->IsStepSelected(9));
    EXPECT_EQ(rig.editor->graphZoom, 0);
    EXPECT_EQ(rig.editor->GetSnap(), 4);
    EXPECT_EQ(rig.editor->GetPageMode(), 1);
}

// The joystick's packed position (X in bits 0-15, Y in 16-31, sign and
// magnitude 0..509) reaches the host as automation of parameters 1 and 2,
// inside the gesture the back panel brackets with begin and end.
TEST(CVPEditorBase, JoystickMovesReachTheHostAsAutomationOfTheTwoAxes)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    char name[64] = {};
    rig.vst->dispatcher(vst::effGetParamName, 1, 0, name, 0.0f);
    EXPECT_STREQ(name, "JOYSTICK X");
    rig.vst->dispatcher(vst::effGetParamName, 2, 0, name, 0.0f);
    EXPECT_STREQ(name, "JOYSTICK Y");
    auto pack = [](int x, int y) {
        auto half = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0x8000 | -v : v); };
        return half(x) | half(y) << 16;
    };
    // The controller value of an axis, then its host value.
    auto level = [](int v) {
        const int c = v >= 0 ? 64 - (v * 64) / 509 : 65 - (v * 63) / 509;
        return (c < 0 ? 0 : c > 127 ? 127 : c) / 127.0f;
    };
    auto value = [&](int v) { return std::to_string(level(v)); };
    const struct {
        int x, y;
    } positions[] = {{509, -509}, {0, 0}, {-509, 509}, {254, -100}, {-1, 1}, {300, -300}};
    CVPLayerBase* back = rig.editor->GetBackPanel();
    for (const auto& p : positions) {
        g_host.Take();
        rig.core->beginEdit(0, 1);
        rig.core->beginEdit(0, 2);
        back->SetJoystickPosition(pack(p.x, p.y));
        back->SendJoystickToHost(pack(p.x, p.y));
        rig.core->endEdit(0, 1);
        rig.core->endEdit(0, 2);
        EXPECT_EQ(g_host.Take(), (std::vector<std::string>{"begin 1", "begin 2", "automate 1 " + value(p.x),
                                                          "automate 2 " + value(p.y), "end 1", "end 2"}))
            << p.x << " " << p.y;
        EXPECT_EQ(rig.editor->GetJoystickPosition(), pack(p.x, p.y));
        EXPECT_FLOAT_EQ(rig.vst->getParameter(1), level(p.x));
        EXPECT_FLOAT_EQ(rig.vst->getParameter(2), level(p.y));
    }
    // The corners: +509 sends 0, the centre 64/127, -509 is limited to 127.
    EXPECT_EQ(level(509), 0.0f);
    EXPECT_EQ(level(0), 64 / 127.0f);
    EXPECT_EQ(level(-509), 1.0f);
}

// The About overlay comes and goes with its flag, stays on top across page
// switches, and a reopened editor shows the page, part and overlay it showed.
TEST(CVPEditorBase, OverlayFlagAndReopeningKeepWhatWasShown)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    rig.editor->aboutRequested = true;
    EXPECT_EQ(rig.editor->GetAbout(), nullptr) << "only on the tick";
    rig.Tick();
    ASSERT_NE(rig.editor->GetAbout(), nullptr);
    EXPECT_EQ(rig.editor->GetLayer(rig.editor->GetLayerCount() - 1), rig.editor->GetAbout());
    rig.editor->RequestPage(nullptr, 20);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetPageMode(), 20);
    ASSERT_NE(rig.editor->GetAbout(), nullptr) << "a page switch keeps the overlay";
    EXPECT_EQ(rig.editor->GetLayer(rig.editor->GetLayerCount() - 1), rig.editor->GetAbout());
    EXPECT_EQ(rig.editor->GetLayer(rig.editor->GetLayerCount() - 2), rig.editor->GetPage());
    // A list window opens on the tick after its request; a page switch closes it and keeps the overlay.
    CVPEditorBase::ListRequest request;
    request.kind = 2;
    rig.editor->RequestList(request);
    EXPECT_EQ(rig.editor->GetListKind(), -1);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetListKind(), 2);
    ASSERT_NE(rig.editor->GetList(), nullptr);
    rig.editor->RequestPage(nullptr, 21);
    rig.Tick();
    EXPECT_EQ(rig.editor->GetList(), nullptr);
    EXPECT_EQ(rig.editor->GetListKind(), -1);
    EXPECT_EQ(rig.editor->requestedListKind, -1);
    ASSERT_NE(rig.editor->GetAbout(), nullptr);
    EXPECT_EQ(rig.editor->GetLayer(rig.editor->GetLayerCount() - 1), rig.editor->GetAbout());
    rig.editor->RequestPage(nullptr, 20);
    rig.Tick();
    rig.editor->SetCurrentPart(6, false);

    rig.editor->close();
    EXPECT_FALSE(rig.editor->IsOpened());
    EXPECT_EQ(rig.editor->GetPage(), nullptr);
    EXPECT_EQ(rig.editor->GetAbout(), nullptr);
    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(rig.editor->GetPageMode(), 20);
    EXPECT_NE(dynamic_cast<CVPLayerEditWaveSeq*>(rig.editor->GetPage()), nullptr);
    EXPECT_EQ(rig.editor->GetCurrentPart(), 6);
    rig.Tick();
    ASSERT_NE(rig.editor->GetAbout(), nullptr) << "still requested";
    rig.editor->aboutRequested = false;
    rig.Tick();
    EXPECT_EQ(rig.editor->GetAbout(), nullptr);
    EXPECT_EQ(rig.editor->GetLayerCount(), 4);
}

// The page protocol's tick: a layer attached draws on the first tick, two
// redraw requests draw once, and the lower page is on the core's list only
// while it exists.
TEST(CVPEditorBase, LayersDrawOnTheTickAfterTheyAreMarkedAndPagesListenWhileTheyExist)
{
    HookLog hooks;
    Rig rig(&hooks);
    rig.Start();
    const int listeners = rig.core->ListenerCount();
    ASSERT_TRUE(rig.Open());
    // The back panel, the upper LCD and the page listen to the core.
    EXPECT_EQ(rig.core->ListenerCount(), listeners + 3);
    auto* page = static_cast<RecordingPage*>(rig.editor->GetPage());
    EXPECT_TRUE(page->IsDirty());
    EXPECT_EQ(page->draws, 0);
    rig.Tick();
    EXPECT_EQ(page->draws, 1);
    EXPECT_FALSE(page->IsDirty());
    rig.Tick();
    EXPECT_EQ(page->draws, 1);
    page->Redraw(false);
    page->Redraw(false);
    rig.Tick();
    EXPECT_EQ(page->draws, 2);
    page->Redraw(true);
    EXPECT_EQ(page->draws, 3);
    EXPECT_FALSE(page->IsDirty());
    rig.editor->RequestPage(nullptr, 3);
    rig.Tick();
    EXPECT_NE(rig.editor->GetPage(), page);
    EXPECT_EQ(rig.core->ListenerCount(), listeners + 3) << "the old page left, the new one came";
    rig.editor->close();
    EXPECT_EQ(rig.core->ListenerCount(), listeners);
}

// The blank page erases its layer; LCD text stands on the 6 x 12 grid from (4, 29).
TEST(CVPEditorBase, LowerLcdGridTextAndBlankPage)
{
    Rig rig;
    rig.Start();
    rig.editor->RequestPage(nullptr, 0);
    ASSERT_TRUE(rig.Open());
    rig.Tick();
    CVPLayerLowerLcd* page = rig.editor->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetWidth(), 487);
    EXPECT_EQ(page->GetHeight(), 245);
    const BrnRect at = page->GetRect();
    EXPECT_EQ(at.left, 277);
    EXPECT_EQ(at.top, 92);
    const std::uint32_t* pixels = nullptr;
    int w = 0, h = 0, stride = 0;
    ASSERT_TRUE(page->GetPixels(&pixels, &w, &h, &stride));
    auto pixel = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * stride + x]; };

    const CBrnBmp* font = page->GetBitmap(CVPPanelLayout::kLcdChar0 + 7);
    ASSERT_NE(font, nullptr);
    page->DrawLcdText(2, 3, "Ab", 2, CVPPanelLayout::kLcdChar0 + 7, 1);
    page->DrawLcdText(17, 79, "Z", 1, CVPPanelLayout::kLcdChar0 + 7);
    std::size_t wrong = 0, ink = 0;
    for (int y = 0; y < 245; ++y)
        for (int x = 0; x < 487; ++x) {
            std::uint32_t expected = 0;
            auto cell = [&](int col, int row, int dy, char c) {
                const int cx = 6 * col + 4, cy = 12 * row + 29 + dy;
                if (x >= cx && x < cx + 6 && y >= cy && y < cy + 9)
                    expected = guitest::Blend(font->GetPixel(x - cx, static_cast<unsigned char>(c) * 9 + y - cy), 0);
            };
            cell(3, 2, 1, 'A');
            cell(4, 2, 1, 'b');
            cell(79, 17, 0, 'Z');
            if (pixel(x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << x << "," << y << " " << std::hex << pixel(x, y) << " " << expected;
            ink += expected >> 24 != 0;
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(ink, 20u);
    // The blank page's drawing takes it all away again.
    page->Redraw(true);
    std::size_t left = 0;
    for (int y = 0; y < 245; ++y)
        for (int x = 0; x < 487; ++x)
            left += pixel(x, y) != 0;
    EXPECT_EQ(left, 0u);
}

// The six shared menus, as a page pops them up: items in order with
// identifiers from 1, all enabled; the answer is the value (identifier - 1).
TEST(CVPEditorBase, SharedMenusOfTheLowerLcd)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    CVPLayerLowerLcd* page = rig.editor->GetPage();
    const struct {
        CBrnPopupMenu* menu;
        std::vector<std::string> items;
    } menus[] = {
        {page->GetModSourceMenu(),
         {"LINEAR KEYBOARD", "CENTERED KEYBOARD", "LINEAR VELOCITY", "EXPONENTIAL VELOCITY", "LFO 1", "LFO 2",
          "ENV 1", "AFTERTOUCH", "AFTERTOUCH + MODWHEEL", "MOD WHEEL", "MIDI 1", "MIDI 2", "MOD PEDAL"}},
        {page->GetLoopMenu(), {"OFF", "0->3", "1->3", "2->3", "0<->3", "1<->3", "2<->3"}},
        {page->GetRepeatsMenu(), {"OFF", "1 - 126", "INF"}},
        {page->GetEnvPresetMenu(),
         {"DEFAULT", "PIANO", "ORGAN", "ORGAN RELEASE", "BRASS", "STRING", "CLAV", "DRUM", "RAMP", "ON", "OFF"}},
        {page->GetLfoShapeMenu(), {"TRIANGLE", "SQUARE", "SAWTOOTH", "RAMP", "RANDOM"}},
        {page->GetOnOffMenu(), {"OFF", "ON"}},
    };
    platform::TakePopupMenuRecords();
    for (const auto& m : menus) {
        ASSERT_NE(m.menu, nullptr);
        const int last = static_cast<int>(m.items.size());
        platform::ScriptPopupMenuAnswers({last});
        EXPECT_EQ(m.menu->Track(10, 10, rig.editor), last - 1);
        const auto records = platform::TakePopupMenuRecords();
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].items.size(), m.items.size());
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            EXPECT_EQ(records[0].items[i].identifier, static_cast<int>(i) + 1);
            EXPECT_EQ(records[0].items[i].text, m.items[i]);
            EXPECT_FALSE(records[0].items[i].separator);
            EXPECT_EQ(records[0].items[i].state & platform::kMenuItemDisabled, 0u);
        }
    }
}

// The wave edited on a patch of one or two oscillators is the one that exists.
TEST(CVPEditorBase, EffectiveOscillatorFollowsThePatchStructure)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    CVpHost& engine = rig.Engine();
    const int bank = engine.GetCurrentPerformanceBank(), perf = engine.GetCurrentPerformanceNumber();
    rig.editor->SetCurrentPart(1, false);
    const int patchBank = engine.GetPartParam(bank, perf, 1, 0), patch = engine.GetPartParam(bank, perf, 1, 1);
    ASSERT_LE(patch, 34);
    ASSERT_GE(patch, 0);
    const struct {
        int structure, osc, effective;
    } cases[] = {{0, 3, 0}, {0, 1, 0}, {1, 3, 2}, {1, 1, 0}, {1, 2, 2}, {2, 3, 3}, {2, 1, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.SetPatchParam(patchBank, patch, 24, c.structure) ||
                    engine.GetPatchParam(patchBank, patch, 24) == c.structure);
        ASSERT_TRUE(rig.editor->SetCurrentOsc(c.osc));
        EXPECT_EQ(rig.editor->GetEffectiveOsc(), c.effective) << c.structure << " " << c.osc;
        EXPECT_EQ(rig.editor->GetPage()->GetEffectiveOsc(), c.effective);
    }
    // Wave numbers below 32 name one of the bank's wave sequences.
    for (int wave : {5, 31, 32, 100}) {
        ASSERT_TRUE(engine.SetWaveParam(patchBank, patch, 1, 3, wave) || engine.GetWaveParam(patchBank, patch, 1, 3) == wave);
        EXPECT_EQ(rig.editor->CurrentOscHasWaveSeq(), wave < 32) << wave;
    }
    EXPECT_FALSE(rig.editor->SetCurrentOsc(4));
}

TEST(CVPEditorBase, VectorMixShares)
{
    Rig rig;
    ASSERT_TRUE(rig.Open());
    CVPLayerBase* page = rig.editor->GetPage();
    auto at = [](int x, int y) { return static_cast<std::uint64_t>(x) | static_cast<std::uint64_t>(y) << 32; };
    const struct {
        int x, y, structure, a, b, c, d;
    } cases[] = {
        {128, 128, 2, 26, 24, 25, 25}, {0, 127, 2, 100, 0, 0, 0}, {127, 0, 2, 0, 100, 0, 0},
        {255, 127, 2, 0, 0, 100, 0},   {127, 255, 2, 0, 0, 0, 100}, {0, 0, 2, 50, 50, 0, 0},
        {0, 200, 1, 100, -1, 0, -1},   {255, 0, 1, 0, -1, 100, -1}, {128, 9, 1, 49, -1, 51, -1},
        {77, 3, 0, 100, -1, -1, -1},
    };
    for (const auto& c : cases) {
        int a = 7, b = 7, cc = 7, d = 7;
        page->GetVectorMixPercent(at(c.x, c.y), c.structure, &a, &b, &cc, &d);
        EXPECT_EQ((std::array<int, 4>{a, b, cc, d}), (std::array<int, 4>{c.a, c.b, c.c, c.d}))
            << c.x << "," << c.y << " structure " << c.structure;
    }
    // Four waves anywhere on the field: shares of 0..100 that add up to 100.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 5) {
            int a, b, c, d;
            page->GetVectorMixPercent(at(x, y), 2, &a, &b, &c, &d);
            EXPECT_EQ(a + b + c + d, 100);
            for (int share : {a, b, c, d}) {
                EXPECT_GE(share, 0);
                EXPECT_LE(share, 100);
            }
        }
    int a = 7, b = 7, c = 7, d = 7;
    page->GetVectorMixPercent(at(1, 1), 3, &a, &b, &c, &d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{7, 7, 7, 7})) << "another structure writes nothing";
}

TEST(CVPEditorBase, ClampValueAndNamePadding)
{
    const struct {
        int value, min, max, result;
    } clamps[] = {{5, 10, 0, 10}, {5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10}, {INT32_MIN, -1, 1, -1}};
    for (const auto& c : clamps)
        EXPECT_EQ(CVPLayerBase::ClampValue(c.value, c.min, c.max), c.result) << c.value << " " << c.min << " " << c.max;

    char name[6] = {'a', 'b', 0, 0, 0, 'x'};
    CVPLayerBase::PadWithBlanks(name, 5);
    EXPECT_EQ(std::string(name, 6), std::string("ab   \0", 6));
    CVPLayerBase::TrimTrailingBlanks(name, 5);
    EXPECT_EQ(std::string(name, 6), std::string("ab\0\0\0\0", 6));
    char inner[8] = "a b  ";
    CVPLayerBase::TrimTrailingBlanks(inner, 5);
    EXPECT_STREQ(inner, "a b") << "blanks inside the name stay";
}

// The editor's GUI thread ticking while the audio thread plays MIDI that
// notifies the editor (NRPN, RPN, program changes), the host's thread changes
// programs, loads the state and switches pages as input does, and another
// thread moves the master volume: the layers hear of it only on the GUI thread.
TEST(CVPEditorBase, ConcurrentNotificationsBroadcastsAndPageSwitchesStress)
{
    HookLog hooks;
    Rig rig(&hooks);
    rig.editor->SetOwnThread(true);
    rig.Start();
    ASSERT_TRUE(rig.Open());
    rig.Tick();  // the GUI thread ticks from here on
    ASSERT_TRUE(rig.editor->HasGuiThread());
    void* chunk = nullptr;
    const auto size = rig.vst->dispatcher(vst::effGetChunk, 0, 0, &chunk, 0.0f);
    const std::vector<unsigned char> state(static_cast<unsigned char*>(chunk),
                                           static_cast<unsigned char*>(chunk) + size);

    std::atomic<bool> stop{false};
    std::thread::id audioId, automationId;
    std::thread audio([&] {
        audioId = std::this_thread::get_id();
        std::vector<float> buffers(4 * 64);
        float* outs[4] = {&buffers[0], &buffers[64], &buffers[128], &buffers[192]};
        const int script[][3] = {{0xB0, 99, 0}, {0xB0, 98, 2}, {0xB0, 6, 60}, {0xB0, 101, 0}, {0xB0, 100, 0},
                                 {0xB0, 6, 5},  {0x90, 60, 90}, {0x80, 60, 0}, {0xC0, 3, 0}};
        for (int n = 0; !stop.load(); ++n) {
            const int* m = script[n % 9];
            vst::VstMidiEvent ev{};
            ev.type = vst::kVstMidiType;
            ev.byteSize = sizeof ev;
            for (int i = 0; i < 3; ++i)
                ev.midiData[i] = static_cast<char>(m[i]);
            vst::VstEvents list{};
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
            rig.vst->processEvents(&list);
            rig.vst->processReplacing(nullptr, outs, 64);
        }
    });
    std::thread automation([&] {
        automationId = std::this_thread::get_id();
        for (int n = 0; !stop.load(); ++n) {
            rig.vst->setParameter(0, (n % 100) / 100.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
        rig.vst->dispatcher(vst::effSetProgram, 0, n % 50, nullptr, 0.0f);
        if (n % 16 == 0)
            rig.vst->dispatcher(vst::effSetChunk, 0, size, const_cast<unsigned char*>(state.data()), 0.0f);
        {
            // As a mode button does, on the window's thread.
            CBrnUiLock input;
            rig.editor->RequestPage(nullptr, (n * 7) % 23);
        }
        platform::SendMouseMessage(rig.editor->GetHandle(), BrnMouseEvent::LButtonDown, 400 + n % 50, 200, 0);
        platform::SendMouseMessage(rig.editor->GetHandle(), BrnMouseEvent::LButtonUp, 400 + n % 50, 200, 0);
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    audio.join();
    automation.join();
    // What the layers recorded is applied first: a bank load asks for page 1
    // (the upper LCD listens too), and that request is carried out a tick later.
    const int ticked = rig.editor->GetTickCount();
    for (const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         rig.editor->GetTickCount() < ticked + 3 && std::chrono::steady_clock::now() < settle;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        CBrnUiLock input;
        rig.editor->RequestPage(nullptr, 20);
    }
    const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            CBrnUiLock input;
            if (rig.editor->GetPageMode() == 20 || std::chrono::steady_clock::now() > wait)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int ticks = rig.editor->GetTickCount();
    rig.editor->close();
    EXPECT_EQ(rig.editor->GetPageMode(), 20);
    // The lowest-priority thread may tick rarely on a loaded machine; it ticked.
    EXPECT_GT(ticks, 1);
    std::lock_guard<std::mutex> guard(hooks.lock);
    EXPECT_FALSE(hooks.calls.empty());
    ASSERT_EQ(hooks.threads.size(), 1u) << "one thread runs the hooks";
    const std::thread::id hookThread = *hooks.threads.begin();
    EXPECT_NE(hookThread, audioId);
    EXPECT_NE(hookThread, automationId);
    EXPECT_NE(hookThread, std::this_thread::get_id());
}

// A program change takes the keyboard focus from a field of the editor (on the
// next tick); a bank change takes it from whoever holds it.
TEST(CVPEditorBase, ProgramAndBankChangesTakeTheKeyFocus)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.Open());
    rig.Tick();
    guitest::Log log;
    guitest::TestControl field(&log, "field");
    ASSERT_TRUE(field.CreateAt(10, 10, 60, 12));
    CVPLayerLowerLcd* page = rig.editor->GetPage();
    ASSERT_TRUE(page->AddControl(&field, false));
    CBrnKey* key = CBrnKey::Get();
    ASSERT_NE(key, nullptr);
    CBrnKeyListener* const fieldFocus = &field;
    CBrnKeyListener* const windowFocus = rig.editor;

    key->SetFocus(fieldFocus, rig.editor->GetHandle());
    rig.vst->dispatcher(vst::effSetProgram, 0, 5, nullptr, 0.0f);
    EXPECT_EQ(key->GetFocusOwner(), fieldFocus) << "only on the tick";
    rig.Tick();
    EXPECT_EQ(key->GetFocusOwner(), nullptr);

    key->SetFocus(windowFocus, rig.editor->GetHandle());
    rig.vst->dispatcher(vst::effSetProgram, 0, 6, nullptr, 0.0f);
    rig.Tick();
    EXPECT_EQ(key->GetFocusOwner(), windowFocus) << "no field of the editor held it";
    rig.core->setBank(4);
    rig.core->setProgram(2);
    rig.Tick();
    EXPECT_EQ(key->GetFocusOwner(), nullptr);
    EXPECT_EQ(rig.editor->GetShownBank(), 4) << "the shown bank follows the core's";
    page->RemoveControl(&field);
}
