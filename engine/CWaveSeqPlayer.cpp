#include "CWaveSeqPlayer.h"

#include "CVoiceControl.h"
#include "CVoiceControlTables.h"
#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "VoiceBlock.h"

namespace {

constexpr int kStepSize = 16;
constexpr int kHoldDuration = 500;
constexpr int kEndlessRepeats = 127;
constexpr int kPlainMark = 0xFFFF;
constexpr int kLoopStartMark = 0xFFFE;
constexpr int kLastStartSelector = 3;   // 0..3 choose a start step, above: scanning
constexpr int kLastSourceSelector = 12;

int Be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

int Duration(const unsigned char* step) { return step != nullptr ? Be16(step + 12) : 0; }
int Crossfade(const unsigned char* step) { return step != nullptr ? Be16(step + 10) : 0; }

struct Lane {
    VoiceBlock& block;
    VoiceRenderLanes& r;
    int j;
};

Lane LaneOf(CVoiceEngine& engine, int lane)
{
    VoiceBlock& block = engine.BlockOf(lane);
    return Lane{block, block.render, CVoiceEngine::ElementOf(lane)};
}

// Makes `link` the current step and takes its links; a link outside the pool
// ends the sequence.
void SetCurrent(VoiceRenderLanes& r, int j, int link)
{
    const unsigned char* step = CWaveSeqPlayer::Step(r.seqPool[j], link);
    if (step == nullptr) {
        r.seqCurrent[j] = 0;
        r.seqNext[j] = r.seqPrev[j] = 0;
        r.seqLoopMark[j] = kPlainMark;
        return;
    }
    r.seqCurrent[j] = link;
    r.seqNext[j] = Be16(step);
    r.seqPrev[j] = Be16(step + 2);
    r.seqLoopMark[j] = Be16(step + 4);
}

const unsigned char* CurrentStep(const VoiceRenderLanes& r, int j)
{
    return CWaveSeqPlayer::Step(r.seqPool[j], r.seqCurrent[j]);
}

// Weight of oscillator 1 when the holder of the current step has weight w.
float Oscillator1Weight(const VoiceRenderLanes& r, int j, float holderWeight)
{
    return r.seqHolder[j] == 0 ? holderWeight : 1.0f - holderWeight;
}

// Weight of the holder for the seek's position: full in a plateau, rising
// over a crossfade as the position falls.
float SeekHolderWeight(const VoiceRenderLanes& r, int j)
{
    return r.seqState[j] == 1 ? 1.0f - r.seqCrossfadePos[j] : r.seqCrossfadePos[j];
}

int SourceValue(const VoiceBlock& block, int j, int selector)
{
    if (selector < 0 || selector > kLastSourceSelector)
        return 0;
    return block.control.source[selector][j];
}

// The crossfade at the end of a step's plateau is over (or had no length):
// sets up the plateau of the new current step. True when that plateau is
// empty and the next step must follow at once.
bool EndCrossfade(VoiceRenderLanes& r, int j)
{
    r.seqCrossfadePos[j] = 1.0f;
    r.seqState[j] = 0;
    const unsigned char* step = CurrentStep(r, j);
    if (step == nullptr) {
        r.seqState[j] = -1;
        return false;
    }
    const int d = Duration(step);
    const int x = Crossfade(step);
    if (d == kHoldDuration) {
        r.seqTicksLeft[j] = 2;
        return false;
    }
    const int plateau = d - r.seqCrossfadeLength[j] / 2 - x / 2;
    if (plateau > 0) {
        r.seqTicksLeft[j] = plateau;
        return false;
    }
    if (x >= 2) {
        r.seqState[j] = 2;
        r.seqTicksLeft[j] = 1;
        return false;
    }
    return true;
}

// Leaves the current step for the next one. True when the next step must be
// taken at once (a switch without crossfade into an empty plateau).
bool AdvanceStep(CVoiceEngine& engine, int lane)
{
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    const int leaving = Crossfade(CurrentStep(r, j));
    const int next = CWaveSeqPlayer::NextWaveSeqStep(engine, lane);
    const int length = (r.seqBackward[j] ? Crossfade(CurrentStep(r, j)) : leaving) & ~1;
    const int other = 1 - r.seqHolder[j];
    r.seqOscStep[other][j] = next;
    r.seqHolder[j] = other;
    CWaveSeqPlayer::ApplyWaveSeqStep(engine, lane, other);
    r.seqCrossfadeLength[j] = length;
    if (length > 0) {
        r.seqCrossfadeDecrement[j] = 1.0f / static_cast<float>(length);
        r.seqState[j] = 1;
        r.seqTicksLeft[j] = length;
        return false;
    }
    // No crossfade: the weight jumps onto the new holder.
    r.seqCrossfadePos[j] = 0.0f;
    r.crossfadeTarget[j] = Oscillator1Weight(r, j, 1.0f);
    r.crossfadeValue[j] = r.crossfadeTarget[j];
    r.crossfadeStep[j] = 0.0f;
    return EndCrossfade(r, j);
}

void TickPlaying(CVoiceEngine& engine, int lane)
{
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    const float k = engine.tickRate;
    if (r.seqState[j] < 0)
        return;
    if (r.seqState[j] == 0 && Duration(CurrentStep(r, j)) == kHoldDuration && l.block.control.gate[j])
        return;
    --r.seqTicksLeft[j];
    if (r.seqState[j] == 1) {
        float pos = r.seqCrossfadePos[j] - r.seqCrossfadeDecrement[j];
        pos = pos < 0.0f ? 0.0f : (pos > 1.0f ? 1.0f : pos);
        r.seqCrossfadePos[j] = pos;
        r.crossfadeTarget[j] = Oscillator1Weight(r, j, 1.0f - pos);
        r.crossfadeStep[j] = (r.crossfadeTarget[j] - r.crossfadeValue[j]) * k * 2.0f;
        if (r.seqTicksLeft[j] > 0)
            return;
        if (!EndCrossfade(r, j))
            return;
    } else if (r.seqTicksLeft[j] > 0) {
        return;
    }
    // Zero-length steps follow at once, but only so many per tick.
    for (int n = 0; n < CWaveSeqPlayer::kMaxStepsPerTick; ++n) {
        if (!AdvanceStep(engine, lane))
            return;
    }
    r.seqState[j] = 0;
    r.seqTicksLeft[j] = 1;
}

void TickScanning(CVoiceEngine& engine, int lane)
{
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    const float k = engine.tickRate;
    // Complete what the previous tick began.
    for (int osc = 0; osc < 2; ++osc) {
        if (!r.seqGainFading[osc][j])
            continue;
        CWaveSeqPlayer::ApplyWaveSeqStep(engine, lane, osc);
        r.seqGainFading[osc][j] = 0;
        r.oscGainTarget[osc][j] = 1.0f;
        r.oscGainStep[osc][j] = (1.0f - r.oscGainValue[osc][j]) * k;
    }
    r.crossfadeTarget[j] = Oscillator1Weight(r, j, SeekHolderWeight(r, j));
    r.crossfadeStep[j] = (r.crossfadeTarget[j] - r.crossfadeValue[j]) * k;

    CWaveSeqPlayer::SeekWaveSeqStart(engine, lane);
    for (int osc = 0; osc < 2; ++osc) {
        if (r.seqOscStep[osc][j] == r.seqOscLoaded[osc][j])
            continue;
        r.seqGainFading[osc][j] = 1;
        r.oscGainTarget[osc][j] = 0.0f;
        r.oscGainStep[osc][j] = -r.oscGainValue[osc][j] * k;
    }
    if (r.seqState[j] == 1) {
        r.crossfadeTarget[j] = Oscillator1Weight(r, j, SeekHolderWeight(r, j));
        r.crossfadeStep[j] = (r.crossfadeTarget[j] - r.crossfadeValue[j]) * k;
    }
}

}  // namespace

const unsigned char* CWaveSeqPlayer::Step(const unsigned char* pool, int link)
{
    if (pool == nullptr || link <= 0 || link >= kPoolSlots)
        return nullptr;
    return pool + link * kStepSize;
}

void CWaveSeqPlayer::StartWaveSeq(CVoiceEngine& engine, int lane, const unsigned char* header,
                                  const unsigned char* pool)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes)
        return;
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    r.seqPool[j] = pool;
    for (int osc = 0; osc < 2; ++osc) {
        r.seqOscStep[osc][j] = 0;
        r.seqOscLoaded[osc][j] = -1;
        r.seqGainFading[osc][j] = 0;
    }
    r.seqHolder[j] = 0;
    r.seqBackward[j] = 0;
    r.seqTargetTime[j] = 0;
    r.seqAccumTime[j] = 0;
    r.seqCrossfadeLength[j] = 0;
    r.seqCrossfadeDecrement[j] = 0.0f;
    r.seqCrossfadePos[j] = 1.0f;
    const int first = header != nullptr ? Be16(header) : 0;
    if (Step(pool, first) == nullptr) {
        // Empty (or unplayable) sequence: plain mode on the placeholder wave,
        // silent. Plain mode does not apply the step level, so oscillator 1's
        // level goes to 0 too; otherwise the placeholder would sound.
        r.crossfadeMode[j] = 0;
        r.seqCurrent[j] = 0;
        r.seqState[j] = -1;
        r.oscStepLevel[0][j] = r.oscStepLevel[1][j] = 0.0f;
        r.crossfadeStep[j] = 0.0f;
        r.crossfadeTarget[j] = r.crossfadeValue[j] = 1.0f;
        CVoiceRender::SelectOscillatorWave(engine, lane, 0, 32, 127, 0, 0);
        CVoiceRender::SelectOscillatorWave(engine, lane, 0, 32, 127, 0, 1);
        for (int osc = 0; osc < 2; ++osc)
            r.oscLevelStep[osc][j] = r.oscLevelTarget[osc][j] = r.oscLevelValue[osc][j] = 0.0f;
        return;
    }
    r.crossfadeMode[j] = 1;
    r.seqFirst[j] = first;
    r.seqLoopStartPos[j] = header[4];
    r.seqLoopEndPos[j] = header[5];
    r.seqRepeatsLeft[j] = header[6] & 0x7F;
    r.seqForwardBackward[j] = header[6] >> 7;
    r.seqSelector[j] = header[8] & 0x7F;
    r.seqModDirection[j] = static_cast<std::int8_t>(header[9]);
    r.seqStartTimeMod[j] = static_cast<std::int16_t>(Be16(header + 10));
    r.seqStartTime[j] = Be16(header + 12);
    r.seqTotalTime[j] = Be16(header + 14);
    int start = Be16(header + 2);
    if (start == 0)
        start = first;
    SetCurrent(r, j, start);

    for (int osc = 0; osc < 2; ++osc) {
        r.oscGainStep[osc][j] = 0.0f;
        r.oscGainTarget[osc][j] = r.oscGainValue[osc][j] = 1.0f;
    }
    if (r.seqSelector[j] > kLastStartSelector) {
        SeekWaveSeqStart(engine, lane);
        for (int osc = 0; osc < 2; ++osc)
            if (r.seqOscStep[osc][j] != r.seqOscLoaded[osc][j])
                ApplyWaveSeqStep(engine, lane, osc);
        r.crossfadeStep[j] = 0.0f;
        r.crossfadeTarget[j] = r.crossfadeValue[j] = Oscillator1Weight(r, j, SeekHolderWeight(r, j));
        return;
    }

    // Start step chosen by the note: walk while the next step's threshold
    // lies below the source value.
    const int s = SourceValue(l.block, j, r.seqSelector[j]);
    const bool forward = (s > 0 && r.seqModDirection[j] >= 0) || (s < 0 && r.seqModDirection[j] < 0);
    const int magnitude = s < 0 ? -s : s;
    int current = r.seqCurrent[j];
    for (int n = 0; n < kMaxStepsPerTick && current != 0; ++n) {
        const unsigned char* step = Step(pool, current);
        const int link = forward ? Be16(step) : Be16(step + 2);
        const unsigned char* reached = Step(pool, link);
        if (reached == nullptr || reached[15] >= magnitude)
            break;
        current = link;
    }
    SetCurrent(r, j, current);
    r.seqOscStep[0][j] = r.seqCurrent[j];
    r.seqState[j] = r.seqCurrent[j] != 0 ? 0 : -1;
    const unsigned char* step = CurrentStep(r, j);
    const int d = Duration(step);
    r.seqTicksLeft[j] = d == kHoldDuration ? 1 : d - Crossfade(step) / 2;
    r.crossfadeStep[j] = 0.0f;
    r.crossfadeTarget[j] = r.crossfadeValue[j] = 1.0f;
    ApplyWaveSeqStep(engine, lane, 0);
    ApplyWaveSeqStep(engine, lane, 1);
}

void CWaveSeqPlayer::ApplyWaveSeqStep(CVoiceEngine& engine, int lane, int osc)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes || osc < 0 || osc > 1)
        return;
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    const int link = r.seqOscStep[osc][j];
    r.seqOscLoaded[osc][j] = link;
    const unsigned char* step = Step(r.seqPool[j], link);
    if (step == nullptr) {
        r.oscStepLevel[osc][j] = 0.0f;
        r.oscLevelTarget[osc][j] = 0.0f;
        r.oscLevelStep[osc][j] = -r.oscLevelValue[osc][j] / 16.0f;
        return;
    }
    const int word = Be16(step + 6);
    int wave = word & 0x3FF;
    const int group = (word >> 10) & 0xF;
    int coarse = static_cast<std::int8_t>(step[8]);
    if (coarse > 24) {
        coarse -= 72;
        wave += 365;
    }
    const int fine = static_cast<std::int8_t>(step[9]);
    r.oscStepLevel[osc][j] = CVoiceControlTables::Level99(step[14]);
    const float target = CVoiceControl::AmpLevelTarget(engine, lane, osc);
    r.oscLevelTarget[osc][j] = target;
    r.oscLevelValue[osc][j] = 0.0f;
    r.oscLevelStep[osc][j] = target / 4.0f;
    CVoiceRender::SelectOscillatorWave(engine, lane, group, wave, l.block.control.source[kSourceKey][j], fine, osc,
                                       coarse);
}

int CWaveSeqPlayer::NextWaveSeqStep(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes)
        return 0;
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    const int mark = r.seqLoopMark[j];
    if (mark == kPlainMark || mark == kLoopStartMark) {
        if (!r.seqBackward[j])
            SetCurrent(r, j, r.seqNext[j]);
        else if (mark == kLoopStartMark)
            r.seqBackward[j] = 0;
        else
            SetCurrent(r, j, r.seqPrev[j]);
    } else if (r.seqBackward[j]) {
        SetCurrent(r, j, r.seqPrev[j]);
    } else if (r.seqRepeatsLeft[j] == 0) {
        SetCurrent(r, j, r.seqNext[j]);
    } else {
        if (r.seqRepeatsLeft[j] != kEndlessRepeats)
            --r.seqRepeatsLeft[j];
        if (r.seqForwardBackward[j] && r.seqLoopStartPos[j] != r.seqLoopEndPos[j])
            r.seqBackward[j] = 1;
        else
            SetCurrent(r, j, mark);
    }
    return r.seqCurrent[j];
}

void CWaveSeqPlayer::SeekWaveSeqStart(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes)
        return;
    Lane l = LaneOf(engine, lane);
    VoiceRenderLanes& r = l.r;
    const int j = l.j;
    const int selector = r.seqSelector[j];
    const int v = selector > kLastStartSelector ? SourceValue(l.block, j, selector) : 0;
    r.seqSourceValue[j] = v;
    const int startTime = r.seqStartTime[j];
    int t = ((v * r.seqStartTimeMod[j]) >> 7) + startTime + (startTime != 0 ? 1 : 0);
    const int last = r.seqTotalTime[j] - 1;
    t = t > last ? last : t;
    t = t < 0 ? 0 : t;
    r.seqTargetTime[j] = t;

    const unsigned char* pool = r.seqPool[j];
    int current = r.seqFirst[j];
    SetCurrent(r, j, current);
    r.seqHolder[j] = 0;
    r.seqOscStep[0][j] = r.seqCurrent[j];
    r.seqOscStep[1][j] = 0;
    r.seqState[j] = 0;
    r.seqCrossfadePos[j] = 1.0f;
    const unsigned char* step = Step(pool, current);
    int plateau = Duration(step) - Crossfade(step) / 2;
    int accumulated = 0;
    for (int n = 0; n < kMaxStepsPerTick; ++n) {
        if (step == nullptr) {
            // The end of the chain (or a broken link): nothing plays.
            r.seqState[j] = -1;
            break;
        }
        if (plateau < 0)
            plateau = 0;
        if (t < accumulated + plateau) {
            r.seqTicksLeft[j] = accumulated + plateau - t;
            break;
        }
        accumulated += plateau;
        int x = Crossfade(step);
        if (x == 1)
            x = 0;
        const int next = Be16(step);
        const int other = 1 - r.seqHolder[j];
        r.seqOscStep[other][j] = Step(pool, next) != nullptr ? next : 0;
        r.seqHolder[j] = other;
        SetCurrent(r, j, next);
        if (t < accumulated + x) {
            const int excess = t - accumulated;
            r.seqState[j] = 1;
            r.seqTicksLeft[j] = x - excess;
            r.seqCrossfadeLength[j] = x;
            r.seqCrossfadePos[j] = 1.0f - static_cast<float>(excess) / static_cast<float>(x);
            break;
        }
        accumulated += x;
        r.seqCrossfadePos[j] = 1.0f;
        current = next;
        step = Step(pool, current);
        plateau = Duration(step) - x / 2 - Crossfade(step) / 2;
    }
    r.seqAccumTime[j] = accumulated;
}

void CWaveSeqPlayer::TickLane(CVoiceEngine& engine, int lane)
{
    if (lane < 0 || lane >= CVoiceEngine::kMaxLanes)
        return;
    Lane l = LaneOf(engine, lane);
    if (!l.r.crossfadeMode[l.j])
        return;
    if (l.r.seqSelector[l.j] > kLastStartSelector)
        TickScanning(engine, lane);
    else
        TickPlaying(engine, lane);
}

void CWaveSeqPlayer::ClockTick(CVoiceEngine& engine)
{
    int blocks = engine.blockCount;
    if (blocks > CVoiceEngine::kBlocks)
        blocks = CVoiceEngine::kBlocks;
    for (int b = engine.NextSoundingBlock(0); b < blocks; b = engine.NextSoundingBlock(b + 1)) {
        VoiceBlock* block = engine.blocks[b];
        if (block == nullptr)
            continue;
        for (int j = 0; j < 4; ++j) {
            if ((block->activeMask >> j & 1u) && block->render.crossfadeMode[j])
                TickLane(engine, b * 4 + j);
        }
    }
}
