// The base of every layer of the editor (back panel, upper LCD, lower pages,
// list windows, About overlay): a framework layer bound to the editor, the
// plug-in core, the instrument and the shared bitmaps, with a dirty flag and a
// timed tick, accessors onto the editing state the editor keeps, the change
// hooks the editor calls and the reactions to the core's broadcasts.
//
// What a page provides: GetPageWidth and GetPageHeight; OnCreate and OnDestroy
// to build and drop its controls; UpdateValues to draw everything from the
// instrument; and as it needs OnTimer, the change hooks and the control-listener
// operations.
//
// Threads. Tick, UpdateValues, OnTimer and the change hooks (OnPerformanceChanged
// and the others the editor delivers) run on the GUI thread under the editor
// mutex; input reaches the control-listener operations on the host's thread
// under the same mutex. The core's broadcasts (CBrnAudioPluginListener) arrive
// on whatever thread caused them, the audio thread included: the base records
// them in atomics and its next Tick applies them (the Apply operations below).
// An override of a broadcast must do the same: record, Redraw(false), return.
#pragma once

#include "framework/CBrnAudioPluginListener.h"
#include "framework/CBrnControlListener.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnWindowLayer.h"

#include <atomic>
#include <cstdint>

class CBrnBmp;
class CVPCore;
class CVPEditorBase;
class CVPLayerListener;
class CVpHost;

class CVPLayerBase : public CBrnWindowLayer, public CBrnControlListener, public CBrnAudioPluginListener {
public:
    CVPLayerBase();
    ~CVPLayerBase() override;

    // --- Virtual operations -----------------------------------------------------
    virtual void LockEditor();
    virtual void UnlockEditor();
    // Change hooks: bank 0..17, record number in the bank, part 0..7, and
    // edited = the edit buffer now differs from the stored record.
    virtual void OnPerformanceChanged(int /*bank*/, int /*number*/, bool /*edited*/) {}
    virtual void OnPatchChanged(int /*part*/, int /*bank*/, int /*number*/, bool /*edited*/) {}
    virtual void OnWaveSeqChanged(int /*bank*/, int /*number*/, bool /*edited*/) {}
    virtual void OnMasterVolumeChanged() {}
    virtual void OnPartParamChanged(int /*field*/, int /*part*/, int /*value*/) {}
    virtual int GetPageWidth() = 0;
    virtual int GetPageHeight() = 0;
    // Periodic work on every tick: control ticks, blinking, auto-repeat.
    virtual void OnTimer(std::uint32_t /*elapsedMs*/) {}
    // Draws the whole layer again from the instrument's current values.
    virtual void UpdateValues() {}
    virtual void SendJoystickToHost(std::uint32_t packed);
    virtual void SelectPerformance(int /*number*/) {}
    virtual void SetShownBank(int bank);
    virtual void SetAuxFlag1(bool flag);
    virtual void SetAuxFlag2(bool flag);
    virtual void EnableLiveUpdates(bool on);
    // Shares in percent of waves A..D at a vector position (x in the low 32
    // bits, y in the high 32, each 0..255); a share that does not exist is -1.
    virtual void GetVectorMixPercent(std::uint64_t position, int structure, int* a, int* b, int* c, int* d);
    // Called by layers when a mouse gesture ends; true when nothing was pending.
    virtual bool ApplyPendingChange() { return true; }

    // --- The core's broadcasts (any thread: recorded for the tick) ---------------
    void OnProgramChanged(CBrnAudioPlugin* plugin, int program) override;
    void OnProgramChunkLoaded(CBrnAudioPlugin* plugin, const void* data, int size) override;
    void OnProgramNameChanged(CBrnAudioPlugin* plugin, const char* name) override;
    void OnBankChanged(CBrnAudioPlugin* plugin, int bank) override;
    void OnBankChunkLoaded(CBrnAudioPlugin* plugin, const void* data, int size) override;

    // --- Operations -----------------------------------------------------------------
    // Takes the core, its instrument and the bitmaps, then creates the framework
    // layer at (x, y) with the page's size, which calls OnCreate. False (the
    // layer taken out of the window again) without bitmaps or when creation or
    // OnCreate fails; on success the layer is dirty, so the first Tick draws it.
    bool Attach(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps);
    // Attaches at (x, y), draws the layer and shows it at once (the back panel).
    bool AttachAndShow(int x, int y, CBrnWindow* window, CVPCore* core, CBrnBmp** bitmaps);
    // Once per GUI tick (the editor only): recorded broadcasts, then the drawing
    // of a dirty layer, then OnTimer.
    void Tick();
    // Applies the broadcasts recorded since the last tick (the editor's tick only).
    void ApplyRecordedBroadcasts();
    // now: draw at once (the composition waits for the editor's flush);
    // otherwise only mark the layer dirty for the next tick. Any thread.
    void Redraw(bool now);
    bool IsDirty() const { return dirty_.load(std::memory_order_acquire); }
    using CBrnWindowLayer::InvalidateAll;
    using CBrnWindowLayer::InvalidateArea;
    using CBrnWindowLayer::InvalidateRect;
    // Deferred to the editor's next flush.
    void InvalidateArea(int x, int y, int width, int height);
    void InvalidateRect(const BrnRect& rect);
    void InvalidateAll();
    // The upper LCD's and the page's RevertControl; slot is passed through (the
    // effect page reads it as the effect slot, other pages pass -1).
    bool RevertControlValue(CBrnControl* control, int slot);
    void NotifyProgramNumber(int number);
    void NotifyBank(int bank);
    void NotifyModeButton(int button, int value);
    // The editor's page mode (current) or the one before the last switch is an
    // edit page 3..20 / a patch page 4..18.
    bool IsEditPage(bool current) const;
    bool IsPatchPage(bool current) const;
    // The wave-sequence view state back to its start (snap and graph scroll stay).
    void ResetEditState();
    // Part 0, oscillator 0, no step, no point, edit mode 3, last patch page 5.
    void ResetEditorSelection();
    // value limited to max, then raised to min (min wins when min > max).
    static int ClampValue(int value, int min, int max);
    static void TrimTrailingBlanks(char* name, int length);
    static void PadWithBlanks(char* name, int length);
    int GetEffectiveOsc();
    bool CurrentOscHasWaveSeq();

    // Every write of a page to the instrument or the core goes through here:
    // write(CVpHost&) runs under the instance's engine lock, the recursive lock
    // the audio thread holds for each block, so the write, the reads it needs
    // (whose patch, which bank) and the read-back of what the instrument now
    // holds see one state and never a block half done. Nest freely (the lock
    // is recursive); keep the work short (the audio thread waits) and do no
    // drawing or host calls inside. False, with nothing run, before the layer
    // is attached to a core.
    //
    //   int held = 0;
    //   WriteLocked([&](CVpHost& engine) {
    //       engine.SetPatchParam(bank, patch, param, value);
    //       held = engine.GetPatchParam(bank, patch, param);
    //   });
    template <typename Write>
    bool WriteLocked(Write&& write)
    {
        CBrnCriticalSection* lock = EngineLock();
        if (lock == nullptr)
            return false;
        CBrnLockGuard guard(*lock);
        write(*engine_);
        return true;
    }

    // --- Links ------------------------------------------------------------------------
    void SetListener(CVPLayerListener* listener) { listener_ = listener; }
    CVPLayerListener* GetListener() const { return listener_; }
    void SetEditor(CVPEditorBase* editor) { editor_ = editor; }
    CVPEditorBase* GetEditor() const { return editor_; }
    CVPCore* GetCore() const { return core_; }
    CVpHost* GetEngine() const { return engine_; }
    CBrnBmp** GetBitmaps() const { return bitmaps_; }
    // Shared bitmap by index (null when out of range or not attached).
    CBrnBmp* GetBitmap(int index) const;

    // --- Accessors onto the editor's state (neutral values without an editor) -------
    int GetPageMode() const;
    int GetPreviousPage() const;
    int GetEditMode() const;
    void SetEditMode(int mode);
    int GetLastPatchPage() const;
    void SetLastPatchPage(int mode);
    int GetCurrentPart() const;
    void SetCurrentPart(int part, bool redrawUpperLcd);
    int GetPerfEditRow() const;
    void SetPerfEditRow(int row);
    int GetCurrentOsc() const;
    bool SetCurrentOsc(int osc);
    int GetPreviousOsc() const;
    void SetPreviousOsc(int row);
    int GetCurrentStep() const;
    void SetCurrentStep(int step);
    int GetFirstVisibleStep() const;
    void SetFirstVisibleStep(int step);
    int GetSnap() const;
    void SetSnap(int snap);
    std::uint32_t GetJoystickPosition() const;
    void SetJoystickPosition(std::uint32_t packed);
    int GetScrollPosition(int i) const;
    void SetScrollPosition(int value, int i);
    bool IsStepSelected(int step) const;
    void SetStepSelected(int step, bool value);
    bool GetRowMark(int row) const;
    void SetRowMark(int row, bool value);
    bool GetSoloAudition() const;
    void SetSoloAudition(bool on);
    bool GetFileMode() const;
    void SetFileMode(bool on);
    int GetPreviewPlaying() const;
    void SetPreviewPlaying(int playing);
    int GetPreviewPhrase() const;
    void SetPreviewPhrase(int phrase);
    int GetShownScale() const;
    void SetShownScale(int scale);
    int GetJoystickPolarity() const;
    void SetJoystickPolarity(int flag);
    float GetGraphScale(int i) const;
    void SetGraphScale(int i, float value);
    int GetSelectedPoint() const;
    void SetSelectedPoint(int point);
    int GetShownBank() const;
    int GetFxEffectNumber(int slot) const;
    void SetFxEffectNumber(int value, int slot);
    bool IsPatchEditEnabled() const;
    void SetPatchEditEnabled(bool on);
    bool IsWaveSeqEditEnabled() const;
    void SetWaveSeqEditEnabled(bool on);
    bool AreLiveUpdatesEnabled() const;

protected:
    // The recorded broadcasts, applied by Tick on the GUI thread. Pages may
    // extend them (call the base).
    virtual void ApplyProgramChanged(int program);
    virtual void ApplyProgramChunkLoaded();
    virtual void ApplyProgramNameChanged();
    virtual void ApplyBankChanged(int bank);
    virtual void ApplyBankChunkLoaded();
    // Drops the keyboard focus when one of the editor's controls holds it.
    void DropEditorKeyFocus(bool always);
    void SyncShownBank();
    // The core's engine lock; null without a core or an instrument.
    CBrnCriticalSection* EngineLock() const;

    CVPLayerListener* listener_ = nullptr;
    CVPEditorBase* editor_ = nullptr;
    CVPCore* core_ = nullptr;
    CVpHost* engine_ = nullptr;
    CBrnBmp** bitmaps_ = nullptr;
    std::uint32_t lastTickTime_ = 0;
    std::uint32_t previousTickTime_ = 0;
    std::uint32_t elapsed_ = 1;

private:
    enum : std::uint32_t {
        kProgramChanged = 1u,
        kProgramChunkLoaded = 2u,
        kProgramNameChanged = 4u,
        kBankChanged = 8u,
        kBankChunkLoaded = 16u
    };
    void Post(std::uint32_t event);

    std::atomic<bool> dirty_{false};
    std::atomic<std::uint32_t> broadcasts_{0};
    std::atomic<int> broadcastProgram_{0};
    std::atomic<int> broadcastBank_{0};
};
