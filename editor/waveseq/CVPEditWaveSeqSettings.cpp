#include "CVPEditWaveSeqSettings.h"

#include "CVPLayerEditWaveSeq.h"
#include "engine/CVpHost.h"
#include "framework/CBrnPopupMenu.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace waveseqedit;
using L = CVPPanelLayout;

CVPEditWaveSeqSettings::CVPEditWaveSeqSettings(CVPLayerEditWaveSeq& page) : page_(page) {}

// --- Controls ---------------------------------------------------------------------------------

bool CVPEditWaveSeqSettings::CreateHeader()
{
    for (int i = 0; i < kHeaderFields; ++i)
        if (!page_.MakeField(&header_[i], kHeaderPlaces[i], i, 0))
            return false;
    return true;
}

bool CVPEditWaveSeqSettings::CreateSeqFields()
{
    for (int i = 0; i < kSeqFields; ++i)
        if (!page_.MakeField(&seq_[i], kSeqPlaces[i], i, 0))
            return false;
    seq_[kFieldHidden].Hide(false);
    return true;
}

void CVPEditWaveSeqSettings::DestroySeqFields()
{
    for (auto& f : seq_)
        page_.DropField(f);
}

void CVPEditWaveSeqSettings::DestroyHeader()
{
    for (auto& f : header_)
        page_.DropField(f);
}

void CVPEditWaveSeqSettings::TickHeader(int ms)
{
    for (auto& f : header_)
        f.OnTick(ms);
}

void CVPEditWaveSeqSettings::TickSeqFields(int ms)
{
    for (auto& f : seq_)
        f.OnTick(ms);
}

void CVPEditWaveSeqSettings::UpdateHeaderFields()
{
    for (auto& f : header_)
        f.Update(true, false);
}

void CVPEditWaveSeqSettings::UpdateSeqFields()
{
    for (auto& f : seq_)
        f.Update(true, false);
}

void CVPEditWaveSeqSettings::EndHeaderEdits()
{
    for (auto& f : header_)
        f.EndEdit();
}

void CVPEditWaveSeqSettings::EndSeqEdits()
{
    for (auto& f : seq_)
        f.EndEdit();
}

// --- Display ----------------------------------------------------------------------------------

void CVPEditWaveSeqSettings::ShowSettings()
{
    char text[kLcdTextSize];
    const int modSource = page_.GetSeqParam(kModSource);
    FormatModSourceName(modSource, text, true);
    seq_[kFieldModSource].SetValue(modSource, false);
    seq_[kFieldModSource].SetText(text, false);
    const int dir = page_.GetSeqParam(kLoopDir);
    seq_[kFieldLoopDir].SetValue(dir, false);
    seq_[kFieldLoopDir].SetText(LoopDirName(dir), false);
    const int amount = page_.GetSeqParam(kModAmount);
    FormatSignedValue(amount, text, 5);
    seq_[kFieldModAmount].SetValue(20 * amount, false);
    seq_[kFieldModAmount].SetText(text, false);
    const std::array<std::pair<int, int>, 4> numbers = {
        {{kFieldHidden, page_.GetSeqParam(kHidden)}, {kFieldStartStep, page_.GetSeqParam(kStartStep) + 1},
         {kFieldStart, page_.GetSeqParam(kLoopStart) + 1}, {kFieldEnd, page_.GetSeqParam(kLoopEnd) + 1}}};
    for (const auto& [index, value] : numbers) {
        FormatNumber(text, 5, value);
        seq_[index].SetValue(value * col::Scale(col::kSeq, index), false);
        seq_[index].SetText(text, false);
    }
    const int repeats = page_.GetSeqParam(kRepeats);
    FormatRepeats(repeats, text);
    PadLeft(text, 2);
    seq_[kFieldRepeats].SetValue(20 * repeats, false);
    seq_[kFieldRepeats].SetText(text, false);
    const int snap = page_.GetSnap();
    seq_[kFieldSnap].SetText(snap >= 0 && snap < kSnapCount ? kSnapNames[snap] : "err", false);
}

void CVPEditWaveSeqSettings::BlankSettings()
{
    for (auto& f : seq_)
        f.SetText("    ", false);
}

void CVPEditWaveSeqSettings::ShowHeader(int bank, int number)
{
    char text[kLcdTextSize];
    const bool noPatch = bank > 17;
    if (noPatch)
        Blanks(text, 5);
    else
        FormatBankName(bank, text);
    header_[0].SetValue(bank, false);
    header_[0].SetText(text, false);
    if (noPatch)
        Blanks(text, 3);
    else
        std::snprintf(text, sizeof text, "%3d", number);
    header_[1].SetValue(40 * number, false);
    header_[1].SetText(text, false);
    char name[kLcdTextSize] = "";
    if (!noPatch) {
        page_.WaveName(bank, number, name);
        TrimWaveSeqName(name, number);
        name[7] = '\0';
        CVPLayerEditWaveSeq::TrimTrailingBlanks(name, 7);
    }
    header_[2].SetText(name, false);
    header_[3].SetText(page_.hasWaveSeq_ ? "*" : " ", false);
    bool unchanged = true;
    page_.ReadLocked([&](const CVpHost& engine) { unchanged = engine.IsWaveSeqEditUnchanged(bank, number); });
    header_[4].SetText(unchanged ? " " : "*", false);
    UpdateHeaderFields();
}

void CVPEditWaveSeqSettings::SetEditedMark(bool edited)
{
    header_[4].SetText(edited ? "*" : " ", true);
}

// --- Input ------------------------------------------------------------------------------------

bool CVPEditWaveSeqSettings::OnFieldDown(CBrnControl* control)
{
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    if (id == col::kSeq) {
        if (index == kFieldModSource) {
            TrackFieldMenu(1, page_.GetModSourceMenu(), control);
            return true;
        }
        if (index == kFieldLoopDir) {
            const int v = 1 - (control->GetValue() & 1);
            if (page_.WriteSeqParam(kLoopDir, v)) {
                control->SetValue(v, true);
                control->SetText(LoopDirName(v), true);
            }
            return true;
        }
        if (index == kFieldSnap) {
            TrackFieldMenu(2, page_.snapMenu_, control);
            return true;
        }
        return false;
    }
    if (id == col::kHeader && index == 0) {
        TrackFieldMenu(0, page_.GetBankMenu(), control);
        return true;
    }
    return false;
}

bool CVPEditWaveSeqSettings::ClampLoopField(int index, int value, int* out) const
{
    if (index < kFieldStartStep || index > kFieldEnd) {
        *out = value;
        return false;
    }
    const int count = page_.GetStepCount();
    int v = std::min(value + 1, count);
    if (index == kFieldStart)
        v = std::min(v, seq_[kFieldEnd].GetValue() / 20);
    else if (index == kFieldEnd)
        v = std::max(v, seq_[kFieldStart].GetValue() / 20);
    *out = std::max(v - 1, 0);
    return v != value + 1;
}

void CVPEditWaveSeqSettings::ApplyTypedSeq(CBrnControl* control, const char* text)
{
    const int index = control->GetUserIndex();
    const int count = std::max(page_.GetStepCount(), 0);
    char number[kLcdTextSize];
    const int typed = CVPLayerEditWaveSeq::ValueFromText(text, INT_MIN / 2, INT_MAX / 2);
    switch (index) {
    case kFieldModAmount:
        page_.SetWaveSeqParamFromText(text, -127, 127, kModAmount, control, false, 5, true, 20);
        break;
    case kFieldStartStep:
    case kFieldStart:
    case kFieldEnd: {
        int n = typed;
        if (index != kFieldStart)
            n = std::min(n, count);
        if (index == kFieldStart)
            n = std::min(n, seq_[kFieldEnd].GetValue() / 20);
        if (index == kFieldEnd)
            n = std::max(n, seq_[kFieldStart].GetValue() / 20);
        FormatNumber(number, 5, n);
        const int param = index == kFieldStartStep ? kStartStep : index == kFieldStart ? kLoopStart : kLoopEnd;
        page_.SetWaveSeqParamFromText(number, 1, kMaxSteps, param, control, true, 5, false, 20);
        break;
    }
    case kFieldRepeats:
        if (typed <= 0 || typed >= 127) {
            const int v = typed <= 0 ? 0 : 127;
            if (page_.WriteSeqParam(kRepeats, v))
                page_.SetFieldValue(control, page_.GetSeqParam(kRepeats));
        } else {
            FormatNumber(number, 5, typed);
            if (page_.SetWaveSeqParamFromText(number, 0, 127, kRepeats, control, false, 5, false, 20))
                page_.SetFieldValue(control, page_.GetSeqParam(kRepeats));
            page_.rows_.RefreshXFadeFields(false);
        }
        break;
    default:
        break;
    }
}

void CVPEditWaveSeqSettings::DragSeqField(CBrnControl* control, int value)
{
    const int index = control->GetUserIndex();
    if (index < 2 || index == kFieldSnap)
        return;
    const int l = col::Scale(col::kSeq, index);
    const int count = std::max(page_.GetStepCount(), 0);
    int v = value;
    if (index == kFieldStartStep)
        v = count == 0 ? 0 : std::min(v, count * l) - l;
    else if (index == kFieldStart)
        v = std::min(v, seq_[kFieldEnd].GetValue()) - l;
    else if (index == kFieldEnd)
        v = std::max(std::min(v, count * l), seq_[kFieldStart].GetValue()) - l;
    const int t = v / l;
    const int param = col::Param(col::kSeq, index);
    if (param < 0 || t == page_.GetSeqParam(param))
        return;
    if (!page_.WriteSeqParam(param, t))
        return;
    const bool minusOne = index >= kFieldStartStep && index <= kFieldEnd;
    page_.SetFieldValue(control, minusOne ? t + 1 : t);
    if (index == kFieldRepeats)
        page_.rows_.RefreshXFadeFields(false);
}

void CVPEditWaveSeqSettings::DragNumber(CBrnControl* control, int value)
{
    const int t = value / 40;
    int bank = 0, number = 0;
    page_.GetCurrentSeq(&bank, &number);
    if (t == number)
        return;
    bool written = false;
    page_.WriteLocked([&](CVpHost& engine) {
        int patchBank = 0, patchNo = 0;
        page_.GetPartPatch(&patchBank, &patchNo);
        written = engine.SetWaveParam(patchBank, patchNo, page_.GetCurrentOsc(), kOscNumberParam, t);
    });
    if (written) {
        control->SetValue(value, true);
        char text[kLcdTextSize];
        FormatNumber(text, 3, t);
        control->SetText(text, true);
        page_.ResetView(bank, t, page_.GetStepCount());
    }
}

void CVPEditWaveSeqSettings::TypeNumber(CBrnControl* control, const char* text)
{
    int bank = 0, number = 0;
    page_.GetCurrentSeq(&bank, &number);
    page_.SetOscParamFromText(text, 0, 31, page_.GetCurrentOsc(), kOscNumberParam, control, 3, false, 40);
    page_.GetCurrentSeq(&bank, &number);
    page_.ResetView(bank, number, page_.GetStepCount());
}

void CVPEditWaveSeqSettings::Rename(const char* text)
{
    int bank = 0, number = 0;
    page_.GetCurrentSeq(&bank, &number);
    char name[kLcdTextSize] = "";
    std::snprintf(name, sizeof name, "%.7s", text != nullptr ? text : "");
    CVPLayerEditWaveSeq::TrimTrailingBlanks(name, 7);
    CVPLayerEditWaveSeq::PadWithBlanks(name, 7);
    // The instrument keeps eight name bytes and the page shows seven: the
    // eighth is written back as it is held, never dropped to a terminator.
    char held[kLcdTextSize] = "";
    char eighth = ' ';
    page_.ReadLocked([&](CVpHost& engine) {
        engine.GetWaveName(bank, number, held, 0);
        eighth = held[8];
        const unsigned char* stored = engine.Banks().GetWaveSeqNameField(bank, number);
        if (eighth == ' ' && stored != nullptr && (stored[7] < 32 || stored[7] == 127))
            eighth = static_cast<char>(stored[7]);
    });
    name[7] = eighth;
    name[8] = '\0';
    page_.WriteLocked([&](CVpHost& engine) { engine.RenameWaveSeq(bank, number, name); });
    char shown[kLcdTextSize];
    page_.WaveName(bank, number, shown);
    TrimWaveSeqName(shown, number);
    shown[7] = '\0';
    CVPLayerEditWaveSeq::TrimTrailingBlanks(shown, 7);
    header_[2].SetText(shown, true);
}

bool CVPEditWaveSeqSettings::RevertField(CBrnControl* control, int bank, int number)
{
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    if (id == col::kSeq) {
        const int param = col::Param(id, index);
        if (param < 0)
            return false;
        int stored = page_.GetSeqParam(param, true);
        if (stored == kNone)
            return false;
        if (index >= kFieldStartStep && index <= kFieldEnd) {
            int limited = 0;
            if (ClampLoopField(index, stored, &limited))
                return false;
            stored = limited;
        }
        if (stored == page_.GetSeqParam(param))
            return false;
        if (!page_.WriteSeqParam(param, stored))
            return false;
        const int shown = index >= kFieldStartStep && index <= kFieldEnd ? stored + 1 : stored;
        page_.SetFieldValue(control, shown);
        return true;
    }
    if (id == col::kHeader && index == 2) {
        char held[kLcdTextSize] = "", kept[kLcdTextSize] = "";
        bool named = false;
        page_.ReadLocked([&](const CVpHost& engine) {
            named = engine.GetWaveName(bank, number, held, 0) && engine.GetWaveName(bank, number, kept, 1);
        });
        if (!named || std::strncmp(held, kept, 9) == 0)
            return false;
        TrimWaveSeqName(kept, number);
        Rename(kept);
        return true;
    }
    if (id == col::kHeader && index == 4) {
        CVPEditWaveSeqSelection& sel = page_.selection_;
        const int before = page_.GetStepCount();
        page_.WriteLocked([&](CVpHost& engine) { engine.DiscardWaveSeqEdit(bank, number); });
        const int count = std::max(page_.GetStepCount(), 0);
        for (int s = count; s < before && s <= kMaxSteps; ++s)
            sel.SetSelected(s, false);
        if (sel.GetFirstStep() > count - 3 && sel.GetFirstStep() > 0) {
            sel.SetFirstStep(std::max(0, count - 3));
            page_.SetScrollBarPos(0, sel.GetFirstStep());
        }
        page_.SetFirstVisibleStep(sel.GetFirstStep());
        if (page_.GetCurrentStep() >= count)
            page_.SetCurrentStep(std::max(count - 1, 0));
        if (!sel.AnySelected() && page_.ListOpen())
            sel.SelectRow(page_.GetCurrentStep() - sel.GetFirstStep(), 0, false);
        sel.MarkRowsFromSelection();
        page_.graph_.MarkDirty();
        page_.RedrawLater();
        return true;
    }
    return false;
}

void CVPEditWaveSeqSettings::TrackFieldMenu(int kind, CBrnPopupMenu* menu, CBrnControl* control)
{
    if (menu == nullptr)
        return;
    const int current = kind == 0 ? control->GetValue() : kind == 1 ? control->GetValue() : page_.GetSnap();
    menu->CheckAll(false);
    const BrnRect& rect = control->GetRect();
    const int x = rect.left + L::kLowerLcd.x, y = rect.top + L::kLowerLcd.y;
    if (kind == 0) {
        const int id = menu->TrackCommand(x, y, page_.GetWindow());
        if (id <= 0 || id - 1 == current)
            return;
        int bank = 0, number = 0;
        page_.GetCurrentSeq(&bank, &number);
        bool written = false;
        page_.WriteLocked([&](CVpHost& engine) {
            int patchBank = 0, patchNo = 0;
            page_.GetPartPatch(&patchBank, &patchNo);
            written = engine.SetWaveParam(patchBank, patchNo, page_.GetCurrentOsc(), kOscBankParam, id - 1);
        });
        if (written) {
            page_.ResetView(id - 1, number, page_.GetStepCount());
            page_.SetFieldValue(control, id - 1);
        }
        return;
    }
    if (current >= 0 && current < menu->GetItemCount())
        menu->CheckItem(current, true);
    const int choice = menu->Track(x, y, page_.GetWindow());
    if (choice < 0 || choice == current)
        return;
    if (kind == 1) {
        if (page_.WriteSeqParam(kModSource, choice))
            page_.SetFieldValue(control, page_.GetSeqParam(kModSource));
    } else {
        page_.SetSnap(choice);
        control->SetText(choice < kSnapCount ? kSnapNames[choice] : "err", true);
    }
}
