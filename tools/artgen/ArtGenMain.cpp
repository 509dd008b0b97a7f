// Draws the panel art: the 99 shared bitmaps as PNG files, the Windows
// resource script that names them, and one C++ source that registers the same
// bytes as named embedded resources where the module carries no resources.
// Usage:
//   calderaphon-artgen <folder>                  PNGs, Art.rc and ArtResources.cpp into folder
//   calderaphon-artgen --panelshot <file.png>    the composed panel with sample contents
#include "CPanelArt.h"
#include "CPanelShot.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

bool WriteBinary(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteBinary(path, text.data(), text.size());
}

std::string ResourceScript()
{
    std::ostringstream s;
    s << "// Written by calderaphon-artgen: the panel's shared bitmaps in their table order.\n";
    for (const auto& b : L::Bitmaps())
        s << b.name << " PNG \"" << b.name << ".png\"\n";
    return s.str();
}

std::string SourceFile(const std::vector<std::vector<unsigned char>>& pngs)
{
    std::ostringstream s;
    s << "// Written by calderaphon-artgen: the panel's shared bitmaps, registered by\n"
         "// name as embedded resources at load time where the module carries no resources.\n"
         "#include \"framework/platform/Platform.h\"\n\n"
         "namespace {\n\n";
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        s << "const unsigned char kArt" << i << "[" << pngs[i].size() << "] = {";
        for (std::size_t j = 0; j < pngs[i].size(); ++j) {
            if (j % 24 == 0)
                s << "\n";
            char hex[8];
            std::snprintf(hex, sizeof hex, "%u,", pngs[i][j]);
            s << hex;
        }
        s << "\n};\n\n";
    }
    s << "const platform::EmbeddedResource kArt[] = {\n";
    for (std::size_t i = 0; i < pngs.size(); ++i)
        s << "    {\"PNG\", 0, kArt" << i << ", sizeof kArt" << i << ", \"" << L::Bitmaps()[i].name << "\"},\n";
    s << "};\n\n"
         "struct ArtRegistration {\n"
         "    ArtRegistration() { platform::RegisterEmbeddedResources(kArt, sizeof kArt / sizeof kArt[0]); }\n"
         "};\n"
         "const ArtRegistration g_registration;\n\n"
         "}  // namespace\n";
    return s.str();
}

bool ToBitmap(const CArtCanvas& canvas, CBrnBmp* bmp)
{
    if (!bmp->Create(canvas.Width(), canvas.Height()))
        return false;
    const std::vector<std::uint32_t> argb = canvas.ToArgb();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            bmp->SetPixel(x, y, argb[static_cast<std::size_t>(y) * canvas.Width() + x]);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--panelshot") {
        if (!CPanelShot::Write(argv[2])) {
            std::cerr << "calderaphon-artgen: cannot write " << argv[2] << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: calderaphon-artgen <folder>\n"
                     "       calderaphon-artgen --panelshot <file.png>\n";
        return 2;
    }
    const std::string folder = argv[1];
    CPanelArt art;
    std::vector<std::vector<unsigned char>> pngs;
    for (int i = 0; i < L::kBitmapCount; ++i) {
        CBrnBmp bmp;
        std::vector<unsigned char> png;
        if (!ToBitmap(art.Draw(i), &bmp) || !CBrnPngWriter::Encode(bmp, &png)) {
            std::cerr << "calderaphon-artgen: cannot encode " << L::Bitmaps()[static_cast<std::size_t>(i)].name << "\n";
            return 1;
        }
        const std::string path = folder + "/" + L::Bitmaps()[static_cast<std::size_t>(i)].name + ".png";
        if (!WriteBinary(path, png.data(), png.size())) {
            std::cerr << "calderaphon-artgen: cannot write " << path << "\n";
            return 1;
        }
        pngs.push_back(std::move(png));
    }
    if (!WriteText(folder + "/Art.rc", ResourceScript()) || !WriteText(folder + "/ArtResources.cpp", SourceFile(pngs))) {
        std::cerr << "calderaphon-artgen: cannot write the resource files in " << folder << "\n";
        return 1;
    }
    return 0;
}
