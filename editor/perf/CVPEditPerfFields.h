// The fields of the current part on the performance edit page (PerfEditFields.h):
// the ten settings beside the part grid and the four ends of its key and
// velocity windows. Each field shows what the instrument holds; a drag, a
// typed value, a press on a choice (a step or a menu) writes it, Ctrl+click
// reverts it. A window's ends stay in order: moving one end past the other
// carries the other along. While a zone field is typed a played note supplies
// its value (the audio thread only records the note; the tick shows it).
//
// Part of the performance edit page (CVPLayerEditPerf), which owns one and
// hands it the events of its fields.
#pragma once

#include "PerfEditFields.h"

#include <array>
#include <atomic>
#include <cstdint>

class CBrnControl;
class CBrnCtrlCharEditText;
class CBrnPopupMenu;
class CVPLayerEditPerf;

class CVPEditPerfFields {
public:
    explicit CVPEditPerfFields(CVPLayerEditPerf& page);
    CVPEditPerfFields(const CVPEditPerfFields&) = delete;
    CVPEditPerfFields& operator=(const CVPEditPerfFields&) = delete;

    // --- Controls: the fields in table order, then the scale and root-key menus -------
    bool Create();
    void Destroy();
    void Tick(int ms);
    // Ends every typing without committing it.
    void EndEdits();

    // --- Rows --------------------------------------------------------------------------------
    CBrnCtrlCharEditText* GetField(int row) const;
    int RowOf(const CBrnControl* control) const;
    void ShowField(int row, int value, bool dirty);
    // The row's setting as the instrument holds it, for the current part.
    void ShowFieldFromInstrument(int row, bool dirty);
    // Every row from the instrument, drawn.
    void ShowAll();
    bool WriteRow(int row, int part, int value);
    void DragRow(int row, int proposal);
    void TypeRow(int row, const char* text);
    bool PressRow(int row);
    bool RevertRow(int row, int part);
    bool OnFieldDblClk(int row, bool ctrl);

    // --- Windows -----------------------------------------------------------------------------
    // Which end of a window the last press, drag or typing took.
    void GrabEnd(bool lowEnd) { lowEndGrabbed_ = lowEnd; }
    bool IsLowEndGrabbed() const { return lowEndGrabbed_; }
    void PushOppositeEnd(int value, int row, int part, bool skipIfEqual);

    // --- Played notes ------------------------------------------------------------------------
    // Any thread: a note for the typed zone field.
    void RecordNote(int status, int data1, int data2, bool internalSource);
    void ApplyLearnedNote();
    bool IsLearning() const { return keyLearn_ || velocityLearn_; }
    void StopLearning();
    // The audio thread records nothing more.
    void Disarm() { learnArmed_.store(perfedit::kNoLearn, std::memory_order_relaxed); }

private:
    int FieldValue(int row, int param) const;  // the row's setting within its parameter
    void SetZoneValue(int value, int row, bool write, bool skipIfEqual);

    CVPLayerEditPerf& page_;
    std::array<CBrnCtrlCharEditText*, perfedit::kRowCount> fields_{};
    CBrnPopupMenu* scaleMenu_ = nullptr;
    CBrnPopupMenu* rootKeyMenu_ = nullptr;
    bool lowEndGrabbed_ = true;
    bool keyLearn_ = false;
    bool velocityLearn_ = false;
    // What the audio thread may record (kLearnKey / kLearnVelocity / none) and
    // the last note it recorded: bit 31 set, key << 8 | velocity.
    std::atomic<int> learnArmed_{perfedit::kNoLearn};
    std::atomic<std::uint32_t> learnedNote_{0};
};
