// What the factory records say about each performance, read from the data
// image the plug-in is built with: names, the parts and waves that sound at a
// key, the family a musician would file it under, and which waves are in use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PerformanceFacts {
    int bank = 0, program = 0;
    std::string name;
    std::string family;
    bool effects = false;           // some slot runs an effect type
    int fx1Type = 0, fx2Type = 0;
    bool staticAtC7 = false;        // every wave sounding at C7 is a harmonic loop
    bool soundsAtC7 = false;
    std::vector<double> c7Fundamentals;   // Hz, one per sounding wave at C7
    int c7Neighbour = 95;                 // B6, or C#7 where a key zone ends under C7
    std::vector<double> c7NeighbourRatios;   // how far each fundamental moves there (its keyboard tracking)
    double c7From = 0.15;           // seconds: where the held C7 is judged, once every part has begun
    bool vectorAtC4 = false;        // a four-wave patch sounds at C4
    bool ampFallsFast = false;      // an amplifier envelope itself falls 15 dB in about 40 ms
    bool sequenceAtC4 = false;      // a wave sequence sounds at C4: its steps may stop on purpose
    // A C2 that a later C4 takes over in its monophonic part, by design.
    bool monoAtC2 = false;
    int lanesPerKey = 0;            // the most voice lanes one key starts at velocity 100
    // Named after a struck or plucked instrument (and after no sustained one):
    // it dies away while held, within its family's time to fall 20 dB.
    bool struck = false;
    double fall20From = 0, fall20To = 99;   // seconds
    // A pad, string, choir or organ whose name promises no movement.
    bool steady = false;
    std::array<std::uint8_t, 181> dryRecord{};   // own-card codes resolved, both effects off
};

class CFactoryReader {
public:
    static constexpr int kBanks = 18;
    static constexpr int kPrograms = 50;

    CFactoryReader();
    PerformanceFacts Facts(int bank, int program) const;
    // Waves of the wave data played by some factory patch, directly or as a
    // step of a wave sequence; and how many waves there are.
    int WavesUsed() const;
    int WavesTotal() const { return m_total; }
    static std::string BankName(int bank);

private:
    struct Wave {
        int kind = 0;       // 0 multisample, 1 and 2 single cycles
        int source = 0;     // the catalogue recipe's source
    };
    const Wave* Find(int group, int number) const;

    std::vector<std::vector<Wave>> m_sets;
    int m_total = 0;
};
