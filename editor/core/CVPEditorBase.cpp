#include "CVPEditorBase.h"

#include "CVPEditorFiles.h"
#include "CVPLayerFactory.h"
#include "CVPLayerList.h"
#include "CVPLayerLowerLcd.h"
#include "CVPLayerUpperLcdBase.h"
#include "CVPPanelLayout.h"
#include "CVPWaveDataNotice.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/BlankPaddedName.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnUiLock.h"
#include "framework/CBrnWindow.h"
#include "plugin/CVPCore.h"

#include <new>

namespace {

// Process-wide, created by the first editor and freed by the last, under the
// process mutex.
int g_instances = 0;
CBrnBmp* g_bitmaps[CVPEditorBase::kBitmapCount] = {};
bool g_bitmapsLoaded = false;

// The title the upper LCD shows for each page mode (the layer factory makes its page).
const char* const kPageTitles[CVPEditorBase::kPageModeCount] = {
    "",
    "Performance Select",
    "Performance Select (Write Mode)",
    "Performance Edit",
    "",
    "Patch Edit MixEnv Pitch",
    "Patch Edit MixEnv Filter",
    "Patch Edit MixEnv Amp",
    "Patch Edit MixEnv Pan",
    "Patch Edit MixEnv Env1",
    "Patch Edit MixEnv Lfo1",
    "Patch Edit MixEnv Lfo2",
    "Patch Edit MixEnvMod Pitch",
    "Patch Edit MixEnvMod Filter",
    "Patch Edit MixEnvMod Amp",
    "Patch Edit MixEnvMod Pan",
    "Patch Edit MixEnvMod Env1",
    "Patch Edit MixEnvMod Lfo1",
    "Patch Edit MixEnvMod Lfo2",
    "Effect Edit",
    "WaveSeq Edit",
    "Global",
};

// The bitmap names in fields of 64 characters, in index order.
struct NameTable {
    char names[CVPEditorBase::kBitmapCount][CVPEditorBase::kBitmapNameSize] = {};
    NameTable()
    {
        for (int i = 0; i < CVPEditorBase::kBitmapCount; ++i) {
            const char* name = CVPPanelLayout::Bitmaps()[static_cast<std::size_t>(i)].name;
            for (int k = 0; k + 1 < CVPEditorBase::kBitmapNameSize && name[k] != '\0'; ++k)
                names[i][k] = name[k];
        }
    }
};

void FreeBitmaps()
{
    for (CBrnBmp*& bitmap : g_bitmaps) {
        if (bitmap != nullptr)
            bitmap->Release();
        delete bitmap;
        bitmap = nullptr;
    }
    g_bitmapsLoaded = false;
}

bool IsPatchMode(int mode) { return mode >= CVPEditorBase::kPageMixEnvPitch && mode <= CVPEditorBase::kPageMixEnvModLfo2; }

}  // namespace

// --- Process-wide state ----------------------------------------------------------------

CVPEditorBase::CVPEditorBase()
{
    CBrnLockGuard guard(ProcessMutex());
    if (g_instances == 0)
        LoadSharedBitmaps();
    ++g_instances;
}

CVPEditorBase::~CVPEditorBase()
{
    Close();
    CBrnLockGuard guard(ProcessMutex());
    if (--g_instances == 0)
        FreeBitmaps();
}

// In index order, stopping at the first that fails; a failure frees the loaded ones.
bool CVPEditorBase::LoadSharedBitmaps()
{
    CBrnLockGuard guard(ProcessMutex());
    if (g_bitmapsLoaded)
        return true;
    for (int i = 0; i < kBitmapCount; ++i) {
        auto* bitmap = new (std::nothrow) CBrnBmp();
        if (bitmap == nullptr || !bitmap->LoadPNG(CVPPanelLayout::Bitmaps()[static_cast<std::size_t>(i)].name)) {
            delete bitmap;
            FreeBitmaps();
            return false;
        }
        g_bitmaps[i] = bitmap;
    }
    g_bitmapsLoaded = true;
    return true;
}

CBrnBmp** CVPEditorBase::GetSharedBitmaps()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_bitmapsLoaded ? g_bitmaps : nullptr;
}

bool CVPEditorBase::AreBitmapsLoaded()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_bitmapsLoaded;
}

int CVPEditorBase::GetInstanceCount()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_instances;
}

const char* CVPEditorBase::GetBitmapNameTable(int* count, int* size)
{
    static const NameTable table;
    if (count != nullptr)
        *count = kBitmapCount;
    if (size != nullptr)
        *size = kBitmapNameSize;
    return &table.names[0][0];
}

const char* CVPEditorBase::GetPageTitle(int mode)
{
    return mode >= 0 && mode < kPageModeCount ? kPageTitles[mode] : "";
}

// --- Opening and closing ------------------------------------------------------------------

bool CVPEditorBase::Open()
{
    if (opened_)
        return true;
    if (core_ == nullptr || GetWindow() == nullptr)
        return false;
    engine_ = core_->GetInstrument();
    // A process whose first editor found no bitmaps tries again here.
    if (!LoadSharedBitmaps())
        return false;
    window_ = GetWindow();
    if (CreateBackPanel() && CreateUpperLcd() && CreatePage(pageMode_)) {
        opened_ = true;
        if (!waveDataTold_ && CVPWaveDataNotice::IsMissing(engine_)) {
            waveDataTold_ = true;
            CVPWaveDataNotice::Tell(core_, window_->GetHandle());
        }
        return true;
    }
    window_->RemoveAllLayers(false);
    window_ = nullptr;
    for (CVPLayerBase* layer : {static_cast<CVPLayerBase*>(page_), static_cast<CVPLayerBase*>(upperLcd_),
                                static_cast<CVPLayerBase*>(backPanel_)})
        if (layer != nullptr) {
            layer->Destroy();
            delete layer;
        }
    page_ = nullptr;
    upperLcd_ = nullptr;
    backPanel_ = nullptr;
    return false;
}

void CVPEditorBase::Close()
{
    CBrnUiLock guard;
    if (CBrnWindow* window = GetWindowIfAny(); window != nullptr)
        window->RemoveAllLayers(false);
    requestedListKind = -1;
    for (CVPLayerBase* layer : {list_, about_, static_cast<CVPLayerBase*>(page_),
                                static_cast<CVPLayerBase*>(upperLcd_), static_cast<CVPLayerBase*>(backPanel_)})
        if (layer != nullptr) {
            layer->Destroy();
            delete layer;
        }
    list_ = nullptr;
    listKind_ = -1;
    about_ = nullptr;
    page_ = nullptr;
    upperLcd_ = nullptr;
    backPanel_ = nullptr;
    opened_ = false;
    window_ = nullptr;
}

bool CVPEditorBase::CreateBackPanel()
{
    CVPLayerBase* back = layers_ != nullptr ? layers_->NewBackPanel() : nullptr;
    if (back == nullptr)
        return false;
    back->SetEditor(this);
    if (!back->AttachAndShow(0, 0, window_, core_, GetSharedBitmaps())) {
        delete back;
        return false;
    }
    backPanel_ = back;
    back->SetListener(this);
    back->Show(false);
    back->Redraw(false);
    return true;
}

bool CVPEditorBase::CreateUpperLcd()
{
    CVPLayerUpperLcdBase* upper = layers_ != nullptr ? layers_->NewUpperLcd() : nullptr;
    if (upper == nullptr)
        return false;
    upper->SetEditor(this);
    const CVPPanelLayout::Rect& at = CVPPanelLayout::kUpperLcd;
    if (!upper->Attach(at.x, at.y, window_, core_, GetSharedBitmaps())) {
        delete upper;
        return false;
    }
    upperLcd_ = upper;
    upper->SetListener(this);
    upper->SetMode(pageMode_);
    upper->Show(false);
    upper->Redraw(false);
    return true;
}

bool CVPEditorBase::CreatePage(int mode)
{
    CVPLayerLowerLcd* page = layers_ != nullptr ? layers_->NewPage(mode) : nullptr;
    if (page == nullptr)
        return false;
    page->SetEditor(this);
    const CVPPanelLayout::Rect& at = CVPPanelLayout::kLowerLcd;
    if (!page->Attach(at.x, at.y, window_, core_, GetSharedBitmaps())) {
        delete page;
        return false;
    }
    CVPLayerLowerLcd* old = page_;
    page_ = page;
    if (old != nullptr)
        DropLayer(old);
    RaiseOverlays();
    page->SetListener(this);
    page->SetEditor(this);
    page->Show(false);
    page->Redraw(false);
    return true;
}

void CVPEditorBase::DropLayer(CVPLayerBase* layer)
{
    if (layer == nullptr)
        return;
    if (CBrnWindow* window = GetWindowIfAny(); window != nullptr)
        window->RemoveLayer(layer, false);
    layer->Destroy();
    delete layer;
}

void CVPEditorBase::RaiseOverlays()
{
    CBrnWindow* window = GetWindowIfAny();
    if (window == nullptr)
        return;
    for (CVPLayerBase* overlay : {list_, about_})
        if (overlay != nullptr && window->RemoveLayer(overlay, false))
            window->AddLayer(overlay, false);
}

// --- The GUI tick -----------------------------------------------------------------------------

void CVPEditorBase::RequestPage(CVPLayerBase*, int mode) { requestedPageMode_ = mode; }

void CVPEditorBase::OnIdle()
{
    Lock();
    if (opened_) {
        // Broadcasts recorded by a page apply before it can be switched away.
        for (CVPLayerBase* layer : {list_, about_, static_cast<CVPLayerBase*>(backPanel_),
                                    static_cast<CVPLayerBase*>(upperLcd_), static_cast<CVPLayerBase*>(page_)})
            if (layer != nullptr)
                layer->ApplyRecordedBroadcasts();
        if (requestedPageMode_ >= 0)
            SwitchPage();
        DeliverNotifications();
        UpdateAboutOverlay();
        if (about_ != nullptr)
            about_->Tick();
        CloseStaleList();
        if (list_ == nullptr && requestedListKind >= 0 && requestedListKind <= 4)
            OpenList(requestedListKind);
        for (CVPLayerBase* layer : {list_, static_cast<CVPLayerBase*>(backPanel_),
                                    static_cast<CVPLayerBase*>(upperLcd_), static_cast<CVPLayerBase*>(page_)})
            if (layer != nullptr)
                layer->Tick();
        if (CBrnWindow* window = GetWindowIfAny(); window != nullptr)
            window->FlushDirtyRects();
    }
    Unlock();
}

// Mode, previous mode, last patch page and title change only with the page: a
// page that cannot be created leaves all of them, and the old page, as they were.
void CVPEditorBase::SwitchPage()
{
    requestedListKind = -1;
    CloseStaleList();
    int mode = requestedPageMode_;
    requestedPageMode_ = -1;
    const int oldMode = pageMode_, oldPrevious = previousPageMode_, oldLastPatch = lastPatchPage_;
    if (IsPatchMode(pageMode_))
        lastPatchPage_ = pageMode_;
    if (mode == kPageLastPatch)
        mode = lastPatchPage_;
    previousPageMode_ = pageMode_;
    pageMode_ = mode;
    if (!CreatePage(mode)) {
        pageMode_ = oldMode;
        previousPageMode_ = oldPrevious;
        lastPatchPage_ = oldLastPatch;
    }
    SetUpperLcdMode(pageMode_);
}

void CVPEditorBase::CloseStaleList()
{
    if (list_ == nullptr || listKind_ == requestedListKind)
        return;
    // The wave list's Insert choice lasts only while the list is open.
    if (auto* list = dynamic_cast<CVPLayerList*>(list_); list != nullptr && list->GetKind() == CVPLayerList::kWave &&
                                                         list->GetOption() == 0)
        SetWaveReplaceMode(1);
    const BrnRect area = list_->GetRect();
    DropLayer(list_);
    list_ = nullptr;
    listKind_ = -1;
    if (CBrnWindow* window = GetWindowIfAny(); window != nullptr)
        window->ComposeRect(area, false);
}

void CVPEditorBase::OpenList(int kind)
{
    CVPLayerBase* layer = layers_ != nullptr ? layers_->NewList(kind) : nullptr;
    if (layer == nullptr)
        return;
    layer->SetEditor(this);
    auto* list = dynamic_cast<CVPLayerList*>(layer);
    const bool attached = list != nullptr ? list->AttachList(0, 0, window_, core_, GetSharedBitmaps(), listRequest.client)
                                          : layer->Attach(0, 0, window_, core_, GetSharedBitmaps());
    if (!attached) {
        delete layer;
        return;
    }
    list_ = layer;
    listKind_ = kind;
    layer->SetListener(this);
    if (list != nullptr) {
        list->SetBankCount(listRequest.bankCount);
        list->SetItemCount(listRequest.itemCount);
        list->SelectBank(listRequest.bank);
        list->SelectItem(listRequest.selectedItem);
        for (int i = 0; i < 3; ++i)
            list->SetButtonState(i, listRequest.buttonStates[i]);
        if (kind == CVPLayerList::kWave)
            list->SetOption(waveReplaceMode_);
    }
    layer->Show(false);
    layer->Redraw(false);
}

void CVPEditorBase::UpdateAboutOverlay()
{
    if (about_ != nullptr && !aboutRequested) {
        const BrnRect area = about_->GetRect();
        DropLayer(about_);
        about_ = nullptr;
        if (CBrnWindow* window = GetWindowIfAny(); window != nullptr)
            window->ComposeRect(area, false);
    } else if (about_ == nullptr && aboutRequested) {
        CVPLayerBase* about = layers_ != nullptr ? layers_->NewAboutOverlay() : nullptr;
        if (about == nullptr)
            return;
        about->SetEditor(this);
        if (!about->Attach(0, 0, window_, core_, GetSharedBitmaps())) {
            delete about;
            return;
        }
        about_ = about;
        about->SetListener(this);
        about->Show(false);
        about->Redraw(false);
    }
}

void CVPEditorBase::Lock() { CBrnUiLock::Enter(); }
void CVPEditorBase::Unlock() { CBrnUiLock::Leave(); }

// --- Notifications ---------------------------------------------------------------------------

std::uint64_t CVPEditorBase::PackRecord(int bank, int number, bool edited)
{
    return kPending | (edited ? kEdited : 0) | (std::uint64_t{static_cast<std::uint16_t>(bank)} << 32) |
           static_cast<std::uint32_t>(number);
}

namespace {
int RecordBank(std::uint64_t word) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 32)); }
int RecordNumber(std::uint64_t word) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(word)); }
}  // namespace

void CVPEditorBase::NotifyPerformanceChanged(int bank, int performance, bool edited)
{
    pendingPerformance_.store(PackRecord(bank, performance, edited), std::memory_order_release);
}

void CVPEditorBase::NotifyPatchChanged(int part, int bank, int patch, bool edited)
{
    if (part >= 0 && part < 8)
        pendingPatch_[part].store(PackRecord(bank, patch, edited), std::memory_order_release);
}

void CVPEditorBase::NotifyWaveSeqChanged(int bank, int waveSeq, bool edited)
{
    pendingWaveSeq_.store(PackRecord(bank, waveSeq, edited), std::memory_order_release);
}

void CVPEditorBase::NotifyMasterVolumeChanged() { pendingMasterVolume_.store(true, std::memory_order_release); }

void CVPEditorBase::NotifyBendRangeChanged(int range, int, int)
{
    bendRange_.store(range, std::memory_order_relaxed);
    pendingBendRange_.store(true, std::memory_order_release);
}

void CVPEditorBase::NotifyPartParamChanged(int field, int part, int value)
{
    if (part < 0 || part >= 8 || field < 0 || field >= 17)
        return;
    partFieldValues_[part][field].store(value, std::memory_order_relaxed);
    pendingPartFields_[part].fetch_or(1u << field, std::memory_order_release);
}

void CVPEditorBase::DeliverNotifications()
{
    CVPLayerBase* const recordLayers[] = {backPanel_, upperLcd_, page_, list_};
    if (const std::uint64_t w = pendingPerformance_.exchange(0, std::memory_order_acq_rel); w & kPending)
        for (CVPLayerBase* layer : recordLayers)
            if (layer != nullptr)
                layer->OnPerformanceChanged(RecordBank(w), RecordNumber(w), (w & kEdited) != 0);
    for (int part = 0; part < 8; ++part)
        if (const std::uint64_t w = pendingPatch_[part].exchange(0, std::memory_order_acq_rel); w & kPending)
            for (CVPLayerBase* layer : recordLayers)
                if (layer != nullptr)
                    layer->OnPatchChanged(part, RecordBank(w), RecordNumber(w), (w & kEdited) != 0);
    if (const std::uint64_t w = pendingWaveSeq_.exchange(0, std::memory_order_acq_rel); w & kPending)
        for (CVPLayerBase* layer : recordLayers)
            if (layer != nullptr)
                layer->OnWaveSeqChanged(RecordBank(w), RecordNumber(w), (w & kEdited) != 0);
    if (pendingMasterVolume_.exchange(false, std::memory_order_acq_rel) && upperLcd_ != nullptr)
        upperLcd_->OnMasterVolumeChanged();
    if (pendingBendRange_.exchange(false, std::memory_order_acq_rel) && page_ != nullptr)
        page_->OnBendRangeChanged(bendRange_.load(std::memory_order_relaxed));
    for (int part = 0; part < 8; ++part) {
        const std::uint32_t fields = pendingPartFields_[part].exchange(0, std::memory_order_acq_rel);
        for (int field = 0; field < 17; ++field) {
            if ((fields & (1u << field)) == 0)
                continue;
            const int value = partFieldValues_[part][field].load(std::memory_order_relaxed);
            if (upperLcd_ != nullptr)
                upperLcd_->OnPartParamChanged(field, part, value);
            if (page_ != nullptr)
                page_->OnPartParamChanged(field, part, value);
        }
    }
}

// --- Operations for the layers -------------------------------------------------------------

void CVPEditorBase::ShowProgramNumber(int number)
{
    if (upperLcd_ != nullptr)
        upperLcd_->ShowProgramNumber(number);
    if (page_ != nullptr)
        page_->ShowProgramNumber(number);
}

void CVPEditorBase::ShowBank(int bank)
{
    if (upperLcd_ != nullptr)
        upperLcd_->ShowBank(bank);
    if (page_ != nullptr)
        page_->ShowBank(bank);
}

void CVPEditorBase::OnModeButton(int button, int value)
{
    if (upperLcd_ != nullptr)
        upperLcd_->OnModeButton(button, value);
    if (page_ != nullptr)
        page_->OnModeButton(button, value);
}

void CVPEditorBase::OnWaveListModeChanged()
{
    if (page_ != nullptr)
        page_->OnWaveListModeChanged();
}

void CVPEditorBase::SetWaveReplaceMode(int mode)
{
    waveReplaceMode_ = mode;
    OnWaveListModeChanged();
}

void CVPEditorBase::RequestList(const ListRequest& request)
{
    listRequest = request;
    requestedListKind = request.kind;
}

void CVPEditorBase::RedrawAll(bool now)
{
    for (CVPLayerBase* layer : {static_cast<CVPLayerBase*>(backPanel_), static_cast<CVPLayerBase*>(upperLcd_),
                                static_cast<CVPLayerBase*>(page_), list_, about_})
        if (layer != nullptr)
            layer->Redraw(now);
}

bool CVPEditorBase::RevertControl(CBrnControl* control, int modifiers)
{
    bool upper = false;
    if (upperLcd_ != nullptr)
        upper = upperLcd_->RevertControl(control);
    if (page_ != nullptr)
        return page_->RevertControl(control, modifiers);
    return upperLcd_ != nullptr && upper;
}

void CVPEditorBase::SetCurrentPart(int part, bool redrawUpperLcd)
{
    currentPart_ = part;
    if (core_ != nullptr && engine_ != nullptr) {
        CBrnLockGuard guard(core_->EngineLock());
        engine_->SetCurrentPart(part);
    }
    if (redrawUpperLcd && upperLcd_ != nullptr)
        upperLcd_->SetModeButtonValue(3, 0);
}

bool CVPEditorBase::SetCurrentOsc(int osc)
{
    currentOsc_ = osc;
    if (core_ == nullptr || engine_ == nullptr)
        return osc >= 0 && osc <= 3;
    CBrnLockGuard guard(core_->EngineLock());
    return engine_->SetCurrentWave(osc);
}

void CVPEditorBase::SetUpperLcdMode(int mode)
{
    if (upperLcd_ != nullptr)
        upperLcd_->SetMode(mode);
}

void CVPEditorBase::DestroyList()
{
    if (list_ == nullptr)
        return;
    list_->Destroy();
    delete list_;
    list_ = nullptr;
    listKind_ = -1;
}

namespace {
void CopyRect(const BrnRect& from, BrnRect* to)
{
    if (to != nullptr)
        *to = from;
}
BrnRect ToRect(const CVPPanelLayout::Rect& r) { return BrnRect{r.x, r.y, r.x + r.w, r.y + r.h}; }
}  // namespace

void CVPEditorBase::GetUpperLcdRect(BrnRect* rect) const
{
    CopyRect(upperLcd_ != nullptr ? upperLcd_->GetRect() : ToRect(CVPPanelLayout::kUpperLcd), rect);
}

void CVPEditorBase::GetPageRect(BrnRect* rect) const
{
    CopyRect(page_ != nullptr ? page_->GetRect() : ToRect(CVPPanelLayout::kLowerLcd), rect);
}

void CVPEditorBase::GetModeButtonRect(int index, BrnRect* rect) const
{
    if (index < 0 || index >= static_cast<int>(CVPPanelLayout::kModeButtons.size()) || rect == nullptr)
        return;
    const CVPPanelLayout::Placed& button = CVPPanelLayout::kModeButtons[static_cast<std::size_t>(index)];
    const CVPPanelLayout::BitmapEntry& art = CVPPanelLayout::Bitmaps()[static_cast<std::size_t>(button.bitmap)];
    const int x = CVPPanelLayout::kUpperLcd.x + button.at.x, y = CVPPanelLayout::kUpperLcd.y + button.at.y;
    *rect = BrnRect{x, y, x + art.width, y + CVPPanelLayout::FrameHeight(art)};
}

// --- Joystick ------------------------------------------------------------------------------------

void CVPEditorBase::OnJoystickMoved(std::uint32_t packed)
{
    auto axis = [](std::uint32_t half) {
        const int magnitude = static_cast<int>(half & 0x7FFFu);
        const int v = (half & 0x8000u) != 0 ? -magnitude : magnitude;
        const int value = v >= 0 ? 64 - (v * 64) / 509 : 65 - (v * 63) / 509;
        return value < 0 ? 0 : (value > 127 ? 127 : value);
    };
    SendJoystickParameters(axis(packed & 0xFFFFu), axis(packed >> 16), 0);
}

void CVPEditorBase::SendJoystickParameters(int x, int y, int extra)
{
    if (core_ == nullptr)
        return;
    if (x >= 0)
        core_->setParameterAutomated(0, 1, IndexToNormalized(x, 128, 0), extra);
    if (y >= 0)
        core_->setParameterAutomated(0, 2, IndexToNormalized(y, 128, 0), extra);
}

// --- Current oscillator ------------------------------------------------------------------------

int CVPEditorBase::GetEffectiveOsc()
{
    if (core_ == nullptr || engine_ == nullptr)
        return currentOsc_;
    CBrnLockGuard guard(core_->EngineLock());
    const int bank = core_->getBank(), performance = core_->getProgram();
    const int patchBank = engine_->GetPartParam(bank, performance, currentPart_, 0);
    const int patch = engine_->GetPartParam(bank, performance, currentPart_, 1);
    switch (engine_->GetPatchParam(patchBank, patch, 24)) {
    case 0: return 0;
    case 1: return currentOsc_ == 1 ? 0 : (currentOsc_ == 3 ? 2 : currentOsc_);
    default: return currentOsc_;
    }
}

bool CVPEditorBase::CurrentOscHasWaveSeq()
{
    if (core_ == nullptr || engine_ == nullptr)
        return false;
    const int osc = GetEffectiveOsc();
    CBrnLockGuard guard(core_->EngineLock());
    const int bank = core_->getBank(), performance = core_->getProgram();
    const int patchBank = engine_->GetPartParam(bank, performance, currentPart_, 0);
    const int patch = engine_->GetPartParam(bank, performance, currentPart_, 1);
    return engine_->GetWaveParam(patchBank, patch, osc, 3) < 32;
}

// --- Names ----------------------------------------------------------------------------------------

void CVPEditorBase::TrimTrailingBlanks(char* name, int length) { ::TrimTrailingBlanks(name, length); }

void CVPEditorBase::PadWithBlanks(char* name, int length) { ::PadWithBlanks(name, length); }

// --- Editing state --------------------------------------------------------------------------------

int CVPEditorBase::GetScrollPosition(int i) const { return i == 0 || i == 1 ? scrollPositions_[i] : 0; }
void CVPEditorBase::SetScrollPosition(int value, int i)
{
    if (i == 0 || i == 1)
        scrollPositions_[i] = value;
}
bool CVPEditorBase::IsStepSelected(int step) const { return step >= 0 && step < 256 && stepSelected_[step]; }
void CVPEditorBase::SetStepSelected(int step, bool value)
{
    if (step >= 0 && step < 256)
        stepSelected_[step] = value;
}
bool CVPEditorBase::GetRowMark(int row) const { return row >= 0 && row < 4 && rowMarks_[row]; }
void CVPEditorBase::SetRowMark(int row, bool value)
{
    if (row >= 0 && row < 4)
        rowMarks_[row] = value;
}
float CVPEditorBase::GetGraphScale(int i) const { return i >= 0 && i < 4 ? graphScale_[i] : 0.0f; }
void CVPEditorBase::SetGraphScale(int i, float value)
{
    if (i >= 0 && i < 4)
        graphScale_[i] = value;
}
int CVPEditorBase::GetFxEffectNumber(int slot) const { return slot == 0 || slot == 1 ? fxEffectNumber_[slot] : 0; }
void CVPEditorBase::SetFxEffectNumber(int value, int slot)
{
    if (slot == 0 || slot == 1)
        fxEffectNumber_[slot] = value;
}

// ---- File dialogs ----

void CVPEditorBase::OpenBankFileDialog(int argument) { CVPEditorFiles::OpenBankFileDialog(*this, argument); }
void CVPEditorBase::SaveBankFileDialog(int argument) { CVPEditorFiles::SaveBankFileDialog(*this, argument); }
void CVPEditorBase::OpenProgramFileDialog() { CVPEditorFiles::OpenProgramFileDialog(*this); }
void CVPEditorBase::SaveProgramFileDialog() { CVPEditorFiles::SaveProgramFileDialog(*this); }
void CVPEditorBase::ImportSysExDialog() { CVPEditorFiles::ImportSysExDialog(*this); }

void CVPEditorBase::OnFileChosen(CBrnFileDialog* dialog, int chosen, std::int64_t userValue)
{
    if (chosen == 1)
        CVPEditorFiles::OnFileChosen(*this, dialog, userValue);
}

bool CVPEditorBase::FilterItem(CBrnFileDialog* dialog, const char* path, bool isFolder, std::int64_t userValue)
{
    return CVPEditorFiles::FilterItem(*this, dialog, path, isFolder, userValue);
}
