#include "CVPLayerEditPatchLfo.h"

#include "PatchGroupTexts.h"
#include "editor/core/CVPPanelLayout.h"

namespace {

using L = CVPPanelLayout;
using K = PatchFieldKind;

// Parameters from the LFO's base: rate 0, initial amount 1, delay 2, fade-in
// 3, shape (bits 0..6) and sync (bit 7) 4, rate source 5, rate amount 6,
// depth source 7, depth amount 8.
const PatchGroupField kFields[CVPLayerEditPatchLfo::kFields] = {
    {.row = L::kLfoNumberFields[0], .index = 0, .param = 0, .kind = K::Number, .min = 0, .max = 99, .scale = 20,
     .width = 8},
    {.row = L::kLfoNumberFields[1], .index = 1, .param = 2, .kind = K::Number, .min = 0, .max = 99, .scale = 20,
     .width = 8},
    {.row = L::kLfoNumberFields[2], .index = 2, .param = 1, .kind = K::Number, .min = 0, .max = 127, .scale = 20,
     .width = 8},
    {.row = L::kLfoNumberFields[3], .index = 3, .param = 3, .kind = K::Number, .min = 0, .max = 99, .scale = 20,
     .width = 8},
    {.row = L::kLfoNumberFields[4], .index = 4, .param = 8, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 6},
    {.row = L::kLfoNumberFields[5], .index = 5, .param = 6, .kind = K::Signed, .min = -127, .max = 127, .scale = 20,
     .width = 6},
    {.row = L::kLfoMenuFields[0], .menuId = true, .index = 0, .param = 4, .kind = K::Menu, .min = 0, .max = 4,
     .bits = 0x7F, .keep = 0x80, .menu = PatchMenu::LfoShape, .texts = kLfoShapeTexts, .textCount = 5},
    {.row = L::kLfoMenuFields[1], .menuId = true, .index = 1, .param = 4, .kind = K::Toggle, .min = 0, .max = 1,
     .shift = 7, .bits = 1, .keep = 0x7F, .texts = kLfoSyncTexts, .textCount = 2},
    {.row = L::kLfoMenuFields[2], .menuId = true, .index = 2, .param = 7, .kind = K::Menu, .min = 0, .max = 12,
     .menu = PatchMenu::ModSource},
    {.row = L::kLfoMenuFields[3], .menuId = true, .index = 3, .param = 5, .kind = K::Menu, .min = 0, .max = 12,
     .menu = PatchMenu::ModSource},
};

const PatchGroupTable kTables[2] = {
    {.group = CVPLayerEditPatch::kLfo1, .fields = kFields, .fieldCount = CVPLayerEditPatchLfo::kFields,
     .labels = kLfoLabels, .labelCount = 8},
    {.group = CVPLayerEditPatch::kLfo2, .fields = kFields, .fieldCount = CVPLayerEditPatchLfo::kFields,
     .labels = kLfoLabels, .labelCount = 8},
};

int Which(int lfo) { return lfo == 1 ? 1 : 0; }

}  // namespace

CVPLayerEditPatchLfo::CVPLayerEditPatchLfo(int lfo)
    : CVPLayerEditPatchGroup(kTables[Which(lfo)], kParamBase[Which(lfo)], kNumberIds[Which(lfo)], kMenuIds[Which(lfo)]),
      lfo_(Which(lfo))
{
}
