// Base of the rotary speaker types (33 and 46): the rotor's acceleration,
// slow and fast speeds and its speed target from the rotor-speed route
// (DMod2), the tone-type defaults and the texts both show. Each type keeps
// its own state layout, with the rotor's words somewhere in it.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxRotor.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxRotaryDsp : public CVpfxFamilyDsp {
public:
    float getParameterDefault(int index) const override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;

protected:
    // Own parameters 23 to 25 are Acceleration, the slow and the fast speed.
    CVpfxRotaryDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxToneTypeData& data,
                   const char* const* names, const char* const* labels);

    // The rotor's words in the family state; for placing the state.
    void placeRotor(FxRotor::State* rotor) { rotor_ = rotor; }
    // Speeds from the defaults, for a new work block.
    void loadSpeeds();
    void pushSpeedTarget(int sampleOffset);
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;

    const FxToneTypeData& data() const { return *data_; }

private:
    const FxToneTypeData* data_;
    FxRotor::State* rotor_ = nullptr;
    std::int32_t slowInc_ = 0;
    std::int32_t fastInc_ = 0;
};
