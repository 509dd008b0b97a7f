// calderaphon-bankgen OUTPUT.cpp: writes the factory data image. The output
// depends on nothing but this program, so every run gives the same bytes.
#include "CFactoryImageBuilder.h"
#include "CImageSourceWriter.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    try {
        const FactoryImageData image = CFactoryImageBuilder::Build();
        if (!CImageSourceWriter::Write(image, argv[1])) {
            std::fprintf(stderr, "bankgen: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bankgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
