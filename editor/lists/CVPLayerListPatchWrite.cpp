#include "CVPLayerListPatchWrite.h"

CVPLayerListPatchWrite::CVPLayerListPatchWrite() : CVPLayerListPatch(kPatchWrite, "WRITE PATCH") {}
