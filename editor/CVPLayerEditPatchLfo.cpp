#include "CVPLayerEditPatchLfo.h"

#include "CVPPanelLayout.h"
#include "PatchGroupTexts.h"

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;

// Parameters from the LFO's base: rate 0, initial amount 1, delay 2, fade-in
// 3, shape (bits 0..6) and sync (bit 7) 4, rate source 5, rate amount 6,
// depth source 7, depth amount 8.
const PatchGroupField kFields[CVPLayerEditPatchLfo::kFields] = {
    {L::kLfoNumberFields[0], false, 0, 0, K::Number, 0, 99, 20, 8, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kLfoNumberFields[1], false, 1, 2, K::Number, 0, 99, 20, 8, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kLfoNumberFields[2], false, 2, 1, K::Number, 0, 127, 20, 8, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kLfoNumberFields[3], false, 3, 3, K::Number, 0, 99, 20, 8, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kLfoNumberFields[4], false, 4, 8, K::Signed, -127, 127, 20, 6, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kLfoNumberFields[5], false, 5, 6, K::Signed, -127, 127, 20, 6, 0, 0, 0, PatchMenu::None, nullptr, 0, false},
    {L::kLfoMenuFields[0], true, 0, 4, K::Menu, 0, 4, 1, 0, 0, 0x7F, 0x80, PatchMenu::LfoShape, kLfoShapeTexts, 5,
     false},
    {L::kLfoMenuFields[1], true, 1, 4, K::Toggle, 0, 1, 1, 0, 7, 1, 0x7F, PatchMenu::None, kLfoSyncTexts, 2, false},
    {L::kLfoMenuFields[2], true, 2, 7, K::Menu, 0, 12, 1, 0, 0, 0, 0, PatchMenu::ModSource, nullptr, 0, false},
    {L::kLfoMenuFields[3], true, 3, 5, K::Menu, 0, 12, 1, 0, 0, 0, 0, PatchMenu::ModSource, nullptr, 0, false},
};

const PatchGroupTable kTables[2] = {
    {CVPLayerEditPatch::kLfo1, kFields, CVPLayerEditPatchLfo::kFields, kLfoLabels, 8, nullptr, nullptr, 0},
    {CVPLayerEditPatch::kLfo2, kFields, CVPLayerEditPatchLfo::kFields, kLfoLabels, 8, nullptr, nullptr, 0},
};

int Which(int lfo) { return lfo == 1 ? 1 : 0; }

}  // namespace

CVPLayerEditPatchLfo::CVPLayerEditPatchLfo(int lfo)
    : CVPLayerEditPatchGroup(kTables[Which(lfo)], kParamBase[Which(lfo)], kNumberIds[Which(lfo)], kMenuIds[Which(lfo)]),
      lfo_(Which(lfo))
{
}
