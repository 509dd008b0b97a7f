// Loads a VST 2.4 plug-in library and drives it as a DAW does: answers its
// callbacks, schedules MIDI by absolute frame and renders in blocks.
#pragma once

#include "framework/vst/VstAbi.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CVstHost {
public:
    struct Options {
        double sampleRate = 44100.0;
        vst::int32 blockSize = 512;
        double tempo = 120.0;
        bool tempoValid = true;
        bool timeInfo = true;
        vst::intptr versionAnswer = vst::kVstVersion;
        std::string product = "calderaphon-host";
        bool traceCallbacks = false;
    };

    enum class LoadError { None, NotLoadable, NoEntry, EntryReturnedNull, BadEffect };

    struct RenderStats {
        std::uint64_t frames = 0;
        float peak = 0.0f;
        std::uint64_t nonFinite = 0;
    };
    // Receives each processed block: one pointer per output, `frames` samples each.
    using BlockSink = std::function<bool(const float* const* outputs, std::size_t frames)>;

    static constexpr const char* kVendor = "CALDERAPHON";
    static constexpr vst::intptr kVendorVersion = 1;

    CVstHost(const Options& options, std::FILE* trace);
    CVstHost(const CVstHost&) = delete;
    CVstHost& operator=(const CVstHost&) = delete;
    ~CVstHost();

    // Loads the library and calls its entry; does not open the effect.
    LoadError Load(const std::string& path, std::string* error);
    // effOpen, sample rate, block size, resume.
    void Start();
    // Suspend (when resumed), effClose, unload.
    void Stop();

    vst::AEffect* Effect() const { return m_effect; }
    void* Library() const { return m_library; }
    vst::intptr Dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);
    // A text query into a generous zeroed buffer; the text up to its first NUL.
    std::string QueryText(vst::int32 opcode, vst::int32 index = 0, vst::intptr* result = nullptr);

    void SetMainsOn(bool on);

    // Absolute frame from the start of rendering; events in the past go out with the next block.
    void ScheduleMidi(std::int64_t frame, const std::uint8_t* bytes, int size);
    // A parameter change at an absolute frame: a render splits its block there
    // and sets the parameter between the two process calls, as hosts automate.
    void ScheduleParameter(std::int64_t frame, vst::int32 index, float value);
    std::int64_t Position() const { return m_position; }

    bool CanRender(bool accumulate) const;
    bool Render(std::uint64_t frames, bool accumulate, const BlockSink& sink, RenderStats* stats, std::string* error);

    static const char* CallbackName(vst::int32 opcode);
    // The host's answer to a plug-in object of this process: the loaded one's,
    // and on Linux the editor's own instance, so its calls are traced alike.
    static vst::intptr Callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                void* ptr, float opt);

private:
    struct PendingEvent {
        std::int64_t frame;
        std::uint8_t bytes[3];
    };
    struct PendingParameter {
        std::int64_t frame;
        vst::int32 index;
        float value;
    };

    vst::intptr Answer(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt);
    void SendEvents(std::int64_t blockStart, std::int64_t blockEnd);
    // Sets the parameters due by the frame; answers the frame of the next one (or -1).
    std::int64_t SetDueParameters(std::int64_t frame);

    static CVstHost* s_current;  // the callback has no other way to find us during the entry

    Options m_options;
    std::FILE* m_trace;
    std::mutex m_traceLock;
    void* m_library = nullptr;
    vst::AEffect* m_effect = nullptr;
    bool m_open = false;
    bool m_mainsOn = false;
    std::int64_t m_position = 0;
    vst::VstTimeInfo m_timeInfo{};
    std::vector<PendingEvent> m_pending;
    std::vector<PendingParameter> m_pendingParameters;
    std::vector<vst::VstMidiEvent> m_blockEvents;
    std::vector<std::uintptr_t> m_eventList;  // storage for a VstEvents with a variable-length tail
};
