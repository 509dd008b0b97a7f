// Makes the effect object of any type 0..55. Types whose family is not built
// yet are "No Effect" objects that carry their own type number and name.
#pragma once

class CVpfxDsp;
class FxEventQueue;
struct FxWorkBlock;

// Out-of-range types give a plain "No Effect". The objects of one slot may
// share `queue`; with a null queue the object owns one of 8,192 records.
CVpfxDsp* CreateFxEffectDsp(int type, FxWorkBlock* block, FxEventQueue* queue);

// Whether the type runs its own algorithm (false: a "No Effect" stand-in).
bool IsFxTypeBuilt(int type);
