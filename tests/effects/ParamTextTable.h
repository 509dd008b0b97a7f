// One row per parameter index 0..31 of an effect: its name, its unit label
// and the display of its default value. A family's text test lists every
// row, so a wrong or missing text anywhere shows as one failure line.
#pragma once

#include "effects/CVpfxDsp.h"

#include <gtest/gtest.h>

#include <string>

struct ParamText {
    const char* name;
    const char* label;
    const char* display;  // of the parameter's default
};

inline void ExpectParamTexts(const CVpfxDsp& fx, const ParamText (&rows)[CVpfxDsp::kParamCount])
{
    char text[64];
    for (int i = 0; i < CVpfxDsp::kParamCount; ++i) {
        fx.getParameterName(i, text);
        EXPECT_EQ(std::string(text), rows[i].name) << "type " << fx.effectType() << " name " << i;
        fx.getParameterLabel(i, text);
        EXPECT_EQ(std::string(text), rows[i].label) << "type " << fx.effectType() << " label " << i;
        fx.getParameterDisplay(i, text, fx.getParameterDefault(i));
        EXPECT_EQ(std::string(text), rows[i].display) << "type " << fx.effectType() << " display " << i;
    }
}

// The display of an integer value of parameter i.
inline std::string ParamDisplay(const CVpfxDsp& fx, int index, int value)
{
    char text[64];
    fx.getParameterDisplay(index, text, fx.valueToNormalized(index, value));
    return text;
}
