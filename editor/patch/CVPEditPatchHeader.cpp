#include "CVPEditPatchHeader.h"

#include "CVPLayerEditPatch.h"
#include "PatchEditParams.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPopupMenu.h"
#include "plugin/CVPCore.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace patchedit;

namespace {

using L = CVPPanelLayout;

constexpr const char* kStructureTexts[3] = {"1osc", "2osc", "4osc"};

const char* StructureText(int structure)
{
    return structure >= 0 && structure <= 2 ? kStructureTexts[structure] : "err";
}

}  // namespace

CVPEditPatchHeader::CVPEditPatchHeader(CVPLayerEditPatch& page) : page_(page) {}

// --- Controls -----------------------------------------------------------------------------------

bool CVPEditPatchHeader::Create()
{
    for (int i = 0; i < kHeaderFields; ++i)
        if (!page_.CreateField(&header_[i], L::kPatchHeaderFields[i], L::kPatchHeaderFonts[i], L::kLcdChar0Invert,
                               kHeaderId, i, 0))
            return false;
    partMenu_ = new (std::nothrow) CBrnPopupMenu();
    if (partMenu_ == nullptr || !partMenu_->Create())
        return false;
    for (int i = 0; i < 8; ++i) {
        const char text[2] = {static_cast<char>('1' + i), '\0'};
        partMenu_->InsertItem(i, i + 1, text, 0);
    }
    partMenu_->EnableAll(true);
    return true;
}

void CVPEditPatchHeader::Destroy()
{
    if (partMenu_ != nullptr) {
        partMenu_->Destroy();
        delete partMenu_;
        partMenu_ = nullptr;
    }
    for (int i = kHeaderFields - 1; i >= 0; --i)
        page_.DropControl(header_[i]);
}

void CVPEditPatchHeader::Tick(int ms)
{
    for (CBrnCtrlCharEditText* f : header_)
        if (f != nullptr)
            f->OnTick(ms);
}

void CVPEditPatchHeader::EndEdits()
{
    for (CBrnCtrlCharEditText* f : header_)
        if (f != nullptr)
            f->EndEdit();
}

CBrnCtrlCharEditText* CVPEditPatchHeader::GetField(int i) const
{
    return i >= 0 && i < kHeaderFields ? header_[i] : nullptr;
}

int CVPEditPatchHeader::IndexOf(const CBrnControl* control) const
{
    if (control == nullptr || control->GetId() != kHeaderId)
        return -1;
    const int i = control->GetUserIndex();
    return i >= 0 && i < kHeaderFields && header_[i] == control ? i : -1;
}

// --- Display ------------------------------------------------------------------------------------

void CVPEditPatchHeader::ShowHeader(int patchBank, int patch)
{
    auto set = [](CBrnCtrlCharEditText* f, int value, const char* text) {
        f->SetValue(value, false);
        f->SetText(text, false);
    };
    const int part = page_.GetCurrentPart();
    char text[kLcdTextSize];
    std::snprintf(text, sizeof text, "%d", part + 1);
    set(header_[kPartField], part, text);
    if (!CVPLayerEditPatch::HasPatch(patch)) {
        set(header_[kNumberField], header_[kNumberField]->GetValue(), "--");
        set(header_[kBankField], header_[kBankField]->GetValue(), "----");
        set(header_[kNameField], 0, "---------------");
        set(header_[kStructureField], header_[kStructureField]->GetValue(), "--- ");
        set(header_[kHardSyncField], header_[kHardSyncField]->GetValue(), "--- ");
        page_.SetPatchEditEnabled(false);
    } else {
        FormatNumber(text, 2, patch);
        set(header_[kNumberField], patch * kPatchNumberScale, text);
        FormatBankName(patchBank, text);
        set(header_[kBankField], patchBank, text);
        char name[kNameLength + 1] = {};
        bool named = false;
        page_.WriteLocked([&](CVpHost& engine) { named = engine.GetPatchName(patchBank, patch, name, 0); });
        if (named) {
            page_.TrimTrailingBlanks(name, kNameLength);
            set(header_[kNameField], 0, name);
        }
        const int structure = page_.GetStructure();
        const int currentRow = page_.GetCurrentRow();
        set(header_[kStructureField], structure, StructureText(structure));
        if (structure == 0 && currentRow != 0)
            page_.oscRows_.SelectOscRow(0, false);
        else if (structure == 1 && (currentRow == 1 || currentRow == 3))
            page_.oscRows_.SelectOscRow(currentRow - 1, false);
        const int sync = page_.ReadPatch(kHardSyncParam, false);
        if (structure == 0) {
            set(header_[kHardSyncField], sync, "--- ");
        } else {
            FormatOnOff(sync, text);
            std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
            set(header_[kHardSyncField], sync, text);
        }
        page_.SetPatchEditEnabled(true);
    }
    bool unchanged = true;
    page_.WriteLocked([&](CVpHost& engine) { unchanged = engine.IsPatchEditUnchanged(part); });
    set(header_[kEditedMark], unchanged ? 0 : 1, unchanged ? " " : "*");
    for (CBrnCtrlCharEditText* f : header_)
        f->Update(true, false);
}

void CVPEditPatchHeader::ApplyStructure(int structure, int patch)
{
    page_.oscRows_.FollowStructure(structure, patch);
    const int currentRow = page_.GetCurrentRow();
    char text[kLcdTextSize];
    if (CVPLayerEditPatch::HasPatch(patch) && structure == 0) {
        page_.SetSelectedPoint(-1);
        header_[kHardSyncField]->SetText("--- ", true);
        if (currentRow != 0)
            page_.oscRows_.SelectOscRow(0, true);
    } else if (structure != 0) {
        FormatOnOff(header_[kHardSyncField]->GetValue(), text);
        std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
        header_[kHardSyncField]->SetText(text, true);
        if (structure == 1 && (currentRow == 1 || currentRow == 3))
            page_.oscRows_.SelectOscRow(currentRow - 1, true);
    }
    page_.Redraw(false);
}

// --- Presses ------------------------------------------------------------------------------------

bool CVPEditPatchHeader::OnFieldDown(int index)
{
    switch (index) {
    case kPartField:
        return PressPart();
    case kBankField:
        return page_.PartHasPatch() && PressPatchBank();
    case kStructureField:
        return page_.PartHasPatch() && PressStructure();
    case kHardSyncField:
        return page_.PartHasPatch() && page_.GetStructure() != 0 && PressHardSync();
    default:
        return false;
    }
}

bool CVPEditPatchHeader::PressPart()
{
    if (partMenu_ == nullptr)
        return true;
    const int current = page_.GetCurrentPart();
    partMenu_->CheckAll(false);
    partMenu_->CheckItem(current, true);
    page_.WriteLocked([&](CVpHost& engine) {
        for (int j = 0; j < 8; ++j)
            partMenu_->EnableItem(j, CVPLayerEditPatch::HasPatch(engine.GetPartParam(
                                         page_.core_->getBank(), page_.core_->getProgram(), j, kPartPatchNumber)));
    });
    CBrnCtrlCharEditText* field = header_[kPartField];
    const BrnRect& layer = page_.GetRect();
    const int part = partMenu_->Track(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                      page_.GetWindow());
    if (part < 0 || part >= 8 || part == current)
        return true;
    char text[4];
    std::snprintf(text, sizeof text, "%d", part + 1);
    CVPLayerEditPatch::ShowField(field, part, text);
    page_.ResetEditState();
    page_.SetCurrentPart(part, page_.oscRows_.ShowsNoPatch());
    page_.RefreshWaveList();
    page_.Redraw(false);
    return true;
}

bool CVPEditPatchHeader::PressPatchBank()
{
    CBrnPopupMenu* menu = page_.GetBankMenu();
    if (menu == nullptr)
        return true;
    CBrnCtrlCharEditText* field = header_[kBankField];
    const int bank = field->GetValue();
    menu->CheckAll(false);
    menu->CheckItem(BankMenuPosition(bank), true);
    const BrnRect& layer = page_.GetRect();
    const int id = menu->TrackCommand(layer.left + field->GetRect().left, layer.top + field->GetRect().top,
                                      page_.GetWindow());
    if (id <= 0 || id - 1 == bank)
        return true;
    const int held = page_.WritePart(kPartPatchBank, id - 1);
    char text[kLcdTextSize];
    FormatBankName(held, text);
    CVPLayerEditPatch::ShowField(field, held, text);
    RefreshAfterPatchChoice();
    return true;
}

bool CVPEditPatchHeader::PressStructure()
{
    const int value = header_[kStructureField]->GetValue();
    const int next = value == 0 ? 1 : value == 1 ? 2 : 0;
    const int held = page_.WritePatch(kStructureParam, next);
    CVPLayerEditPatch::ShowField(header_[kStructureField], held, StructureText(held));
    ApplyStructure(held, page_.GetPartPatch(nullptr, nullptr));
    return true;
}

bool CVPEditPatchHeader::PressHardSync()
{
    const int value = header_[kHardSyncField]->GetValue();
    const int held = page_.WritePatch(kHardSyncParam, value == 0 ? 1 : 0);
    char text[kLcdTextSize];
    FormatOnOff(held, text);
    std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
    CVPLayerEditPatch::ShowField(header_[kHardSyncField], held, text);
    return true;
}

bool CVPEditPatchHeader::OnFieldDblClk(int index, CBrnControl* control, int x, int y, int modifiers)
{
    const bool ctrl = (modifiers & kCtrl) != 0;
    switch (index) {
    case kNumberField:
    case kNameField:
        if (ctrl || page_.oscRows_.ShowsNoPatch() || !page_.PartHasPatch())
            return false;
        static_cast<CBrnCtrlCharEditText*>(control)->BeginEdit(nullptr);
        return true;
    case kStructureField:
    case kHardSyncField:
        // A double-click steps once more.
        page_.OnLButtonDown(control, x, y, modifiers);
        return true;
    default:
        return false;
    }
}

// --- Drags and typing ------------------------------------------------------------------------

void CVPEditPatchHeader::OnNumberChanged(CBrnControl* control, int value)
{
    const int v = page_.ClampValue(value, 0, CVPLayerEditPatch::kLastPatch * kPatchNumberScale);
    const int n = v / kPatchNumberScale;
    if (n == page_.ReadPart(kPartPatchNumber, false))
        return;
    const int held = page_.WritePart(kPartPatchNumber, n);
    char text[kLcdTextSize];
    FormatNumber(text, 2, held);
    CVPLayerEditPatch::ShowField(control, held * kPatchNumberScale, text);
    RefreshAfterPatchChoice();
}

void CVPEditPatchHeader::OnFieldText(int index, CBrnControl* control, const char* text)
{
    switch (index) {
    case kNumberField:
        page_.SetPerfParamFromText(text, 0, CVPLayerEditPatch::kLastPatch, header_[kPartField]->GetValue(),
                                   kPartPatchNumber, control, 2, false, kPatchNumberScale);
        RefreshAfterPatchChoice();
        break;
    case kNameField: {
        int bank = -1, patch = -1;
        page_.GetPartPatch(&bank, &patch);
        if (!CVPLayerEditPatch::HasPatch(patch) || text == nullptr)
            return;
        char name[kNameLength + 1] = {};
        std::strncpy(name, text, kNameLength);
        page_.TrimTrailingBlanks(name, kNameLength);
        page_.PadWithBlanks(name, kNameLength);
        char held[kNameLength + 1] = {};
        page_.WriteLocked([&](CVpHost& engine) {
            engine.RenamePatch(bank, patch, name);
            engine.GetPatchName(bank, patch, held, 0);
        });
        page_.TrimTrailingBlanks(held, kNameLength);
        control->SetText(held, true);
        control->Update(true, false);
        break;
    }
    default:
        break;
    }
}

// --- Revert -------------------------------------------------------------------------------------

bool CVPEditPatchHeader::RevertHeaderField(int index)
{
    char text[kLcdTextSize];
    switch (index) {
    case kBankField:
    case kNumberField: {
        const int param = index == kBankField ? kPartPatchBank : kPartPatchNumber;
        const int stored = page_.ReadPart(param, true);
        if (stored == page_.ReadPart(param, false))
            return false;
        const int held = page_.WritePart(param, stored);
        if (index == kBankField) {
            FormatBankName(held, text);
            CVPLayerEditPatch::ShowField(header_[kBankField], held, text);
        } else {
            if (CVPLayerEditPatch::HasPatch(held))
                FormatNumber(text, 2, held);
            else
                std::snprintf(text, sizeof text, "--");
            CVPLayerEditPatch::ShowField(header_[kNumberField], held * kPatchNumberScale, text);
        }
        RefreshAfterPatchChoice();
        if (index == kNumberField && held == -1 && page_.editor_ != nullptr)
            page_.editor_->RedrawAll(false);
        return true;
    }
    case kNameField: {
        int bank = -1, patch = -1;
        page_.GetPartPatch(&bank, &patch);
        if (!CVPLayerEditPatch::HasPatch(patch))
            return false;
        char stored[kNameLength + 1] = {}, edited[kNameLength + 1] = {};
        bool differs = false;
        page_.WriteLocked([&](CVpHost& engine) {
            if (engine.GetPatchName(bank, patch, stored, 1) && engine.GetPatchName(bank, patch, edited, 0) &&
                std::memcmp(stored, edited, kNameLength) != 0) {
                differs = true;
                engine.RenamePatch(bank, patch, stored);
            }
        });
        if (!differs)
            return false;
        page_.TrimTrailingBlanks(stored, kNameLength);
        header_[kNameField]->SetText(stored, true);
        header_[kNameField]->Update(true, false);
        return true;
    }
    case kStructureField:
    case kHardSyncField: {
        if (!page_.PartHasPatch() || (index == kHardSyncField && page_.GetStructure() == 0))
            return false;
        const int param = index == kStructureField ? kStructureParam : kHardSyncParam;
        const int stored = page_.ReadPatch(param, true);
        if (stored == page_.ReadPatch(param, false))
            return false;
        const int held = page_.WritePatch(param, stored);
        if (index == kStructureField) {
            CVPLayerEditPatch::ShowField(header_[kStructureField], held, StructureText(held));
            ApplyStructure(held, page_.GetPartPatch(nullptr, nullptr));
        } else {
            FormatOnOff(held, text);
            std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
            CVPLayerEditPatch::ShowField(header_[kHardSyncField], held, text);
        }
        return true;
    }
    case kEditedMark: {
        int bank = 0, number = 0;
        page_.GetOscWave(page_.GetCurrentOsc(), &bank, &number);
        const int part = page_.GetCurrentPart();
        page_.WriteLocked([&](CVpHost& engine) { engine.RefreshPartsUsingPatch(part); });
        int bankAfter = 0, numberAfter = 0;
        page_.GetOscWave(page_.GetCurrentOsc(), &bankAfter, &numberAfter);
        if (bank != bankAfter || number != numberAfter)
            page_.ResetEditState();
        page_.Redraw(false);
        page_.RefreshWaveList();
        return true;
    }
    default:
        return false;
    }
}

void CVPEditPatchHeader::RefreshAfterPatchChoice()
{
    page_.ResetEditState();
    page_.RefreshWaveList();
    page_.Redraw(false);
}

// --- Notifications and the tick -------------------------------------------------------------

void CVPEditPatchHeader::OnPatchChanged(int part, bool edited)
{
    if (part != page_.GetCurrentPart() || header_[kEditedMark] == nullptr)
        return;
    CVPLayerEditPatch::ShowField(header_[kEditedMark], edited ? 1 : 0, edited ? "*" : " ");
}

void CVPEditPatchHeader::OnPartParamChanged(int field, int part, int value)
{
    if (part != page_.GetCurrentPart())
        return;
    if (field == kPartPatchNumber) {
        pending_[0] = true;
        pendingValue_[0] = value;
    } else if (field == kPartPatchBank) {
        pending_[1] = true;
        pendingValue_[1] = value;
        pendingPart_ = part;
    }
}

void CVPEditPatchHeader::ShowPendingPartParams()
{
    for (int flag = 0; flag < 2; ++flag)
        if (pending_[flag]) {
            pending_[flag] = false;
            ShowPendingPartParam(flag);
        }
}

void CVPEditPatchHeader::ShowPendingPartParam(int flag)
{
    const int value = pendingValue_[flag];
    char text[kLcdTextSize];
    if (flag == 0) {
        if (CVPLayerEditPatch::HasPatch(value))
            FormatNumber(text, 2, value);
        else
            std::snprintf(text, sizeof text, "--");
        CVPLayerEditPatch::ShowField(header_[kNumberField],
                                     CVPLayerEditPatch::HasPatch(value) ? value * kPatchNumberScale : 0, text);
    } else {
        int number = -1;
        page_.WriteLocked([&](CVpHost& engine) {
            number = engine.GetPartParam(page_.core_->getBank(), page_.core_->getProgram(), pendingPart_,
                                         kPartPatchNumber);
        });
        header_[kBankField]->SetValue(value, true);
        if (CVPLayerEditPatch::HasPatch(number)) {
            FormatBankName(value, text);
            header_[kBankField]->SetText(text, true);
        }
        header_[kBankField]->Update(true, false);
    }
    page_.ResetEditState();
    page_.RefreshWaveList();
    page_.Redraw(false);
}
