// Base of the effect families with own parameters 20 up: the own values,
// read and written through the family's table of ranges and defaults, and
// their names and labels. Families override only what differs.
#pragma once

#include "CVpfxDsp.h"
#include "FxTables.h"

class CVpfxFamilyDsp : public CVpfxDsp {
public:
    static constexpr int kFirstOwn = 20;
    static constexpr int kMaxOwnParams = 12;

    float valueToNormalized(int index, int value) const override;
    int normalizedToValue(int index, float x) const override;
    float getParameter(int index) const override;
    float getParameterDefault(int index) const override;
    void getParameterLabel(int index, char* text) const override;
    void getParameterName(int index, char* text) const override;

protected:
    // rows: ranges and defaults of the `ownCount` own parameters; names and
    // labels may be null (empty texts).
    CVpfxFamilyDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxParamRow* rows, int ownCount,
                   const char* const* names = nullptr, const char* const* labels = nullptr);

    bool isOwn(int index) const { return index >= kFirstOwn && index < kFirstOwn + ownCount_; }
    const FxParamRow& row(int index) const { return rows_[index - kFirstOwn]; }
    // Called by the family's constructor, so that its own defaults apply.
    void loadOwnDefaults();
    // Stores own value v of `index`; returns the normalized value kept.
    float storeOwn(int index, int v);
    float ownValue(int index) const { return params_[index - kFirstOwn]; }

private:
    const FxParamRow* rows_;
    int ownCount_;
    const char* const* names_;
    const char* const* labels_;
    float params_[kMaxOwnParams] = {};
};
