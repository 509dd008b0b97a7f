// The panel art as the editor receives it: the 99 shared bitmaps loaded by
// name from the plug-in's resources, their frame layouts, the LCD fonts and
// the agreement between the pictures and the layout table.
#include "TestPaths.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ArtFile(const char* name)
{
    return std::string(testpaths::kBinaryDir) + static_cast<char>(platform::PathSeparator()) + "generated" +
           platform::PathSeparator() + "art" + platform::PathSeparator() + name + ".png";
}

// The shared bitmaps, loaded once by name in index order from the library's
// "PNG" resources: on Windows those of the plug-in DLL itself (its module is
// made the resource module), elsewhere the table the plug-in registers at
// start-up, which this program links as the plug-in does.
class SharedBitmaps {
public:
    static SharedBitmaps& Get()
    {
        static SharedBitmaps s;
        return s;
    }
    const CBrnBmp& operator[](int i) const { return *bmp_[static_cast<std::size_t>(i)]; }
    bool Loaded(int i) const { return loaded_[static_cast<std::size_t>(i)]; }

private:
    SharedBitmaps()
    {
        plugin_ = platform::LibraryOpen(testpaths::kPlugin);
        platform::SetModuleInstance(plugin_);
        for (int i = 0; i < L::kBitmapCount; ++i) {
            bmp_[static_cast<std::size_t>(i)] = std::make_unique<CBrnBmp>();
            loaded_[static_cast<std::size_t>(i)] = bmp_[static_cast<std::size_t>(i)]->LoadPNG(L::Bitmaps()[static_cast<std::size_t>(i)].name);
        }
        platform::SetModuleInstance(nullptr);
    }
    void* plugin_ = nullptr;
    std::array<std::unique_ptr<CBrnBmp>, L::kBitmapCount> bmp_;
    std::array<bool, L::kBitmapCount> loaded_{};
};

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Pixels of two same-sized frames that differ visibly (a channel or the alpha by more than 24).
int DifferingPixels(const CBrnBmp& a, int ay, const CBrnBmp& b, int by, int w, int h)
{
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = a.GetPixel(x, ay + y), q = b.GetPixel(x, by + y);
            for (int s = 0; s < 32; s += 8)
                if (std::abs(Channel(p, s) - Channel(q, s)) > 24) {
                    ++n;
                    break;
                }
        }
    return n;
}

// A meaningful difference: at least 12 pixels and at least 5 % of the frame.
int MeaningfulPixels(int w, int h) { return std::max(12, w * h / 20); }

bool IsGlass(std::uint32_t p)
{
    return (p >> 24) == 0xFF && Channel(p, 0) > Channel(p, 16) + 60 && Channel(p, 0) > 150;
}

TEST(PanelArt, EverySharedBitmapLoadsByNameAtItsSizeAndFrameLayout)
{
    // Index, name and size of the shared table; frames as each control cuts its strip.
    struct Expect {
        int index;
        const char* name;
        int w, h, frames;
    };
    const Expect table[] = {
        {0, "vpback", 792, 452, 1}, {1, "LcdCharBig", 12, 2304, 128}, {2, "Keyboard", 676, 560, 8},
        {3, "Wheel", 17, 8192, 128}, {4, "KeyVelocityZones", 473, 80, 1}, {5, "JoystickBall", 21, 21, 1},
        {6, "JoystickShadow", 21, 21, 1}, {7, "EditPatchPitch", 121, 72, 1}, {8, "EditPatchMixEnv", 116, 118, 1},
        {9, "EditFxSeries", 215, 127, 1}, {10, "EditFxParallel", 215, 127, 1}, {11, "MicroTuneKeyboard", 235, 65, 1},
        {36, "LcdCharBigInvert", 12, 2304, 128}, {37, "SBarButtonVert", 12, 96, 8}, {38, "SBarButtonHorz", 12, 96, 8},
        {39, "ButtonSelect", 59, 44, 4}, {40, "ButtonEdit", 59, 44, 4}, {41, "ButtonGlobal", 59, 44, 4},
        {42, "ButtonWrite", 59, 66, 6}, {43, "ButtonPerform", 59, 66, 6}, {44, "ButtonPatch", 59, 66, 6},
        {45, "ButtonEffects", 59, 66, 6}, {46, "ButtonWaveSeq", 59, 66, 6}, {47, "ButtonApply", 41, 66, 6},
        {48, "ButtonBack", 41, 66, 6}, {49, "ButtonMixEnv", 59, 44, 4}, {50, "ButtonMixEnvMod", 59, 44, 4},
        {51, "ButtonPitch", 59, 44, 4}, {52, "ButtonFilter", 59, 44, 4}, {53, "ButtonAmp", 59, 44, 4},
        {54, "ButtonPan", 59, 44, 4}, {55, "ButtonEnv1", 59, 44, 4}, {56, "ButtonLfo1", 59, 44, 4},
        {57, "ButtonLfo2", 59, 44, 4}, {58, "ButtonLoad", 59, 44, 4}, {59, "ButtonSave", 59, 44, 4},
        {60, "ButtonImport", 59, 44, 4}, {61, "ButtonFile", 59, 44, 4}, {62, "ButtonList", 31, 66, 6},
        {63, "ButtonSpeaker", 10, 132, 12}, {64, "ButtonOk", 59, 66, 6}, {65, "ButtonCancel", 59, 66, 6},
        {77, "ButtonPreview", 59, 44, 4}, {83, "ButtonZoomIn", 12, 72, 6}, {84, "ButtonZoomOut", 12, 72, 6},
        {85, "RadioInsert", 43, 14, 2}, {86, "RadioReplace", 50, 14, 2}, {87, "ButtonWaveSeqSolo", 14, 66, 6},
        {88, "ButtonSmallOk", 41, 66, 6}, {89, "ButtonSmallCancel", 41, 66, 6}, {90, "AboutBack", 500, 375, 1},
        {91, "ButtonRom", 41, 66, 6}, {98, "ButtonLyx1", 41, 66, 6},
    };
    std::vector<Expect> all(std::begin(table), std::end(table));
    for (int i = 0; i < 8; ++i) {
        for (int set = 0; set < 3; ++set)
            all.push_back({12 + 8 * set + i, nullptr, 6, 1152, 128});
    }
    for (int i = 0; i < 3; ++i)
        all.push_back({66 + i, nullptr, 41, 66, 6});
    for (int i = 0; i < 8; ++i)
        all.push_back({69 + i, nullptr, 41, 66, 6});
    for (int i = 0; i < 5; ++i)
        all.push_back({78 + i, nullptr, 23, 44, 4});
    for (int i = 0; i < 6; ++i)
        all.push_back({92 + i, nullptr, 41, 66, 6});
    ASSERT_EQ(all.size(), 99u);

    std::set<int> seen;
    for (const Expect& e : all) {
        SCOPED_TRACE(e.index);
        seen.insert(e.index);
        const auto& entry = L::Bitmaps()[static_cast<std::size_t>(e.index)];
        if (e.name != nullptr) {
            EXPECT_STREQ(entry.name, e.name);
        }
        EXPECT_LT(std::string(entry.name).size(), static_cast<std::size_t>(L::kNameFieldSize));
        ASSERT_TRUE(SharedBitmaps::Get().Loaded(e.index)) << entry.name;
        const CBrnBmp& b = SharedBitmaps::Get()[e.index];
        EXPECT_EQ(b.GetWidth(), e.w) << entry.name;
        EXPECT_EQ(b.GetHeight(), e.h) << entry.name;
        EXPECT_EQ(entry.frames, e.frames) << entry.name;
        EXPECT_EQ(e.h % e.frames, 0) << entry.name;
    }
    EXPECT_EQ(seen.size(), 99u);
    // Numbered names follow their index.
    EXPECT_STREQ(L::Bitmaps()[19].name, "LcdChar7");
    EXPECT_STREQ(L::Bitmaps()[27].name, "LcdChar7WG");
    EXPECT_STREQ(L::Bitmaps()[28].name, "LcdChar0Invert");
    EXPECT_STREQ(L::Bitmaps()[76].name, "ButtonRom11");
    EXPECT_STREQ(L::Bitmaps()[82].name, "ButtonPoint4");
    EXPECT_STREQ(L::Bitmaps()[97].name, "ButtonCard6");
    CBrnBmp missing;
    EXPECT_FALSE(missing.LoadPNG("NoSuchBitmap"));
}

// The plug-in binary itself holds every PNG the generator wrote, byte for byte,
// and the bytes found there decode to the table's size.
TEST(PanelArt, ThePluginBinaryCarriesEveryBitmap)
{
    const std::vector<unsigned char> plugin = ReadFile(testpaths::kPlugin);
    ASSERT_FALSE(plugin.empty());
    for (const auto& entry : L::Bitmaps()) {
        SCOPED_TRACE(entry.name);
        const std::vector<unsigned char> png = ReadFile(ArtFile(entry.name));
        ASSERT_GT(png.size(), 8u);
        const auto at = std::search(plugin.begin(), plugin.end(), png.begin(), png.end());
        ASSERT_NE(at, plugin.end());
        CBrnBmp b;
        ASSERT_TRUE(b.LoadPNGFromMemory(&*at, png.size()));
        EXPECT_EQ(b.GetWidth(), entry.width);
        EXPECT_EQ(b.GetHeight(), entry.height);
    }
}

// Every state of every button and switch, pressed or not, looks different
// from every other; LEDs and scroll arrows likewise.
TEST(PanelArt, EveryButtonFrameIsVisiblyDifferent)
{
    for (int i = 0; i < L::kBitmapCount; ++i) {
        const auto& entry = L::Bitmaps()[static_cast<std::size_t>(i)];
        if (entry.art != L::Art::Button && entry.art != L::Art::Switch && entry.art != L::Art::Led &&
            entry.art != L::Art::ScrollArrows)
            continue;
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(SharedBitmaps::Get().Loaded(i));
        const CBrnBmp& b = SharedBitmaps::Get()[i];
        const int fh = entry.height / entry.frames;
        for (int f = 0; f < entry.frames; ++f)
            for (int g = f + 1; g < entry.frames; ++g)
                EXPECT_GE(DifferingPixels(b, f * fh, b, g * fh, entry.width, fh), MeaningfulPixels(entry.width, fh))
                    << "frames " << f << " and " << g;
    }
}

// Each frame of the keyboard strip shows exactly the keys of its bits pressed:
// most of a key's pixels change when its bit is set, and none of another key's.
TEST(PanelArt, KeyboardFramesPressExactlyTheirKeys)
{
    ASSERT_TRUE(SharedBitmaps::Get().Loaded(L::kKeyboardStrip));
    const CBrnBmp& kb = SharedBitmaps::Get()[L::kKeyboardStrip];
    const auto hit = L::HitMap();
    const auto map = L::NoteMap();
    const int W = L::kKeyboard.w, H = L::kKeyboard.h;
    for (int frame = 1; frame < 8; ++frame) {
        std::vector<int> changed(L::kNoteCount, 0), area(L::kNoteCount, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int idx = hit[static_cast<std::size_t>(y * W + x)];
                ++area[static_cast<std::size_t>(idx)];
                const std::uint32_t a = kb.GetPixel(x, y), b = kb.GetPixel(x, frame * H + y);
                if (std::abs(Channel(a, 0) - Channel(b, 0)) > 40 || std::abs(Channel(a, 8) - Channel(b, 8)) > 40 ||
                    std::abs(Channel(a, 16) - Channel(b, 16)) > 40)
                    ++changed[static_cast<std::size_t>(idx)];
            }
        for (int i = 0; i < L::kNoteCount; ++i) {
            const bool pressed = (map[static_cast<std::size_t>(i)].bit & frame) != 0;
            if (pressed) {
                EXPECT_GT(changed[static_cast<std::size_t>(i)] * 2, area[static_cast<std::size_t>(i)])
                    << "frame " << frame << " note " << i;
            } else {
                EXPECT_EQ(changed[static_cast<std::size_t>(i)], 0) << "frame " << frame << " note " << i;
            }
        }
    }
}

TEST(PanelArt, WheelFramesTurnWithTheValue)
{
    ASSERT_TRUE(SharedBitmaps::Get().Loaded(L::kWheel));
    const CBrnBmp& w = SharedBitmaps::Get()[L::kWheel];
    // The copper marker's row: highest for the largest value.
    auto markerRow = [&](int frame) {
        int best = -1, bestRed = 0;
        for (int y = 0; y < 64; ++y) {
            const std::uint32_t p = w.GetPixel(8, frame * 64 + y);
            const int red = Channel(p, 16) - Channel(p, 0);
            if (red > bestRed) {
                bestRed = red;
                best = y;
            }
        }
        return best;
    };
    int previous = 64;
    for (int f = 0; f < L::kWheelFrames; f += 8) {
        const int row = markerRow(f);
        EXPECT_GE(row, 0) << f;
        EXPECT_LE(row, previous) << f;
        previous = row;
        if (f + 1 < L::kWheelFrames) {
            EXPECT_GT(DifferingPixels(w, f * 64, w, (f + 1) * 64, 17, 64), 0) << f;
        }
    }
    EXPECT_GT(markerRow(0), 48);
    EXPECT_LT(markerRow(127), 16);
    EXPECT_NEAR(markerRow(64), 32, 2);
}

// The 5 x 9 dots of every character (a 5 x 7 body and two descender rows),
// read back from one font: lit where the plain font has a pixel. The other
// sets must agree with it.
TEST(PanelArt, LcdFontsCoverTheCharacterSetInTheirIntensities)
{
    const std::uint32_t ink[8] = {0xFF00000F, 0xFF000A49, 0xFF003789, 0xFF1764AF,
                                  0xFF468FD9, 0xFF78BCFF, 0xFFA8E8FF, 0xFFFFFFFF};
    std::vector<int> codes = {0x17};
    for (int c = 32; c < 128; ++c)
        codes.push_back(c);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const CBrnBmp& plain = SharedBitmaps::Get()[12 + i];
        const CBrnBmp& wg = SharedBitmaps::Get()[20 + i];
        const CBrnBmp& inv = SharedBitmaps::Get()[28 + i];
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(plain.GetPixel(x, y), 0u);  // cell 0 is blank
                EXPECT_EQ(wg.GetPixel(x, y), 0u);
                EXPECT_EQ(inv.GetPixel(x, y), 0u);
            }
        for (int code : codes) {
            int lit = 0;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 6; ++x) {
                    const std::uint32_t p = plain.GetPixel(x, code * 9 + y);
                    const bool inMatrix = x < 5;
                    if (p != 0) {
                        ++lit;
                        EXPECT_EQ(p, ink[i]) << code;
                        EXPECT_TRUE(inMatrix) << code;
                    }
                    // Unlit dots of the matrix show faintly in the same colour.
                    const std::uint32_t q = wg.GetPixel(x, code * 9 + y);
                    if (p != 0) {
                        EXPECT_EQ(q, ink[i]) << code;
                    } else if (inMatrix) {
                        EXPECT_EQ(q, (ink[i] & 0xFFFFFF) | (0x15u << 24)) << code;
                    } else {
                        EXPECT_EQ(q, 0u) << code;
                    }
                    // The inverted set: the cell filled, the glyph cut out.
                    EXPECT_EQ(inv.GetPixel(x, code * 9 + y), p != 0 ? 0u : ink[i]) << code;
                }
            if (code == ' ') {
                EXPECT_EQ(lit, 0);
            } else {
                EXPECT_GE(lit, 2) << code;
            }
        }
    }
    // The big fonts double every dot into a 12 x 18 cell, white.
    const CBrnBmp& small = SharedBitmaps::Get()[19];
    const CBrnBmp& big = SharedBitmaps::Get()[L::kLcdCharBig];
    const CBrnBmp& bigInv = SharedBitmaps::Get()[L::kLcdCharBigInvert];
    for (int code : codes)
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 12; ++x) {
                const std::uint32_t s = small.GetPixel(x / 2, code * 9 + y / 2);
                const bool inMatrix = x < 10;
                const std::uint32_t expect = inMatrix ? s : 0u;
                EXPECT_EQ(big.GetPixel(x, code * 18 + y), expect) << code;
                EXPECT_EQ(bigInv.GetPixel(x, code * 18 + y), expect != 0 ? 0u : 0xFFFFFFFFu) << code;
            }
    // "-1" in one cell: a minus on the left and a one on the right.
    EXPECT_NE(small.GetPixel(0, 0x17 * 9 + 3), 0u);
    EXPECT_NE(small.GetPixel(4, 0x17 * 9 + 6), 0u);
    EXPECT_EQ(small.GetPixel(0, 0x17 * 9 + 0), 0u);
}

// g, j, p, q and y hang below the baseline into the cell's last rows, which
// no digit or capital touches, in every small and large font; their bodies
// stand at the height of the other small letters, so "Organ" never reads
// "Or9an": g leaves empty the top rows a 9 fills and puts its tail where no
// digit reaches.
TEST(PanelArt, LcdLettersWithDescendersReachBelowTheBaseline)
{
    struct FontSet {
        int index;
        int scale;
        bool inverted;  // the glyph is cut out of a filled cell
    };
    std::vector<FontSet> sets;
    for (int i = 0; i < 8; ++i) {
        sets.push_back({L::kLcdChar0 + i, 1, false});
        sets.push_back({L::kLcdChar0WG + i, 1, false});
        sets.push_back({L::kLcdChar0Invert + i, 1, true});
    }
    sets.push_back({L::kLcdCharBig, 2, false});
    sets.push_back({L::kLcdCharBigInvert, 2, true});
    const std::string descenders = "gjpqy";
    for (const FontSet& s : sets) {
        const auto& entry = L::Bitmaps()[static_cast<std::size_t>(s.index)];
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(SharedBitmaps::Get().Loaded(s.index));
        const CBrnBmp& font = SharedBitmaps::Get()[s.index];
        const int cellH = L::kFontCell.y * s.scale;
        // A lit dot: opaque ink, or a hole in an inverted cell (the WG sets'
        // unlit dots are faint and do not count).
        auto lit = [&](int code, int col, int row) {
            const std::uint32_t p = font.GetPixel(col * s.scale, code * cellH + row * s.scale);
            return s.inverted ? p == 0u : (p >> 24) == 0xFFu;
        };
        auto inkedRows = [&](int code, int from, int to) {
            int n = 0;
            for (int row = from; row < to; ++row)
                for (int col = 0; col < 5; ++col)
                    n += lit(code, col, row);
            return n;
        };
        auto firstRow = [&](int code) {
            for (int row = 0; row < 9; ++row)
                if (inkedRows(code, row, row + 1) > 0)
                    return row;
            return 9;
        };
        // Below the baseline (row 6): rows 7 and 8 of the 9-row cell.
        for (int code = '0'; code <= 'Z'; ++code) {
            if (std::isdigit(code) || std::isupper(code)) {
                EXPECT_EQ(inkedRows(code, 7, 9), 0) << static_cast<char>(code);
            }
        }
        for (char c : descenders) {
            EXPECT_GE(inkedRows(c, 7, 9), 2) << c;
            EXPECT_GT(inkedRows(c, 0, 7), 0) << c;
        }
        for (char c : std::string("gpqy"))
            EXPECT_EQ(firstRow(c), firstRow('o')) << c << " stands at the height of o";
        EXPECT_EQ(inkedRows('g', 0, 2), 0) << "g leaves the rows a 9 starts in empty";
        EXPECT_GT(inkedRows('9', 0, 2), 0);
    }
}

// ---- The layout table and the pictures agree ----

TEST(PanelLayout, TheLcdWindowsOfThePanelLieWhereTheLcdLayersDraw)
{
    const CBrnBmp& back = SharedBitmaps::Get()[L::kVpBack];
    for (const auto& lcd : {L::kUpperLcd, L::kLowerLcd}) {
        EXPECT_TRUE(L::kEditor.Contains(lcd));
        int glass = 0;
        for (int y = lcd.y; y < lcd.Bottom(); ++y)
            for (int x = lcd.x; x < lcd.Right(); ++x)
                glass += IsGlass(back.GetPixel(x, y)) ? 1 : 0;
        EXPECT_EQ(glass, lcd.w * lcd.h);
        // Just outside the window is the dark bezel, on every side.
        for (int x = lcd.x; x < lcd.Right(); x += 7) {
            EXPECT_FALSE(IsGlass(back.GetPixel(x, lcd.y - 3))) << x;
            EXPECT_FALSE(IsGlass(back.GetPixel(x, lcd.Bottom() + 2))) << x;
        }
        for (int y = lcd.y; y < lcd.Bottom(); y += 5) {
            EXPECT_FALSE(IsGlass(back.GetPixel(lcd.x - 3, y))) << y;
            EXPECT_FALSE(IsGlass(back.GetPixel(lcd.Right() + 2, y))) << y;
        }
    }
    // The glass is the same under and beside the upper LCD's mode buttons and the lower page.
    EXPECT_EQ(L::kUpperLcd.w, 487);
    EXPECT_EQ(L::kLowerLcd.h, 245);
    EXPECT_EQ(L::kLcdGridOrigin.y + L::kLcdGridRows * L::kLcdGridCell.y, L::kLowerLcd.h);
}

// The scroll bars of the wave-sequence page draw "vpback" behind themselves
// from a fixed point; that point must be LCD glass matching the place the bar sits.
TEST(PanelLayout, ScrollBarBackgroundsComeFromTheLowerLcdGlass)
{
    const CBrnBmp& back = SharedBitmaps::Get()[L::kVpBack];
    for (const auto& bar : L::kWaveSeqScrollBars) {
        const L::Rect src = {bar.background.x, bar.background.y, bar.bar.w, bar.bar.h};
        EXPECT_TRUE(L::kLowerLcd.Contains(src));
        const L::Rect placed = {L::kLowerLcd.x + bar.bar.x, L::kLowerLcd.y + bar.bar.y, bar.bar.w, bar.bar.h};
        EXPECT_TRUE(L::kLowerLcd.Contains(placed));
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) {
                const std::uint32_t a = back.GetPixel(src.x + x, src.y + y), b = back.GetPixel(placed.x + x, placed.y + y);
                ASSERT_TRUE(IsGlass(a));
                for (int s = 0; s < 24; s += 8)
                    ASSERT_LE(std::abs(Channel(a, s) - Channel(b, s)), 4) << x << "," << y;
            }
    }
}

TEST(PanelLayout, KeyboardTablesAreConsistent)
{
    const auto hit = L::HitMap();
    const auto map = L::NoteMap();
    EXPECT_EQ(L::kStripEdges.front(), 0);
    EXPECT_EQ(L::kStripEdges.back(), L::kKeyboard.w);
    EXPECT_TRUE(std::is_sorted(L::kStripEdges.begin(), L::kStripEdges.end()));
    EXPECT_EQ(L::kWhiteKeys * L::kWhiteKeyWidth, L::kKeyboard.w);
    EXPECT_TRUE(L::kEditor.Contains(L::kKeyboard));
    std::vector<int> minX(L::kNoteCount, 10000), maxX(L::kNoteCount, -1), count(L::kNoteCount, 0);
    for (int y = 0; y < L::kKeyboard.h; ++y)
        for (int x = 0; x < L::kKeyboard.w; ++x) {
            const int idx = hit[static_cast<std::size_t>(y * L::kKeyboard.w + x)];
            ASSERT_LT(idx, L::kNoteCount) << x << "," << y;  // a valid key, never 255
            minX[static_cast<std::size_t>(idx)] = std::min(minX[static_cast<std::size_t>(idx)], x);
            maxX[static_cast<std::size_t>(idx)] = std::max(maxX[static_cast<std::size_t>(idx)], x);
            ++count[static_cast<std::size_t>(idx)];
            // Below the black keys every pixel is the white key x / 13.
            if (y >= 47) {
                EXPECT_FALSE(L::IsBlackNote(L::kFirstNote + idx));
            }
        }
    int black = 0;
    for (int i = 0; i < L::kNoteCount; ++i) {
        SCOPED_TRACE(i);
        const auto& m = map[static_cast<std::size_t>(i)];
        ASSERT_GT(count[static_cast<std::size_t>(i)], 0);
        // Every pixel of a key lies inside the strips its entry names.
        const int left = L::kStripEdges[static_cast<std::size_t>(m.stripA)];
        const int right = L::kStripEdges[static_cast<std::size_t>(m.stripB >= 0 ? m.stripB : m.stripA) + 1];
        EXPECT_GE(minX[static_cast<std::size_t>(i)], left);
        EXPECT_LT(maxX[static_cast<std::size_t>(i)], right);
        EXPECT_EQ(m.unused, 0);
        if (L::IsBlackNote(L::kFirstNote + i)) {
            ++black;
            EXPECT_EQ(m.bit, 4);
            EXPECT_EQ(m.stripB, -1);
            EXPECT_EQ(count[static_cast<std::size_t>(i)], 8 * 47);
        }
    }
    EXPECT_EQ(black, 36);
    // Two white keys that share a strip never share a bit.
    for (int s = 0; s < L::kStripCount; ++s) {
        int bits = 0;
        for (int i = 0; i < L::kNoteCount; ++i) {
            const auto& m = map[static_cast<std::size_t>(i)];
            if (m.stripA == s || m.stripB == s) {
                EXPECT_EQ(bits & m.bit, 0) << "strip " << s;
                bits |= m.bit;
            }
        }
    }
    // The first black key, A#0, spans x 11 to 18; C8 is white key 51 in strip 51 only.
    EXPECT_EQ(hit[11], 1);
    EXPECT_EQ(hit[18], 1);
    EXPECT_EQ(hit[19], 2);
    EXPECT_EQ(map[87].stripA, 51);
    EXPECT_EQ(map[87].stripB, -1);
    EXPECT_EQ(map[87].bit, 1);
    EXPECT_EQ(map[0].bit, 2);
}

TEST(PanelLayout, BackPanelControlsSitOnTheirArt)
{
    const CBrnBmp& back = SharedBitmaps::Get()[L::kVpBack];
    auto copper = [&](int x, int y) {
        const std::uint32_t p = back.GetPixel(x, y);
        return Channel(p, 16) > 150 && Channel(p, 16) > Channel(p, 0) + 60;
    };
    auto anyCopper = [&](const L::Rect& r) {
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x)
                if (copper(x, y))
                    return true;
        return false;
    };
    // Joystick: the knob's whole travel lies inside the control, which lies in the panel.
    const auto& j = L::kJoystick;
    EXPECT_TRUE(L::kEditor.Contains(j));
    const int reach = L::kJoystickTravel + 11;
    EXPECT_TRUE(j.Contains({j.x + L::kJoystickCentre.x - reach, j.y + L::kJoystickCentre.y - reach, 2 * reach, 2 * reach}));
    // The knob rest point centres the 21 x 21 knob on the control's centre.
    EXPECT_EQ(L::kJoystickKnobRest.x, j.x + L::kJoystickCentre.x - 10);
    EXPECT_EQ(L::kJoystickKnobRest.y, j.y + L::kJoystickCentre.y - 10);
    // Every preset zone is marked: the lettered pads and the four corner marks.
    for (const auto& p : L::kJoystickPresets) {
        if (p.circle) {
            EXPECT_TRUE(copper(p.centre.x, p.centre.y)) << p.centre.x << "," << p.centre.y;
        } else {
            EXPECT_TRUE(anyCopper(p.square)) << p.square.x << "," << p.square.y;
        }
    }
    // The logo sits in the zone that opens the About overlay.
    EXPECT_TRUE(anyCopper(L::kLogoZone));
    // The wheel slots are black wells the size of one wheel frame.
    for (const auto& w : L::kWheels) {
        EXPECT_EQ(w.w, L::Bitmaps()[L::kWheel].width);
        EXPECT_EQ(w.h, L::Bitmaps()[L::kWheel].height / L::kWheelFrames);
        EXPECT_EQ(back.GetPixel(w.x + w.w / 2, w.y + w.h / 2), 0xFF000000u);
    }
    EXPECT_EQ(L::kKeyboard.h, L::Bitmaps()[L::kKeyboardStrip].height / 8);
    EXPECT_EQ(L::kKeyboard.w, L::Bitmaps()[L::kKeyboardStrip].width);
}

TEST(PanelLayout, ButtonsFitTheirLayersWithoutOverlapping)
{
    auto rectOf = [](const L::Placed& p) {
        const auto& s = L::Bitmaps()[static_cast<std::size_t>(p.bitmap)];
        return L::Rect{p.at.x, p.at.y, s.width, s.height / s.frames};
    };
    auto overlap = [](const L::Rect& a, const L::Rect& b) {
        return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
    };
    const L::Rect upper = {0, 0, L::kUpperLcd.w, L::kUpperLcd.h};
    const L::Rect page = {0, 0, L::kLowerLcd.w, L::kLowerLcd.h};
    // Mode buttons: the visible row (0 to 5) never overlaps; the hidden ones share places exactly.
    for (std::size_t i = 0; i < L::kModeButtons.size(); ++i) {
        EXPECT_TRUE(upper.Contains(rectOf(L::kModeButtons[i]))) << i;
        for (std::size_t k = i + 1; k < 6; ++k)
            EXPECT_FALSE(overlap(rectOf(L::kModeButtons[i]), rectOf(L::kModeButtons[k]))) << i << " " << k;
    }
    EXPECT_EQ(L::kModeButtons[7].at.x, L::kModeButtons[3].at.x);   // Save on Write
    EXPECT_EQ(L::kModeButtons[9].at.x, L::kModeButtons[4].at.x);   // OK on File
    EXPECT_EQ(L::kModeButtons[10].at.x, L::kModeButtons[5].at.x);  // Cancel on Preview
    std::vector<L::Rect> lower;
    for (const auto& b : L::kEditModeButtons)
        lower.push_back(rectOf(b));
    for (std::size_t i = 0; i < lower.size(); ++i) {
        EXPECT_TRUE(page.Contains(lower[i])) << i;
        for (std::size_t k = i + 1; k < lower.size(); ++k)
            EXPECT_FALSE(overlap(lower[i], lower[k])) << i << " " << k;
    }
    std::vector<L::Rect> banks;
    for (int b = 0; b < 18; ++b)
        banks.push_back(rectOf({L::BankButtonBitmap(b), L::kSelectBankButtons[static_cast<std::size_t>(b)]}));
    for (std::size_t i = 0; i < banks.size(); ++i) {
        EXPECT_TRUE(page.Contains(banks[i])) << i;
        for (std::size_t k = i + 1; k < banks.size(); ++k)
            EXPECT_FALSE(overlap(banks[i], banks[k])) << i << " " << k;
    }
    EXPECT_STREQ(L::Bitmaps()[static_cast<std::size_t>(L::BankButtonBitmap(17))].name, "ButtonLyx1");
    EXPECT_STREQ(L::Bitmaps()[static_cast<std::size_t>(L::BankButtonBitmap(11))].name, "ButtonCard1");
    EXPECT_STREQ(L::Bitmaps()[static_cast<std::size_t>(L::BankButtonBitmap(10))].name, "ButtonRom11");
    // Patch page rows and the wave-sequence page controls stay on the page.
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(page.Contains(rectOf(L::PatchGroupButton(k)))) << k;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(page.Contains(rectOf({L::kButtonPoint0 + i, L::MixEnvPointButton(i)}))) << i;
    for (int part = 0; part < 8; ++part)
        EXPECT_TRUE(page.Contains(rectOf({L::kButtonSpeaker, L::PerfSpeaker(part)}))) << part;
    for (const auto& p : {L::kPerfListButton, L::kPatchListButton, L::kWaveSeqZoomIn, L::kWaveSeqZoomOut, L::kWaveSeqList, L::kWaveSeqSolo})
        EXPECT_TRUE(page.Contains(rectOf(p)));
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(page.Contains(rectOf({L::kButtonSpeaker, L::PatchSpeaker(r)})));
        EXPECT_TRUE(page.Contains(rectOf({L::kButtonSpeaker, L::WaveSeqSpeaker(r)})));
    }
    // Every list window and its bank buttons fit the editor.
    for (const auto& list : L::kLists) {
        EXPECT_TRUE(L::kEditor.Contains(list.area));
        EXPECT_TRUE((L::Rect{0, 0, list.area.w, list.area.h}).Contains(list.frame));
        for (int c : L::kListBankColumns)
            for (int r : L::kListBankRows)
                EXPECT_TRUE((L::Rect{0, 0, list.area.w, list.area.h}).Contains(rectOf({L::kButtonRam1, {c, r}})));
    }
}

// Page pictures hold what the pages draw over or beside them.
TEST(PanelLayout, PagePicturesFrameWhatThePagesDraw)
{
    const L::Rect page = {0, 0, L::kLowerLcd.w, L::kLowerLcd.h};
    auto placed = [](int bitmap, L::Point at) {
        const auto& s = L::Bitmaps()[static_cast<std::size_t>(bitmap)];
        return L::Rect{at.x, at.y, s.width, s.height};
    };
    const L::Rect pitch = placed(L::kEditPatchPitch, L::kEditPatchPitchAt);
    EXPECT_TRUE(page.Contains(pitch));
    EXPECT_TRUE(pitch.Contains(L::kRampGraphFrame));
    EXPECT_TRUE(page.Contains(placed(L::kEditPatchMixEnv, L::kEditPatchMixEnvAt)));
    EXPECT_TRUE(placed(L::kEditPatchMixEnv, L::kEditPatchMixEnvAt).Contains(L::kMixEnvPlot));
    EXPECT_TRUE(page.Contains(placed(L::kEditFxSeries, L::kEditFxDiagramAt)));
    EXPECT_TRUE(page.Contains(placed(L::kEditFxParallel, L::kEditFxDiagramAt)));
    EXPECT_TRUE(page.Contains(placed(L::kMicroTuneKeyboard, L::kMicroTuneKeyboardAt)));
    const L::Rect zones = placed(L::kKeyVelocityZones, L::kKeyVelocityZonesAt);
    EXPECT_TRUE(page.Contains(zones));
    EXPECT_TRUE(zones.Contains(L::kZoneKeyArea));
    EXPECT_TRUE(zones.Contains(L::kZoneVelocityArea));

    // The letters of the mix-envelope plot are drawn inside their hit zones.
    const CBrnBmp& mix = SharedBitmaps::Get()[L::kEditPatchMixEnv];
    for (const auto& z : L::kMixEnvLetters) {
        int ink = 0;
        for (int y = z.y; y < z.Bottom(); ++y)
            for (int x = z.x; x < z.Right(); ++x)
                ink += (mix.GetPixel(x - L::kEditPatchMixEnvAt.x, y - L::kEditPatchMixEnvAt.y) >> 24) > 128 ? 1 : 0;
        EXPECT_GT(ink, 10) << z.x << "," << z.y;
    }
    // The zone areas stay clear for the bars; their frames lie just outside.
    const CBrnBmp& zb = SharedBitmaps::Get()[L::kKeyVelocityZones];
    for (const auto& a : {L::kZoneKeyArea, L::kZoneVelocityArea}) {
        const int ax = a.x - L::kKeyVelocityZonesAt.x, ay = a.y - L::kKeyVelocityZonesAt.y;
        for (int y = ay; y < ay + a.h; ++y)
            for (int x = ax; x < ax + a.w; ++x)
                ASSERT_EQ(zb.GetPixel(x, y), 0u) << x << "," << y;
        EXPECT_GT(zb.GetPixel(ax + a.w / 2, ay - 2) >> 24, 128u);
    }
    // Each micro-tuning note field sits on its key: black-key fields on the
    // darker keys, white-key fields on the light ones.
    const CBrnBmp& mt = SharedBitmaps::Get()[L::kMicroTuneKeyboard];
    for (int n = 0; n < 12; ++n) {
        const auto f = L::kMicroTuneFields[static_cast<std::size_t>(n)];
        const L::Rect field = {f.x - L::kMicroTuneKeyboardAt.x, f.y - L::kMicroTuneKeyboardAt.y, 6 * L::kMicroTuneFieldChars, 9};
        ASSERT_TRUE((L::Rect{0, 0, mt.GetWidth(), mt.GetHeight()}).Contains(field)) << n;
        const std::uint32_t p = mt.GetPixel(field.x + field.w / 2, field.y + field.h / 2);
        const bool black = n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
        EXPECT_EQ(Channel(p, 16) < 175, black) << n;
    }
    // The About overlay's version lines end on its small display.
    const CBrnBmp& about = SharedBitmaps::Get()[L::kAboutBack];
    for (int y : L::kAboutTextY) {
        EXPECT_TRUE(IsGlass(about.GetPixel(L::kAboutTextRight - L::kAboutBackAt.x - 1, y - L::kAboutBackAt.y)));
        EXPECT_TRUE(IsGlass(about.GetPixel(L::kAboutTextRight - L::kAboutBackAt.x - 120, y - L::kAboutBackAt.y + 8)));
    }
    EXPECT_EQ(L::kAboutBackAt.x, (792 - 500) / 2);
    EXPECT_EQ(L::kAboutBackAt.y, (452 - 375) / 2);
}

}  // namespace
