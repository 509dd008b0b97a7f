// One plug-in instance driven as the voicing report needs it: a factory
// performance or a record of our own selected, notes held, the joystick moved.
#pragma once

#include "CVoicingAnalysis.h"
#include "CVstHost.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVoicingRenderer {
public:
    static constexpr double kRate = 44100.0;

    CVoicingRenderer();
    // Loads and starts the plug-in; not safe to call from two threads at once.
    bool Open(const std::string& plugin, std::string* error);
    // Silences everything and selects the factory performance.
    void SelectFactory(int bank, int program);
    // Puts the record into RAM1 performance 0 and selects it.
    void SelectRecord(const std::array<std::uint8_t, 181>& record);
    // Silences voices and effects, keeping the performance.
    void Silence();
    // Holds the keys from the start for `seconds`.
    Stereo Hold(const std::vector<int>& keys, int velocity, double seconds);
    // Holds the keys `first` from the start and `later` from `at` seconds on,
    // `seconds` in all.
    Stereo HoldLater(const std::vector<int>& first, const std::vector<int>& later, double at, int velocity, double seconds);
    // Keys go on at once; then for each joystick position (x, y in 0..1) a
    // stretch of `seconds`: one result per position.
    std::vector<Stereo> HoldWithJoystick(int key, int velocity, const std::vector<std::pair<float, float>>& positions,
                                         double seconds);

private:
    Stereo Render(double seconds);
    void Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    CVstHost m_host;
    std::vector<std::uint8_t> m_chunk;   // the RAM banks as the plug-in started
};
