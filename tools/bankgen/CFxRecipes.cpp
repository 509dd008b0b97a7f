#include "CFxRecipes.h"

#include <algorithm>
#include <vector>

// Effect modulation sources.
namespace {
constexpr int kWheel = 1;
constexpr int kWheelAftertouch = 12;
constexpr int kEnvelope = 5;

// The slots of the phasers and the enhancer that set their depth, feedback
// or width.
struct Deep {
    int type;
    std::vector<int> slots;
};
const std::vector<Deep> kDeepSlots = {
    {28, {3}},                           // enhancer width
    {31, {6, 9}}, {32, {6, 9}},          // phaser depth, feedback
    {45, {5, 6}},                        // phaser depth, feedback
};
// Types whose moving delays or rotors comb a held tone deeply or bend its
// pitch, whatever their depth: choruses, flangers, rotors, auto-pans and the
// modulated delays.
const std::vector<int> kSweeping = {21, 22, 23, 24, 25, 26, 27, 33, 34, 35, 37, 38, 41, 42, 46};

}  // namespace

FxSetup CFxRecipes::Calm(FxSetup setup)
{
    for (FxUnit* u : {&setup.fx1, &setup.fx2}) {
        if (std::find(kSweeping.begin(), kSweeping.end(), u->type) != kSweeping.end()) {
            // A chorus all but still: width without a pulse or a comb that
            // sweeps, and a vibrato lead under it keeps its pitch.
            *u = Chorus(21, 9, 19, 4, 1, 10, 0, 0);
            continue;
        }
        for (const Deep& d : kDeepSlots)
            if (d.type == u->type)
                for (int slot : d.slots)
                    u->slots[static_cast<std::size_t>(slot)] /= 4;
    }
    return setup;
}

FxUnit CFxRecipes::Reverb(int type, int mix, int preDelay, int decay, int earlyLevel, int damping, int lowEq,
                          int highEq)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[3] = preDelay;
    u.slots[4] = earlyLevel;
    u.slots[5] = decay;
    u.slots[6] = damping;
    u.slots[11] = lowEq;
    u.slots[12] = highEq;
    return u;
}

FxUnit CFxRecipes::Delay(int type, int mix, int timeMs, int factor, int feedback)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[6] = timeMs;
    u.slots[7] = factor;
    u.slots[13] = feedback;
    return u;
}

FxUnit CFxRecipes::DualDelay(int mixA, int timeA, int feedbackA, int mixB, int timeB, int feedbackB)
{
    FxUnit u;
    u.type = 17;
    u.slots[0] = mixA;
    u.slots[1] = timeA;
    u.slots[2] = feedbackA;
    u.slots[3] = mixB;
    u.slots[4] = timeB;
    u.slots[5] = feedbackB;
    return u;
}

FxUnit CFxRecipes::Chorus(int type, int delayLeft, int delayRight, int rate, int depth, int shape, int lowEq,
                          int highEq)
{
    FxUnit u;
    u.type = type;
    u.slots[3] = delayLeft;
    u.slots[4] = delayRight;
    u.slots[5] = rate;
    u.slots[8] = depth;
    u.slots[9] = shape;
    u.slots[10] = lowEq;
    u.slots[11] = highEq;
    return u;
}

FxUnit CFxRecipes::Flanger(int type, int topDelay, int range, int speed, int outputMix, int resonance, int lowEq,
                           int highEq)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = outputMix;
    u.slots[3] = topDelay;
    u.slots[4] = range;
    u.slots[5] = speed;
    // The sweep speeds up with wheel and aftertouch.
    u.slots[6] = kWheelAftertouch;
    u.slots[7] = 4;
    u.slots[8] = resonance;
    u.slots[9] = lowEq;
    u.slots[10] = highEq;
    return u;
}

FxUnit CFxRecipes::Drive(int type, int mix, int edge, int hotSpot, int resonance, int level, int lowEq, int highEq)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[2] = edge;
    u.slots[3] = hotSpot;
    // The hot spot follows the note's envelope a little, as a wah would.
    u.slots[4] = kEnvelope;
    u.slots[5] = 3;
    u.slots[6] = resonance;
    u.slots[7] = lowEq;
    u.slots[8] = highEq;
    u.slots[9] = level;
    return u;
}

FxUnit CFxRecipes::Phaser(int type, int mix, int center, int rate, int depth, int feedback)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[2] = center;
    u.slots[3] = rate;
    u.slots[6] = depth;
    u.slots[9] = feedback;
    return u;
}

FxUnit CFxRecipes::Rotary(int mix, int depth, int acceleration, int slow, int fast, int speedSource)
{
    FxUnit u;
    u.type = 33;
    u.slots[0] = mix;
    u.slots[2] = depth;
    u.slots[4] = acceleration;
    u.slots[5] = speedSource;
    u.slots[6] = slow;
    u.slots[7] = fast;
    return u;
}

FxUnit CFxRecipes::DelayRotary(int mix, int timeMs, int feedback, int acceleration, int slow, int fast,
                               int speedSource)
{
    FxUnit u;
    u.type = 46;
    u.slots[0] = mix;
    u.slots[1] = timeMs;
    u.slots[2] = feedback;
    u.slots[4] = acceleration;
    u.slots[5] = speedSource;
    u.slots[6] = slow;
    u.slots[7] = fast;
    return u;
}

FxUnit CFxRecipes::DelayReverb(int type, int delayMix, int timeMs, int feedback, int reverbMix, int preDelay,
                               int decay, int damping)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = delayMix;
    u.slots[1] = timeMs;
    u.slots[2] = feedback;
    u.slots[3] = reverbMix;
    u.slots[4] = preDelay;
    u.slots[5] = decay;
    u.slots[6] = damping;
    return u;
}

FxUnit CFxRecipes::Reflections(int type, int mix, int preDelay, int decay, int lowEq, int highEq)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[3] = preDelay;
    u.slots[4] = decay;
    u.slots[5] = lowEq;
    u.slots[6] = highEq;
    return u;
}

FxUnit CFxRecipes::Gated(int type, int mix, int hold, int keySource, int threshold, int preDelay, int decay)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[1] = hold;
    u.slots[2] = keySource;
    u.slots[3] = threshold;
    u.slots[4] = preDelay;
    u.slots[5] = decay;
    return u;
}

FxUnit CFxRecipes::MultiTap(int type, int mix, int time1, int time2, int feedback)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[6] = time1;
    u.slots[7] = time2;
    u.slots[8] = feedback;
    return u;
}

FxSetup CFxRecipes::Showcase(int k)
{
    constexpr int kKeyDown = 6;
    FxSetup s;
    switch (((k % 8) + 8) % 8) {
    case 0:
        s.fx1 = Reflections(10, 40, 10, 30, 0, 0);
        s.fx2 = Reverb(5, 20, 20, 25, 8, 20, 1, -3);
        break;
    case 1:
        s.fx1 = Reflections(11, 45, 20, 50, 1, -1);
        s.fx2 = Reverb(2, 25, 50, 60, 5, 45, 0, -1);
        break;
    case 2:
        s.fx1 = Reflections(12, 50, 30, 60, 0, 2);
        s.fx2 = Reverb(7, 25, 50, 60, 2, 30, -1, 1);
        break;
    // The gated reverbs a little drier: on a short hit their tail is all
    // that is left, and its sides turn against each other in a mono sum.
    case 3:
        s.fx1 = Gated(13, 54, 20, kKeyDown, 50, 0, 30);
        s.fx2 = Reverb(4, 15, 10, 12, 7, 20, 0, -2);
        break;
    case 4:
        s.fx1 = Gated(14, 15, 30, kKeyDown, 50, 20, 35);
        s.fx2 = Reverb(6, 25, 25, 40, 8, 30, -1, -1);
        break;
    case 5:
        s.fx1 = MultiTap(18, 40, 300, 400, 35);
        s.fx2 = Reverb(3, 30, 40, 80, 4, 45, 0, -2);
        break;
    case 6:
        s.fx1 = MultiTap(19, 40, 267, 400, 35);
        s.fx2 = Reverb(8, 18, 20, 35, 9, 20, 2, 4);
        break;
    default:
        s.fx1 = MultiTap(20, 40, 250, 375, 40);
        s.fx2 = Reverb(1, 30, 40, 55, 5, 40, -2, 0);
        break;
    }
    return s;
}

FxUnit CFxRecipes::HarmonicChorus(int delayLeft, int delayRight, int rate, int depth, int split)
{
    FxUnit u;
    u.type = 24;
    u.slots[2] = delayLeft;
    u.slots[3] = delayRight;
    u.slots[4] = rate;
    u.slots[7] = depth;
    u.slots[10] = split;
    return u;
}

FxUnit CFxRecipes::ModDelay(int type, int fTime, int fRate, int fDepth, int fFeedback, int dMix, int dTime,
                            int dFeedback)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = fTime;
    u.slots[1] = fRate;
    u.slots[2] = fDepth;
    u.slots[3] = fFeedback;
    u.slots[4] = dMix;
    u.slots[5] = dTime;
    u.slots[8] = dFeedback;
    return u;
}

FxUnit CFxRecipes::DelayMod(int type, int mixA, int timeA, int feedbackA, int timeB, int rateB, int depthB,
                            int feedbackB)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mixA;
    u.slots[1] = timeA;
    u.slots[2] = feedbackA;
    u.slots[3] = timeB;
    u.slots[4] = rateB;
    u.slots[5] = depthB;
    u.slots[6] = feedbackB;
    return u;
}

FxSetup CFxRecipes::ModulationShowcase(int k)
{
    FxSetup s;
    switch (((k % 9) + 9) % 9) {
    case 7:
        s.fx1 = Rotary(10, 12, 6, 20, 80, kWheel);
        s.fx2 = Reverb(5, 20, 20, 25, 8, 20, 1, -3);
        break;
    case 8:
        s.fx1 = DelayRotary(5, 300, 30, 4, 25, 70, kWheel);
        s.fx2 = Reverb(4, 15, 10, 15, 7, 20, 0, -2);
        break;
    case 0:
        s.fx1 = HarmonicChorus(22, 46, 35, 100, 4);
        s.fx2 = Reverb(5, 20, 20, 40, 6, 30, 0, -1);
        break;
    case 1:
        s.fx1 = Flanger(25, 5, 100, 20, -8, -85, 0, 0);
        s.fx2 = Reverb(3, 20, 30, 45, 5, 40, 0, -2);
        break;
    case 2:
        s.fx1 = Flanger(26, 10, 100, 20, 5, 85, 0, 0);
        s.fx2 = Reverb(2, 25, 40, 55, 5, 45, 0, -1);
        break;
    case 3:
        s.fx1 = ModDelay(37, 11, 30, 50, 10, 30, 110, -10);
        s.fx2 = Reverb(6, 20, 25, 40, 8, 30, -1, -1);
        break;
    case 4:
        // Half the feedback: the flanger takes both sides as one, and with a
        // pair detuned across the sides its notches cut a held pad off.
        s.fx1 = ModDelay(38, 0, 10, 50, -50, 50, 400, 60);
        s.fx2 = Reverb(4, 15, 10, 15, 7, 20, 0, -2);
        break;
    case 5:
        s.fx1 = DelayMod(41, 5, 250, 40, 50, 30, 50, 0);
        s.fx2 = Reverb(7, 20, 40, 50, 2, 30, -1, 1);
        break;
    default:
        s.fx1 = DelayMod(42, 5, 250, 40, 0, 9, 50, 85);
        s.fx2 = Reverb(1, 25, 40, 55, 5, 40, -2, 0);
        break;
    }
    return s;
}

FxUnit CFxRecipes::Enhancer(int mix, int density, int hotSpot, int width, int delay, int lowEq, int highEq)
{
    FxUnit u;
    u.type = 28;
    u.slots[0] = mix;
    u.slots[1] = density;
    u.slots[2] = hotSpot;
    u.slots[3] = width;
    u.slots[4] = delay;
    u.slots[5] = lowEq;
    u.slots[6] = highEq;
    return u;
}

FxUnit CFxRecipes::ParametricEq(int lowFreq, int lowLevel, int midFreq, int midLevel, int midWidth, int highFreq,
                                 int highLevel)
{
    FxUnit u;
    u.type = 36;
    u.slots[0] = lowFreq;
    u.slots[1] = lowLevel;
    u.slots[2] = midFreq;
    u.slots[3] = kWheel;  // the wheel sweeps the mid band
    u.slots[4] = 6;
    u.slots[5] = midLevel;
    u.slots[6] = midWidth;
    u.slots[7] = highFreq;
    u.slots[8] = highLevel;
    return u;
}

FxUnit CFxRecipes::DelayDrive(int type, int mix, int timeMs, int feedback, int edge, int hotSpot, int resonance,
                              int level)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[1] = timeMs;
    u.slots[2] = feedback;
    u.slots[3] = edge;
    u.slots[4] = hotSpot;
    u.slots[5] = resonance;
    u.slots[6] = level;
    return u;
}

FxSetup CFxRecipes::ToneShowcase(int k)
{
    FxSetup s;
    switch (((k % 7) + 7) % 7) {
    case 0:
        s.fx1 = ParametricEq(10, 4, 30, 8, 60, 24, 3);
        s.fx2 = Reverb(5, 20, 20, 25, 8, 20, 1, -3);
        break;
    case 1:
        // A little of the echo: the driven side and the delayed one differ,
        // and at more of it the sides turn against each other. The hot spot
        // high and broad: its all-passes turn the harmonics under it half
        // round, which would cancel the other side in a mono sum.
        s.fx1 = DelayDrive(43, 3, 250, 40, 30, 99, 0, 5);
        s.fx2 = Reverb(2, 25, 50, 60, 5, 45, 0, -1);
        break;
    case 2:
        // A gentle edge: driven into its flat top the shaper turns a high
        // note into a square whose harmonics fold about the engine's rate.
        // No feedback: below its top nothing holds the feedback's ring down
        // while the effect starts. Its level slot keeps it as loud as the
        // dry sound, so a program change into it never steps up. Even so a
        // bright lead's upper harmonics fold within 40 dB of a high note when
        // the drive is most of the mix: half of it keeps the folds 49 dB down.
        s.fx1 = Drive(29, 5, 16, 20, 0, 30, 2, -8);
        s.fx2 = Reverb(4, 15, 10, 12, 7, 20, 0, -2);
        break;
    case 3:
        s.fx1 = DelayDrive(44, 2, 300, 30, 20, 99, 0, 10);
        s.fx2 = Reverb(6, 25, 25, 40, 8, 30, -1, -1);
        break;
    case 4:
        s.fx1 = Phaser(32, 5, 27, 20, 80, -30);
        s.fx2 = Reverb(7, 25, 50, 60, 2, 30, -1, 1);
        break;
    case 5:
        s.fx1 = Enhancer(9, 70, 3, 25, 20, 1, 2);
        s.fx2 = Reverb(5, 20, 20, 25, 8, 20, 1, -3);
        break;
    default:
        s.fx1 = ParametricEq(6, -3, 55, -9, 40, 20, 6);
        s.fx2 = Reverb(3, 30, 40, 80, 4, 45, 0, -2);
        break;
    }
    return s;
}

FxUnit CFxRecipes::StereoMod(int type, int mix, int rate, int depth, int lowEq, int highEq)
{
    FxUnit u;
    u.type = type;
    u.slots[0] = mix;
    u.slots[3] = rate;
    u.slots[4] = depth;
    u.slots[7] = lowEq;
    u.slots[8] = highEq;
    return u;
}

FxUnit CFxRecipes::DelayPhaser(int mix, int timeMs, int feedback, int center, int rate, int depth, int phaserFeedback)
{
    FxUnit u;
    u.type = 45;
    u.slots[0] = mix;
    u.slots[1] = timeMs;
    u.slots[2] = feedback;
    u.slots[3] = center;
    u.slots[4] = rate;
    u.slots[5] = depth;
    u.slots[6] = phaserFeedback;
    return u;
}

FxSetup CFxRecipes::PanPhaserShowcase(int k)
{
    FxSetup s;
    switch (((k % 3) + 3) % 3) {
    case 0:
        s.fx1 = StereoMod(34, 8, 30, 8, 4, 2);
        s.fx2 = Reverb(5, 20, 20, 25, 8, 20, 1, -3);
        break;
    case 1:
        s.fx1 = StereoMod(35, 11, 45, 10, 3, -2);
        s.fx2 = Reverb(2, 25, 50, 60, 5, 45, 0, -1);
        break;
    default:
        s.fx1 = DelayPhaser(5, 300, 35, 40, 8, 60, 60);
        s.fx2 = Reverb(6, 25, 25, 40, 8, 30, -1, -1);
        break;
    }
    return s;
}

FxSetup CFxRecipes::Style(FxStyle style)
{
    FxSetup s;
    switch (style) {
    case FxStyle::ChorusHall:
        s.fx1 = Chorus(22, 11, 23, 12, 55, 10, 0, -1);
        s.fx2 = Reverb(3, 35, 40, 80, 4, 45, 0, -2);
        break;
    case FxStyle::StringHall:
        s.fx1 = Chorus(21, 9, 19, 8, 35, 10, 0, 0);
        s.fx2 = Reverb(2, 32, 60, 68, 5, 40, -1, -2);
        break;
    case FxStyle::KeysRoom:
        s.fx1 = Chorus(21, 7, 15, 18, 30, -11, 1, 0);
        s.fx2 = Reverb(5, 28, 30, 30, 7, 25, 1, -2);
        break;
    case FxStyle::BellSpace:
        s.fx1 = DelayReverb(39, 4, 320, 35, 30, 40, 80, 25);
        s.fx2 = Reverb(7, 25, 50, 60, 2, 30, -1, 1);
        break;
    case FxStyle::BassRoom:
        s.fx1 = Drive(30, 4, 25, 30, 0, 30, 3, -4);
        s.fx2 = Reverb(4, 15, 10, 12, 7, 20, 0, -2);
        s.mix3Level = 8;
        break;
    case FxStyle::LeadEcho:
        s.fx1 = Delay(15, 30, 375, 22, 38);
        s.fx2 = Reverb(2, 25, 50, 60, 5, 45, 0, -1);
        break;
    case FxStyle::OrganRotary:
        s.fx1 = Rotary(10, 9, 4, 25, 70, kWheel);
        s.fx2 = Reverb(5, 20, 20, 25, 8, 20, 1, -3);
        break;
    case FxStyle::PluckPingPong:
        s.fx1 = Delay(16, 25, 250, 0, 30);
        s.fx2 = Reverb(6, 25, 25, 40, 8, 30, -1, -1);
        break;
    case FxStyle::ChoirHall:
        s.fx1 = Chorus(23, 13, 27, 6, 30, 12, 0, -2);
        s.fx2 = Reverb(3, 40, 80, 85, 4, 50, 0, -3);
        break;
    case FxStyle::SfxFlange:
        s.fx1 = Flanger(27, 50, 100, 30, -5, 85, 3, 3);
        s.fx2 = DelayReverb(40, 5, 420, 55, 40, 20, 40, 30);
        s.mix3Source = 1;   // the wheel opens the second effect further
        s.mix3Amount = 6;
        s.mix3Level = 7;
        break;
    case FxStyle::RhythmEcho:
        s.fx1 = Delay(16, 22, 288, 0, 25);
        s.fx2 = Reverb(8, 18, 20, 35, 9, 20, 2, 4);
        break;
    case FxStyle::BrassHall:
        s.fx1 = DualDelay(3, 60, 10, 3, 95, 12);
        s.fx2 = Reverb(1, 30, 40, 55, 5, 40, -2, 0);
        break;
    case FxStyle::WindPlate:
        s.fx1 = Phaser(31, -3, 40, 6, 25, 30);
        s.fx2 = Reverb(7, 30, 45, 60, 1, 30, -1, -1);
        break;
    case FxStyle::DriveLead:
        s.fx1 = Drive(29, 10, 111, 8, 70, 12, 2, -10);
        s.fx2 = DelayReverb(39, 4, 300, 40, 25, 30, 70, 40);
        break;
    case FxStyle::SpringTwang:
        s.fx1 = Phaser(32, 4, 27, 20, 60, -30);
        s.fx2 = Reverb(9, 25, 0, 50, 5, 30, 3, 4);
        break;
    case FxStyle::Count: break;
    }
    return s;
}
