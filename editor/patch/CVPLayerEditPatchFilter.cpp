#include "CVPLayerEditPatchFilter.h"

#include "PatchGroupTexts.h"
#include "editor/core/CVPPanelLayout.h"

#include <cstring>

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;

constexpr int kModeParam = 43;
constexpr int kModeLabelRow = 14, kModeLabelColumn = 2;

// Control ranges are the value ranges x 20, widened by 19 away from zero.
const PatchGroupField kFields[CVPLayerEditPatchFilter::kFields] = {
    {.row = L::kFilterNumberFields[0], .index = 0, .param = 66, .kind = K::Number, .min = 0, .max = 99, .scale = 20,
     .width = 9, .userRule = true},
    {.row = L::kFilterNumberFields[1], .index = 1, .param = 67, .kind = K::Number, .min = 0, .max = 99, .scale = 20,
     .width = 9, .userRule = true},
    {.row = L::kFilterNumberFields[2], .index = 2, .param = 52, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 9, .userRule = true},
    {.row = L::kFilterNumberFields[3], .index = 3, .param = 54, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 6, .userRule = true},
    {.row = L::kFilterNumberFields[4], .index = 4, .param = 56, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 6, .userRule = true},
    {.row = L::kFilterMenuFields[0], .menuId = true, .index = 0, .param = 42, .kind = K::Macro, .min = -1, .max = 6},
    {.row = L::kFilterMenuFields[1], .menuId = true, .index = 1, .param = kModeParam, .kind = K::Menu, .min = 0,
     .max = 1, .menu = PatchMenu::Own, .texts = kFilterModeTexts, .textCount = 2, .userRule = true},
    {.row = L::kFilterMenuFields[2], .menuId = true, .index = 2, .param = 53, .kind = K::Menu, .min = 0, .max = 12,
     .menu = PatchMenu::ModSource, .userRule = true},
    {.row = L::kFilterMenuFields[3], .menuId = true, .index = 3, .param = 55, .kind = K::Menu, .min = 0, .max = 12,
     .menu = PatchMenu::ModSource, .userRule = true},
};

const PatchGroupTable kTable = {.group = CVPLayerEditPatch::kFilter,
                                .fields = kFields,
                                .fieldCount = CVPLayerEditPatchFilter::kFields,
                                .labels = kFilterLabels,
                                .labelCount = 8,
                                .macro = &kFilterMacroTable,
                                .ownMenu = kFilterModeMenu,
                                .ownMenuCount = 2};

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
