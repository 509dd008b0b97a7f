// The editor proper: owns the panel's layers (back panel, upper LCD, the page
// of the lower LCD, the list window and the About overlay), which the
// CVPLayerFactory it is handed makes, knowing them by their bases; keeps the editing
// state every page shares, switches the lower page by page mode on the GUI
// tick, holds the 99 shared bitmaps and turns the joystick into host
// parameters. It knows nothing of VST; CVPVstEditor joins it to the window.
//
// Threads. The GUI tick (OnIdle) and window input run under the editor mutex
// (CBrnUiLock), so the editing state below is plain data used by those two.
// The core's notifications arrive on any thread (the audio thread for MIDI):
// they only record what changed in atomics, and the next tick hands it to the
// layers' change hooks, which therefore always run on the GUI thread.
#pragma once

#include "CVPLayerListener.h"
#include "ListRequest.h"
#include "framework/CBrnFileDialogListener.h"
#include "plugin/CVPPluginEditor.h"

#include <atomic>
#include <cstdint>

class CBrnBmp;
class CBrnControl;
class CBrnFileDialog;
class CBrnWindow;
class CVPCore;
class CVpHost;
class CVPLayerBase;
class CVPLayerFactory;
class CVPLayerListListener;
class CVPLayerLowerLcd;
class CVPLayerUpperLcdBase;
struct BrnRect;

class CVPEditorBase : public CVPLayerListener, public CBrnFileDialogListener, public CVPPluginEditor {
public:
    static constexpr int kBitmapCount = 99;
    static constexpr int kBitmapNameSize = 64;

    // Page modes: 3..20 are the edit pages, 4..18 the patch pages and 5..18
    // the ones remembered as the last patch page.
    enum PageMode : int {
        kPageBlank = 0,
        kPageSelectPerf = 1,
        kPageSelectPerfWrite = 2,
        kPageEditPerf = 3,
        kPageLastPatch = 4,  // a request for 4 opens the last patch page shown
        kPageMixEnvPitch = 5,
        kPageMixEnvLfo2 = 11,
        kPageMixEnvModPitch = 12,
        kPageMixEnvModLfo2 = 18,
        kPageEditFx = 19,
        kPageEditWaveSeq = 20,
        kPageGlobal = 21,
        kPageModeCount = 22
    };

    // A list window's request, stored whole and read back when the list opens.
    using ListRequest = ::ListRequest;

    CVPEditorBase();
    ~CVPEditorBase() override;
    CVPEditorBase(const CVPEditorBase&) = delete;
    CVPEditorBase& operator=(const CVPEditorBase&) = delete;

    // --- Virtual operations -----------------------------------------------------
    void RequestPage(CVPLayerBase* layer, int mode) override;
    // Builds back panel, upper LCD and the page of the current mode; false
    // (and no layer left) when any of them fails or the bitmaps are missing.
    virtual bool Open();
    virtual void Close();
    virtual void ShowProgramNumber(int number);
    virtual void ShowBank(int bank);
    virtual void OnModeButton(int button, int value);
    // The process-wide editor mutex (the one the tick and window input hold).
    virtual void Lock();
    virtual void Unlock();
    virtual void OnJoystickMoved(std::uint32_t packed);
    virtual void SetShownBank(int bank) { shownBank_ = bank; }
    virtual int GetShownBank() const { return shownBank_; }
    virtual void SetAuxFlag1(bool flag) { auxFlag1_ = flag; }
    virtual void SetAuxFlag2(bool flag) { auxFlag2_ = flag; }
    virtual CBrnWindow* GetWindow() = 0;
    // The GUI tick: page switch, overlays, layer ticks, flush.
    virtual void OnIdle();
    virtual void OnWaveListModeChanged();
    virtual void SetWaveReplaceMode(int mode);
    virtual int GetWaveReplaceMode() const { return waveReplaceMode_; }
    // The file dialogs (CVPEditorFiles): argument bit 31 means all banks, else RAM bank 0..2.
    virtual void OpenBankFileDialog(int argument);
    virtual void SaveBankFileDialog(int argument);
    virtual void OpenProgramFileDialog();
    virtual void SaveProgramFileDialog();
    virtual void ImportSysExDialog();

    // --- File dialog listener ------------------------------------------------------
    void OnFileChosen(CBrnFileDialog* dialog, int chosen, std::int64_t userValue) override;
    bool FilterItem(CBrnFileDialog* dialog, const char* path, bool isFolder, std::int64_t userValue) override;

    // --- Core notifications (any thread; recorded for the next tick) -------------
    void NotifyPerformanceChanged(int bank, int performance, bool edited) override;
    void NotifyPatchChanged(int part, int bank, int patch, bool edited) override;
    void NotifyWaveSeqChanged(int bank, int waveSeq, bool edited) override;
    void NotifyMasterVolumeChanged() override;
    void NotifyBendRangeChanged(int range, int value2, int value3) override;
    void NotifyPartParamChanged(int field, int part, int value) override;

    // --- Operations used by layers and the core ----------------------------------
    void RequestList(const ListRequest& request);
    void RedrawAll(bool now);
    bool RevertControl(CBrnControl* control, int modifiers);
    void SetCurrentPart(int part, bool redrawUpperLcd);
    bool SetCurrentOsc(int osc);
    void SetSelectedPoint(int point) { selectedPoint_ = point; }
    int GetEffectiveOsc();
    bool CurrentOscHasWaveSeq();
    // Turns the blanks at the end of the first length characters into terminators.
    static void TrimTrailingBlanks(char* name, int length);
    // Everything from the first terminator up to length becomes blank; the
    // result is terminated at length (the buffer holds length + 1 characters).
    static void PadWithBlanks(char* name, int length);
    void SetUpperLcdMode(int mode);
    void SetRequestedPage(int mode) { requestedPageMode_ = mode; }
    int GetListKind() const { return list_ != nullptr ? listKind_ : -1; }
    void DestroyList();
    static const char* GetBitmapNameTable(int* count, int* size);
    void GetUpperLcdRect(BrnRect* rect) const;
    void GetPageRect(BrnRect* rect) const;
    void GetModeButtonRect(int index, BrnRect* rect) const;

    // The title the upper LCD shows for a page mode ("" for 0, 4 and unknown modes).
    static const char* GetPageTitle(int mode);
    // The shared bitmaps (null until loaded; every layer draws from them).
    static CBrnBmp** GetSharedBitmaps();
    static bool AreBitmapsLoaded();
    static int GetInstanceCount();

    // --- The editing state (GUI thread and window input) --------------------------
    CVPCore* GetCore() const { return core_; }
    CVpHost* GetEngine() const { return engine_; }
    CVPLayerBase* GetBackPanel() const { return backPanel_; }
    CVPLayerUpperLcdBase* GetUpperLcd() const { return upperLcd_; }
    CVPLayerLowerLcd* GetPage() const { return page_; }
    CVPLayerBase* GetList() const { return list_; }
    CVPLayerBase* GetAbout() const { return about_; }
    bool IsOpened() const { return opened_; }

    int GetPageMode() const { return pageMode_; }
    int GetPreviousPageMode() const { return previousPageMode_; }
    int GetRequestedPageMode() const { return requestedPageMode_; }
    int GetEditMode() const { return editMode_; }
    void SetEditMode(int mode) { editMode_ = mode; }
    int GetLastPatchPage() const { return lastPatchPage_; }
    void SetLastPatchPage(int mode) { lastPatchPage_ = mode; }
    int GetCurrentPart() const { return currentPart_; }
    int GetPerfEditRow() const { return perfEditRow_; }
    void SetPerfEditRow(int row) { perfEditRow_ = row; }
    int GetCurrentOsc() const { return currentOsc_; }
    int GetPreviousOsc() const { return previousOscRow_; }
    void SetPreviousOsc(int row) { previousOscRow_ = row; }
    int GetCurrentStep() const { return currentStep_; }
    void SetCurrentStep(int step) { currentStep_ = step; }
    int GetFirstVisibleStep() const { return firstVisibleStep_; }
    void SetFirstVisibleStep(int step) { firstVisibleStep_ = step; }
    int GetSnap() const { return snap_; }
    void SetSnap(int snap) { snap_ = snap; }
    std::uint32_t GetJoystickPosition() const { return joystickPosition_.load(std::memory_order_relaxed); }
    void SetJoystickPosition(std::uint32_t packed) { joystickPosition_.store(packed, std::memory_order_relaxed); }
    // i = 0 step list, 1 graph; other indices read 0 and write nothing.
    int GetScrollPosition(int i) const;
    void SetScrollPosition(int value, int i);
    // step 0..255 and row 0..3; others read false and write nothing.
    bool IsStepSelected(int step) const;
    void SetStepSelected(int step, bool value);
    bool GetRowMark(int row) const;
    void SetRowMark(int row, bool value);
    bool GetSoloAudition() const { return soloAudition_; }
    void SetSoloAudition(bool on) { soloAudition_ = on; }
    bool GetFileMode() const { return fileMode_; }
    void SetFileMode(bool on) { fileMode_ = on; }
    int GetPreviewPlaying() const { return previewPlaying_; }
    void SetPreviewPlaying(int playing) { previewPlaying_ = playing; }
    int GetPreviewPhrase() const { return previewPhrase_; }
    void SetPreviewPhrase(int phrase) { previewPhrase_ = phrase; }
    int GetShownScale() const { return shownScale_; }
    void SetShownScale(int scale) { shownScale_ = scale; }
    int GetJoystickPolarity() const { return joystickPolarity_.load(std::memory_order_relaxed); }
    void SetJoystickPolarity(int flag) { joystickPolarity_.store(flag, std::memory_order_relaxed); }
    // i = 0..3; others read 0 and write nothing.
    float GetGraphScale(int i) const;
    void SetGraphScale(int i, float value);
    int GetSelectedPoint() const { return selectedPoint_; }
    // slot 0 or 1; others read 0 and write nothing.
    int GetFxEffectNumber(int slot) const;
    void SetFxEffectNumber(int value, int slot);
    bool IsPatchEditEnabled() const { return patchEditEnabled_; }
    void SetPatchEditEnabled(bool on) { patchEditEnabled_ = on; }
    bool IsWaveSeqEditEnabled() const { return waveSeqEditEnabled_; }
    void SetWaveSeqEditEnabled(bool on) { waveSeqEditEnabled_ = on; }
    bool GetAuxFlag1() const { return auxFlag1_; }
    bool GetAuxFlag2() const { return auxFlag2_; }
    // Read by the core on the thread of an incoming NRPN.
    bool IsLiveUpdate() const override { return liveUpdates_.load(std::memory_order_relaxed); }
    void SetLiveUpdate(bool on) { liveUpdates_.store(on, std::memory_order_relaxed); }

    // Fields the pages write directly.
    int requestedListKind = -1;
    bool aboutRequested = false;
    int graphZoom = 0;
    float graphScroll = 0.0f;
    int dialogArgument = -1;
    ListRequest listRequest;

protected:
    // The layers come from the factory (the top of the editor); without one
    // the editor opens no panel.
    void SetLayerFactory(CVPLayerFactory* layers) { layers_ = layers; }

    bool CreatePage(int mode);
    bool CreateBackPanel();
    bool CreateUpperLcd();
    // Tells the layers what the notifications recorded since the last tick.
    void DeliverNotifications();
    void SwitchPage();
    void CloseStaleList();
    void OpenList(int kind);
    void UpdateAboutOverlay();
    void SendJoystickParameters(int x, int y, int extra);
    // The layer leaves the window without recomposing, is destroyed and deleted.
    void DropLayer(CVPLayerBase* layer);
    void SetCore(CVPCore* core) { core_ = core; }
    static bool LoadSharedBitmaps();

    CVPCore* core_ = nullptr;
    CVpHost* engine_ = nullptr;
    CVPLayerFactory* layers_ = nullptr;
    CVPLayerBase* backPanel_ = nullptr;
    CVPLayerUpperLcdBase* upperLcd_ = nullptr;
    CVPLayerLowerLcd* page_ = nullptr;
    int pageMode_ = 1;
    int previousPageMode_ = 1;
    int requestedPageMode_ = -1;
    int editMode_ = 3;
    int lastPatchPage_ = 5;
    int currentPart_ = 0;
    int perfEditRow_ = 7;
    int currentOsc_ = 0;
    int previousOscRow_ = 3;
    int currentStep_ = 0;
    int firstVisibleStep_ = 0;
    int snap_ = 0;
    std::atomic<std::uint32_t> joystickPosition_{0};
    int scrollPositions_[2] = {};
    bool stepSelected_[256] = {};
    bool rowMarks_[4] = {};
    bool fileMode_ = false;
    int previewPlaying_ = 0;
    int previewPhrase_ = 0;
    int shownScale_ = 0;
    float graphScale_[4] = {1.86f, 930.0f, 0.0f, 930.0f};
    int fxEffectNumber_[2] = {};
    bool patchEditEnabled_ = true;
    bool waveSeqEditEnabled_ = true;
    bool soloAudition_ = false;
    std::atomic<int> joystickPolarity_{0};
    int selectedPoint_ = -1;
    int shownBank_ = 0;
    bool auxFlag1_ = false;
    bool auxFlag2_ = false;
    std::atomic<bool> liveUpdates_{true};
    CVPLayerBase* list_ = nullptr;
    int listKind_ = -1;
    int waveReplaceMode_ = 1;
    CVPLayerBase* about_ = nullptr;
    bool opened_ = false;
    bool waveDataTold_ = false;     // the missing wave data is told once per instance
    CBrnWindow* window_ = nullptr;  // the window the layers live in while open

private:
    CBrnWindow* GetWindowIfAny() const { return window_; }
    friend class CVPLayerBase;
    // The layer under every overlay: the list and the About overlay go back on top.
    void RaiseOverlays();

    // Notifications waiting for the tick: the latest of each kind (per part for
    // patches), as kPending | kEdited | bank << 32 | the 32-bit record number.
    static constexpr std::uint64_t kPending = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kEdited = std::uint64_t{1} << 62;
    static std::uint64_t PackRecord(int bank, int number, bool edited);
    std::atomic<std::uint64_t> pendingPerformance_{0};
    std::atomic<std::uint64_t> pendingPatch_[8] = {};
    std::atomic<std::uint64_t> pendingWaveSeq_{0};
    std::atomic<bool> pendingMasterVolume_{false};
    std::atomic<bool> pendingBendRange_{false};
    std::atomic<int> bendRange_{0};
    std::atomic<std::uint32_t> pendingPartFields_[8] = {};  // bit f: field f of that part
    std::atomic<std::int32_t> partFieldValues_[8][17] = {};
};
