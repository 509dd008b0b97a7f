#include "CVPLayerGlobal.h"

#include "CVPLayerEditBase.h"
#include "CVPPanelLayout.h"
#include "DecimalText.h"
#include "GlobalPageLabels.h"
#include "LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>

namespace {

using L = CVPPanelLayout;

// How a field takes input. Menus and toggles answer a press themselves; a
// cycle steps on a press and still lets the field drag (the page ignores the
// proposals); numbers and signed fields are dragged and typed; a label forwards
// typing to the field it names.
enum class Kind { kMenu, kToggle, kCycle, kNumber, kSigned, kLabel };

using Getter = double (*)(CVPLayerGlobal& page, int arg);
using Setter = bool (*)(CVPLayerGlobal& page, int arg, double setting);
using Formatter = void (*)(double setting, char* text, std::size_t size);

struct Row {
    L::Point at;
    int chars;
    int min, max, step;
    int font;
    Kind kind;
    int scale, offset;  // field value = setting x scale + offset, to the hundredth
    int lo, hi;         // what typing may set (numbers and signed fields)
    int menu;           // CVPLayerGlobal::Menu
    bool typeable;      // a menu field that still opens for typing (which writes nothing)
    int arg;            // controller, filter or note the accessors address; a label's field
    Getter get;
    Setter set;
    Formatter format;
    std::span<const double> cycle;  // what a cycle field steps through
};

L::Point Cell(int row, int column)
{
    return {CVPLayerLowerLcd::CellX(column), CVPLayerLowerLcd::CellY(row)};
}

constexpr const char* kErr = "err";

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

constexpr Row Controller(int c, L::Point at)
{
    return {at, 18, 0, 95, 1, kWG, Kind::kMenu, 1, 0, 0, 0, CVPLayerGlobal::kControllerMenu, false, c,
            GetController, SetController, ControllerText, {}};
}
constexpr Row Toggle(L::Point at, int chars, int arg, Getter get, Setter set, Formatter format)
{
    return {at, chars, 0, 1, 1, kWG, Kind::kToggle, 1, 0, 0, 1, kNone, false, arg, get, set, format, {}};
}
constexpr Row Note(int n)
{
    return {L::kMicroTuneFields[static_cast<std::size_t>(n)], L::kMicroTuneFieldChars, -1999, 1999, 10, kWG,
            Kind::kSigned, 20, 0, -99, 99, kNone, false, n, GetNote, SetNote, SignedText<3>, {}};
}

const std::array<Row, CVPLayerGlobal::kFieldCount> kRows = {{
    Controller(0, Cell(1, 23)),
    Controller(1, Cell(2, 23)),
    Controller(2, Cell(4, 23)),
    Controller(3, Cell(5, 23)),
    {Cell(12, 23), 3, 1, 12, 1, kWG, Kind::kMenu, 1, 0, 0, 12, CVPLayerGlobal::kBendRangeMenu, true, 0, GetBendRange,
     SetBendRange, BendRangeText, {}},
    {Cell(9, 54), 6, -999, 999, 10, kWG, Kind::kSigned, 40, 0, -24, 24, kNone, false, 0, GetTranspose, SetTranspose,
     SignedText<6>, {}},
    {Cell(8, 50), 4, 42000, 46000, 4, kPlain, Kind::kLabel, 1, 0, 0, 0, kNone, false, CVPLayerGlobal::kTuneField,
     GetNothing, SetNothing, A4Text, {}},
    {Cell(8, 54), 6, 42000, 46000, 6, kWG, Kind::kNumber, 100, 0, 420, 460, kNone, false, 0, GetTune, SetTune,
     TuneText, {}},
    {Cell(8, 60), 3, 42000, 46000, 2, kPlain, Kind::kLabel, 1, 0, 0, 0, kNone, false, CVPLayerGlobal::kTuneField,
     GetNothing, SetNothing, HzText, {}},
    {Cell(10, 54), 6, 0, 15, 10, kWG, Kind::kMenu, 1, 0, 0, 11, CVPLayerGlobal::kScaleMenu, false, 0, GetScale,
     SetScale, ScaleText, {}},
    Note(0), Note(1), Note(2), Note(3), Note(4), Note(5), Note(6), Note(7), Note(8), Note(9), Note(10), Note(11),
    Toggle(Cell(8, 23), 7, 0, GetFilter, SetFilter, FlagText<kFilterTexts>),
    Toggle(Cell(9, 23), 7, 1, GetFilter, SetFilter, FlagText<kFilterTexts>),
    Toggle(Cell(10, 23), 7, 2, GetFilter, SetFilter, FlagText<kFilterTexts>),
    Toggle(Cell(13, 23), 3, 0, GetClockSync, SetClockSync, FlagText<kOffOnTexts>),
    Toggle(Cell(1, 56), 2, 0, GetBipolar, SetBipolar, FlagText<kBipolarTexts>),
    Toggle(Cell(2, 56), 2, 1, GetBipolar, SetBipolar, FlagText<kBipolarTexts>),
    Toggle(Cell(5, 54), 6, 0, GetPolarity, SetPolarity, FlagText<kPolarityTexts>),
    Toggle(Cell(15, 23), 3, 0, GetSubOutputs, SetSubOutputs, FlagText<kOffOnTexts>),
    {Cell(16, 23), 3, 0, 1, 1, kWG, Kind::kCycle, 1, -1, 0, 0, kNone, false, 0, GetGain, SetGain, GainText,
     kGainSteps},
    {Cell(14, 23), 3, 160, 5139, 10, kWG, Kind::kMenu, 20, 0, 0, 0, CVPLayerGlobal::kVoicesMenu, true, 0, GetVoices,
     SetVoices, VoicesText, {}},
}};

int ValueOf(const Row& row, double setting)
{
    return static_cast<int>(std::trunc(setting * row.scale + (setting < 0 ? -0.005 : 0.005))) + row.offset;
}

// --- The four menus ---------------------------------------------------------------------------

struct MenuSpec {
    int items;
    int first;     // the setting of item 0
    bool doubles;  // item p stands for first << p, else for first + p
    void (*text)(int setting, char* text, std::size_t size);
};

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

constexpr std::array<MenuSpec, CVPLayerGlobal::kMenuCount> kMenus = {{
    {96, 0, false, ControllerItem},
    {6, 8, true, NumberItem},
    {13, 0, false, OffOrNumberItem},
    {12, 0, false, ScaleItem},
}};

int ItemSetting(const MenuSpec& menu, int item) { return menu.doubles ? menu.first << item : menu.first + item; }

// The item that stands for a setting, -1 for none.
int ItemOf(const MenuSpec& menu, double setting)
{
    for (int item = 0; item < menu.items; ++item)
        if (ItemSetting(menu, item) == setting)
            return item;
    return -1;
}

void FreeMenu(CBrnPopupMenu*& menu)
{
    if (menu == nullptr)
        return;
    menu->Destroy();
    delete menu;
    menu = nullptr;
}

}  // namespace

CVPLayerGlobal::~CVPLayerGlobal()
{
    // A page deleted without Destroy frees what it built all the same.
    DestroyMenus();
    DestroyFields();
}

// --- Creation ----------------------------------------------------------------------------------

bool CVPLayerGlobal::OnCreate()
{
    return CVPLayerLowerLcd::OnCreate() && CreateFields() && CreateMenus();
}

bool CVPLayerGlobal::OnDestroy()
{
    RemoveAllControls();
    DestroyMenus();
    DestroyFields();
    return CVPLayerLowerLcd::OnDestroy();
}

bool CVPLayerGlobal::CreateFields()
{
    for (int i = 0; i < kFieldCount; ++i) {
        const Row& row = kRows[static_cast<std::size_t>(i)];
        CBrnCtrlCharEditText* field = new (std::nothrow) CBrnCtrlCharEditText();
        if (field == nullptr) {
            DestroyFields();
            return false;
        }
        fields_[static_cast<std::size_t>(i)] = field;
        BrnCharEditParam param;
        param.x = row.at.x;
        param.y = row.at.y;
        param.bitmap = GetBitmap(row.font);
        param.backgroundX = row.at.x;
        param.backgroundY = row.at.y;
        param.lines = 1;
        param.columns = row.chars;
        param.min = row.min;
        param.max = row.max;
        param.step = row.step;
        param.editFont = GetBitmap(L::kLcdChar0Invert);
        param.colour = 0xFFFFFFFFu;
        param.backColour = 0;
        if (!field->Create(&param, kFieldId, i)) {
            DestroyFields();
            return false;
        }
        AddControl(field, false);
        field->Show(false);
        field->SetListener(this);
    }
    return true;
}

void CVPLayerGlobal::DestroyFields()
{
    for (CBrnCtrlCharEditText*& field : fields_) {
        if (field == nullptr)
            continue;
        RemoveControl(field);
        field->Destroy();
        delete field;
        field = nullptr;
    }
}

bool CVPLayerGlobal::CreateMenus()
{
    DestroyMenus();
    for (int m = 0; m < kMenuCount; ++m) {
        const MenuSpec& spec = kMenus[static_cast<std::size_t>(m)];
        CBrnPopupMenu*& menu = menus_[static_cast<std::size_t>(m)];
        menu = new (std::nothrow) CBrnPopupMenu();
        if (menu == nullptr || !menu->Create()) {
            DestroyMenus();
            return false;
        }
        for (int item = 0; item < spec.items; ++item) {
            char text[kLcdTextSize];
            spec.text(ItemSetting(spec, item), text, sizeof text);
            menu->InsertItem(item, item + 1, text, 0);
        }
        menu->EnableAll(true);
    }
    return true;
}

void CVPLayerGlobal::DestroyMenus()
{
    for (Menu m : {kVoicesMenu, kScaleMenu, kBendRangeMenu, kControllerMenu})
        FreeMenu(menus_[static_cast<std::size_t>(m)]);
}

CBrnCtrlCharEditText* CVPLayerGlobal::GetField(int index) const
{
    return index >= 0 && index < kFieldCount ? fields_[static_cast<std::size_t>(index)] : nullptr;
}

CBrnPopupMenu* CVPLayerGlobal::GetMenu(int menu) const
{
    return menu >= 0 && menu < kMenuCount ? menus_[static_cast<std::size_t>(menu)] : nullptr;
}

// --- Reading, writing, showing --------------------------------------------------------------

double CVPLayerGlobal::ReadSetting(int index)
{
    const Row& row = kRows[static_cast<std::size_t>(index)];
    double setting = 0.0;
    // Chunk and file loads (and the audio thread's RPN) write under the lock.
    WriteLocked([&](CVpHost&) { setting = row.get(*this, row.arg); });
    return setting;
}

bool CVPLayerGlobal::WriteSetting(int index, double setting)
{
    const Row& row = kRows[static_cast<std::size_t>(index)];
    bool written = false;
    WriteLocked([&](CVpHost&) { written = row.set(*this, row.arg, setting); });
    return written;
}

void CVPLayerGlobal::Show(int index, double setting, bool dirty)
{
    CBrnCtrlCharEditText* field = GetField(index);
    if (field == nullptr)
        return;
    const Row& row = kRows[static_cast<std::size_t>(index)];
    char text[kLcdTextSize];
    row.format(setting, text, sizeof text);
    field->SetValue(ValueOf(row, setting), dirty);
    field->SetText(text, dirty);
}

void CVPLayerGlobal::ShowKeepingValue(int index, double setting, int value)
{
    Show(index, setting, true);
    // A drag goes on from where the pointer is while that still stands for
    // the setting (Shift moves by less than one step of the setting).
    const Row& row = kRows[static_cast<std::size_t>(index)];
    if (value / row.scale == static_cast<int>(setting))
        fields_[static_cast<std::size_t>(index)]->SetValue(value, true);
}

void CVPLayerGlobal::FormatMenuChoice(int field, double setting, char* text, std::size_t size)
{
    if (field >= 0 && field < kFieldCount)
        kRows[static_cast<std::size_t>(field)].format(setting, text, size);
    else
        Copy(kErr, text, size);
}

void CVPLayerGlobal::ApplyMasterTune(double hertz, bool dirty, bool skipIfEqual)
{
    CBrnCtrlCharEditText* field = GetField(kTuneField);
    if (field == nullptr)
        return;
    if (hertz == -1.0) {
        field->SetText(kErr, dirty);
        return;
    }
    const Row& row = kRows[kTuneField];
    hertz = !(hertz >= row.lo) ? row.lo : (hertz > row.hi ? row.hi : hertz);
    if (skipIfEqual && static_cast<float>(hertz) == static_cast<float>(ReadSetting(kTuneField)))
        return;
    WriteSetting(kTuneField, hertz);
    Show(kTuneField, ReadSetting(kTuneField), dirty);
}

// --- Drawing -----------------------------------------------------------------------------------

void CVPLayerGlobal::DrawLabels()
{
    for (const GlobalPageLabel& label : kGlobalPageLabels)
        DrawLcdText(label.row, label.column, label.text, label.length, L::kLcdChar0 + label.font);
    CBrnOffscreenContext* context = GetOffscreen();
    const CBrnBmp* keyboard = GetBitmap(L::kMicroTuneKeyboard);
    if (context != nullptr && keyboard != nullptr)
        context->DrawBitmap(L::kMicroTuneKeyboardAt.x, L::kMicroTuneKeyboardAt.y, keyboard->GetWidth(),
                            keyboard->GetHeight(), keyboard, 0, 0);
}

void CVPLayerGlobal::UpdateValues()
{
    CVPLayerLowerLcd::UpdateValues();
    DrawLabels();
    std::array<double, kFieldCount> settings{};
    WriteLocked([&](CVpHost&) {
        for (int i = 0; i < kFieldCount; ++i) {
            const Row& row = kRows[static_cast<std::size_t>(i)];
            settings[static_cast<std::size_t>(i)] = row.get(*this, row.arg);
        }
    });
    SetJoystickPolarity(static_cast<int>(settings[kPolarityField]));
    for (int i = 0; i < kFieldCount; ++i) {
        CBrnCtrlCharEditText* field = GetField(i);
        // A field being typed into keeps what the user typed.
        if (field != nullptr && !field->IsEditing())
            Show(i, settings[static_cast<std::size_t>(i)], false);
    }
    for (CBrnCtrlCharEditText* field : fields_)
        if (field != nullptr)
            field->Update(true, false);
}

void CVPLayerGlobal::OnTimer(std::uint32_t elapsedMs)
{
    CVPLayerLowerLcd::OnTimer(elapsedMs);
    for (CBrnCtrlCharEditText* field : fields_)
        if (field != nullptr)
            field->OnTick(static_cast<int>(elapsedMs));
}

void CVPLayerGlobal::OnBendRangeChanged(int range)
{
    Show(kBendRangeField, range, true);
}

// --- Input ---------------------------------------------------------------------------------------

int CVPLayerGlobal::FieldIndex(const CBrnControl* control) const
{
    if (control == nullptr || control->GetId() != kFieldId)
        return -1;
    const int index = control->GetUserIndex();
    return GetField(index) == control ? index : -1;
}

void CVPLayerGlobal::ChooseFromMenu(int index)
{
    const Row& row = kRows[static_cast<std::size_t>(index)];
    const MenuSpec& spec = kMenus[static_cast<std::size_t>(row.menu)];
    CBrnPopupMenu* menu = GetMenu(row.menu);
    CBrnCtrlCharEditText* field = GetField(index);
    if (menu == nullptr || field == nullptr)
        return;
    const int checked = ItemOf(spec, ReadSetting(index));
    menu->CheckAll(false);
    if (checked >= 0)
        menu->CheckItem(checked, true);
    const int choice =
        menu->Track(GetRect().left + field->GetRect().left, GetRect().top + field->GetRect().top, GetWindow());
    if (choice < 0 || choice >= spec.items || choice == checked)
        return;
    WriteSetting(index, ItemSetting(spec, choice));
    // A new scale shows its own notes: every field shows what is held now.
    for (int i = 0; i < kFieldCount; ++i) {
        CBrnCtrlCharEditText* other = GetField(i);
        if (other == nullptr || other->IsEditing())
            continue;
        const double setting = ReadSetting(i);
        char text[kLcdTextSize];
        kRows[static_cast<std::size_t>(i)].format(setting, text, sizeof text);
        const char* shown = other->GetText();
        if (i == index || ValueOf(kRows[static_cast<std::size_t>(i)], setting) != other->GetValue() ||
            shown == nullptr || std::strncmp(shown, text, static_cast<std::size_t>(other->GetColumns())) != 0)
            Show(i, setting, true);
    }
}

void CVPLayerGlobal::Press(int index)
{
    const Row& row = kRows[static_cast<std::size_t>(index)];
    switch (row.kind) {
    case Kind::kMenu:
        ChooseFromMenu(index);
        break;
    case Kind::kToggle:
        WriteSetting(index, 1 - (static_cast<int>(ReadSetting(index)) & 1));
        Show(index, ReadSetting(index), true);
        break;
    case Kind::kCycle: {
        int step = fields_[static_cast<std::size_t>(index)]->GetValue() + 1;
        if (step < 0 || step >= static_cast<int>(row.cycle.size()))
            step = 0;
        WriteSetting(index, row.cycle[static_cast<std::size_t>(step)]);
        Show(index, ReadSetting(index), true);
        break;
    }
    default:
        break;
    }
}

bool CVPLayerGlobal::OnLButtonDown(CBrnControl* control, int, int, int)
{
    const int index = FieldIndex(control);
    if (index < 0)
        return false;
    const Kind kind = kRows[static_cast<std::size_t>(index)].kind;
    if (kind != Kind::kMenu && kind != Kind::kToggle && kind != Kind::kCycle)
        return false;
    Press(index);
    // A cycle field still begins its own drag, whose proposals go nowhere.
    return kind != Kind::kCycle;
}

bool CVPLayerGlobal::OnLButtonDblClk(CBrnControl* control, int, int, int)
{
    const int index = FieldIndex(control);
    if (index < 0)
        return false;
    const Row& row = kRows[static_cast<std::size_t>(index)];
    switch (row.kind) {
    case Kind::kMenu:
        if (!row.typeable)
            return false;
        fields_[static_cast<std::size_t>(index)]->BeginEdit(nullptr);
        return true;
    case Kind::kNumber:
    case Kind::kSigned:
        fields_[static_cast<std::size_t>(index)]->BeginEdit(nullptr);
        return true;
    case Kind::kLabel:
        if (CBrnCtrlCharEditText* target = GetField(row.arg))
            target->BeginEdit(nullptr);
        return false;
    case Kind::kToggle:
    case Kind::kCycle:
        // The second click of a double-click steps once more.
        Press(index);
        return false;
    }
    return false;
}

void CVPLayerGlobal::OnValueChanged(CBrnControl* control, int value)
{
    const int index = FieldIndex(control);
    if (index < 0)
        return;
    const Row& row = kRows[static_cast<std::size_t>(index)];
    if (row.kind == Kind::kNumber) {
        ApplyMasterTune(static_cast<double>(value) / row.scale, true, true);
    } else if (row.kind == Kind::kSigned) {
        const int setting = value / row.scale;
        if (setting == static_cast<int>(ReadSetting(index)))
            return;
        WriteSetting(index, setting);
        ShowKeepingValue(index, ReadSetting(index), value);
    }
}

void CVPLayerGlobal::OnTextEntered(CBrnControl* control, const char* text)
{
    const int index = FieldIndex(control);
    if (index < 0)
        return;
    const Row& row = kRows[static_cast<std::size_t>(index)];
    if (row.kind == Kind::kNumber || row.kind == Kind::kLabel) {
        ApplyMasterTune(DecimalFromText(text), true, false);
    } else if (row.kind == Kind::kSigned) {
        WriteSetting(index, CVPLayerEditBase::ValueFromText(text, row.lo, row.hi));
        Show(index, ReadSetting(index), true);
    }
    // Menu fields take typing and write nothing: the shown text comes back.
}
