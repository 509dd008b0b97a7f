// What a layer asks of the editor: the page to show. The switch happens on the
// editor's next GUI tick, never inside the caller.
#pragma once

class CVPLayerBase;

class CVPLayerListener {
public:
    virtual ~CVPLayerListener() = default;
    // The asking layer may be null; the last request before a tick wins.
    virtual void RequestPage(CVPLayerBase* layer, int mode) = 0;
};
