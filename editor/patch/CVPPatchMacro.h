// The macro rule of a patch group page: choosing a macro writes all of its
// parameters at once (in the table's order, the macro number first), a change
// of any of those parameters by hand turns the macro to "USER" (-1), and a
// revert of the macro writes the stored macro number and restores every
// parameter from the stored patch. The Filter and Pan pages use it, and so do
// the envelope and pitch pages with their own tables.
//
// Every operation writes the instrument it is given; the page calls them
// under the engine lock (CVPLayerBase::WriteLocked) with the current
// oscillator of the current part's patch.
#pragma once

#include "PatchMacroTables.h"

class CVpHost;

struct WaveAddress {
    int bank = -1, patch = -1, osc = 0;
};

class CVPPatchMacro {
public:
    static constexpr int kUser = -1;

    explicit CVPPatchMacro(const PatchMacroTable* table) : table_(table) {}

    const PatchMacroTable* GetTable() const { return table_; }
    int GetParam() const { return table_ != nullptr ? table_->param : -1; }
    // Whether a change of param by hand turns the macro to USER.
    bool Covers(int param) const;
    // The macro field's text: the macro's field text, "USER" for -1, "err" otherwise.
    const char* FieldText(int macro) const;
    // The macro in force, from the edit buffer or the stored patch.
    int Get(const CVpHost& engine, const WaveAddress& at, bool stored) const;

    // A choice from the menu: the macro number, then its parameters from the
    // table. False (nothing written) for a macro outside the table or a refused write.
    bool Choose(CVpHost& engine, const WaveAddress& at, int macro) const;
    // Writes the parameters of row macro, or of the stored patch with
    // fromStored, one by one and without the USER rule; a macro outside the
    // table writes nothing (unless fromStored).
    bool Apply(CVpHost& engine, const WaveAddress& at, int macro, bool fromStored) const;
    // The USER rule after a change by hand.
    bool SetUser(CVpHost& engine, const WaveAddress& at) const;
    // Ctrl+click on the macro field: while the edit differs from the stored
    // patch, or the edit is USER, the stored number is written and every
    // parameter restored from the stored patch. False when nothing was to do.
    bool Revert(CVpHost& engine, const WaveAddress& at) const;

private:
    const PatchMacroTable* table_;
};
