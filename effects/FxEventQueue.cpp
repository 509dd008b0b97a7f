#include "FxEventQueue.h"

#include <cstring>

FxEventQueue::FxEventQueue(int capacity)
    : events_(new FxParamEvent[capacity > 0 ? capacity : 1]), capacity_(capacity > 0 ? capacity : 0)
{
}

FxEventQueue::~FxEventQueue() { delete[] events_; }

bool FxEventQueue::append(int sampleOffset, std::int32_t kind, void* target, std::uint32_t value, const float* values)
{
    if (count_ >= capacity_)
        return false;
    FxParamEvent& e = events_[count_++];
    e.sampleOffset = sampleOffset;
    e.kind = kind;
    e.target = target;
    e.value = value;
    if (values != nullptr)
        std::memcpy(e.values, values, sizeof e.values);
    return true;
}

void FxEventQueue::push(int sampleOffset, float* target, float value)
{
    if (sampleOffset <= 0) {
        *target = value;
        return;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    append(sampleOffset, FxParamEvent::kOneValue, target, bits, nullptr);
}

void FxEventQueue::pushInt(int sampleOffset, std::int32_t* target, std::int32_t value)
{
    if (sampleOffset <= 0) {
        *target = value;
        return;
    }
    append(sampleOffset, FxParamEvent::kOneValue, target, static_cast<std::uint32_t>(value), nullptr);
}

void FxEventQueue::push4(int sampleOffset, float* target, const float values[4])
{
    if (sampleOffset <= 0) {
        std::memcpy(target, values, 4 * sizeof(float));
        return;
    }
    append(sampleOffset, FxParamEvent::kFourValues, target, 0, values);
}

void FxEventQueue::applyPending(int sample)
{
    while (readIndex_ < count_) {
        const FxParamEvent& e = events_[readIndex_];
        if (e.sampleOffset > sample)
            break;
        if (e.kind == FxParamEvent::kOneValue)
            std::memcpy(e.target, &e.value, sizeof e.value);
        else if (e.kind == FxParamEvent::kFourValues)
            std::memcpy(e.target, e.values, sizeof e.values);
        ++readIndex_;
    }
}
