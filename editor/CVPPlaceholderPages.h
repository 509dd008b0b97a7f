// The pages of the lower LCD, one line each: the page classes the editor
// creates by mode, included by their headers; the fourteen patch pages are
// their group pages in the mix-envelope or mix-modulation view.
#pragma once

#include "CVPLayerEditPerf.h"
#include "CVPLayerEditPatchEnv.h"
#include "CVPLayerEditPatchFilter.h"
#include "CVPLayerEditPatchGroup.h"
#include "CVPLayerEditPatchLfo.h"
#include "CVPLayerEditPatchPage.h"
#include "CVPLayerEditPatchPan.h"
#include "CVPLayerEditPatchPitch.h"
#include "CVPLayerEditWaveSeq.h"
#include "CVPLayerGlobal.h"
#include "CVPLayerLowerLcd.h"
#include "CVPLayerSelectPerf.h"
#include "CVPLayerSelectPerfWrite.h"
#include "fx/CVPLayerEditFx.h"

// The patch pages: each is its group page in one of the two views, without
// the view's panel yet.
#define CVP_PATCH_PAGE(Name, Group, group, modView, ...)                          \
    class Name final : public CVPLayerEditPatchPage<Group> {                     \
    public:                                                                      \
        Name() : CVPLayerEditPatchPage<Group>(group, modView, ##__VA_ARGS__) {}  \
    }

CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvPitch, CVPLayerEditPatchPitch, 0, false);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvFilter, CVPLayerEditPatchFilter, 1, false);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvAmp, CVPLayerEditPatchEnv, 2, false, kAmpEnvPage);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvPan, CVPLayerEditPatchPan, 3, false);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvEnv1, CVPLayerEditPatchEnv, 4, false, kEnv1EnvPage);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvLfo1, CVPLayerEditPatchLfo, 5, false, 0);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvLfo2, CVPLayerEditPatchLfo, 6, false, 1);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModPitch, CVPLayerEditPatchPitch, 0, true);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModFilter, CVPLayerEditPatchFilter, 1, true);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModAmp, CVPLayerEditPatchEnv, 2, true, kAmpEnvPage);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModPan, CVPLayerEditPatchPan, 3, true);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModEnv1, CVPLayerEditPatchEnv, 4, true, kEnv1EnvPage);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModLfo1, CVPLayerEditPatchLfo, 5, true, 0);
CVP_PATCH_PAGE(CVPLayerEditPatchMixEnvModLfo2, CVPLayerEditPatchLfo, 6, true, 1);
