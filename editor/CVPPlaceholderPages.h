// The pages of the lower LCD, one line each: a page that is built is included
// here by its header; a page that is not built yet is a blank page of its own
// class, so page switching, titles and notifications work for every mode.
// Building a page replaces its line with the include of its header.
#pragma once

#include "CVPLayerEditBlank.h"
#include "CVPLayerEditPerf.h"
#include "CVPPatchPages.h"
#include "CVPLayerLowerLcd.h"
#include "CVPLayerSelectPerf.h"
#include "CVPLayerSelectPerfWrite.h"

// The base of the edit pages (modes 19 and 20) while they are blank.
using CVPPlaceholderEditBase = CVPLayerEditBlank;

#define CVP_PLACEHOLDER_PAGE(Name, Base) \
    class Name : public Base {            \
    public:                               \
        Name() = default;                 \
    }

CVP_PLACEHOLDER_PAGE(CVPLayerEditFx, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerEditWaveSeq, CVPPlaceholderEditBase);
CVP_PLACEHOLDER_PAGE(CVPLayerGlobal, CVPLayerLowerLcd);
