// Every picture in docs/ is drawn again from its scene with the built plug-in
// and compared with the file, pixel for pixel, so no picture of the README can
// go stale. A picture's scene is docs/scenes/<picture>.scene: the words of
// calderaphon-host commands (it opens the editor and leaves it in the state
// the picture shows), to which the check adds "editor-screenshot FILE
// editor-close". '#' starts a comment, "..." holds a word with blanks, and
// @TMP@ stands for a scratch folder. A scene whose first word is
// calderaphon-artgen runs the art generator with its words and the file
// instead. Scenes run as a musician has the plug-in: the wave data installed
// (with the installer's information file docs/scenes/installer.nfo beside it)
// and no user data.
//
// Retake every picture, or the ones named, after the look changed on purpose:
//   scripts/retake-docs-pictures.sh [NAME...]
// (it builds, then runs this check with CALDERAPHON_RETAKE_DOCS=1, which writes
// every picture that differs into docs/ instead of failing). Linux only: the
// scenes run the native host program and art generator.
#ifndef _WIN32

#include "CHostRun.h"
#include "TestPaths.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path DocsFolder() { return fs::path(testpaths::kSourceDir) / "docs"; }
fs::path ScenesFolder() { return DocsFolder() / "scenes"; }

// The pictures and the scenes: a scene's new picture is taken, a picture
// without a scene fails.
std::vector<std::string> Names(const fs::path& folder, const std::string& extension);
std::vector<std::string> PicturesAndScenes();

std::vector<std::string> Names(const fs::path& folder, const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == extension)
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PicturesAndScenes()
{
    std::vector<std::string> names = Names(DocsFolder(), ".png");
    for (const std::string& scene : Names(ScenesFolder(), ".scene"))
        if (!std::binary_search(names.begin(), names.end(), scene))
            names.push_back(scene);
    std::sort(names.begin(), names.end());
    return names;
}

// Words of a scene: blanks separate them, "..." keeps blanks, # comments out the rest of a line.
bool ReadScene(const fs::path& path, std::vector<std::string>* words, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "no scene " + path.string();
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '#')
                break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '"') {
                const std::size_t end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    *error = path.string() + ": a quote without its end: " + line;
                    return false;
                }
                words->push_back(line.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            const std::size_t end = line.find_first_of(" \t\r#", i);
            words->push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    if (words->empty()) {
        *error = path.string() + " holds no commands";
        return false;
    }
    return true;
}

std::string Replace(std::string word, const std::string& from, const std::string& to)
{
    for (std::size_t at = word.find(from); at != std::string::npos; at = word.find(from, at + to.size()))
        word.replace(at, from.size(), to);
    return word;
}

// Sets an environment variable for the scene's programs and puts it back after.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentFor()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

int RunProgram(const std::string& command, const std::string& log)
{
    const int status = std::system((command + " > " + Quote(log) + " 2>&1").c_str());
    return (status != -1 && (status & 0x7F) == 0) ? (status >> 8) & 0xFF : -1;
}

class DocsPicture : public ::testing::TestWithParam<std::string> {};

TEST_P(DocsPicture, IsWhatItsSceneDraws)
{
    const std::string name = GetParam();
    const fs::path picture = DocsFolder() / (name + ".png");
    const fs::path scratch = fs::path(OutputDir()) / ("docs-" + name);
    fs::remove_all(scratch);
    fs::create_directories(scratch / "common" / "ZUNO" / "CALDERAPHON");
    fs::create_directories(scratch / "user");
    fs::create_directories(scratch / "tmp");
    fs::copy_file(fs::path(testpaths::kBinaryDir) / "bin" / "vpdatex", scratch / "common/ZUNO/CALDERAPHON/vpdatex");
    fs::copy_file(ScenesFolder() / "installer.nfo", scratch / "common/ZUNO/CALDERAPHON/CALDERAPHON VST.nfo");
    const EnvironmentFor common("CALDERAPHON_COMMON_FILES", (scratch / "common").string());
    const EnvironmentFor user("CALDERAPHON_APPDATA", (scratch / "user").string());
    const EnvironmentFor allUsers("CALDERAPHON_COMMON_APPDATA", (scratch / "user").string());

    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(ReadScene(ScenesFolder() / (name + ".scene"), &words, &error)) << error;
    const std::string shot = (scratch / (name + ".png")).string();
    std::string command;
    if (words.front() == "calderaphon-artgen") {
        command = Quote((fs::path(testpaths::kBinaryDir) / "bin" / "calderaphon-artgen").string());
        words.erase(words.begin());
        words.push_back(shot);
    } else {
        command = Quote(testpaths::kHost) + " " + Quote(testpaths::kPlugin);
        for (const char* word : {"editor-screenshot", shot.c_str(), "editor-close"})
            words.push_back(word);
    }
    for (const std::string& word : words)
        command += " " + Quote(Replace(word, "@TMP@", (scratch / "tmp").string()));
    const std::string log = (scratch / "log.txt").string();
    const int code = RunProgram(command, log);
    ASSERT_EQ(code, 0) << command << "\n" << ReadText(log);

    CBrnBmp drawn, kept;
    ASSERT_TRUE(drawn.LoadPNGFromFile(shot.c_str(), nullptr, 0)) << shot;
    const bool have = kept.LoadPNGFromFile(picture.string().c_str(), nullptr, 0);
    long differing = 0;
    int firstX = 0, firstY = 0;
    int left = drawn.GetWidth(), top = drawn.GetHeight(), right = -1, bottom = -1;
    const bool sameSize = have && kept.GetWidth() == drawn.GetWidth() && kept.GetHeight() == drawn.GetHeight();
    for (int y = 0; sameSize && y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x)
            if (((drawn.GetPixel(x, y) ^ kept.GetPixel(x, y)) & 0x00FFFFFFu) != 0) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (sameSize && differing == 0)
        return;
    const char* retake = std::getenv("CALDERAPHON_RETAKE_DOCS");
    if (retake != nullptr && std::strcmp(retake, "1") == 0) {
        ASSERT_TRUE(CBrnPngWriter::Save(drawn, picture.string().c_str())) << picture;
        std::printf("retook docs/%s.png\n", name.c_str());
        return;
    }
    std::ostringstream why;
    why << "docs/" << name << ".png is not what docs/scenes/" << name << ".scene draws: ";
    if (!have)
        why << "the picture cannot be read";
    else if (!sameSize)
        why << "the picture is " << kept.GetWidth() << "x" << kept.GetHeight() << ", the scene draws "
            << drawn.GetWidth() << "x" << drawn.GetHeight();
    else
        why << differing << " pixels differ, within x " << left << ".." << right << ", y " << top << ".." << bottom
            << " (the first at (" << firstX << ", " << firstY << "): the picture 0x" << std::hex
            << kept.GetPixel(firstX, firstY) << ", drawn 0x" << drawn.GetPixel(firstX, firstY) << std::dec << ")";
    why << ". What the scene draws is " << shot
        << "; if the change is meant, retake it: scripts/retake-docs-pictures.sh " << name;
    ADD_FAILURE() << why.str();
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsPicture, ::testing::ValuesIn(PicturesAndScenes()), TestName);

// A picture with no scene could go stale unseen; a scene with no picture is a
// picture lost.
TEST(DocsPictures, EveryPictureHasItsSceneAndEverySceneItsPicture)
{
    const std::vector<std::string> pictures = Names(DocsFolder(), ".png");
    const std::vector<std::string> scenes = Names(ScenesFolder(), ".scene");
    EXPECT_FALSE(pictures.empty());
    for (const std::string& p : pictures)
        EXPECT_TRUE(std::binary_search(scenes.begin(), scenes.end(), p)) << "docs/" << p << ".png has no scene";
    for (const std::string& s : scenes)
        EXPECT_TRUE(std::binary_search(pictures.begin(), pictures.end(), s)) << "docs/scenes/" << s
                                                                              << ".scene has no picture";
    EXPECT_TRUE(fs::is_regular_file(ScenesFolder() / "installer.nfo"));
}

}  // namespace

#endif  // _WIN32
