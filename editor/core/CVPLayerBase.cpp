#include "CVPLayerBase.h"

#include "CVPEditorBase.h"
#include "CVPLayerListener.h"
#include "engine/CVpHost.h"
#include "framework/CBrnControl.h"
#include "framework/CBrnKey.h"
#include "framework/CBrnKeyFocus.h"
#include "framework/CBrnKeyListener.h"
#include "framework/CBrnWindow.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/SystemServices.h"
#include "plugin/CVPCore.h"

#include <algorithm>

CVPLayerBase::CVPLayerBase()
{
    lastTickTime_ = GetTimeMs();
    previousTickTime_ = lastTickTime_ - 1;
}

CVPLayerBase::~CVPLayerBase() = default;

// --- Attach, tick and redraw ----------------------------------------------------------------

bool CVPLayerBase::Attach(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps)
{
    core_ = core;
    engine_ = core != nullptr ? core->GetInstrument() : nullptr;
    bitmaps_ = bitmaps;
    if (bitmaps == nullptr)
        return false;
    if (!Create(x, y, GetPageWidth(), GetPageHeight(), window)) {
        // A refused OnCreate leaves the layer in the window; whatever it built goes with it.
        if (window != nullptr)
            window->RemoveLayer(this, false);
        if (IsCreated())
            Destroy();
        return false;
    }
    dirty_.store(true, std::memory_order_release);
    return true;
}

bool CVPLayerBase::AttachAndShow(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps)
{
    if (!Attach(x, y, window, core, bitmaps))
        return false;
    // Drawn and shown at once: the ticks start only once the host has resumed
    // the plug-in, and the panel is there before that.
    Redraw(true);
    Show(true);
    return true;
}

void CVPLayerBase::Tick()
{
    const std::uint32_t now = GetTimeMs();
    lastTickTime_ = now;
    elapsed_ = now - previousTickTime_;
    ApplyRecordedBroadcasts();
    if (dirty_.exchange(false, std::memory_order_acq_rel)) {
        UpdateValues();
        CBrnWindowLayer::InvalidateAll(false);
    }
    OnTimer(elapsed_);
    previousTickTime_ = lastTickTime_;
}

void CVPLayerBase::Redraw(bool now)
{
    if (!now) {
        dirty_.store(true, std::memory_order_release);
        return;
    }
    dirty_.store(false, std::memory_order_release);
    UpdateValues();
    CBrnWindowLayer::InvalidateAll(false);
}

void CVPLayerBase::InvalidateArea(int x, int y, int width, int height)
{
    CBrnWindowLayer::InvalidateArea(x, y, width, height, false);
}
void CVPLayerBase::InvalidateRect(const BrnRect& rect) { CBrnWindowLayer::InvalidateRect(rect, false); }
void CVPLayerBase::InvalidateAll() { CBrnWindowLayer::InvalidateAll(false); }

CBrnBmp* CVPLayerBase::GetBitmap(int index) const
{
    if (bitmaps_ == nullptr || index < 0 || index >= CVPEditorBase::kBitmapCount)
        return nullptr;
    return bitmaps_[index];
}

// --- The core's broadcasts --------------------------------------------------------------------

void CVPLayerBase::Post(std::uint32_t event)
{
    broadcasts_.fetch_or(event, std::memory_order_acq_rel);
    dirty_.store(true, std::memory_order_release);
}

void CVPLayerBase::OnProgramChanged(CBrnAudioPlugin*, int program)
{
    broadcastProgram_.store(program, std::memory_order_relaxed);
    Post(kProgramChanged);
}

void CVPLayerBase::OnProgramChunkLoaded(CBrnAudioPlugin*, const void*, int) { Post(kProgramChunkLoaded); }
void CVPLayerBase::OnProgramNameChanged(CBrnAudioPlugin*, const char*) { Post(kProgramNameChanged); }

void CVPLayerBase::OnBankChanged(CBrnAudioPlugin*, int bank)
{
    broadcastBank_.store(bank, std::memory_order_relaxed);
    Post(kBankChanged);
}

void CVPLayerBase::OnBankChunkLoaded(CBrnAudioPlugin*, const void*, int) { Post(kBankChunkLoaded); }

void CVPLayerBase::ApplyRecordedBroadcasts()
{
    const std::uint32_t events = broadcasts_.exchange(0, std::memory_order_acq_rel);
    if (events == 0)
        return;
    if (events & kBankChanged)
        ApplyBankChanged(broadcastBank_.load(std::memory_order_relaxed));
    if (events & kProgramChanged)
        ApplyProgramChanged(broadcastProgram_.load(std::memory_order_relaxed));
    if (events & kProgramNameChanged)
        ApplyProgramNameChanged();
    if (events & kProgramChunkLoaded)
        ApplyProgramChunkLoaded();
    if (events & kBankChunkLoaded)
        ApplyBankChunkLoaded();
}

void CVPLayerBase::DropEditorKeyFocus(bool always)
{
    CBrnKey* key = CBrnKey::Get();
    if (key == nullptr || key->GetFocusOwner() == nullptr)
        return;
    // A control of the editor holds the focus when it is one of this window's layers' controls.
    CBrnWindow* window = GetWindow();
    bool ours = always;
    if (!ours && window != nullptr) {
        for (int i = 0; i < window->GetLayerCount() && !ours; ++i) {
            const CBrnWindowLayer* layer = window->GetLayer(i);
            if (layer == nullptr)
                continue;
            for (CBrnControl* control : layer->GetControls())
                if (static_cast<CBrnKeyListener*>(control) == key->GetFocusOwner())
                    ours = true;
        }
    }
    if (ours)
        key->KillFocus();
}

void CVPLayerBase::SyncShownBank()
{
    if (editor_ == nullptr || core_ == nullptr)
        return;
    const int bank = core_->getBank();
    if (editor_->GetShownBank() != bank)
        SetShownBank(bank);
}

void CVPLayerBase::ApplyProgramChanged(int)
{
    DropEditorKeyFocus(false);
    // A text typed into a field belongs to the program that was shown: the
    // edit ends uncommitted rather than waiting for an Enter that would write
    // it into the new one.
    if (CBrnWindow* window = GetWindow(); window != nullptr && window->GetKeyFocus() != nullptr &&
                                          window->GetKeyFocus()->GetListener() != nullptr)
        window->DetachKeyFocus(nullptr);
    SyncShownBank();
    ResetEditState();
}

void CVPLayerBase::ApplyProgramChunkLoaded()
{
    if (editor_ != nullptr)
        editor_->RedrawAll(false);
}

void CVPLayerBase::ApplyProgramNameChanged() { SyncShownBank(); }

void CVPLayerBase::ApplyBankChanged(int)
{
    DropEditorKeyFocus(true);
    ResetEditState();
}

void CVPLayerBase::ApplyBankChunkLoaded()
{
    if (listener_ != nullptr)
        listener_->RequestPage(this, CVPEditorBase::kPageSelectPerf);
    if (editor_ != nullptr) {
        editor_->SetEditMode(CVPEditorBase::kPageEditPerf);
        editor_->SetCurrentPart(0, false);
        editor_->SetPerfEditRow(7);
        editor_->SetCurrentOsc(0);
        editor_->SetPreviousOsc(3);
    }
    if (core_ != nullptr && engine_ != nullptr) {
        CBrnLockGuard guard(core_->EngineLock());
        engine_->SetPartMuteMask(0);
        engine_->SetWaveMuteMask(0);
    }
}

// --- Virtual defaults -------------------------------------------------------------------------

void CVPLayerBase::LockEditor()
{
    if (editor_ != nullptr)
        editor_->Lock();
}

void CVPLayerBase::UnlockEditor()
{
    if (editor_ != nullptr)
        editor_->Unlock();
}

void CVPLayerBase::SendJoystickToHost(std::uint32_t packed)
{
    if (editor_ != nullptr)
        editor_->OnJoystickMoved(packed);
}

void CVPLayerBase::SetShownBank(int bank)
{
    if (editor_ != nullptr)
        editor_->SetShownBank(bank);
}

void CVPLayerBase::SetAuxFlag1(bool flag)
{
    if (editor_ != nullptr)
        editor_->SetAuxFlag1(flag);
}

void CVPLayerBase::SetAuxFlag2(bool flag)
{
    if (editor_ != nullptr)
        editor_->SetAuxFlag2(flag);
}

void CVPLayerBase::EnableLiveUpdates(bool on)
{
    if (editor_ != nullptr)
        editor_->SetLiveUpdate(on);
}

void CVPLayerBase::GetVectorMixPercent(std::uint64_t position, int structure, int* a, int* b, int* c, int* d)
{
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr)
        return;
    const int x = static_cast<int>(static_cast<std::uint32_t>(position));
    const int y = static_cast<int>(static_cast<std::uint32_t>(position >> 32));
    switch (structure) {
    case 0:
        *a = 100;
        *b = *c = *d = -1;
        break;
    case 1:
        *a = (255 - x) * 100 / 255;
        *c = 100 - *a;
        *b = *d = -1;
        break;
    case 2: {
        const int s = std::clamp(x + y - 255, -128, 127);
        const int t = std::clamp(y - x, -128, 127);
        *d = (t + 128) * (s + 128) / 645;
        *c = (127 - t) * (s + 128) / 645;
        *b = (127 - s) * (127 - t) / 645;
        *a = 100 - *b - *c - *d;
        break;
    }
    default: break;
    }
}

// --- Operations -------------------------------------------------------------------------------

bool CVPLayerBase::RevertControlValue(CBrnControl* control, int slot)
{
    return editor_ != nullptr && editor_->RevertControl(control, slot);
}

void CVPLayerBase::NotifyProgramNumber(int number)
{
    if (editor_ != nullptr)
        editor_->ShowProgramNumber(number);
}

void CVPLayerBase::NotifyBank(int bank)
{
    if (editor_ != nullptr)
        editor_->ShowBank(bank);
}

void CVPLayerBase::NotifyModeButton(int button, int value)
{
    if (editor_ != nullptr)
        editor_->OnModeButton(button, value);
}

bool CVPLayerBase::IsEditPage(bool current) const
{
    const int mode = current ? GetPageMode() : GetPreviousPage();
    return mode >= CVPEditorBase::kPageEditPerf && mode <= CVPEditorBase::kPageEditWaveSeq;
}

bool CVPLayerBase::IsPatchPage(bool current) const
{
    const int mode = current ? GetPageMode() : GetPreviousPage();
    return mode >= CVPEditorBase::kPageLastPatch && mode <= CVPEditorBase::kPageMixEnvModLfo2;
}

void CVPLayerBase::ResetEditState()
{
    if (editor_ == nullptr)
        return;
    editor_->SetScrollPosition(0, 0);
    editor_->SetScrollPosition(0, 1);
    static constexpr float kGraphScale[4] = {1.86f, 930.0f, 0.0f, 930.0f};
    for (int i = 0; i < 4; ++i)
        editor_->SetGraphScale(i, kGraphScale[i]);
    for (int step = 0; step < 256; ++step)
        editor_->SetStepSelected(step, false);
    for (int row = 0; row < 4; ++row)
        editor_->SetRowMark(row, false);
    editor_->SetFirstVisibleStep(0);
    editor_->SetCurrentStep(0);
    editor_->graphZoom = 0;
}

void CVPLayerBase::ResetEditorSelection()
{
    if (editor_ == nullptr)
        return;
    editor_->SetLastPatchPage(CVPEditorBase::kPageMixEnvPitch);
    editor_->SetCurrentPart(0, false);
    editor_->SetCurrentOsc(0);
    editor_->SetCurrentStep(0);
    editor_->SetFirstVisibleStep(0);
    ResetEditState();
    editor_->SetSelectedPoint(-1);
    editor_->SetEditMode(CVPEditorBase::kPageEditPerf);
}

int CVPLayerBase::ClampValue(int value, int min, int max)
{
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return value;
}

void CVPLayerBase::TrimTrailingBlanks(char* name, int length) { CVPEditorBase::TrimTrailingBlanks(name, length); }
void CVPLayerBase::PadWithBlanks(char* name, int length) { CVPEditorBase::PadWithBlanks(name, length); }
int CVPLayerBase::GetEffectiveOsc() { return editor_ != nullptr ? editor_->GetEffectiveOsc() : 0; }
bool CVPLayerBase::CurrentOscHasWaveSeq() { return editor_ != nullptr && editor_->CurrentOscHasWaveSeq(); }

// --- Accessors ----------------------------------------------------------------------------------

int CVPLayerBase::GetPageMode() const { return editor_ != nullptr ? editor_->GetPageMode() : 0; }
int CVPLayerBase::GetPreviousPage() const { return editor_ != nullptr ? editor_->GetPreviousPageMode() : 0; }
int CVPLayerBase::GetEditMode() const { return editor_ != nullptr ? editor_->GetEditMode() : 3; }
void CVPLayerBase::SetEditMode(int mode)
{
    if (editor_ != nullptr)
        editor_->SetEditMode(mode);
}
int CVPLayerBase::GetLastPatchPage() const { return editor_ != nullptr ? editor_->GetLastPatchPage() : 5; }
void CVPLayerBase::SetLastPatchPage(int mode)
{
    if (editor_ != nullptr)
        editor_->SetLastPatchPage(mode);
}
int CVPLayerBase::GetCurrentPart() const { return editor_ != nullptr ? editor_->GetCurrentPart() : 0; }
void CVPLayerBase::SetCurrentPart(int part, bool redrawUpperLcd)
{
    if (editor_ != nullptr)
        editor_->SetCurrentPart(part, redrawUpperLcd);
}
int CVPLayerBase::GetPerfEditRow() const { return editor_ != nullptr ? editor_->GetPerfEditRow() : 7; }
void CVPLayerBase::SetPerfEditRow(int row)
{
    if (editor_ != nullptr)
        editor_->SetPerfEditRow(row);
}
int CVPLayerBase::GetCurrentOsc() const { return editor_ != nullptr ? editor_->GetCurrentOsc() : 0; }
bool CVPLayerBase::SetCurrentOsc(int osc) { return editor_ != nullptr && editor_->SetCurrentOsc(osc); }
int CVPLayerBase::GetPreviousOsc() const { return editor_ != nullptr ? editor_->GetPreviousOsc() : 3; }
void CVPLayerBase::SetPreviousOsc(int row)
{
    if (editor_ != nullptr)
        editor_->SetPreviousOsc(row);
}
int CVPLayerBase::GetCurrentStep() const { return editor_ != nullptr ? editor_->GetCurrentStep() : 0; }
void CVPLayerBase::SetCurrentStep(int step)
{
    if (editor_ != nullptr)
        editor_->SetCurrentStep(step);
}
int CVPLayerBase::GetFirstVisibleStep() const { return editor_ != nullptr ? editor_->GetFirstVisibleStep() : 0; }
void CVPLayerBase::SetFirstVisibleStep(int step)
{
    if (editor_ != nullptr)
        editor_->SetFirstVisibleStep(step);
}
int CVPLayerBase::GetSnap() const { return editor_ != nullptr ? editor_->GetSnap() : 0; }
void CVPLayerBase::SetSnap(int snap)
{
    if (editor_ != nullptr)
        editor_->SetSnap(snap);
}
std::uint32_t CVPLayerBase::GetJoystickPosition() const
{
    return editor_ != nullptr ? editor_->GetJoystickPosition() : 0;
}
void CVPLayerBase::SetJoystickPosition(std::uint32_t packed)
{
    if (editor_ != nullptr)
        editor_->SetJoystickPosition(packed);
}
int CVPLayerBase::GetScrollPosition(int i) const { return editor_ != nullptr ? editor_->GetScrollPosition(i) : 0; }
void CVPLayerBase::SetScrollPosition(int value, int i)
{
    if (editor_ != nullptr)
        editor_->SetScrollPosition(value, i);
}
bool CVPLayerBase::IsStepSelected(int step) const { return editor_ != nullptr && editor_->IsStepSelected(step); }
void CVPLayerBase::SetStepSelected(int step, bool value)
{
    if (editor_ != nullptr)
        editor_->SetStepSelected(step, value);
}
bool CVPLayerBase::GetRowMark(int row) const { return editor_ != nullptr && editor_->GetRowMark(row); }
void CVPLayerBase::SetRowMark(int row, bool value)
{
    if (editor_ != nullptr)
        editor_->SetRowMark(row, value);
}
bool CVPLayerBase::GetSoloAudition() const { return editor_ != nullptr && editor_->GetSoloAudition(); }
void CVPLayerBase::SetSoloAudition(bool on)
{
    if (editor_ != nullptr)
        editor_->SetSoloAudition(on);
}
bool CVPLayerBase::GetFileMode() const { return editor_ != nullptr && editor_->GetFileMode(); }
void CVPLayerBase::SetFileMode(bool on)
{
    if (editor_ != nullptr)
        editor_->SetFileMode(on);
}
int CVPLayerBase::GetPreviewPlaying() const { return editor_ != nullptr ? editor_->GetPreviewPlaying() : -1; }
void CVPLayerBase::SetPreviewPlaying(int playing)
{
    if (editor_ != nullptr)
        editor_->SetPreviewPlaying(playing);
}
int CVPLayerBase::GetPreviewPhrase() const { return editor_ != nullptr ? editor_->GetPreviewPhrase() : -1; }
void CVPLayerBase::SetPreviewPhrase(int phrase)
{
    if (editor_ != nullptr)
        editor_->SetPreviewPhrase(phrase);
}
int CVPLayerBase::GetShownScale() const { return editor_ != nullptr ? editor_->GetShownScale() : 0; }
void CVPLayerBase::SetShownScale(int scale)
{
    if (editor_ != nullptr)
        editor_->SetShownScale(scale);
}
int CVPLayerBase::GetJoystickPolarity() const { return editor_ != nullptr ? editor_->GetJoystickPolarity() : 0; }
void CVPLayerBase::SetJoystickPolarity(int flag)
{
    if (editor_ != nullptr)
        editor_->SetJoystickPolarity(flag);
}
float CVPLayerBase::GetGraphScale(int i) const { return editor_ != nullptr ? editor_->GetGraphScale(i) : 0.0f; }
void CVPLayerBase::SetGraphScale(int i, float value)
{
    if (editor_ != nullptr)
        editor_->SetGraphScale(i, value);
}
int CVPLayerBase::GetSelectedPoint() const { return editor_ != nullptr ? editor_->GetSelectedPoint() : -1; }
void CVPLayerBase::SetSelectedPoint(int point)
{
    if (editor_ != nullptr)
        editor_->SetSelectedPoint(point);
}
int CVPLayerBase::GetShownBank() const { return editor_ != nullptr ? editor_->GetShownBank() : 0; }
int CVPLayerBase::GetFxEffectNumber(int slot) const { return editor_ != nullptr ? editor_->GetFxEffectNumber(slot) : 0; }
void CVPLayerBase::SetFxEffectNumber(int value, int slot)
{
    if (editor_ != nullptr)
        editor_->SetFxEffectNumber(value, slot);
}
bool CVPLayerBase::IsPatchEditEnabled() const { return editor_ != nullptr && editor_->IsPatchEditEnabled(); }
void CVPLayerBase::SetPatchEditEnabled(bool on)
{
    if (editor_ != nullptr)
        editor_->SetPatchEditEnabled(on);
}
bool CVPLayerBase::IsWaveSeqEditEnabled() const { return editor_ != nullptr && editor_->IsWaveSeqEditEnabled(); }
void CVPLayerBase::SetWaveSeqEditEnabled(bool on)
{
    if (editor_ != nullptr)
        editor_->SetWaveSeqEditEnabled(on);
}
bool CVPLayerBase::AreLiveUpdatesEnabled() const { return editor_ != nullptr && editor_->IsLiveUpdate(); }

CBrnCriticalSection* CVPLayerBase::EngineLock() const
{
    return core_ != nullptr && engine_ != nullptr ? &core_->EngineLock() : nullptr;
}
