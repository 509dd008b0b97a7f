#include "CVPLayerEditPatchPan.h"

#include "CVPPanelLayout.h"
#include "PatchGroupTexts.h"

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;

constexpr int kBusParam = 74;
constexpr int kFxEditPage = 19;

// A bus write keeps the other three switches and clears bits 4..7.
constexpr PatchGroupField Bus(int bus)
{
    return {L::kPanMenuFields[static_cast<std::size_t>(bus)], true, bus, kBusParam, K::Toggle, 0, 1, 1, 0, bus, 1,
            0x0F & ~(1 << bus), PatchMenu::None, kPanBusTexts, 2, false};
}

const PatchGroupField kFields[CVPLayerEditPatchPan::kFields] = {
    {L::kPanNumberFields[0], false, 0, 65, K::Signed, -127, 127, 20, 4, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    {L::kPanNumberFields[1], false, 1, 64, K::Signed, -127, 127, 20, 4, 0, 0, 0, PatchMenu::None, nullptr, 0, true},
    Bus(0),
    Bus(1),
    Bus(2),
    Bus(3),
    {L::kPanMenuFields[4], true, 4, 45, K::Macro, -1, 3, 1, 0, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
};

const PatchGroupTable kTable = {CVPLayerEditPatch::kPan, kFields, CVPLayerEditPatchPan::kFields, kPanLabels, 8,
                                &kPanMacroTable, nullptr, 0};

}  // namespace

CVPLayerEditPatchPan::CVPLayerEditPatchPan() : CVPLayerEditPatchGroup(kTable, 0, kNumberId, kMenuId) {}

bool CVPLayerEditPatchPan::OnLButtonDblClk(CBrnMouse*, int x, int y, int)
{
    if (!L::kPanFxBusText.Contains(x, y))
        return false;
    LeaveFor(kFxEditPage);
    return true;
}
