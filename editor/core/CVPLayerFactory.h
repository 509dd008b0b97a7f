// What the editor's core asks for when it builds the panel: every layer it
// shows, by role and by page mode. The top of the editor implements it
// (CVPVstEditor), so the core knows the layers by their bases and names no
// page, panel part or list class. Each call makes a new, unattached layer the
// caller owns, or null when none can be made.
#pragma once

class CVPLayerBase;
class CVPLayerLowerLcd;
class CVPLayerUpperLcdBase;

class CVPLayerFactory {
public:
    virtual CVPLayerBase* NewBackPanel() = 0;
    virtual CVPLayerUpperLcdBase* NewUpperLcd() = 0;
    // The page of a page mode (CVPEditorBase::PageMode); the blank page past the modes.
    virtual CVPLayerLowerLcd* NewPage(int mode) = 0;
    virtual CVPLayerBase* NewAboutOverlay() = 0;
    // The list window of a kind 0..4 (CVPLayerList::Kind).
    virtual CVPLayerBase* NewList(int kind) = 0;

protected:
    ~CVPLayerFactory() = default;
};
