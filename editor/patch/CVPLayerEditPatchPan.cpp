#include "CVPLayerEditPatchPan.h"

#include "PatchGroupTexts.h"
#include "editor/core/CVPPanelLayout.h"

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;

constexpr int kBusParam = 74;
constexpr int kFxEditPage = 19;

// A bus write keeps the other three switches and clears bits 4..7.
constexpr PatchGroupField Bus(int bus)
{
    return {.row = L::kPanMenuFields[static_cast<std::size_t>(bus)], .menuId = true, .index = bus, .param = kBusParam,
            .kind = K::Toggle, .min = 0, .max = 1, .shift = bus, .bits = 1, .keep = 0x0F & ~(1 << bus),
            .texts = kPanBusTexts, .textCount = 2};
}

const PatchGroupField kFields[CVPLayerEditPatchPan::kFields] = {
    {.row = L::kPanNumberFields[0], .index = 0, .param = 65, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 4, .userRule = true},
    {.row = L::kPanNumberFields[1], .index = 1, .param = 64, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 4, .userRule = true},
    Bus(0),
    Bus(1),
    Bus(2),
    Bus(3),
    {.row = L::kPanMenuFields[4], .menuId = true, .index = 4, .param = 45, .kind = K::Macro, .min = -1, .max = 3},
};

const PatchGroupTable kTable = {.group = CVPLayerEditPatch::kPan,
                                .fields = kFields,
                                .fieldCount = CVPLayerEditPatchPan::kFields,
                                .labels = kPanLabels,
                                .labelCount = 8,
                                .macro = &kPanMacroTable};

}  // namespace

CVPLayerEditPatchPan::CVPLayerEditPatchPan() : CVPLayerEditPatchGroup(kTable, 0, kNumberId, kMenuId) {}

bool CVPLayerEditPatchPan::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    if (!L::kPanFxBusText.Contains(x, y))
        return false;
    LeaveFor(kFxEditPage);
    return true;
}
