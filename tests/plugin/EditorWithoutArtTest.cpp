// The editor of a plug-in instance in a process that holds only part of the
// panel art (this test program registers the panel picture and nothing else):
// the editor refuses to build its panel, says why in a message box, leaves the
// host's window empty and keeps answering the host without a crash.
#include "CHostRun.h"
#include "editor/CVPVstEditor.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Bitmap 0 loads; bitmap 1 ("LcdCharBig") is missing.
void RegisterPanelPictureOnly()
{
    static std::vector<unsigned char> png;
    if (!png.empty())
        return;
    CBrnBmp picture;
    ASSERT_TRUE(picture.Create(792, 452));
    const std::string path = TestFile(".png");
    ASSERT_TRUE(CBrnPngWriter::Save(picture, path.c_str()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        png.insert(png.end(), buffer, buffer + n);
    std::fclose(f);
    static const platform::EmbeddedResource resource{"PNG", 0, png.data(), png.size(), "vpback"};
    platform::RegisterEmbeddedResources(&resource, 1);
}

}  // namespace

TEST(EditorWithoutArt, AMissingBitmapRefusesThePanelAndSaysWhy)
{
    RegisterPanelPictureOnly();
    CBrnBmp check;
    ASSERT_TRUE(check.LoadPNG("vpback"));
    ASSERT_FALSE(check.LoadPNG("LcdCharBig"));

    auto* core = new CVPCore();
    auto* vst = new CVPVst(&Callback, core);
    vst->Setup();
    core->SetVst(vst);
    auto* editor = new CVPVstEditor(vst);
    core->SetEditor(editor);
    editor->SetOwnThread(false);
    EXPECT_FALSE(CVPEditorBase::AreBitmapsLoaded()) << "the picture loaded first is freed again";
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->right - rect->left, 792);
    EXPECT_EQ(rect->bottom - rect->top, 452);

    void* host = platform::HostWindowCreate(792, 452);
    vst->setSampleRate(44100.0f);
    vst->resume();
    for (int round = 0; round < 2; ++round) {
        platform::TakeMessageBoxRecords();
        platform::ScriptMessageBoxAnswers({1});
        EXPECT_TRUE(editor->open(host)) << "the host's open call still succeeds";
        const auto boxes = platform::TakeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u) << round;
        EXPECT_EQ(boxes[0].caption, "CALDERAPHON");
        EXPECT_NE(boxes[0].text.find("bitmaps"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].icon, 4);
        EXPECT_FALSE(editor->IsOpened());
        EXPECT_EQ(editor->GetLayerCount(), 1) << "only the window's own back layer";
        EXPECT_EQ(editor->GetPage(), nullptr);
        EXPECT_EQ(editor->GetBackPanel(), nullptr);
        // Ticks, page requests, notifications and host calls find no layer and change nothing.
        editor->RequestPage(nullptr, 3);
        core->notifyEditor(6, 0, 1, 0);
        core->setProgram(4);
        editor->idle();
        editor->idle();
        EXPECT_EQ(editor->GetPageMode(), 1);
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::WindowScreenshot(editor->GetHandle(), &pixels, &w, &h));
        ASSERT_EQ(pixels.size(), 792u * 452u);
        std::size_t drawn = 0;
        for (std::uint32_t p : pixels)
            drawn += p != pixels[0];
        EXPECT_EQ(drawn, 0u) << "the window stays empty";
        editor->close();
    }
    core->SetEditor(nullptr);
    delete editor;
    delete vst;
    platform::HostWindowDestroy(host);
}
