// What a client asks the editor for when it wants a list window: the kind, the
// banks it may offer, the bank and entry to show and the states of the three
// list buttons. The editor keeps a copy and opens the list at its next idle.
#pragma once

#include <cstdint>

class CVPLayerListListener;

struct ListRequest {
    CVPLayerListListener* client = nullptr;  // not owned
    // 0 patch, 1 patch write, 2 wave, 3 wave sequence, 4 wave-sequence write.
    std::int32_t kind = -1;
    std::int32_t bankCount = 0;
    std::int32_t bank = 0;
    std::int32_t itemCount = 0;           // 0..1000
    std::int32_t selectedItem = -1;       // -1: none
    std::int32_t buttonStates[3] = {};    // apply, apply and close, close: 0 usable, 1 lit, 2 disabled
};
