// What the wave-sequence page and its parts (step rows, sequence settings,
// selection, graph, drags, step menu, wave list) share: the page's sizes, the
// step and sequence parameters it reads and writes, where its fields sit and
// how they are formatted.
#pragma once

#include "WaveSeqColumns.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "editor/lists/WaveBankCounts.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace waveseqedit {

namespace col = waveseqcolumns;

inline constexpr int kRows = 4;
inline constexpr int kMaxSteps = 255;
inline constexpr int kHeaderFields = 5;
inline constexpr int kSeqFields = 9;
inline constexpr int kStepColumns = 9;
inline constexpr int kNone = 0xFFFF;  // the instrument's answer for nothing there
inline constexpr std::uint32_t kFrameColour = 0xFF3345A3u;
inline constexpr int kSnapCount = 16;

inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kLcdChar1 = CVPPanelLayout::kLcdChar0 + 1;
inline constexpr int kLcdChar7 = CVPPanelLayout::kLcdChar0 + 7;
inline constexpr std::uint32_t kFieldColour = 0xFFFF0077u;

// Step parameters.
enum StepParam : int { kStepBank = 0, kStepWave = 1, kStepCoarse = 2, kStepFine = 3, kStepDuration = 4,
                       kStepXFade = 5, kStepLevel = 6 };
// Sequence (header) parameters.
enum SeqParam : int { kLoopStart = 0, kLoopEnd = 1, kLoopDir = 2, kRepeats = 3, kStartStep = 4, kModSource = 5,
                      kModAmount = 6, kHidden = 7 };
// Sequence field indexes.
enum SeqField : int { kFieldModSource = 0, kFieldLoopDir = 1, kFieldModAmount = 2, kFieldHidden = 3,
                      kFieldStartStep = 4, kFieldStart = 5, kFieldEnd = 6, kFieldRepeats = 7, kFieldSnap = 8 };
inline constexpr int kGate = 500;
inline constexpr int kOscBankParam = 2, kOscNumberParam = 3;

struct FieldPlace {
    std::int32_t id;
    int x, y, columns;
    int min, max, step;  // control range and drag step
    int font, editFont;
};

namespace detail {
using L = CVPPanelLayout;
// The row columns: step number, bank, wave number, wave name, duration,
// crossfade, level, coarse, fine (y of row 0; rows are 12 pixels apart).
inline constexpr std::array<FieldPlace, kStepColumns> kRowColumns = {{
    {.id = col::kStepNo, .x = 28, .y = 64, .columns = 3, .min = 10, .max = 2569, .step = 10, .font = L::kLcdChar0,
     .editFont = kLcdChar7},
    {.id = col::kBank, .x = 52, .y = 64, .columns = 5, .min = 0, .max = 200, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kWaveNo, .x = 88, .y = 64, .columns = 3, .min = 384, .max = 6191, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kWaveName, .x = 112, .y = 64, .columns = 10, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kDuration, .x = 208, .y = 64, .columns = 4, .min = 20, .max = 10019, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kXFade, .x = 244, .y = 64, .columns = 3, .min = 0, .max = 19979, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kLevel, .x = 274, .y = 64, .columns = 2, .min = 0, .max = 1999, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSemi, .x = 298, .y = 64, .columns = 3, .min = -999, .max = 999, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kFine, .x = 328, .y = 64, .columns = 3, .min = -1999, .max = 1999, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert}}};
inline constexpr std::array<FieldPlace, kHeaderFields> kHeaderPlaces = {{
    {.id = col::kHeader, .x = 10, .y = 35, .columns = 5, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kHeader, .x = 46, .y = 35, .columns = 3, .min = 0, .max = 1279, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kHeader, .x = 76, .y = 35, .columns = 7, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kHeader, .x = 70, .y = 35, .columns = 1, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0,
     .editFont = kLcdChar7},
    {.id = col::kHeader, .x = 118, .y = 35, .columns = 1, .min = 0, .max = 1, .step = 1, .font = L::kLcdChar0,
     .editFont = kLcdChar7}}};
inline constexpr std::array<FieldPlace, kSeqFields> kSeqPlaces = {{
    {.id = col::kSeq, .x = 388, .y = 92, .columns = 15, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 32, .columns = 5, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 104, .columns = 5, .min = -2559, .max = 2559, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 208, .y = 51, .columns = 3, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 20, .columns = 5, .min = 20, .max = 5119, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 44, .columns = 5, .min = 20, .max = 5119, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 56, .columns = 5, .min = 20, .max = 5119, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 448, .y = 68, .columns = 5, .min = 0, .max = 2559, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert},
    {.id = col::kSeq, .x = 208, .y = 35, .columns = 5, .min = 0, .max = 1, .step = 10, .font = L::kLcdChar0WG,
     .editFont = L::kLcdChar0Invert}}};
}  // namespace detail
using detail::kHeaderPlaces;
using detail::kRowColumns;
using detail::kSeqPlaces;

inline constexpr std::array<const char*, kSnapCount> kSnapNames = {
    " --- ", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/2T", "1/4T", "1/8T", "1/16T", "1/32T",
    "1/2D", "1/4D", "1/8D", "1/16D"};
inline constexpr std::array<int, kSnapCount> kSnapGrid = {0, 96, 48, 24, 12, 6, 3, 32, 16, 8, 4, 2, 72, 36, 18, 9};
inline constexpr std::array<const char*, 8> kStepBankItems = {"ROM  ", "     ", "CARD1", "CARD2", "CARD3",
                                                              "CARD4", "CARD5", "CARD6"};

// The column slot of a row field id (0..8), -1 for other ids.
inline int RowColumnOf(std::int32_t id)
{
    for (int c = 0; c < kStepColumns; ++c)
        if (kRowColumns[c].id == id)
            return c;
    return -1;
}

// The step parameter a row field edits: the column table's, and the bank
// (which has no column slot) parameter 0; -1 for step number and wave name.
inline int StepParamOf(std::int32_t id)
{
    return id == col::kBank ? kStepBank : col::Param(id, 0);
}

inline bool IsStepValueField(std::int32_t id)
{
    return id == col::kSemi || id == col::kDuration || id == col::kFine || id == col::kLevel || id == col::kWaveNo ||
           id == col::kXFade;
}

inline void Blanks(char* text, int n)
{
    std::memset(text, ' ', static_cast<std::size_t>(n));
    text[n] = '\0';
}

inline const char* LoopDirName(int value) { return value == 0 ? "  FOR" : value == 1 ? "  B/F" : "err"; }

inline void BankText(int code, char (&text)[kLcdTextSize])
{
    if (code >= wavebanks::kFirstCardCode && code <= wavebanks::kLastCardCode)
        std::snprintf(text, sizeof text, "CARD%d", code - wavebanks::kRomCode);
    else
        std::snprintf(text, sizeof text, "ROM  ");
}

}  // namespace waveseqedit
