// The back panel: for now the panel picture only. The editor calls
// AttachAndShow when it opens and the change hooks of the base.
#pragma once

#include "CVPLayerBase.h"

class CVPLayerBack : public CVPLayerBase {
public:
    CVPLayerBack() = default;
    ~CVPLayerBack() override = default;

    int GetPageWidth() override;
    int GetPageHeight() override;
    void UpdateValues() override;
    // Attaches at (x, y) and draws the panel picture at once.
    bool AttachAndShow(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps);
};
