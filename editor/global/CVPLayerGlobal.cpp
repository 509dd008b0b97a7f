#include "CVPLayerGlobal.h"

#include "GlobalPageFields.h"
#include "GlobalPageLabels.h"
#include "editor/core/CVPLayerEditBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/DecimalText.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using namespace globalpage;

static_assert(kFieldCount == CVPLayerGlobal::kFieldCount && kMenuCount == CVPLayerGlobal::kMenuCount);

const Row& RowOf(int index) { return Rows()[static_cast<std::size_t>(index)]; }
const MenuDesc& MenuOf(int menu) { return Menus()[static_cast<std::size_t>(menu)]; }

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
        const Row& row = RowOf(i);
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
        const MenuDesc& desc = MenuOf(m);
        CBrnPopupMenu*& menu = menus_[static_cast<std::size_t>(m)];
        menu = new (std::nothrow) CBrnPopupMenu();
        if (menu == nullptr || !menu->Create()) {
            DestroyMenus();
            return false;
        }
        for (int item = 0; item < desc.items; ++item) {
            char text[kLcdTextSize];
            desc.text(ItemSetting(desc, item), text, sizeof text);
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
    const Row& row = RowOf(index);
    double setting = 0.0;
    // Chunk and file loads (and the audio thread's RPN) write under the lock.
    WriteLocked([&](CVpHost&) { setting = row.get(*this, row.arg); });
    return setting;
}

bool CVPLayerGlobal::WriteSetting(int index, double setting)
{
    const Row& row = RowOf(index);
    bool written = false;
    WriteLocked([&](CVpHost&) { written = row.set(*this, row.arg, setting); });
    return written;
}

void CVPLayerGlobal::ShowSetting(int index, double setting, bool dirty)
{
    CBrnCtrlCharEditText* field = GetField(index);
    if (field == nullptr)
        return;
    const Row& row = RowOf(index);
    char text[kLcdTextSize];
    row.format(setting, text, sizeof text);
    field->SetValue(ValueOf(row, setting), dirty);
    field->SetText(text, dirty);
}

void CVPLayerGlobal::ShowKeepingValue(int index, double setting, int value)
{
    ShowSetting(index, setting, true);
    // A drag goes on from where the pointer is while that still stands for
    // the setting (Shift moves by less than one step of the setting).
    const Row& row = RowOf(index);
    if (value / row.scale == static_cast<int>(setting))
        fields_[static_cast<std::size_t>(index)]->SetValue(value, true);
}

void CVPLayerGlobal::FormatMenuChoice(int field, double setting, char* text, std::size_t size)
{
    if (field >= 0 && field < kFieldCount)
        RowOf(field).format(setting, text, size);
    else
        std::snprintf(text, size, "%s", kErr);
}

void CVPLayerGlobal::ApplyMasterTune(double hertz, bool dirty, bool skipIfEqual)
{
    CBrnCtrlCharEditText* field = GetField(kTuneField);
    if (field == nullptr)
        return;
    const Row& row = RowOf(kTuneField);
    hertz = !(hertz >= row.lo) ? row.lo : (hertz > row.hi ? row.hi : hertz);
    if (skipIfEqual && static_cast<float>(hertz) == static_cast<float>(ReadSetting(kTuneField)))
        return;
    WriteSetting(kTuneField, hertz);
    ShowSetting(kTuneField, ReadSetting(kTuneField), dirty);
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
            const Row& row = RowOf(i);
            settings[static_cast<std::size_t>(i)] = row.get(*this, row.arg);
        }
    });
    SetJoystickPolarity(static_cast<int>(settings[kPolarityField]));
    for (int i = 0; i < kFieldCount; ++i) {
        CBrnCtrlCharEditText* field = GetField(i);
        // A field being typed into keeps what the user typed.
        if (field != nullptr && !field->IsEditing())
            ShowSetting(i, settings[static_cast<std::size_t>(i)], false);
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
    ShowSetting(kBendRangeField, range, true);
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
    const Row& row = RowOf(index);
    const MenuDesc& desc = MenuOf(row.menu);
    CBrnPopupMenu* menu = GetMenu(row.menu);
    CBrnCtrlCharEditText* field = GetField(index);
    if (menu == nullptr || field == nullptr)
        return;
    const int checked = ItemOf(desc, ReadSetting(index));
    menu->CheckAll(false);
    if (checked >= 0)
        menu->CheckItem(checked, true);
    const int choice =
        menu->Track(GetRect().left + field->GetRect().left, GetRect().top + field->GetRect().top, GetWindow());
    if (choice < 0 || choice >= desc.items || choice == checked)
        return;
    WriteSetting(index, ItemSetting(desc, choice));
    // A new scale shows its own notes: every field shows what is held now.
    for (int i = 0; i < kFieldCount; ++i) {
        CBrnCtrlCharEditText* other = GetField(i);
        if (other == nullptr || other->IsEditing())
            continue;
        const double setting = ReadSetting(i);
        char text[kLcdTextSize];
        RowOf(i).format(setting, text, sizeof text);
        const char* shown = other->GetText();
        if (i == index || ValueOf(RowOf(i), setting) != other->GetValue() ||
            shown == nullptr || std::strncmp(shown, text, static_cast<std::size_t>(other->GetColumns())) != 0)
            ShowSetting(i, setting, true);
    }
}

void CVPLayerGlobal::Press(int index)
{
    const Row& row = RowOf(index);
    switch (row.kind) {
    case Kind::kMenu:
        ChooseFromMenu(index);
        break;
    case Kind::kToggle:
        WriteSetting(index, 1 - (static_cast<int>(ReadSetting(index)) & 1));
        ShowSetting(index, ReadSetting(index), true);
        break;
    case Kind::kCycle: {
        int step = fields_[static_cast<std::size_t>(index)]->GetValue() + 1;
        if (step < 0 || step >= static_cast<int>(row.cycle.size()))
            step = 0;
        WriteSetting(index, row.cycle[static_cast<std::size_t>(step)]);
        ShowSetting(index, ReadSetting(index), true);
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
    const Kind kind = RowOf(index).kind;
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
    const Row& row = RowOf(index);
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
    const Row& row = RowOf(index);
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
    const Row& row = RowOf(index);
    if (row.kind == Kind::kNumber || row.kind == Kind::kLabel) {
        ApplyMasterTune(DecimalFromText(text), true, false);
    } else if (row.kind == Kind::kSigned) {
        WriteSetting(index, CVPLayerEditBase::ValueFromText(text, row.lo, row.hi));
        ShowSetting(index, ReadSetting(index), true);
    }
    // Menu fields take typing and write nothing: the shown text comes back.
}
