// The pages of the lower LCD, one line each: the page classes the editor
// creates by mode, included by their headers; the fourteen patch pages are
// their group pages in the mix-envelope or mix-modulation view.
#pragma once

#include "CVPLayerEditPerf.h"
#include "CVPPatchPages.h"
#include "CVPLayerEditWaveSeq.h"
#include "CVPLayerGlobal.h"
#include "CVPLayerLowerLcd.h"
#include "CVPLayerSelectPerf.h"
#include "CVPLayerSelectPerfWrite.h"
#include "fx/CVPLayerEditFx.h"
