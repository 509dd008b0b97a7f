// Receives the MIDI messages that a sequence player emits.
#pragma once

class CBrnSeqPlayerListener {
public:
    virtual ~CBrnSeqPlayerListener() = default;
    // bytes holds length (2 or 3) bytes; the player always passes offset 0.
    virtual void OnMidiMessage(const unsigned char* bytes, int length, int offset) = 0;
};
