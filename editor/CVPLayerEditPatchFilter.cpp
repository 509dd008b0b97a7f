#include "CVPLayerEditPatchFilter.h"

#include "CVPPanelLayout.h"
#include "PatchGroupTexts.h"

#include <cstring>

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;

constexpr int kModeParam = 43;
constexpr int kModeLabelRow = 14, kModeLabelColumn = 2;

// Control ranges are the value ranges x 20, widened by 19 away from zero.
const PatchGroupField kFields[CVPLayerEditPatchFilter::kFields] = {
    {L::kFilterNumberFields[0], false, 0, 66, K::Number, 0, 99, 20, 9, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    {L::kFilterNumberFields[1], false, 1, 67, K::Number, 0, 99, 20, 9, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    {L::kFilterNumberFields[2], false, 2, 52, K::Signed, -127, 127, 20, 9, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    {L::kFilterNumberFields[3], false, 3, 54, K::Signed, -127, 127, 20, 6, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    {L::kFilterNumberFields[4], false, 4, 56, K::Signed, -127, 127, 20, 6, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    {L::kFilterMenuFields[0], true, 0, 42, K::Macro, -1, 6, 1, 0, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kFilterMenuFields[1], true, 1, kModeParam, K::Menu, 0, 1, 1, 0, 0, 0, 0, PatchMenu::Own, kFilterModeTexts, 2,
     true},
    {L::kFilterMenuFields[2], true, 2, 53, K::Menu, 0, 12, 1, 0, 0, 0, 0, PatchMenu::ModSource, nullptr, 0, true},
    {L::kFilterMenuFields[3], true, 3, 55, K::Menu, 0, 12, 1, 0, 0, 0, 0, PatchMenu::ModSource, nullptr, 0, true},
};

const PatchGroupTable kTable = {CVPLayerEditPatch::kFilter, kFields, CVPLayerEditPatchFilter::kFields, kFilterLabels,
                                8, &kFilterMacroTable, kFilterModeMenu, 2};

}  // namespace

CVPLayerEditPatchFilter::CVPLayerEditPatchFilter() : CVPLayerEditPatchGroup(kTable, 0, kNumberId, kMenuId) {}

void CVPLayerEditPatchFilter::DrawValueLabels()
{
    if (!PartHasPatch())
        return;
    const int mode = ReadField(kMode, false);
    if (mode < 0 || mode > 1)
        return;
    const char* label = kFilterModeLabels[mode];
    DrawLcdText(kModeLabelRow, kModeLabelColumn, label, static_cast<int>(std::strlen(label)), L::kLcdChar0);
}
