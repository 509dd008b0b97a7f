// The pages of the lower LCD, one line each: the page classes the editor
// creates by mode, included by their headers; the fourteen patch pages are
// their group pages in the mix-envelope or mix-modulation view.
#pragma once

#include "editor/perf/CVPLayerEditPerf.h"
#include "editor/patch/CVPPatchPages.h"
#include "editor/waveseq/CVPLayerEditWaveSeq.h"
#include "editor/global/CVPLayerGlobal.h"
#include "editor/core/CVPLayerLowerLcd.h"
#include "editor/panel/CVPLayerSelectPerf.h"
#include "editor/panel/CVPLayerSelectPerfWrite.h"
#include "editor/fx/CVPLayerEditFx.h"
