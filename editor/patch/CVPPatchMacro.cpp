#include "CVPPatchMacro.h"

#include "engine/CVpHost.h"

bool CVPPatchMacro::Covers(int param) const
{
    if (table_ == nullptr)
        return false;
    for (int i = 0; i < table_->writeCount; ++i)
        if (table_->writes[i] == param)
            return true;
    return false;
}

const char* CVPPatchMacro::FieldText(int macro) const
{
    if (macro == kUser)
        return "USER";
    if (table_ == nullptr || macro < 0 || macro >= table_->count)
        return "err";
    return table_->fieldTexts[macro];
}

int CVPPatchMacro::Get(const CVpHost& engine, const WaveAddress& at, bool stored) const
{
    return engine.GetWaveParam(at.bank, at.patch, at.osc, GetParam(), stored);
}

bool CVPPatchMacro::Choose(CVpHost& engine, const WaveAddress& at, int macro) const
{
    if (table_ == nullptr || macro < 0 || macro >= table_->count)
        return false;
    if (!engine.SetWaveParam(at.bank, at.patch, at.osc, table_->param, macro))
        return false;
    return Apply(engine, at, macro, false);
}

bool CVPPatchMacro::Apply(CVpHost& engine, const WaveAddress& at, int macro, bool fromStored) const
{
    if (table_ == nullptr || (!fromStored && (macro < 0 || macro >= table_->count)))
        return false;
    bool all = true;
    for (int i = 0; i < table_->writeCount; ++i) {
        const int param = table_->writes[i];
        const int value = fromStored ? engine.GetWaveParam(at.bank, at.patch, at.osc, param, true)
                                     : table_->values[macro * table_->writeCount + i];
        all = engine.SetWaveParam(at.bank, at.patch, at.osc, param, value) && all;
    }
    return all;
}

bool CVPPatchMacro::SetUser(CVpHost& engine, const WaveAddress& at) const
{
    return table_ != nullptr && engine.SetWaveParam(at.bank, at.patch, at.osc, table_->param, kUser);
}

bool CVPPatchMacro::Revert(CVpHost& engine, const WaveAddress& at) const
{
    if (table_ == nullptr)
        return false;
    const int stored = Get(engine, at, true);
    const int edited = Get(engine, at, false);
    if (stored == edited && edited != kUser)
        return false;
    if (!engine.SetWaveParam(at.bank, at.patch, at.osc, table_->param, stored))
        return false;
    Apply(engine, at, stored, true);
    return true;
}
