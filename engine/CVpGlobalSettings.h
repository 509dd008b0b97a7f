// The instrument's global settings. Each is kept twice: a live copy that the
// voice engine reads while it renders and a saved copy that the state chunk
// stores. Every setter writes both; getters read the live copy.
#pragma once

struct GlobalSettings {
    float masterLevel = 1.0f;
    float a4Tuning = 440.0f;
    float tuningRatio = 1.0f;           // a4Tuning / 440, kept beside it for the engine
    int controllerNumbers[4] = {1, 2, 16, 17};
    int controllerBipolar[2] = {0, 0};
    int midiFilters[3] = {0, 0, 0};     // controllers, program change and bank select, aftertouch
    int transpose = 0;
    int bendRange = 2;
    int clockSync = 1;
    int userScales[12][12] = {};
    int controllerPolarity = 0;
    float outputGain = 1.0f;
};

class CVpGlobalSettings final {
public:
    static constexpr int kControllers = 4;
    static constexpr int kBipolarControllers = 2;
    static constexpr int kMidiFilters = 3;
    static constexpr int kUserScales = 12;
    static constexpr int kScaleNotes = 12;
    static constexpr int kMaxControllerNumber = 95;
    static constexpr int kMaxTranspose = 24;
    static constexpr int kMaxBendRange = 12;
    static constexpr float kMinTuning = 420.0f;
    static constexpr float kMaxTuning = 460.0f;

    // Both copies hold the defaults; the live copy is this object's own until
    // the voice engine hands in its copy through AttachLive.
    CVpGlobalSettings();
    CVpGlobalSettings(const CVpGlobalSettings&) = delete;
    CVpGlobalSettings& operator=(const CVpGlobalSettings&) = delete;

    // Makes `live` (the engine's copy, never null) the live copy and writes the
    // current live values into it.
    void AttachLive(GlobalSettings* live);
    // Both copies back to the defaults of construction.
    void SetDefaults();

    const GlobalSettings& Live() const { return *live_; }
    GlobalSettings& Live() { return *live_; }
    const GlobalSettings& Saved() const { return saved_; }
    GlobalSettings& Saved() { return saved_; }

    // Each returns true when it stored the value in both copies, false when an
    // argument is out of range (nothing changed).
    bool SetControllerNumber(int controller, int number);
    bool SetControllerBipolar(int controller, int flag);
    bool SetMidiFilter(int filter, int flag);
    bool SetMasterTune(float hertz);
    // The caller resets the engine after a successful change.
    bool SetTranspose(int semitones);
    bool SetClockSync(int flag);
    bool SetBendRange(int semitones);
    bool SetUserScaleNote(int table, int note, int value);
    bool SetControllerPolarity(int value);
    bool SetMasterLevel(float level);
    void SetOutputGain(float gain);

    // -1 for an invalid selector.
    int GetControllerNumber(int controller) const;
    int GetControllerBipolar(int controller) const;
    int GetMidiFilter(int filter) const;
    float GetMasterTune() const { return live_->a4Tuning; }
    float GetTuningRatio() const { return live_->tuningRatio; }
    int GetTranspose() const { return live_->transpose; }
    int GetClockSync() const { return live_->clockSync; }
    int GetBendRange() const { return live_->bendRange; }
    // 0 for a table or note outside 0..11.
    int GetUserScaleNote(int table, int note) const;
    int GetControllerPolarity() const { return live_->controllerPolarity; }
    float GetMasterLevel() const { return live_->masterLevel; }
    float GetOutputGain() const { return live_->outputGain; }

private:
    GlobalSettings own_;
    GlobalSettings saved_;
    GlobalSettings* live_;
};
