#include "GlobalPageFields.h"

#include "CVPLayerGlobal.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"

#include <cmath>
#include <cstdio>

namespace globalpage {
namespace {

L::Point Cell(int row, int column)
{
    return {CVPLayerLowerLcd::CellX(column), CVPLayerLowerLcd::CellY(row)};
}

void Copy(const char* from, char* text, std::size_t size)
{
    if (size == 0)
        return;
    std::snprintf(text, size, "%s", from);
}

// A flag's text: the first of two for 0, the second for 1, "err" otherwise.
template <const char* const* Texts>
void FlagText(double setting, char* text, std::size_t size)
{
    Copy(setting == 0.0 ? Texts[0] : setting == 1.0 ? Texts[1] : kErr, text, size);
}
constexpr const char* kFilterTexts[] = {"ENABLE", "DISABLE"};
constexpr const char* kOffOnTexts[] = {"OFF", " ON"};
constexpr const char* kBipolarTexts[] = {"+", "+-"};
constexpr const char* kPolarityTexts[] = {"Normal", "Invert"};

bool InRange(double setting, int lo, int hi) { return setting >= lo && setting <= hi; }

void ControllerText(double setting, char* text, std::size_t size)
{
    if (setting == 0.0)
        Copy("OFF", text, size);
    else if (InRange(setting, 1, 95))
        GetControllerName(static_cast<int>(setting) - 1, text, size, 18, true);
    else
        Copy(kErr, text, size);
}

void BendRangeText(double setting, char* text, std::size_t size)
{
    if (setting == 0.0)
        Copy("OFF", text, size);
    else if (InRange(setting, 1, 12))
        std::snprintf(text, size, "%3d", static_cast<int>(setting));
    else
        Copy(kErr, text, size);
}

template <int Width>
void SignedText(double setting, char* text, std::size_t size)
{
    FormatSignedValue(static_cast<int>(setting), text, size, Width);
}

// Hundredths of a setting as the field shows them: a float's 440.05 is 440.0499...
int Hundredths(double setting) { return static_cast<int>(std::trunc(setting * 100.0 + (setting < 0 ? -0.005 : 0.005))); }

void TuneText(double hertz, char* text, std::size_t size)
{
    const int h = Hundredths(hertz);
    if (h < 0)
        Copy(kErr, text, size);
    else
        std::snprintf(text, size, "%3d.%02d", h / 100, h % 100);
}

void ScaleText(double setting, char* text, std::size_t size)
{
    if (InRange(setting, 0, 11))
        std::snprintf(text, size, "USER%2d", static_cast<int>(setting) + 1);
    else
        Copy(kErr, text, size);
}

void GainText(double gain, char* text, std::size_t size)
{
    if (InRange(gain, 1, 4))
        FormatSignedValue(static_cast<int>(std::trunc(20.0 * std::log10(gain))), text, size, 3);
    else
        Copy(kErr, text, size);
}

void VoicesText(double setting, char* text, std::size_t size)
{
    if (InRange(setting, 8, 256))
        std::snprintf(text, size, "%3d", static_cast<int>(setting));
    else
        Copy(kErr, text, size);
}

void A4Text(double, char* text, std::size_t size) { Copy("A4=", text, size); }
void HzText(double, char* text, std::size_t size) { Copy(" Hz", text, size); }

int Int(double setting) { return static_cast<int>(setting); }
CVpHost& Host(CVPLayerGlobal& page) { return *page.GetEngine(); }
CVPCore& Core(CVPLayerGlobal& page) { return *page.GetCore(); }

// --- The settings behind the fields ----------------------------------------------------------

double GetController(CVPLayerGlobal& p, int c) { return Host(p).GetControllerNumber(c); }
bool SetController(CVPLayerGlobal& p, int c, double v) { return Host(p).SetControllerNumber(c, Int(v)); }
double GetBendRange(CVPLayerGlobal& p, int) { return Host(p).GetBendRange(); }
bool SetBendRange(CVPLayerGlobal& p, int, double v) { return Host(p).SetBendRange(Int(v)); }
double GetTranspose(CVPLayerGlobal& p, int) { return Host(p).GetTranspose(); }
// Resets the voice engine's lists: the caller holds the engine lock.
bool SetTranspose(CVPLayerGlobal& p, int, double v) { return Host(p).SetTranspose(Int(v)); }
double GetTune(CVPLayerGlobal& p, int) { return Host(p).GetMasterTune(); }
bool SetTune(CVPLayerGlobal& p, int, double v) { return Host(p).SetMasterTune(static_cast<float>(v)); }
double GetNothing(CVPLayerGlobal&, int) { return 0.0; }
bool SetNothing(CVPLayerGlobal&, int, double) { return false; }
double GetScale(CVPLayerGlobal& p, int) { return p.GetShownScale(); }
bool SetScale(CVPLayerGlobal& p, int, double v)
{
    p.SetShownScale(Int(v));
    return true;
}
double GetNote(CVPLayerGlobal& p, int n) { return Host(p).GetUserScaleNote(p.GetShownScale(), n); }
bool SetNote(CVPLayerGlobal& p, int n, double v) { return Host(p).SetUserScaleNote(p.GetShownScale(), n, Int(v)); }
double GetFilter(CVPLayerGlobal& p, int f) { return Host(p).GetMidiFilter(f); }
bool SetFilter(CVPLayerGlobal& p, int f, double v) { return Host(p).SetMidiFilter(f, Int(v)); }
double GetClockSync(CVPLayerGlobal& p, int) { return Host(p).GetClockSync(); }
bool SetClockSync(CVPLayerGlobal& p, int, double v) { return Host(p).SetClockSync(Int(v)); }
double GetBipolar(CVPLayerGlobal& p, int c) { return Host(p).GetControllerBipolar(c); }
bool SetBipolar(CVPLayerGlobal& p, int c, double v) { return Host(p).SetControllerBipolar(c, Int(v)); }
double GetPolarity(CVPLayerGlobal& p, int) { return Host(p).GetControllerPolarity(); }
// The back panel mirrors the joystick's Y controller with the editor's copy.
bool SetPolarity(CVPLayerGlobal& p, int, double v)
{
    p.SetJoystickPolarity(Int(v));
    return Host(p).SetControllerPolarity(Int(v));
}
double GetSubOutputs(CVPLayerGlobal& p, int) { return Core(p).getSubOutputs(); }
bool SetSubOutputs(CVPLayerGlobal& p, int, double v)
{
    Core(p).setSubOutputs(Int(v));
    return true;
}
double GetGain(CVPLayerGlobal& p, int) { return Core(p).getOutputGain(); }
bool SetGain(CVPLayerGlobal& p, int, double v)
{
    Core(p).setOutputGain(static_cast<float>(v));
    return true;
}
double GetVoices(CVPLayerGlobal& p, int) { return Core(p).getVoiceNum(); }
bool SetVoices(CVPLayerGlobal& p, int, double v)
{
    Core(p).setVoiceNum(Int(v));
    return true;
}

constexpr double kGainSteps[] = {1.0, 2.0, 4.0};

// --- The 32 fields ------------------------------------------------------------------------------

constexpr int kWG = L::kLcdChar0WG;
constexpr int kPlain = L::kLcdChar0;
constexpr int kNone = CVPLayerGlobal::kNoMenu;
static_assert(Row{}.menu == kNone, "a row names no menu unless it says so");

constexpr Row Controller(int c, L::Point at)
{
    return {.at = at, .chars = 18, .min = 0, .max = 95, .step = 1, .font = kWG, .kind = Kind::kMenu,
            .menu = CVPLayerGlobal::kControllerMenu, .arg = c, .get = GetController, .set = SetController,
            .format = ControllerText};
}
// A toggle: the row names its place, width, accessors and argument.
constexpr Row Toggle(Row r)
{
    r.min = 0;
    r.max = 1;
    r.step = 1;
    r.font = kWG;
    r.kind = Kind::kToggle;
    r.hi = 1;
    return r;
}
constexpr Row Note(int n)
{
    return {.at = L::kMicroTuneFields[static_cast<std::size_t>(n)], .chars = L::kMicroTuneFieldChars, .min = -1999,
            .max = 1999, .step = 10, .font = kWG, .kind = Kind::kSigned, .scale = 20, .lo = -99, .hi = 99, .arg = n,
            .get = GetNote, .set = SetNote, .format = SignedText<3>};
}

const std::array<Row, kFieldCount> kRows = {{
    Controller(0, Cell(1, 23)),
    Controller(1, Cell(2, 23)),
    Controller(2, Cell(4, 23)),
    Controller(3, Cell(5, 23)),
    {.at = Cell(12, 23), .chars = 3, .min = 1, .max = 12, .step = 1, .font = kWG, .kind = Kind::kMenu, .hi = 12,
     .menu = CVPLayerGlobal::kBendRangeMenu, .typeable = true, .get = GetBendRange, .set = SetBendRange,
     .format = BendRangeText},
    {.at = Cell(9, 54), .chars = 6, .min = -999, .max = 999, .step = 10, .font = kWG, .kind = Kind::kSigned,
     .scale = 40, .lo = -24, .hi = 24, .get = GetTranspose, .set = SetTranspose, .format = SignedText<6>},
    {.at = Cell(8, 50), .chars = 4, .min = 42000, .max = 46000, .step = 4, .font = kPlain, .kind = Kind::kLabel,
     .arg = CVPLayerGlobal::kTuneField, .get = GetNothing, .set = SetNothing, .format = A4Text},
    {.at = Cell(8, 54), .chars = 6, .min = 42000, .max = 46000, .step = 6, .font = kWG, .kind = Kind::kNumber,
     .scale = 100, .lo = 420, .hi = 460, .get = GetTune, .set = SetTune, .format = TuneText},
    {.at = Cell(8, 60), .chars = 3, .min = 42000, .max = 46000, .step = 2, .font = kPlain, .kind = Kind::kLabel,
     .arg = CVPLayerGlobal::kTuneField, .get = GetNothing, .set = SetNothing, .format = HzText},
    {.at = Cell(10, 54), .chars = 6, .min = 0, .max = 15, .step = 10, .font = kWG, .kind = Kind::kMenu, .hi = 11,
     .menu = CVPLayerGlobal::kScaleMenu, .get = GetScale, .set = SetScale, .format = ScaleText},
    Note(0), Note(1), Note(2), Note(3), Note(4), Note(5), Note(6), Note(7), Note(8), Note(9), Note(10), Note(11),
    Toggle({.at = Cell(8, 23), .chars = 7, .arg = 0, .get = GetFilter, .set = SetFilter,
            .format = FlagText<kFilterTexts>}),
    Toggle({.at = Cell(9, 23), .chars = 7, .arg = 1, .get = GetFilter, .set = SetFilter,
            .format = FlagText<kFilterTexts>}),
    Toggle({.at = Cell(10, 23), .chars = 7, .arg = 2, .get = GetFilter, .set = SetFilter,
            .format = FlagText<kFilterTexts>}),
    Toggle({.at = Cell(13, 23), .chars = 3, .arg = 0, .get = GetClockSync, .set = SetClockSync,
            .format = FlagText<kOffOnTexts>}),
    Toggle({.at = Cell(1, 56), .chars = 2, .arg = 0, .get = GetBipolar, .set = SetBipolar,
            .format = FlagText<kBipolarTexts>}),
    Toggle({.at = Cell(2, 56), .chars = 2, .arg = 1, .get = GetBipolar, .set = SetBipolar,
            .format = FlagText<kBipolarTexts>}),
    Toggle({.at = Cell(5, 54), .chars = 6, .arg = 0, .get = GetPolarity, .set = SetPolarity,
            .format = FlagText<kPolarityTexts>}),
    Toggle({.at = Cell(15, 23), .chars = 3, .arg = 0, .get = GetSubOutputs, .set = SetSubOutputs,
            .format = FlagText<kOffOnTexts>}),
    {.at = Cell(16, 23), .chars = 3, .min = 0, .max = 1, .step = 1, .font = kWG, .kind = Kind::kCycle, .offset = -1,
     .get = GetGain, .set = SetGain, .format = GainText, .cycle = kGainSteps},
    {.at = Cell(14, 23), .chars = 3, .min = 160, .max = 5139, .step = 10, .font = kWG, .kind = Kind::kMenu, .scale = 20,
     .menu = CVPLayerGlobal::kVoicesMenu, .typeable = true, .get = GetVoices, .set = SetVoices, .format = VoicesText},
}};

// --- The four menus ---------------------------------------------------------------------------

void ControllerItem(int setting, char* text, std::size_t size)
{
    if (setting == 0)
        Copy("OFF", text, size);
    else
        GetControllerName(setting - 1, text, size, kControllerNameLength, false);
}
void NumberItem(int setting, char* text, std::size_t size) { std::snprintf(text, size, "%d", setting); }
void OffOrNumberItem(int setting, char* text, std::size_t size)
{
    if (setting == 0)
        Copy("OFF", text, size);
    else
        NumberItem(setting, text, size);
}
void ScaleItem(int setting, char* text, std::size_t size) { ScaleText(setting, text, size); }

constexpr std::array<MenuDesc, kMenuCount> kMenus = {{
    {.items = 96, .first = 0, .doubles = false, .text = ControllerItem},
    {.items = 6, .first = 8, .doubles = true, .text = NumberItem},
    {.items = 13, .first = 0, .doubles = false, .text = OffOrNumberItem},
    {.items = 12, .first = 0, .doubles = false, .text = ScaleItem},
}};

}  // namespace

const std::array<Row, kFieldCount>& Rows() { return kRows; }
const std::array<MenuDesc, kMenuCount>& Menus() { return kMenus; }

int ValueOf(const Row& row, double setting)
{
    return static_cast<int>(std::trunc(setting * row.scale + (setting < 0 ? -0.005 : 0.005))) + row.offset;
}

int ItemSetting(const MenuDesc& menu, int item) { return menu.doubles ? menu.first << item : menu.first + item; }

// The item that stands for a setting, -1 for none.
int ItemOf(const MenuDesc& menu, double setting)
{
    for (int item = 0; item < menu.items; ++item)
        if (ItemSetting(menu, item) == setting)
            return item;
    return -1;
}

}  // namespace globalpage
