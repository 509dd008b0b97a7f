// The pages of the lower LCD, one line each: a page that is built is included
// here by its header; a page that is not built yet is a blank page of its own
// class, so page switching, titles and notifications work for every mode.
// Building a page replaces its line with the include of its header.
#pragma once

#include "CVPLayerEditBlank.h"
#include "CVPLayerEditWaveSeq.h"
#include "CVPLayerLowerLcd.h"
#include "CVPLayerSelectPerf.h"
#include "CVPLayerSelectPerfWrite.h"

// The base of the edit pages (modes 3 and 5 to 20) while they are blank.
using CVPPlaceholderEditBase = CVPLayerEditBlank;

#define CVP_PLACEHOLDER_PAGE(Name, Base) \
    class Name : public Base {            \
    public:                               \
        Name() = default;                 \
    }

CVP_PLACEHOLDER_PAGE(CVPLayerEditPerf, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvPitch, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvFilter, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvAmp, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvPan, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvEnv1, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvLfo1, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvLfo2, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModPitch, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModFilter, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModAmp, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModPan, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModEnv1, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModLfo1, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditPatchMixEnvModLfo2, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditFx, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerGlobal, CVPLayerLowerLcd);
