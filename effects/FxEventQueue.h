// A queue of parameter changes timed to the sample, applied in call order.
// The records are allocated once; a full queue drops further changes. The
// effect objects of one slot may share one queue, since only the installed
// object queues and applies events, and the section empties the queue after
// every block.
#pragma once

#include "FxParamEvent.h"

#include <cstdint>

class FxEventQueue {
public:
    explicit FxEventQueue(int capacity);
    ~FxEventQueue();
    FxEventQueue(const FxEventQueue&) = delete;
    FxEventQueue& operator=(const FxEventQueue&) = delete;

    // Offsets of 0 or less write at once; the rest wait for applyDue.
    void push(int sampleOffset, float* target, float value);
    void pushInt(int sampleOffset, std::int32_t* target, std::int32_t value);
    void push4(int sampleOffset, float* target, const float values[4]);

    // Applies every waiting event whose offset is at most `sample`, stopping
    // at the first later one.
    void applyDue(int sample)
    {
        // Called for every sample: most of the time there is nothing to apply.
        if (readIndex_ < count_)
            applyPending(sample);
    }
    void clear() { readIndex_ = count_ = 0; }

    int count() const { return count_; }
    int capacity() const { return capacity_; }

private:
    void applyPending(int sample);
    bool append(int sampleOffset, std::int32_t kind, void* target, std::uint32_t value, const float* values);

    FxParamEvent* events_;
    int capacity_;
    int readIndex_ = 0;
    int count_ = 0;
};
