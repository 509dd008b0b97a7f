// Makes the effect object of any type 0..55.
#pragma once

class CVpfxDsp;
class FxEventQueue;
struct FxWorkBlock;

// Out-of-range types give a plain "No Effect". The objects of one slot may
// share `queue`; with a null queue the object owns one of 8,192 records.
CVpfxDsp* CreateFxEffectDsp(int type, FxWorkBlock* block, FxEventQueue* queue);
