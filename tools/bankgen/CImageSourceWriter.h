// Writes the factory image as one C++ source defining the arrays that
// engine/FactoryImage.h declares.
#pragma once

#include "CFactoryImageBuilder.h"

#include <string>

class CImageSourceWriter {
public:
    // False when the file cannot be written completely.
    static bool Write(const FactoryImageData& image, const std::string& path);
};
