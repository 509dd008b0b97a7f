#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"
#include "SysexTestMessage.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"
#include "plugin/CVPCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

void SetEnv(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
#endif
}

std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ChunkOf(CVPCore& core)
{
    void* data = nullptr;
    const int size = core.getBankChunk(&data);
    return std::vector<unsigned char>(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// A private folder with per-user and all-users application data below it.
class PluginFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const unsigned tag = std::random_device{}() ^
                             static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        root = fs::temp_directory_path() / ("calderaphon-files-" + std::to_string(tag));
        fs::create_directories(root / "user");
        fs::create_directories(root / "common");
        SetEnv("CALDERAPHON_APPDATA", (root / "user").string());
        SetEnv("CALDERAPHON_COMMON_APPDATA", (root / "common").string());
    }
    void TearDown() override
    {
        SetEnv("CALDERAPHON_APPDATA", "");
        SetEnv("CALDERAPHON_COMMON_APPDATA", "");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string Path(const char* name) const { return (root / name).string(); }
    fs::path root;
};

TEST_F(PluginFiles, BankFileHeaderAndChunk)
{
    CVPCore core;
    ASSERT_TRUE(core.saveFxbFxp(Path("a.fxb").c_str(), false, true));
    const auto bytes = ReadAll(Path("a.fxb"));
    ASSERT_EQ(bytes.size(), 160u + 475984u);
    EXPECT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
    EXPECT_EQ(ReadBE32(bytes.data() + 4), 0u);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "FBCh", 4), 0);
    EXPECT_EQ(ReadBE32(bytes.data() + 12), 1u);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, "RXTD", 4), 0);
    EXPECT_EQ(ReadBE32(bytes.data() + 20), 1u);
    EXPECT_EQ(ReadBE32(bytes.data() + 24), 50u);
    for (int i = 28; i < 156; ++i)
        ASSERT_EQ(bytes[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(ReadBE32(bytes.data() + 156), 475984u);
    EXPECT_EQ(std::memcmp(bytes.data() + 160, "VPAL", 4), 0);
    EXPECT_STREQ(core.LastBankPath(), Path("a.fxb").c_str());
}

TEST_F(PluginFiles, BankFileRoundTripsThroughAFreshInstance)
{
    CVPCore a;
    a.setSubOutputs(1);
    a.setVoiceNum(128);
    ASSERT_TRUE(a.saveFxbFxp(Path("a.fxb").c_str(), false, false));
    EXPECT_STREQ(a.LastBankPath(), "");  // not remembered

    CVPCore b;
    ASSERT_TRUE(b.loadFxbFxp(Path("a.fxb").c_str(), false));
    EXPECT_STREQ(b.LastBankPath(), Path("a.fxb").c_str());
    EXPECT_EQ(b.getSubOutputs(), 1);
    EXPECT_EQ(b.getVoiceNum(), 128);
    ASSERT_TRUE(b.saveFxbFxp(Path("b.fxb").c_str(), false, false));
    EXPECT_EQ(ReadAll(Path("a.fxb")), ReadAll(Path("b.fxb")));
}

TEST_F(PluginFiles, ProgramFileHoldsTheNameAndLoadingItChangesNothing)
{
    CVPCore core;
    core.setProgram(7);
    core.setProgramName("Reference Tone");
    ASSERT_TRUE(core.saveFxbFxp(Path("p.fxp").c_str(), true, true));
    const auto bytes = ReadAll(Path("p.fxp"));
    ASSERT_EQ(bytes.size(), 60u);
    // Every byte: magics, versions, 3 parameters, the name with its zeros, an empty chunk.
    std::vector<unsigned char> expected = {'C', 'c', 'n', 'K', 0, 0, 0, 0, 'F', 'P', 'C', 'h', 0, 0, 0, 1,
                                           'R', 'X', 'T', 'D', 0, 0, 0, 1, 0, 0, 0, 3};
    const char programName[] = "Reference Tone ";
    expected.insert(expected.end(), programName, programName + 15);
    expected.resize(60, 0);
    EXPECT_EQ(bytes, expected);
    EXPECT_STREQ(core.LastBankPath(), "");  // program paths are not kept

    void* before = nullptr;
    const int size = core.getBankChunk(&before);
    const std::vector<unsigned char> chunk(static_cast<unsigned char*>(before), static_cast<unsigned char*>(before) + size);
    EXPECT_TRUE(core.loadFxbFxp(Path("p.fxp").c_str(), true));
    void* after = nullptr;
    core.getBankChunk(&after);
    EXPECT_EQ(std::memcmp(after, chunk.data(), chunk.size()), 0);
    // Read as a bank, a program file is refused.
    EXPECT_FALSE(core.loadFxbFxp(Path("p.fxp").c_str(), false));

    char name[64];
    core.getDefaultFileName(name, sizeof name, true);
    EXPECT_STREQ(name, "CALDERAPHON_Reference Tone ");
}

TEST_F(PluginFiles, DamagedBankFilesAreRefusedAndChangeNothing)
{
    CVPCore core;
    ASSERT_TRUE(core.saveFxbFxp(Path("good.fxb").c_str(), false, true));
    const auto good = ReadAll(Path("good.fxb"));
    // The instance differs from what the file holds, so an applied load would show.
    core.setProgram(9);
    core.setVoiceNum(8);
    const std::vector<unsigned char> state = ChunkOf(core);
    struct Case {
        const char* what;
        std::size_t offset;
        unsigned char value;
        std::size_t truncateTo;
    };
    const Case cases[] = {
        {"wrong chunk magic", 0, 'X', 0},      {"wrong format magic", 8, 'X', 0},
        {"wrong plug-in id", 16, 'X', 0},      {"chunk size beyond the file", 157, 0x7F, 0},
        {"unknown chunk size", 159, 0x51, 0},  {"truncated chunk", 0, 0, 160 + 1000},
        {"truncated header", 0, 0, 100},       {"future chunk version", 160 + 9, 0x07, 0},
        {"empty file", 0, 0, 1},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        if (c.truncateTo > 0)
            bytes.resize(c.truncateTo - (c.truncateTo == 1 ? 1 : 0));
        else
            bytes[c.offset] = c.value;
        WriteAll(Path("bad.fxb"), bytes);
        EXPECT_FALSE(core.loadFxbFxp(Path("bad.fxb").c_str(), false)) << c.what;
        EXPECT_STREQ(core.LastBankPath(), Path("good.fxb").c_str()) << c.what;
        EXPECT_EQ(ChunkOf(core), state) << c.what;
        EXPECT_EQ(core.getVoiceNum(), 8) << c.what;
    }
    EXPECT_FALSE(core.loadFxbFxp(Path("missing.fxb").c_str(), false));
}

TEST_F(PluginFiles, AFailedSaveLeavesTheOldFileIntact)
{
    CVPCore core;
    const std::vector<unsigned char> old = {'o', 'l', 'd'};
    WriteAll(Path("keep.fxb"), old);
    // The temporary file cannot be created where a folder of that name stands.
    fs::create_directories(root / "keep.fxb.part");
    EXPECT_FALSE(core.saveFxbFxp(Path("keep.fxb").c_str(), false, true));
    EXPECT_EQ(ReadAll(Path("keep.fxb")), old);
    EXPECT_STREQ(core.LastBankPath(), "");
    // A folder that does not exist.
    EXPECT_FALSE(core.saveFxbFxp((root / "no" / "such" / "x.fxb").string().c_str(), false, false));
}

TEST_F(PluginFiles, DefaultBankPerUserFirstThenAllUsers)
{
    char path[1024] = {};
    {
        CVPCore core;
        core.getDefaultBankPath(path, sizeof path, 1);
        EXPECT_EQ(std::string(path), (root / "user" / "ZUNO" / "CALDERAPHON" / "CALDERAPHON.fxb").string());
        core.setVoiceNum(16);
        ASSERT_TRUE(core.saveDefaultBank());  // creates the folders
        ASSERT_TRUE(fs::exists(path));
    }
    {
        CVPCore core;
        EXPECT_EQ(core.getVoiceNum(), 16);  // read at construction
    }
    // Only an all-users bank: that one is read.
    fs::remove(path);
    fs::create_directories(root / "common" / "ZUNO" / "CALDERAPHON");
    {
        CVPCore writer;
        writer.setVoiceNum(128);
        ASSERT_TRUE(writer.saveFxbFxp((root / "common" / "ZUNO" / "CALDERAPHON" / "CALDERAPHON.fxb").string().c_str(), false, false));
    }
    {
        CVPCore core;
        EXPECT_EQ(core.getVoiceNum(), 128);
        EXPECT_STREQ(core.LastBankPath(), "");  // the default bank is not a remembered path
        core.setVoiceNum(16);
        ASSERT_TRUE(core.saveDefaultBank());
    }
    // Both present: the per-user one wins.
    {
        CVPCore core;
        EXPECT_EQ(core.getVoiceNum(), 16);
    }
    // A per-user bank that cannot be applied gives way to the all-users one.
    auto damaged = ReadAll(path);
    damaged[160] = 'X';
    WriteAll(path, damaged);
    {
        CVPCore core;
        EXPECT_EQ(core.getVoiceNum(), 128);
    }
}

TEST_F(PluginFiles, RamBankFilesRoundTripBetweenRamBanks)
{
    CVPCore core;
    CVpHost* host = core.GetInstrument();
    ASSERT_TRUE(core.saveRamBank(Path("ram1.vpram").c_str(), 0));
    EXPECT_EQ(ReadAll(Path("ram1.vpram")).size(), 155820u);
    EXPECT_FALSE(core.saveRamBank(Path("rom.vpram").c_str(), 4));  // only RAM banks
    EXPECT_FALSE(fs::exists(Path("rom.vpram")));

    CVPCore other;
    ASSERT_TRUE(other.loadRamBank(Path("ram1.vpram").c_str(), 2));
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(std::memcmp(other.GetInstrument()->Banks().GetPerformance(2, n), host->Banks().GetPerformance(0, n), 181), 0) << n;
    for (int n = 0; n < 35; ++n)
        ASSERT_EQ(std::memcmp(other.GetInstrument()->Banks().GetPatch(2, n), host->Banks().GetPatch(0, n), 426), 0) << n;

    auto damaged = ReadAll(Path("ram1.vpram"));
    damaged[5] ^= 1;  // header
    WriteAll(Path("bad.vpram"), damaged);
    const std::vector<unsigned char> before(other.GetInstrument()->Banks().GetPerformance(1, 0),
                                            other.GetInstrument()->Banks().GetPerformance(1, 0) + 181 * 50);
    EXPECT_FALSE(other.loadRamBank(Path("bad.vpram").c_str(), 1));
    auto truncated = ReadAll(Path("ram1.vpram"));
    truncated.resize(100000);
    WriteAll(Path("short.vpram"), truncated);
    EXPECT_FALSE(other.loadRamBank(Path("short.vpram").c_str(), 1));
    EXPECT_EQ(std::memcmp(other.GetInstrument()->Banks().GetPerformance(1, 0), before.data(), before.size()), 0);
}

TEST_F(PluginFiles, DumpFilesAreJudgedWholeAndByKind)
{
    // One patch dump (kind 0) into RAM3 patch 12, carrying the init patch.
    const sysextest::Bytes patch(factory::kInitPatch, factory::kInitPatch + 426);
    const auto dump = sysextest::Message(0x40, {4, 12}, patch);
    WriteAll(Path("patch.syx"), dump);
    CVPCore core;
    EXPECT_FALSE(core.importSysexFile(Path("patch.syx").c_str(), 1));  // expected another kind
    EXPECT_NE(std::memcmp(core.GetInstrument()->Banks().GetPatch(2, 12), factory::kInitPatch, 16), 0);
    EXPECT_TRUE(core.importSysexFile(Path("patch.syx").c_str(), 0));
    EXPECT_EQ(std::memcmp(core.GetInstrument()->Banks().GetPatch(2, 12), factory::kInitPatch, 16), 0);
    EXPECT_TRUE(core.importSysexFile(Path("patch.syx").c_str(), -1));  // any recognised kind

    // A file is read whole, never cut at 262,144 bytes: the last of 305 patch
    // dumps (262,605 bytes in all) still lands.
    std::vector<unsigned char> series;
    for (int i = 0; i < 305; ++i) {
        sysextest::Bytes data = patch;
        if (i == 304)
            std::memcpy(data.data(), "Last Of Series ", 15);
        const auto message = sysextest::Message(0x40, {4, static_cast<unsigned char>(i == 304 ? 34 : i % 34)}, data);
        series.insert(series.end(), message.begin(), message.end());
    }
    ASSERT_GT(series.size(), 262144u);
    WriteAll(Path("series.syx"), series);
    EXPECT_TRUE(core.importSysexFile(Path("series.syx").c_str(), -1));
    EXPECT_EQ(std::memcmp(core.GetInstrument()->Banks().GetPatch(2, 34), "Last Of Series ", 15), 0);
    // Too large to be a dump file at all, and empty.
    WriteAll(Path("huge.syx"), std::vector<unsigned char>(5 * 1024 * 1024, 0xF0));
    EXPECT_FALSE(core.importSysexFile(Path("huge.syx").c_str(), -1));
    WriteAll(Path("empty.syx"), {});
    EXPECT_FALSE(core.importSysexFile(Path("empty.syx").c_str(), -1));
}

// A dump file with a fault anywhere is refused whole, by validation and by
// import alike: nothing of the valid dumps before the fault is applied.
TEST_F(PluginFiles, ADumpFileWithAFaultAnywhereChangesNothing)
{
    std::mt19937 rng(5);
    sysextest::Bytes data(67301);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    const auto allData = sysextest::Message(0x50, {}, data);
    const auto patch = sysextest::Message(0x40, {4, 12}, sysextest::Bytes(factory::kInitPatch, factory::kInitPatch + 426));
    auto damaged = patch;
    damaged[200] ^= 0x01;
    auto join = [](sysextest::Bytes a, const sysextest::Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* name;
        sysextest::Bytes file;
    } cases[] = {
        {"all data, then one stray byte", join(allData, {0x00})},
        {"all data, then a damaged patch", join(allData, damaged)},
        {"patch, then a damaged patch", join(patch, damaged)},
        {"patch, then stray bytes", join(patch, {0xF0, 0x42, 0x30})},
    };
    CVPCore core;
    CVpBankMemory& banks = core.GetInstrument()->Banks();
    auto snapshot = [&banks] {
        std::vector<unsigned char> out;
        for (int bank = 0; bank < 3; ++bank) {
            out.insert(out.end(), banks.GetPerformance(bank, 0), banks.GetPerformance(bank, 0) + 181 * 50);
            out.insert(out.end(), banks.GetPatch(bank, 0), banks.GetPatch(bank, 0) + 426 * 35);
        }
        return out;
    };
    const auto before = snapshot();
    const float tune = core.GetInstrument()->GetMasterTune();
    for (const auto& c : cases) {
        WriteAll(Path("faulty.syx"), c.file);
        CBrnFile file;
        ASSERT_TRUE(file.Open(Path("faulty.syx").c_str(), CBrnFile::kRead | CBrnFile::kBinary));
        EXPECT_FALSE(core.readSysex(file, -1, -1, -1, true)) << c.name;
        file.Close();
        EXPECT_FALSE(core.importSysexFile(Path("faulty.syx").c_str(), -1)) << c.name;
        EXPECT_TRUE(snapshot() == before) << c.name;
        EXPECT_EQ(core.GetInstrument()->GetMasterTune(), tune) << c.name;
    }
    // Without the fault the same dumps land.
    WriteAll(Path("whole.syx"), join(allData, patch));
    EXPECT_TRUE(core.importSysexFile(Path("whole.syx").c_str(), -1));
    EXPECT_EQ(std::memcmp(banks.GetPatch(2, 12), factory::kInitPatch, 426), 0);
    // RAM1's performances start at message offset 3,631: data byte 1,813.
    EXPECT_EQ(std::memcmp(banks.GetPerformance(0, 0), data.data() + 1813, 181 * 50), 0);
}

#ifndef _WIN32
// A file-size limit makes every write beyond it fail, as a full disk would.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Runs `save` in a child process that cannot write into read-only folders
// (tests may run as root, who can); true when the save reported success.
template <typename Save>
bool SavesWithoutPrivileges(Save&& save)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        _exit(save() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return true;
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not drop privileges";
    return WEXITSTATUS(status) != 0;
}

// Every save whose write fails - a read-only folder, a full disk, a target
// that cannot be replaced - reports failure, leaves the previous file as it
// was and leaves no temporary file behind.
TEST_F(PluginFiles, FailedSavesReportFailureAndKeepThePreviousFile)
{
    CVPCore core;
    char defaultBank[1024] = {};
    core.getDefaultBankPath(defaultBank, sizeof defaultBank, 1);
    fs::create_directories(fs::path(defaultBank).parent_path());
    fs::create_directories(root / "ro");

    enum Failure { kReadOnlyFolder, kFullDisk };
    struct Save {
        const char* what;
        std::string path;
        std::function<bool()> save;
        rlim_t room;  // bytes the full disk takes before it fails
    };
    const std::string ro = (root / "ro").string();
    const Save saves[] = {
        {"bank file", ro + "/a.fxb", [&] { return core.saveFxbFxp((ro + "/a.fxb").c_str(), false, true); }, 100000},
        {"program file", ro + "/a.fxp", [&] { return core.saveFxbFxp((ro + "/a.fxp").c_str(), true, true); }, 40},
        {"RAM-bank file", ro + "/a.vpram", [&] { return core.saveRamBank((ro + "/a.vpram").c_str(), 1); }, 100000},
        {"default bank", defaultBank, [&] { return core.saveDefaultBank(); }, 100000},
    };
    const std::vector<unsigned char> old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
    for (Failure failure : {kReadOnlyFolder, kFullDisk}) {
        for (const Save& s : saves) {
            const std::string what = std::string(s.what) + (failure == kFullDisk ? ", full disk" : ", read-only folder");
            const fs::path folder = fs::path(s.path).parent_path();
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
            WriteAll(s.path, old);
            bool saved;
            if (failure == kFullDisk) {
                FullDisk full(s.room);
                saved = s.save();
            } else {
                fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
                saved = SavesWithoutPrivileges(s.save);
            }
            EXPECT_FALSE(saved) << what;
            EXPECT_EQ(ReadAll(s.path), old) << what;
            EXPECT_FALSE(fs::exists(s.path + ".part")) << what;
            EXPECT_STREQ(core.LastBankPath(), "") << what;
        }
    }
    fs::permissions(root / "ro", fs::perms::owner_all, fs::perm_options::add);

    // A target that is a folder cannot be replaced: the written temporary goes again.
    fs::create_directories(root / "taken.fxb" / "inside");
    EXPECT_FALSE(core.saveFxbFxp(Path("taken.fxb").c_str(), false, true));
    EXPECT_TRUE(fs::is_directory(root / "taken.fxb" / "inside"));
    EXPECT_FALSE(fs::exists(Path("taken.fxb.part")));

    // With room again the same saves succeed over the old files.
    for (const Save& s : saves)
        EXPECT_TRUE(s.save()) << s.what;
    EXPECT_EQ(ReadAll(ro + "/a.fxb").size(), 476144u);
    EXPECT_EQ(ReadAll(ro + "/a.fxp").size(), 60u);
    EXPECT_EQ(ReadAll(ro + "/a.vpram").size(), 155820u);
}

// Without any application-data folder there is no default bank: a file of
// that name in the current folder is neither read nor written.
TEST_F(PluginFiles, WithoutAnApplicationDataFolderTheCurrentFolderIsNeverUsed)
{
    fs::create_directories(root / "cwd");
    const std::string bank = (root / "cwd" / "CALDERAPHON.fxb").string();
    int fresh = 0;
    {
        CVPCore writer;
        fresh = writer.getVoiceNum();
        writer.setVoiceNum(fresh == 16 ? 128 : 16);
        ASSERT_TRUE(writer.saveFxbFxp(bank.c_str(), false, false));
    }
    const auto written = ReadAll(bank);

    const fs::path previous = fs::current_path();
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = home != nullptr ? home : "";
    const std::string savedXdg = xdg != nullptr ? xdg : "";
    SetEnv("CALDERAPHON_APPDATA", "");
    SetEnv("CALDERAPHON_COMMON_APPDATA", "");
    SetEnv("HOME", "");
    SetEnv("XDG_DATA_HOME", "");
    fs::current_path(root / "cwd");
    int voices = 0;
    bool savedDefault = true;
    {
        CVPCore core;
        voices = core.getVoiceNum();
        savedDefault = core.saveDefaultBank();
    }
    fs::current_path(previous);
    SetEnv("HOME", savedHome);
    SetEnv("XDG_DATA_HOME", savedXdg);

    EXPECT_EQ(voices, fresh);
    EXPECT_FALSE(savedDefault);
    EXPECT_EQ(ReadAll(bank), written);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "cwd"), fs::directory_iterator()), 1);
}
#endif

// Loads and saves from outside the render wait for the engine lock, so the
// audio thread never renders from half-replaced banks.
TEST_F(PluginFiles, FileOperationsWaitForTheEngineLock)
{
    CVPCore core;
    ASSERT_TRUE(core.saveFxbFxp(Path("a.fxb").c_str(), false, false));
    ASSERT_TRUE(core.saveRamBank(Path("a.vpram").c_str(), 0));
    WriteAll(Path("a.syx"), sysextest::Message(0x40, {0, 3}, sysextest::Bytes(factory::kInitPatch, factory::kInitPatch + 426)));
    const struct {
        const char* what;
        std::function<bool()> operation;
    } operations[] = {
        {"bank load", [&] { return core.loadFxbFxp(Path("a.fxb").c_str(), false); }},
        {"bank save", [&] { return core.saveFxbFxp(Path("b.fxb").c_str(), false, false); }},
        {"RAM-bank load", [&] { return core.loadRamBank(Path("a.vpram").c_str(), 2); }},
        {"RAM-bank save", [&] { return core.saveRamBank(Path("b.vpram").c_str(), 2); }},
        {"dump import", [&] { return core.importSysexFile(Path("a.syx").c_str(), -1); }},
    };
    for (const auto& op : operations) {
        std::atomic<bool> done{false};
        bool result = false;
        core.EngineLock().Enter();
        std::thread worker([&] {
            result = op.operation();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(done) << op.what << " went ahead while the render held the lock";
        core.EngineLock().Leave();
        worker.join();
        EXPECT_TRUE(result) << op.what;
    }
}

}  // namespace
