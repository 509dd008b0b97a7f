// Base of the effect families with own parameters 20 up: the own values,
// read and written through the family's table of ranges and defaults, and
// their names and labels. Families override only what differs.
#pragma once

#include "CVpfxDsp.h"
#include "FxTables.h"
#include "FxWorkBlock.h"

#include <cstring>
#include <new>

class CVpfxFamilyDsp : public CVpfxDsp {
public:
    static constexpr int kFirstOwn = 20;
    static constexpr int kMaxOwnParams = 12;

    // Common parameters go to the base, then to commonChanged; own ones are
    // quantised and handed to setOwn.
    float setParameter(int index, float x, int sampleOffset) override;
    float valueToNormalized(int index, int value) const override;
    int normalizedToValue(int index, float x) const override;
    float getParameter(int index) const override;
    float getParameterDefault(int index) const override;
    void getParameterLabel(int index, char* text) const override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;

protected:
    // rows: ranges and defaults of the `ownCount` own parameters; names and
    // labels may be null (empty texts).
    CVpfxFamilyDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxParamRow* rows, int ownCount,
                   const char* const* names = nullptr, const char* const* labels = nullptr);

    // Types whose Dry/Wet route is not theirs: parameters 3 to 6 are named
    // "(Reserved)" and, unless only the names are, show "N/A".
    void reserveDryWet(bool namesOnly = false)
    {
        reservedDryWetName_ = true;
        reservedDryWetValue_ = !namesOnly;
    }
    // The type's own Dry/Wet default, 0 to 100.
    void setDryWetDefault(int percent) { dryWetDefault_ = percent; }
    // Names of the modulation routes 1 (parameters 8 to 10) and 2 (12 to
    // 14): "<prefix> Src", "<prefix> Amt", "<prefix> Value"; null: the base's.
    void setRouteNames(const char* route1, const char* route2 = nullptr)
    {
        route1_ = route1;
        route2_ = route2;
    }

    // After common parameter `index` (below 20) has been set.
    virtual void commonChanged(int, int) {}
    // Applies own value v of `index`; returns the normalized value kept.
    virtual float setOwn(int index, int v, int sampleOffset);
    // The text of own value v of `index`, text not null; plain digits here.
    virtual void ownDisplay(int index, int v, char* text) const;

    // Lane 1: the mix level of mix value 0..10 (tenths of the Dry/Wet curve)
    // plus modulation route 1. Lane 2: the input level, full less modulation
    // route 2 while it has a source.
    void pushMixLevel(int mixValue, int sampleOffset);
    void pushInputLevel(int sampleOffset);
    // A 1 kHz low or high shelf of level v: its zero, scaled pole and gain
    // into `channels` words each, channel by channel.
    void pushShelf(bool high, int v, float* zero, float* pole, float* gain, int channels, int sampleOffset);

    // The family's state words at the start of the work block's family area.
    template <class State>
    State* familyState() const
    {
        return std::launder(reinterpret_cast<State*>(workBlock()->familyState));
    }
    // Copies the family's initial state into that area.
    template <class State>
    void loadFamilyState(const State& image)
    {
        std::memcpy(workBlock()->familyState, &image, sizeof image);
    }

    bool isOwn(int index) const { return index >= kFirstOwn && index < kFirstOwn + ownCount_; }
    const FxParamRow& row(int index) const { return rows_[index - kFirstOwn]; }
    // Called by the family's constructor, so that its own defaults apply.
    void loadOwnDefaults();
    // Stores own value v of `index`; returns the normalized value kept.
    float storeOwn(int index, int v);
    float ownValue(int index) const { return params_[index - kFirstOwn]; }
    float setOwnValue(int index, float x)
    {
        params_[index - kFirstOwn] = x;
        return x;
    }

private:
    const FxParamRow* rows_;
    int ownCount_;
    const char* const* names_;
    const char* const* labels_;
    const char* route1_ = nullptr;
    const char* route2_ = nullptr;
    int dryWetDefault_ = -1;  // the base's
    bool reservedDryWetName_ = false;
    bool reservedDryWetValue_ = false;
    float params_[kMaxOwnParams] = {};
};
