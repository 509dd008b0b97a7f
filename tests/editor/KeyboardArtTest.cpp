// The music keyboard drawn with the panel's own key art and key tables: held
// keys show their pressed frames strip by strip, as a golden image and pixel
// by pixel against the art's frames.
#include "TestPaths.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlKeyboard.h"
#include "framework/platform/Platform.h"
#include "tests/framework/GuiTestRig.h"
#include "tests/framework/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace guitest;

namespace {

using L = CVPPanelLayout;
constexpr int kW = L::kKeyboard.w, kH = L::kKeyboard.h;

// The key art as the editor gets it: by name from the plug-in's resources.
bool LoadKeyArt(CBrnBmp* bmp)
{
    void* plugin = platform::LibraryOpen(testpaths::kPlugin);
    platform::SetModuleInstance(plugin);
    const bool ok = bmp->LoadPNG(L::Bitmaps()[L::kKeyboardStrip].name);
    platform::SetModuleInstance(nullptr);
    return ok;
}

}  // namespace

TEST(KeyboardArt, HeldKeysShowTheirPressedFrames)
{
    CBrnBmp art;
    ASSERT_TRUE(LoadKeyArt(&art));
    ASSERT_EQ(art.GetWidth(), kW);
    ASSERT_EQ(art.GetHeight(), kH * 8);

    std::array<BrnRect, L::kStripCount> strips{};
    for (int s = 0; s < L::kStripCount; ++s)
        strips[static_cast<std::size_t>(s)] = BrnRect{L::kStripEdges[static_cast<std::size_t>(s)], 0,
                                                      L::kStripEdges[static_cast<std::size_t>(s) + 1], kH};
    std::array<BrnKeyboardNote, L::kNoteCount> notes{};
    const auto map = L::NoteMap();
    for (int i = 0; i < L::kNoteCount; ++i) {
        const auto& n = map[static_cast<std::size_t>(i)];
        notes[static_cast<std::size_t>(i)] = BrnKeyboardNote{n.stripA, n.stripB, n.bit, n.unused};
    }
    const auto hit = L::HitMap();

    OpenEditor open(kW, kH);
    ASSERT_TRUE(open.opened);
    Log log;
    TestLayer layer(&log, "panel");
    ASSERT_TRUE(layer.Create(0, 0, kW, kH, &open.editor));
    layer.Show(true);
    BrnKeyboardParam p;
    p.bitmap = &art;  // size 0 x 0: from the art
    p.noteCount = L::kNoteCount;
    p.stripCount = L::kStripCount;
    p.strips = strips.data();
    p.notes = notes.data();
    p.hitMap = hit.data();
    p.firstNote = L::kFirstNote;
    CBrnCtrlKeyboard kbd;
    ASSERT_TRUE(kbd.Create(&p, 0x6B626420, 0));
    ASSERT_TRUE(layer.AddControl(&kbd, false));
    kbd.Show(true);

    // A0 and A#0 (sharing a strip), C4 and C#4, E4 and F4 (white keys sharing
    // a strip), F#5 alone, C8 (the last key); D4 lit and put out again.
    const std::set<int> held = {21, 22, 60, 61, 64, 65, 78, 108};
    for (int note : held)
        kbd.SetValue(note | static_cast<int>(0x80000000u), false);
    kbd.SetValue(62 | static_cast<int>(0x80000000u), false);
    kbd.SetValue(62, true);
    kbd.Update(true, true);

    CBrnBmp shown;
    ASSERT_TRUE(shown.Create(kW, kH));
    const CBrnBmp* off = layer.GetOffscreen()->GetBitmap();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            shown.SetPixel(x, y, off->GetPixel(x, y));

    // Each strip's frame is the sum of the bits of its held notes.
    std::array<int, L::kStripCount> frame{};
    for (int note : held) {
        const auto& n = map[static_cast<std::size_t>(note - L::kFirstNote)];
        frame[static_cast<std::size_t>(n.stripA)] |= n.bit;
        if (n.stripB >= 0)
            frame[static_cast<std::size_t>(n.stripB)] |= n.bit;
    }
    EXPECT_EQ(frame[1], 6);
    EXPECT_EQ(frame[26], 3);
    for (int s = 0; s < L::kStripCount; ++s)
        for (int x = strips[static_cast<std::size_t>(s)].left; x < strips[static_cast<std::size_t>(s)].right; ++x)
            for (int y = 0; y < kH; ++y)
                ASSERT_EQ(shown.GetPixel(x, y), Blend(art.GetPixel(x, frame[static_cast<std::size_t>(s)] * kH + y), 0u))
                    << "strip " << s << " at " << x << "," << y;

    std::string why;
    EXPECT_TRUE(pixeltest::MatchesGolden(shown, "keyboard-keys-held", &why)) << why;
    open.editor.RemoveLayer(&layer, false);
}
