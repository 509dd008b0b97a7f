#include "engine/CVpGlobalSettings.h"

#include <atomic>

namespace {

// Range checks on selectors and values treat negatives as too large.
bool Below(int value, int limit) { return static_cast<unsigned>(value) < static_cast<unsigned>(limit); }

}  // namespace

CVpGlobalSettings::CVpGlobalSettings() : live_(&own_) {}

void CVpGlobalSettings::AttachLive(GlobalSettings* live) {
    if (live == nullptr || live == live_) return;
    *live = *live_;
    live_ = live;
}

void CVpGlobalSettings::SetDefaults() {
    *live_ = GlobalSettings{};
    saved_ = GlobalSettings{};
}

bool CVpGlobalSettings::SetControllerNumber(int controller, int number) {
    if (!Below(controller, kControllers) || !Below(number, kMaxControllerNumber + 1)) return false;
    // The engine reads these while host MIDI is queued, outside the engine lock.
    std::atomic_ref<int>(live_->controllerNumbers[controller]).store(number, std::memory_order_relaxed);
    saved_.controllerNumbers[controller] = number;
    return true;
}

bool CVpGlobalSettings::SetControllerBipolar(int controller, int flag) {
    if (!Below(controller, kBipolarControllers)) return false;
    live_->controllerBipolar[controller] = flag != 0;
    saved_.controllerBipolar[controller] = flag != 0;
    return true;
}

bool CVpGlobalSettings::SetMidiFilter(int filter, int flag) {
    if (!Below(filter, kMidiFilters)) return false;
    std::atomic_ref<int>(live_->midiFilters[filter]).store(flag != 0, std::memory_order_relaxed);
    saved_.midiFilters[filter] = flag != 0;
    return true;
}

bool CVpGlobalSettings::SetMasterTune(float hertz) {
    // Written so that NaN fails too.
    if (!(hertz >= kMinTuning && hertz <= kMaxTuning)) return false;
    const float ratio = hertz / 440.0f;
    live_->a4Tuning = hertz;
    live_->tuningRatio = ratio;
    saved_.a4Tuning = hertz;
    saved_.tuningRatio = ratio;
    return true;
}

bool CVpGlobalSettings::SetTranspose(int semitones) {
    if (semitones < -kMaxTranspose || semitones > kMaxTranspose) return false;
    live_->transpose = semitones;
    saved_.transpose = semitones;
    return true;
}

bool CVpGlobalSettings::SetClockSync(int flag) {
    live_->clockSync = flag != 0;
    saved_.clockSync = flag != 0;
    return true;
}

bool CVpGlobalSettings::SetBendRange(int semitones) {
    if (!Below(semitones, kMaxBendRange + 1)) return false;
    live_->bendRange = semitones;
    saved_.bendRange = semitones;
    return true;
}

bool CVpGlobalSettings::SetUserScaleNote(int table, int note, int value) {
    if (!Below(table, kUserScales) || !Below(note, kScaleNotes)) return false;
    live_->userScales[table][note] = value;
    saved_.userScales[table][note] = value;
    return true;
}

bool CVpGlobalSettings::SetControllerPolarity(int value) {
    live_->controllerPolarity = value;
    saved_.controllerPolarity = value != 0;
    return true;
}

bool CVpGlobalSettings::SetMasterLevel(float level) {
    if (!(level >= 0.0f && level <= 1.0f)) return false;
    live_->masterLevel = level;
    saved_.masterLevel = level;
    return true;
}

void CVpGlobalSettings::SetOutputGain(float gain) {
    live_->outputGain = gain;
    saved_.outputGain = gain;
}

int CVpGlobalSettings::GetControllerNumber(int controller) const {
    return Below(controller, kControllers) ? live_->controllerNumbers[controller] : -1;
}

int CVpGlobalSettings::GetControllerBipolar(int controller) const {
    return Below(controller, kBipolarControllers) ? live_->controllerBipolar[controller] : -1;
}

int CVpGlobalSettings::GetMidiFilter(int filter) const {
    return Below(filter, kMidiFilters) ? live_->midiFilters[filter] : -1;
}

int CVpGlobalSettings::GetUserScaleNote(int table, int note) const {
    if (!Below(table, kUserScales) || !Below(note, kScaleNotes)) return 0;
    return live_->userScales[table][note];
}
