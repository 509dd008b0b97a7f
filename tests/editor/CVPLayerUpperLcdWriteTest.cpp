// Writing from the panel in the real editor on the headless platform: Write,
// a target on the performance write page or in a write list, then OK (or a
// double click) stores the edited performance, patch or wave sequence into a
// RAM bank and points the current program, part or oscillator at the stored
// copy. Checked through the instrument's bank bytes; MIDI program changes are
// held off while a write is pending; a failed store is told and changes nothing.
#include "FrontPanelRig.h"

#include "editor/core/CVPLayerList.h"
#include "editor/lists/CVPLayerListPatchWrite.h"
#include "editor/lists/CVPLayerListWaveSeqWrite.h"
#include "engine/CVpHost.h"
#include "engine/VpRecordLayout.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace frontpanel;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kPatchPage = CVPEditorBase::kPageMixEnvPitch;
constexpr int kWaveSeqPage = 20;

Bytes Copy(const unsigned char* p, int size) { return p != nullptr ? Bytes(p, p + size) : Bytes{}; }

// Every writable record: the three RAM banks' performances, patches and wave sequences.
struct RamImage {
    std::vector<Bytes> performances, patches, waveSeqs;
};

Bytes WaveSeqBytes(const CVpBankMemory& banks, int bank, int number)
{
    Bytes out = Copy(banks.GetWaveSeqHeader(bank, number), vplayout::kWaveSeqHeaderSize);
    const Bytes pool = Copy(banks.GetWaveSeqPool(bank, number), vplayout::kWaveSeqPoolSize);
    const Bytes name = Copy(banks.GetWaveSeqNameField(bank, number), vplayout::kWaveSeqNameLength);
    out.insert(out.end(), pool.begin(), pool.end());
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

RamImage TakeRam(CVpHost& engine)
{
    RamImage ram;
    const CVpBankMemory& banks = engine.Banks();
    for (int b = 0; b < 3; ++b) {
        for (int n = 0; n < CVpHost::kPerformances; ++n)
            ram.performances.push_back(Copy(banks.GetPerformance(b, n), vplayout::kPerformanceSize));
        for (int n = 0; n < CVpHost::kPatches; ++n)
            ram.patches.push_back(Copy(banks.GetPatch(b, n), vplayout::kPatchSize));
        for (int n = 0; n < CVpHost::kWaveSeqs; ++n)
            ram.waveSeqs.push_back(WaveSeqBytes(banks, b, n));
    }
    return ram;
}

// Which records differ between two images, as "perf b n", "patch b n", "seq b n".
std::vector<std::string> Differences(const RamImage& a, const RamImage& b)
{
    std::vector<std::string> out;
    auto scan = [&](const char* what, const std::vector<Bytes>& x, const std::vector<Bytes>& y, int perBank) {
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i] != y[i])
                out.push_back(std::string(what) + " " + std::to_string(i / perBank) + " " + std::to_string(i % perBank));
    };
    scan("perf", a.performances, b.performances, CVpHost::kPerformances);
    scan("patch", a.patches, b.patches, CVpHost::kPatches);
    scan("seq", a.waveSeqs, b.waveSeqs, CVpHost::kWaveSeqs);
    return out;
}

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

void SendProgramChange(CVPVst* vst, int program)
{
    vst::VstMidiEvent ev{};
    ev.type = vst::kVstMidiType;
    ev.byteSize = sizeof ev;
    ev.midiData[0] = static_cast<char>(0xC0);
    ev.midiData[1] = static_cast<char>(program);
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
    vst->processEvents(&list);
}

// A press and release without the ticks that follow a Click.
void Press(Panel& panel, L::Point p)
{
    panel.Mouse(platform::MouseMessage::LButtonDown, p.x, p.y);
    panel.Mouse(platform::MouseMessage::LButtonUp, p.x, p.y);
}

CVPLayerList* OpenList(Panel& panel) { return dynamic_cast<CVPLayerList*>(panel.editor->GetList()); }

L::Point EntryPoint(const CVPLayerList* list, int entry)
{
    const L::ListGeometry& g = L::kLists[static_cast<std::size_t>(list->GetKind())];
    const int d = entry - list->GetTopItem();
    return {g.area.x + g.entries.x + d / g.rows * L::kListCell.x + L::kListCell.x / 2,
            g.area.y + g.entries.y + d % g.rows * g.cellHeight + g.cellHeight / 2};
}

L::Point ControlPoint(const CBrnControl* c)
{
    const BrnRect& r = c->GetRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

CBrnCtrlButton* WriteListBankButton(CVPLayerList* list, int bank)
{
    if (auto* p = dynamic_cast<CVPLayerListPatchWrite*>(list))
        return p->GetBankButton(bank);
    if (auto* w = dynamic_cast<CVPLayerListWaveSeqWrite*>(list))
        return w->GetBankButton(bank);
    return nullptr;
}

// The part and oscillator a write works on, as the instrument holds them.
struct Sound {
    int bank, performance, patchBank, patch, waveBank, wave;
};

Sound CurrentSound(Panel& panel, int part, int osc)
{
    CVpHost& e = *panel.core->GetInstrument();
    CBrnLockGuard guard(panel.core->EngineLock());
    Sound s{};
    s.bank = panel.core->getBank();
    s.performance = panel.core->getProgram();
    s.patchBank = e.GetPartParam(s.bank, s.performance, part, 0);
    s.patch = e.GetPartParam(s.bank, s.performance, part, 1);
    s.waveBank = e.GetWaveParam(s.patchBank, s.patch, osc, 2);
    s.wave = e.GetWaveParam(s.patchBank, s.patch, osc, 3);
    return s;
}

class Writes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.opened);
        platform::TakeMessageBoxRecords();
    }
    void TearDown() override { EXPECT_TRUE(platform::TakeMessageBoxRecords().empty()) << "no message box unless told"; }

    CVpHost& Engine() { return *panel.core->GetInstrument(); }
    void Select(int bank, int number)
    {
        panel.core->setBank(bank);
        panel.core->setProgram(number);
        panel.Tick(2);
    }
    void ShowPage(int mode)
    {
        panel.editor->RequestPage(nullptr, mode);
        panel.Tick(2);
        ASSERT_EQ(panel.editor->GetPageMode(), mode);
    }
    // Points the current part's oscillator 0 at a ROM wave sequence and renames
    // that sequence, so the oscillator has an edited wave sequence to write.
    void EditWaveSeqOfOsc0(int waveBank, int wave, const char* name)
    {
        const Sound s = CurrentSound(panel, 0, 0);
        CBrnLockGuard guard(panel.core->EngineLock());
        ASSERT_TRUE(Engine().SetWaveParam(s.patchBank, s.patch, 0, 2, waveBank) || s.waveBank == waveBank);
        ASSERT_TRUE(Engine().SetWaveParam(s.patchBank, s.patch, 0, 3, wave) || s.wave == wave);
        ASSERT_TRUE(Engine().RenameWaveSeq(waveBank, wave, name));
    }
    void PointPart0At(int bank, int patch)
    {
        CBrnLockGuard guard(panel.core->EngineLock());
        const int b = panel.core->getBank(), p = panel.core->getProgram();
        Engine().SetPartParam(b, p, 0, 0, bank);
        Engine().SetPartParam(b, p, 0, 1, patch);
    }
    bool BlocksProgramChange()
    {
        const int before = panel.core->getProgram();
        const int other = (before + 7) % 50;
        SendProgramChange(panel.vst, other);
        panel.Render(64);
        panel.Tick(2);
        const bool blocked = panel.core->getProgram() == before;
        if (!blocked)
            Select(panel.core->getBank(), before);
        return blocked;
    }

    Panel panel;
};

}  // namespace

// The performance write page: a ROM performance proposes RAM1 at its number;
// OK stores the edit into the chosen RAM slot, selects it, and returns to the
// page Write came from.
TEST_F(Writes, PerformanceIsStoredIntoEachRamBankAndBecomesTheCurrentProgram)
{
    struct Case {
        int bank, number;
        bool fromEdit;
    };
    CVPLayerUpperLcd* upper = panel.Upper();
    for (const Case c : {Case{0, 12, false}, Case{1, 3, true}, Case{2, 49, false}}) {
        SCOPED_TRACE(c.bank);
        Select(4, 12);
        const Bytes source = Copy(Engine().Banks().GetPerformance(4, 12), vplayout::kPerformanceSize);
        const std::string name = "Kept Perf " + std::to_string(c.bank + 1);
        panel.core->setProgramName(name.c_str());
        const RamImage before = TakeRam(Engine());
        const int origin = c.fromEdit ? CVPEditorBase::kPageEditPerf : CVPEditorBase::kPageSelectPerf;
        ShowPage(origin);

        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
        panel.Tick(2);
        ASSERT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerfWrite);
        EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 4), "RAM1");
        EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNumberField), "12");
        EXPECT_TRUE(BlocksProgramChange());
        panel.Click(BankButtonPoint(c.bank));
        panel.Click(CellPoint(c.number));
        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kOk));
        panel.Tick(2);

        EXPECT_EQ(panel.editor->GetPageMode(), origin);
        EXPECT_FALSE(upper->IsWriteMode());
        EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kOk)->IsVisible());
        EXPECT_TRUE(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->IsVisible());
        EXPECT_EQ(panel.core->getBank(), c.bank);
        EXPECT_EQ(panel.core->getProgram(), c.number);
        EXPECT_EQ(panel.ProgramOfHost(), c.number);
        // Only the target changed: the edited name, and the ROM record's bytes after it.
        const RamImage after = TakeRam(Engine());
        EXPECT_EQ(Differences(before, after),
                  (std::vector<std::string>{"perf " + std::to_string(c.bank) + " " + std::to_string(c.number)}));
        const Bytes stored = Copy(Engine().Banks().GetPerformance(c.bank, c.number), vplayout::kPerformanceSize);
        EXPECT_TRUE(std::equal(stored.begin() + vplayout::kRecordNameField, stored.end(),
                               source.begin() + vplayout::kRecordNameField));
        char stored_name[16] = {};
        ASSERT_TRUE(Engine().GetStoredPerformanceName(c.bank, c.number, stored_name));
        EXPECT_EQ(Trimmed(stored_name), name);
        EXPECT_EQ(Copy(Engine().Banks().GetPerformance(4, 12), vplayout::kPerformanceSize), source) << "ROM untouched";
        EXPECT_FALSE(BlocksProgramChange()) << "program changes pass again";
    }

    // The target is the current performance: it is stored in place and stays selected.
    Select(1, 3);
    panel.core->setProgramName("In Place");
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    panel.Tick(2);
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 4), "RAM2");
    panel.TakeCalls();
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kOk));
    panel.Tick(2);
    EXPECT_EQ(panel.core->getBank(), 1);
    EXPECT_EQ(panel.core->getProgram(), 3);
    char stored_name[16] = {};
    ASSERT_TRUE(Engine().GetStoredPerformanceName(1, 3, stored_name));
    EXPECT_EQ(Trimmed(stored_name), "In Place");
    {
        CBrnLockGuard guard(panel.core->EngineLock());
        EXPECT_TRUE(Engine().IsPerformanceEditUnchanged());
    }
}

// A patch page: Write asks for the patch write list (RAM1 for a ROM patch, at
// the patch's number); OK or a double click stores the part's edited patch
// there and points the part at it.
TEST_F(Writes, PatchIsStoredThroughTheWriteListAndThePartPointsAtIt)
{
    CVPLayerUpperLcd* upper = panel.Upper();
    struct Case {
        int bank, number;
        bool doubleClick;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 17, true}, Case{2, 34, false}}) {
        SCOPED_TRACE(c.bank);
        Select(4, 12);
        PointPart0At(4, 7);
        ShowPage(kPatchPage);
        const Sound s = CurrentSound(panel, 0, 0);
        ASSERT_EQ(s.patchBank, 4);
        ASSERT_EQ(s.patch, 7);
        const Bytes source = Copy(Engine().Banks().GetPatch(s.patchBank, s.patch), vplayout::kPatchSize);
        const std::string name = "Kept Patch " + std::to_string(c.bank + 1);
        {
            CBrnLockGuard guard(panel.core->EngineLock());
            ASSERT_TRUE(Engine().RenamePatch(s.patchBank, s.patch, name.c_str()));
        }
        const RamImage before = TakeRam(Engine());

        // OK before the list exists is ignored: the list opens at the next idle.
        Press(panel, ModeButtonPoint(CVPLayerUpperLcd::kWrite));
        EXPECT_TRUE(upper->IsWriteMode());
        EXPECT_EQ(OpenList(panel), nullptr);
        Press(panel, ModeButtonPoint(CVPLayerUpperLcd::kOk));
        EXPECT_TRUE(upper->IsWriteMode());
        EXPECT_TRUE(Differences(before, TakeRam(Engine())).empty());
        panel.Tick(2);

        CVPLayerList* list = OpenList(panel);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetKind(), CVPLayerList::kPatchWrite);
        EXPECT_EQ(list->GetClient(), static_cast<CVPLayerListListener*>(upper));
        EXPECT_EQ(list->GetBankCount(), 3);
        EXPECT_EQ(list->GetCurrentBank(), 0);
        EXPECT_EQ(list->GetItemCount(), 35);
        EXPECT_EQ(list->GetSelectedItem(), s.patch);
        for (int i = 0; i < 35; ++i) {
            char n[16] = {}, expected[40];
            Engine().GetStoredPatchName(0, i, n);
            std::snprintf(expected, sizeof expected, "%03d:%s", i, n);
            EXPECT_STREQ(list->GetItemText(i), expected) << i;
        }
        for (int b = 0; b < 3; ++b) {
            if (const CBrnCtrlButton* button = list->GetListButton(b)) {
                EXPECT_EQ(button->GetValue(), CVPLayerList::kDisabled) << "list button " << b;
            }
        }
        EXPECT_TRUE(BlocksProgramChange());

        panel.Click(ControlPoint(WriteListBankButton(list, c.bank)));
        EXPECT_EQ(list->GetCurrentBank(), c.bank);
        char n[16] = {}, expected[40];
        Engine().GetStoredPatchName(c.bank, 5, n);
        std::snprintf(expected, sizeof expected, "%03d:%s", 5, n);
        EXPECT_STREQ(list->GetItemText(5), expected) << "refilled from the chosen bank";
        if (c.doubleClick) {
            panel.DoubleClick(EntryPoint(list, c.number));
        } else {
            panel.Click(EntryPoint(list, c.number));
            EXPECT_EQ(upper->GetPatchWriteBank(), c.bank);
            EXPECT_EQ(upper->GetPatchWriteNumber(), c.number);
            EXPECT_EQ(list->GetSelectedItem(), c.number);
            panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kOk));
        }
        panel.Tick(2);

        EXPECT_EQ(OpenList(panel), nullptr);
        EXPECT_FALSE(upper->IsWriteMode());
        EXPECT_TRUE(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->IsVisible());
        EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kOk)->IsVisible());
        EXPECT_EQ(panel.editor->GetPageMode(), kPatchPage);
        EXPECT_EQ(Differences(before, TakeRam(Engine())),
                  (std::vector<std::string>{"patch " + std::to_string(c.bank) + " " + std::to_string(c.number)}));
        const Bytes stored = Copy(Engine().Banks().GetPatch(c.bank, c.number), vplayout::kPatchSize);
        EXPECT_TRUE(std::equal(stored.begin() + vplayout::kRecordNameField, stored.end(),
                               source.begin() + vplayout::kRecordNameField));
        char stored_name[16] = {};
        ASSERT_TRUE(Engine().GetStoredPatchName(c.bank, c.number, stored_name));
        EXPECT_EQ(Trimmed(stored_name), name);
        const Sound now = CurrentSound(panel, 0, 0);
        EXPECT_EQ(now.bank, 4);
        EXPECT_EQ(now.performance, 12);
        EXPECT_EQ(now.patchBank, c.bank);
        EXPECT_EQ(now.patch, c.number);
        EXPECT_EQ(Copy(Engine().Banks().GetPatch(s.patchBank, s.patch), vplayout::kPatchSize), source);
        EXPECT_FALSE(BlocksProgramChange());
    }
}

// The wave-sequence page: the same through the wave-sequence write list; the
// current oscillator points at the stored copy.
TEST_F(Writes, WaveSequenceIsStoredThroughTheWriteListAndTheOscillatorPointsAtIt)
{
    CVPLayerUpperLcd* upper = panel.Upper();
    struct Case {
        int bank, number;
        bool doubleClick;
    };
    for (const Case c : {Case{0, 9, false}, Case{1, 0, false}, Case{2, 31, true}}) {
        SCOPED_TRACE(c.bank);
        Select(4, 12);
        PointPart0At(4, 7);
        const std::string name = "SEQ" + std::to_string(c.bank + 1);
        EditWaveSeqOfOsc0(4, 5, name.c_str());
        ShowPage(kWaveSeqPage);
        const Sound s = CurrentSound(panel, 0, 0);
        ASSERT_EQ(s.waveBank, 4);
        ASSERT_EQ(s.wave, 5);
        const Bytes source = WaveSeqBytes(Engine().Banks(), 4, 5);
        const RamImage before = TakeRam(Engine());

        Press(panel, ModeButtonPoint(CVPLayerUpperLcd::kWrite));
        Press(panel, ModeButtonPoint(CVPLayerUpperLcd::kOk));
        EXPECT_TRUE(upper->IsWriteMode()) << "OK before the list exists is ignored";
        panel.Tick(2);
        CVPLayerList* list = OpenList(panel);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetKind(), CVPLayerList::kWaveSeqWrite);
        EXPECT_EQ(list->GetBankCount(), 3);
        EXPECT_EQ(list->GetCurrentBank(), 0);
        EXPECT_EQ(list->GetItemCount(), 32);
        EXPECT_EQ(list->GetSelectedItem(), 5);
        for (int i = 0; i < 32; ++i) {
            char n[16] = {}, expected[40];
            Engine().GetWaveListName(0, i, n);
            std::snprintf(expected, sizeof expected, "%03d:%s", i, n);
            EXPECT_STREQ(list->GetItemText(i), expected) << i;
        }
        EXPECT_TRUE(BlocksProgramChange());

        panel.Click(ControlPoint(WriteListBankButton(list, c.bank)));
        EXPECT_EQ(list->GetCurrentBank(), c.bank);
        if (c.doubleClick) {
            panel.DoubleClick(EntryPoint(list, c.number));
        } else {
            panel.Click(EntryPoint(list, c.number));
            EXPECT_EQ(upper->GetWaveSeqWriteBank(), c.bank);
            EXPECT_EQ(upper->GetWaveSeqWriteNumber(), c.number);
            panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kOk));
        }
        panel.Tick(2);

        EXPECT_EQ(OpenList(panel), nullptr);
        EXPECT_FALSE(upper->IsWriteMode());
        const std::vector<std::string> changed = Differences(before, TakeRam(Engine()));
        EXPECT_EQ(changed, (std::vector<std::string>{"seq " + std::to_string(c.bank) + " " + std::to_string(c.number)}));
        const Bytes stored = WaveSeqBytes(Engine().Banks(), c.bank, c.number);
        const std::size_t nameAt = vplayout::kWaveSeqHeaderSize + vplayout::kWaveSeqPoolSize;
        EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(nameAt), source.begin()));
        char stored_name[16] = {};
        ASSERT_TRUE(Engine().GetWaveListName(c.bank, c.number, stored_name));
        EXPECT_EQ(Trimmed(std::string(stored_name).substr(1)), name);
        EXPECT_EQ(WaveSeqBytes(Engine().Banks(), 4, 5), source) << "ROM untouched";
        const Sound now = CurrentSound(panel, 0, 0);
        EXPECT_EQ(now.waveBank, c.bank);
        EXPECT_EQ(now.wave, c.number);
        EXPECT_FALSE(BlocksProgramChange());
    }
}

// Cancel, and a write list closed by a page switch, end the write with nothing
// stored and program changes allowed again.
TEST_F(Writes, CancelAndLeavingThePageEndTheWriteWithNothingStored)
{
    CVPLayerUpperLcd* upper = panel.Upper();
    Select(4, 12);
    const RamImage before = TakeRam(Engine());
    for (int page : {kPatchPage, kWaveSeqPage}) {
        SCOPED_TRACE(page);
        if (page == kWaveSeqPage)
            EditWaveSeqOfOsc0(4, 5, "CANCEL");
        ShowPage(page);
        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
        ASSERT_NE(OpenList(panel), nullptr);
        EXPECT_TRUE(BlocksProgramChange());
        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kCancel));
        panel.Tick(2);
        EXPECT_EQ(OpenList(panel), nullptr);
        EXPECT_FALSE(upper->IsWriteMode());
        EXPECT_TRUE(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->IsVisible());
        EXPECT_FALSE(BlocksProgramChange());

        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
        ASSERT_NE(OpenList(panel), nullptr);
        panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kSelect));
        panel.Tick(2);
        EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerf);
        EXPECT_EQ(OpenList(panel), nullptr);
        EXPECT_FALSE(upper->IsWriteMode());
        EXPECT_FALSE(BlocksProgramChange());
    }
    EXPECT_TRUE(Differences(before, TakeRam(Engine())).empty());

    // The editor closed in the middle of a write leaves program changes allowed.
    ShowPage(CVPEditorBase::kPageSelectPerf);
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    ASSERT_TRUE(upper->IsWriteMode());
    panel.editor->close();
    SendProgramChange(panel.vst, 30);
    panel.Render(64);
    EXPECT_EQ(panel.core->getProgram(), 30);
    EXPECT_TRUE(panel.editor->open(panel.host));
    panel.Tick(2);
}

// A store that fails is told; the RAM banks, the current sound and the write
// stay as they were, so another target can be chosen.
TEST_F(Writes, FailedStoreIsToldAndChangesNothing)
{
    CVPLayerUpperLcd* upper = panel.Upper();
    auto expectOneFailureBox = [](const char* what) {
        const auto boxes = platform::TakeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(std::string("The ") + what + " could not be stored"), std::string::npos)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("unchanged"), std::string::npos);
        EXPECT_EQ(boxes[0].text.find("CVPLayer"), std::string::npos) << "no developer's text";
        EXPECT_FALSE(boxes[0].caption.empty());
        EXPECT_EQ(boxes[0].buttons, 0);
    };

    // The performance: a target outside the RAM banks.
    Select(4, 12);
    panel.core->setProgramName("Not Stored");
    const RamImage before = TakeRam(Engine());
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    panel.Tick(2);
    ASSERT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerfWrite);
    panel.editor->ShowBank(5);
    platform::ScriptMessageBoxAnswers({1});
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kOk));
    panel.Tick(2);
    expectOneFailureBox("performance");
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerfWrite);
    EXPECT_TRUE(upper->IsWriteMode());
    EXPECT_TRUE(BlocksProgramChange()) << "still writing";
    EXPECT_EQ(panel.core->getBank(), 4);
    EXPECT_EQ(panel.core->getProgram(), 12);
    EXPECT_EQ(Trimmed(panel.Upper()->GetName()), "Not Stored") << "the edit is kept";
    EXPECT_TRUE(Differences(before, TakeRam(Engine())).empty());
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kCancel));
    panel.Tick(2);
    EXPECT_FALSE(upper->IsWriteMode());

    // The wave sequence: the oscillator was moved to a plain wave (by the host)
    // while the list was open, so there is no wave sequence to store.
    const Sound s = CurrentSound(panel, 0, 0);
    {
        CBrnLockGuard guard(panel.core->EngineLock());
        Engine().SetWaveParam(s.patchBank, s.patch, 0, 2, 4);
        Engine().SetWaveParam(s.patchBank, s.patch, 0, 3, 5);
    }
    ShowPage(kWaveSeqPage);
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    CVPLayerList* list = OpenList(panel);
    ASSERT_NE(list, nullptr);
    {
        CBrnLockGuard guard(panel.core->EngineLock());
        ASSERT_TRUE(Engine().SetWaveParam(s.patchBank, s.patch, 0, 3, 100));
    }
    const Sound moved = CurrentSound(panel, 0, 0);
    const RamImage beforeSeq = TakeRam(Engine());
    platform::ScriptMessageBoxAnswers({1});
    panel.DoubleClick(EntryPoint(list, 3));
    expectOneFailureBox("wave sequence");
    EXPECT_EQ(OpenList(panel), list) << "the list stays for another choice";
    EXPECT_TRUE(upper->IsWriteMode());
    EXPECT_TRUE(Differences(beforeSeq, TakeRam(Engine())).empty());
    const Sound after = CurrentSound(panel, 0, 0);
    EXPECT_EQ(after.waveBank, moved.waveBank);
    EXPECT_EQ(after.wave, moved.wave);

    // The patch: a choice outside the RAM banks reported to the client.
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kCancel));
    ShowPage(kPatchPage);
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    list = OpenList(panel);
    ASSERT_NE(list, nullptr);
    const Sound part = CurrentSound(panel, 0, 0);
    const RamImage beforePatch = TakeRam(Engine());
    platform::ScriptMessageBoxAnswers({1});
    upper->OnListButton(list, 1, 3, 0);
    expectOneFailureBox("patch");
    EXPECT_TRUE(upper->IsWriteMode());
    EXPECT_TRUE(Differences(beforePatch, TakeRam(Engine())).empty());
    const Sound still = CurrentSound(panel, 0, 0);
    EXPECT_EQ(still.patchBank, part.patchBank);
    EXPECT_EQ(still.patch, part.patch);
    // Buttons 0 and 2 of a write list do nothing.
    upper->OnListButton(list, 0, 0, 0);
    upper->OnListButton(list, 2, 0, 0);
    EXPECT_TRUE(Differences(beforePatch, TakeRam(Engine())).empty());
    panel.Tick(2);
    EXPECT_EQ(OpenList(panel), list);
    EXPECT_TRUE(upper->IsWriteMode());
}
