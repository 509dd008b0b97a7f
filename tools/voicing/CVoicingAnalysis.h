// The measurements of the voicing report, on the plug-in's main stereo pair.
#pragma once

#include <cstddef>
#include <vector>

struct Stereo {
    std::vector<float> left, right;
    double rate = 44100.0;
};

class CVoicingAnalysis {
public:
    static constexpr double kSilentDb = -120.0;

    static double Db(double meanSquare);
    // Highest level of any one-second stretch (both channels), dBFS RMS.
    static double LoudestSecondDb(const Stereo& s);
    // Level of consecutive frames of `seconds`, dBFS RMS.
    static std::vector<double> FrameDb(const Stereo& s, double seconds);
    // Largest fall from one 10 ms frame to any of the next `span` frames,
    // counted from frames within `range` dB of the loudest one.
    static double WorstFall(const std::vector<double>& frames10ms, int span, double range);
    static double Peak(const Stereo& s);
    // Pearson correlation of left and right over [from, to) seconds; 1 for silence.
    static double Correlation(const Stereo& s, double from, double to);
    static bool ExactlyMono(const Stereo& s);
    // Third-octave band levels of the channel sum over [from, to) seconds,
    // relative to their loudest band and floored 60 dB under it: the shape of
    // the spectrum, without its level.
    static std::vector<double> BandShape(const Stereo& s, double from, double to);
    // The strongest line of the sum over [from, from + 16384 samples) and the
    // strongest line that lies on no harmonic of any of the fundamentals (their
    // half frequencies count, for sub-octave drawbars and fifths), in dB under it.
    struct Lines {
        double noteDb = kSilentDb;
        double offDb = kSilentDb;   // relative to the note
        double offHz = 0.0;
    };
    static Lines OffHarmonicLines(const Stereo& s, double from, const std::vector<double>& fundamentals);
    // The same for the alias lines the effects make: of `wet`, only the lines
    // that stand at least `overDb` over anything `dry` (the same note without
    // effects) has anywhere in its render within 20 Hz of them, that are no
    // harmonic bent by the ratio the note's other harmonics show bent too (a
    // modulated delay's Doppler shift), and that do not follow the note to
    // `neighbour`, the key a semitone away through the same effects, where
    // each fundamental moves by its entry of `ratios` (what a fold does not).
    static Lines AliasLines(const Stereo& wet, const Stereo& dry, const Stereo& neighbour, double from,
                            const std::vector<double>& fundamentals, const std::vector<double>& ratios, double overDb);
    // Power-weighted mean frequency of the channel sum over [from, to)
    // seconds, 50 Hz to 16 kHz.
    static double CentroidHz(const Stereo& s, double from, double to);
    // Level over [from, to) seconds, both channels, dBFS RMS.
    static double RangeDb(const Stereo& s, double from, double to);
    // Level of the mono sum (L + R) / 2 over its stereo level, dB (0 for a
    // centred sound, -3 for unrelated sides, far under for opposite ones).
    static double MonoSumDb(const Stereo& s, double from, double to);
    // a - b, sample by sample, over the shorter of the two.
    static Stereo Difference(const Stereo& a, const Stereo& b);
    // The output's soft-clip knee undone: the converter gives
    // y = g (x - (|x| - k)^3 sign x) above the knee k and clamps at 1. Returns
    // the distortion the knee adds (dB under the signal) were the signal
    // raised by `gainDb`, and whether any sample reaches the clamp.
    struct Knee {
        double distortionDb = kSilentDb;
        bool clamps = false;
    };
    static Knee KneeAt(const Stereo& s, double gainDb);
    // The most gain (dB, within -60..+40) that keeps the knee's distortion at
    // least `underDb` under the signal and no sample at the clamp.
    static double KneeRoomDb(const Stereo& s, double underDb);
    // The level from `from` seconds on, in 50 ms frames, about the straight
    // line it follows, peak to peak in dB.
    static double SwingDb(const Stereo& s, double from);
    // How far the pitch of `wet` strays from that of `dry` (the same notes
    // without effects, rendered alongside), frame by frame and each channel
    // on its own, over [from, to) seconds: the highest and lowest departure
    // in cents. Not measured where the dry sound has no clear period.
    struct Spread {
        double upCents = 0, downCents = 0;
        bool measured = false;
    };
    static Spread PitchSpread(const Stereo& wet, const Stereo& dry, double from, double to);
    // Root-mean-square difference of two equally long dB vectors.
    static double Distance(const std::vector<double>& a, const std::vector<double>& b);
};
