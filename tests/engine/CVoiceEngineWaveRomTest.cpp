// The wave-ROM loader: where it looks, what it refuses, how instances share the
// data, and that damaged tables silence waves instead of being read.
#include "CVoiceEngine.h"
#include "WaveRomConstants.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using waverom::kFileSize;

// Every (group, wave, note) the oscillators can ask for.
template <typename F>
void ForEveryWaveAndNote(F&& f)
{
    for (int group = 0; group < waverom::kGroupCount; ++group)
        for (int wave = waverom::kFirstWave; wave <= waverom::kGroupLastWave[group]; ++wave)
            for (int note = 0; note < 128; note += 3)
                f(group, wave, note);
}

TEST(CVoiceEngineWaveRom, GeneratedFileLoadsAndIsSharedUntilTheLastEngineGoes)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    ASSERT_EQ(CVoiceEngine::EngineCount(), 0);

    auto first = std::make_unique<CVoiceEngine>();
    ASSERT_TRUE(first->HasWaveRom());
    const std::uint8_t* shared = CVoiceEngine::SharedWaveRomData();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(first->WaveRom().Samples()), shared);

    auto second = std::make_unique<CVoiceEngine>();
    EXPECT_EQ(CVoiceEngine::EngineCount(), 2);
    EXPECT_EQ(second->WaveRom().Samples(), first->WaveRom().Samples());
    EXPECT_EQ(second->LoadWaveRom(), 0) << "a second load must not read the file again";

    first->Destroy();
    first->Destroy();   // a second teardown changes nothing
    EXPECT_EQ(CVoiceEngine::EngineCount(), 1);
    EXPECT_EQ(CVoiceEngine::SharedWaveRomData(), shared);
    EXPECT_TRUE(second->HasWaveRom());

    first.reset();
    second.reset();
    EXPECT_EQ(CVoiceEngine::EngineCount(), 0);
    EXPECT_EQ(CVoiceEngine::SharedWaveRomData(), nullptr);

    // A later engine loads the file anew.
    CVoiceEngine again;
    EXPECT_TRUE(again.HasWaveRom());
}

void InstallResized(WaveRomTestFolder& folder, long long change)
{
    std::vector<std::uint8_t> bytes = WaveRomTestFolder::GeneratedFile();
    bytes.resize(static_cast<std::size_t>(static_cast<long long>(bytes.size()) + change), 0x5A);
    folder.Install(bytes);
}

TEST(CVoiceEngineWaveRom, BadFilesAndFoldersLeaveNoTablesAndALaterEngineRetries)
{
    struct Case {
        const char* what;
        void (*spoil)(WaveRomTestFolder&);
    };
    const Case cases[] = {
        {"one byte short", [](WaveRomTestFolder& f) { InstallResized(f, -1); }},
        {"one byte long", [](WaveRomTestFolder& f) { InstallResized(f, +1); }},
        {"empty", [](WaveRomTestFolder& f) { InstallResized(f, -static_cast<long long>(kFileSize)); }},
        {"missing file", [](WaveRomTestFolder& f) { f.RemoveFile(); }},
        {"no product folder", [](WaveRomTestFolder& f) { f.RemoveProductFolder(); }},
        {"no common folder", [](WaveRomTestFolder& f) { f.UnusableFolder(); }},
#ifndef _WIN32
        // Sparse, so it costs no disk: a size that only matches in its low 32 bits.
        {"longer by 4 GiB", [](WaveRomTestFolder& f) {
             f.InstallGenerated();
             std::filesystem::resize_file(f.FilePath(), (std::uintmax_t{1} << 32) + kFileSize);
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveRomTestFolder folder;
        c.spoil(folder);

        CVoiceEngine failed;
        EXPECT_FALSE(failed.HasWaveRom());
        EXPECT_EQ(CVoiceEngine::SharedWaveRomData(), nullptr);
        EXPECT_EQ(failed.LoadWaveRom(), 0) << "a failed load must not report success";
        EXPECT_FALSE(failed.HasWaveRom());
        CWaveRomTables::Zone zone;
        EXPECT_FALSE(failed.WaveRom().ResolveZone(0, 32, 60, &zone));
        EXPECT_EQ(zone.start, waverom::kParkPosition);

        // The installation is repaired: the next engine loads, the earlier one can retry.
        folder.InstallGenerated();
        CVoiceEngine later;
        EXPECT_TRUE(later.HasWaveRom());
        EXPECT_NE(CVoiceEngine::SharedWaveRomData(), nullptr);
        EXPECT_EQ(failed.LoadWaveRom(), 0);
        EXPECT_TRUE(failed.HasWaveRom());
    }
    EXPECT_EQ(CVoiceEngine::EngineCount(), 0);
    EXPECT_EQ(CVoiceEngine::SharedWaveRomData(), nullptr);
}

TEST(CVoiceEngineWaveRom, LoadReportsSuccessOnlyWhenItSetsUpTheTables)
{
    WaveRomTestFolder folder;
    CVoiceEngine engine;   // no file yet
    ASSERT_FALSE(engine.HasWaveRom());
    EXPECT_EQ(engine.LoadWaveRom(), 0);
    folder.InstallGenerated();
    EXPECT_EQ(engine.LoadWaveRom(), 1);
    ASSERT_TRUE(engine.HasWaveRom());
    const std::int16_t* samples = engine.WaveRom().Samples();
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(samples), CVoiceEngine::SharedWaveRomData());
    CWaveRomTables::Zone zone;
    EXPECT_TRUE(engine.WaveRom().ResolveZone(0, 32, 60, &zone));
    // Already held: nothing is read again and the tables stay.
    EXPECT_EQ(engine.LoadWaveRom(), 0);
    EXPECT_EQ(engine.WaveRom().Samples(), samples);
}

TEST(CVoiceEngineWaveRom, DataFolderIsTheProductFolderUnderCommonFiles)
{
    WaveRomTestFolder folder;
    char path[260] = {};
    ASSERT_TRUE(CVoiceEngine::GetDataFolderPath(path, sizeof(path)));
    const std::string p(path);
    EXPECT_EQ(p.rfind(folder.Root(), 0), 0u) << p;
    EXPECT_NE(p.find("ZUNO"), std::string::npos);
    EXPECT_EQ(p.substr(p.size() - 11), "CALDERAPHON");
    char tiny[8] = {};
    EXPECT_FALSE(CVoiceEngine::GetDataFolderPath(tiny, sizeof(tiny)));
    folder.UnusableFolder();
    EXPECT_FALSE(CVoiceEngine::GetDataFolderPath(path, sizeof(path)));
}

TEST(CVoiceEngineWaveRom, UnscramblingTwiceRestoresTheBytesAndUsesANonZeroKeystream)
{
    std::vector<std::uint8_t> bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::vector<std::uint8_t> once = bytes;
    CVoiceEngine::Unscramble(once.data(), once.size());
    std::vector<std::uint8_t> reference = bytes;
    WaveRomTestFolder::ApplyKeystream(reference);
    EXPECT_EQ(once, reference);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        changed += once[i] != bytes[i];
    EXPECT_GT(changed, bytes.size() * 9 / 10);
    CVoiceEngine::Unscramble(once.data(), once.size());
    EXPECT_EQ(once, bytes);
}

TEST(CVoiceEngineWaveRom, ConcurrentCreationAndDestructionShareOneBuffer)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    std::mutex poolLock;
    std::vector<std::unique_ptr<CVoiceEngine>> pool;   // engines any thread may destroy
    std::atomic<int> created{0};
    std::atomic<int> withoutData{0};
    std::atomic<int> notShared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t) + 1);
            for (int i = 0; i < 12; ++i) {
                auto engine = std::make_unique<CVoiceEngine>();
                ++created;
                // While this engine lives the buffer cannot go, so it must read the process's one.
                if (!engine->HasWaveRom())
                    ++withoutData;
                else if (reinterpret_cast<const std::uint8_t*>(engine->WaveRom().Samples()) != CVoiceEngine::SharedWaveRomData())
                    ++notShared;
                std::unique_ptr<CVoiceEngine> victim;
                {
                    std::lock_guard<std::mutex> guard(poolLock);
                    pool.push_back(std::move(engine));
                    if (rng() % 2) {
                        const auto it = pool.begin() + static_cast<long>(rng() % pool.size());
                        victim = std::move(*it);
                        pool.erase(it);
                    }
                }
                victim.reset();   // often an engine another thread created
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(created.load(), 72);
    EXPECT_EQ(withoutData.load(), 0);
    EXPECT_EQ(notShared.load(), 0);
    EXPECT_EQ(CVoiceEngine::EngineCount(), static_cast<int>(pool.size()));
    EXPECT_EQ(CVoiceEngine::SharedWaveRomData() != nullptr, !pool.empty());
    pool.clear();
    EXPECT_EQ(CVoiceEngine::EngineCount(), 0);
    EXPECT_EQ(CVoiceEngine::SharedWaveRomData(), nullptr);
}

// --- Damaged tables ----------------------------------------------------------

std::vector<std::uint8_t> PlainImage()
{
    std::vector<std::uint8_t> image = WaveRomTestFolder::GeneratedFile();
    WaveRomTestFolder::ApplyKeystream(image);
    return image;
}

void Put32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }   // little-endian hosts only

// Byte offset of a wave's first descriptor in set 0 (group 0, waves 32..396).
std::size_t FirstDescriptorOfSet0Wave(const std::vector<std::uint8_t>& image, int waveIndex)
{
    const std::uint8_t* header = image.data() + waverom::kSectionOffset[0];
    const std::size_t index = waverom::kSectionOffset[0] + 2 * (waverom::ReadLE32(header + 0x10) & 0xFFFFF);
    const std::size_t zones = waverom::kSectionOffset[0] + 2 * (waverom::ReadLE32(header + 0x20) & 0xFFFFF);
    const std::size_t descs = waverom::kSectionOffset[0] + 2 * (waverom::ReadLE32(header + 0x28) & 0xFFFFF);
    const std::size_t firstZone = waverom::ReadLE16(image.data() + index + static_cast<std::size_t>(waveIndex) * 14);
    return descs + 14 * waverom::ReadLE16(image.data() + zones + firstZone * 10);
}

// Every zone the tables hand out lies inside the data, whatever the damage.
void ExpectEveryZoneInside(const CWaveRomTables& tables)
{
    ForEveryWaveAndNote([&](int group, int wave, int note) {
        CWaveRomTables::Zone z;
        if (!tables.ResolveZone(group, wave, note, &z))
            return;
        ASSERT_GE(z.start, 0);
        ASSERT_LE(z.start, z.end);
        ASSERT_LT(z.end + 1, waverom::kSampleCount) << group << " " << wave << " " << note;
        if (z.loop) {
            ASSERT_GE(z.loopStart, 0);
            ASSERT_LT(z.loopStart, z.end);
        }
    });
}

TEST(CVoiceEngineWaveRom, DamagedRecordsSilenceTheirWaveOnly)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
    };
    const Case cases[] = {
        {"start beyond the file", [](std::vector<std::uint8_t>& im) { Put32(&im[FirstDescriptorOfSet0Wave(im, 0) + 2], 0x7FFFFFF0u); }},
        {"negative start", [](std::vector<std::uint8_t>& im) { Put32(&im[FirstDescriptorOfSet0Wave(im, 0) + 2], 0x80000000u); }},
        {"end beyond the file", [](std::vector<std::uint8_t>& im) { Put32(&im[FirstDescriptorOfSet0Wave(im, 0) + 10], 0x7FFFFFF0u); }},
        {"loop start at the end", [](std::vector<std::uint8_t>& im) {
             const std::size_t d = FirstDescriptorOfSet0Wave(im, 0);
             Put32(&im[d + 6], (waverom::ReadLE32(&im[d + 10]) & 0xFFFFFF) | waverom::kLoopFlag);
         }},
        {"unknown kind", [](std::vector<std::uint8_t>& im) {
             const std::uint8_t* header = im.data() + waverom::kSectionOffset[0];
             im[waverom::kSectionOffset[0] + 2 * (waverom::ReadLE32(header + 0x10) & 0xFFFFF) + 2] = 9;
         }},
        {"zone list past the end", [](std::vector<std::uint8_t>& im) {
             const std::uint8_t* header = im.data() + waverom::kSectionOffset[0];
             const std::size_t e = waverom::kSectionOffset[0] + 2 * (waverom::ReadLE32(header + 0x10) & 0xFFFFF);
             im[e] = 0xFF, im[e + 1] = 0xFF, im[e + 3] = 0xFF;
             // and the descriptor table placed at the very end of the file
             Put32(&im[waverom::kSectionOffset[0] + 0x28], (static_cast<std::uint32_t>(kFileSize) - 6 - waverom::kSectionOffset[0]) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> image = PlainImage();
        c.damage(image);
        CWaveRomTables tables;
        tables.Setup(image.data(), image.size());
        CWaveRomTables::Zone z;
        EXPECT_FALSE(tables.ResolveZone(0, 32, 0, &z));
        EXPECT_EQ(z.start, waverom::kParkPosition);
        EXPECT_TRUE(tables.ResolveZone(3, 40, 60, &z)) << "other groups still play";
        ExpectEveryZoneInside(tables);
    }
}

TEST(CVoiceEngineWaveRom, RandomlyDamagedTablesNeverHandOutZonesOutsideTheData)
{
    const std::vector<std::uint8_t> clean = PlainImage();
    std::mt19937 rng(1234);
    // Table areas: the two section headers with their tables and the fixed tables of groups 1..3.
    const std::pair<std::size_t, std::size_t> areas[] = {
        {waverom::kSectionOffset[0], 0x6000}, {waverom::kSectionOffset[1], 0x3000},
        {waverom::kFixedTables[0].waveIndex, 0x200}, {waverom::kFixedTables[1].waveIndex, 0x800},
        {waverom::kFixedTables[2].waveIndex, 0x1000},
    };
    for (int round = 0; round < 8; ++round) {
        std::vector<std::uint8_t> image = clean;
        for (int hit = 0; hit < 400; ++hit) {
            const auto& [begin, length] = areas[rng() % 5];
            image[begin + rng() % length] = static_cast<std::uint8_t>(rng());
        }
        CWaveRomTables tables;
        tables.Setup(image.data(), image.size());
        ExpectEveryZoneInside(tables);
    }
}

TEST(CVoiceEngineWaveRom, DamagedFileLoadsAndStaysSafe)
{
    WaveRomTestFolder folder;
    std::vector<std::uint8_t> image = PlainImage();
    Put32(&image[FirstDescriptorOfSet0Wave(image, 0) + 2], 0x7FFFFFF0u);
    WaveRomTestFolder::ApplyKeystream(image);
    folder.Install(image);
    CVoiceEngine engine;
    ASSERT_TRUE(engine.HasWaveRom());
    CWaveRomTables::Zone z;
    EXPECT_FALSE(engine.WaveRom().ResolveZone(0, 32, 10, &z));
    EXPECT_TRUE(engine.WaveRom().ResolveZone(0, 33, 10, &z));
}

TEST(CVoiceEngineWaveRom, WaveNumbersAreLimitedPerGroupAndBelow32AreNotWaves)
{
    struct Case {
        int group, wave;
        bool ok;
        int set, index;
    };
    const Case cases[] = {
        {0, 31, false, 0, 0}, {0, 32, true, 0, 0},     {0, 396, true, 0, 364}, {0, 397, true, 1, 0},
        {0, 515, true, 1, 118}, {0, 900, true, 1, 118}, {1, 40, true, 2, 0},   {2, 80, true, 3, 47},
        {3, 98, true, 4, 65},  {4, 48, true, 5, 15},    {5, 131, true, 6, 98}, {6, 97, true, 7, 65},
        {7, 40, false, 0, 0},  {-1, 40, false, 0, 0},
    };
    for (const Case& c : cases) {
        int set = -1, index = -1;
        EXPECT_EQ(CWaveRomTables::LocateWave(c.group, c.wave, &set, &index), c.ok) << c.group << "/" << c.wave;
        if (c.ok) {
            EXPECT_EQ(set, c.set) << c.group << "/" << c.wave;
            EXPECT_EQ(index, c.index) << c.group << "/" << c.wave;
        }
    }
}

}  // namespace
