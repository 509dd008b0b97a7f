// The texts of the LCD pages: the free formatters that turn values into LCD
// text and the tables they read (bank names, modulation sources, controller
// names, the items of the shared menus).
//
// Every formatter writes into the caller's buffer and nothing else, always
// terminated and never past the size it is given; a text longer than the
// buffer is cut. The array forms take the size from the array.
#pragma once

#include <array>
#include <cstddef>

// Room for any formatter's text with its terminator.
inline constexpr std::size_t kLcdTextSize = 32;
// Longest text of a name table entry (the buffer holds one more).
inline constexpr int kControllerNameLength = 31;
inline constexpr int kControllerNameCount = 127;
inline constexpr int kBankNameCount = 18;
inline constexpr int kModSourceCount = 13;

// Bank names, 5 characters blank-padded; index = bank 0..17.
inline constexpr std::array<const char*, kBankNameCount> kBankNames = {
    "RAM1 ", "RAM2 ", "RAM3 ", "ROM4 ", "ROM5 ", "ROM6 ", "ROM7 ", "ROM8 ", "ROM9 ",
    "ROM10", "ROM11", "CARD1", "CARD2", "CARD3", "CARD4", "CARD5", "CARD6", "LYX  "};

// Modulation source names as the LCD shows them; index = source 0..12.
inline constexpr std::array<const char*, kModSourceCount> kModSourceNames = {
    "LINEAR KEYBOARD", "CENTERED KBD", "LINEAR VELOCITY", "EXP VELOCITY", "LFO 1", "LFO 2", "ENV 1",
    "AFTERTOUCH", "AFT + MODWHEEL", "MOD WHEEL", "MIDI 1", "MIDI 2", "MOD PEDAL"};
// The same names right-aligned in 15 characters.
inline constexpr std::array<const char*, kModSourceCount> kModSourceNamesRight = {
    "LINEAR KEYBOARD", "   CENTERED KBD", "LINEAR VELOCITY", "   EXP VELOCITY", "          LFO 1",
    "          LFO 2", "          ENV 1", "     AFTERTOUCH", " AFT + MODWHEEL", "      MOD WHEEL",
    "         MIDI 1", "         MIDI 2", "      MOD PEDAL"};

// Items of the shared popup menus, identifier 1 first (identifier - 1 = value).
inline constexpr std::array<const char*, kModSourceCount> kModSourceMenuItems = {
    "LINEAR KEYBOARD", "CENTERED KEYBOARD", "LINEAR VELOCITY", "EXPONENTIAL VELOCITY", "LFO 1", "LFO 2",
    "ENV 1", "AFTERTOUCH", "AFTERTOUCH + MODWHEEL", "MOD WHEEL", "MIDI 1", "MIDI 2", "MOD PEDAL"};
inline constexpr std::array<const char*, 7> kLoopMenuItems = {"OFF", "0->3", "1->3", "2->3", "0<->3", "1<->3", "2<->3"};
inline constexpr std::array<const char*, 3> kRepeatsMenuItems = {"OFF", "1 - 126", "INF"};
inline constexpr std::array<const char*, 11> kEnvPresetMenuItems = {
    "DEFAULT", "PIANO", "ORGAN", "ORGAN RELEASE", "BRASS", "STRING", "CLAV", "DRUM", "RAMP", "ON", "OFF"};
inline constexpr std::array<const char*, 5> kLfoShapeMenuItems = {"TRIANGLE", "SQUARE", "SAWTOOTH", "RAMP", "RANDOM"};
inline constexpr std::array<const char*, 2> kOnOffMenuItems = {"OFF", "ON"};

// Controller name entry index (0..126): entry i names controller i + 1, entry
// 126 is "No Assign". Null outside the table.
const char* ControllerNameEntry(int index, bool shortForm);

// value in decimal, right-aligned with blanks to width 2..9 or 12; any other
// width gives the plain number.
void FormatNumber(char* dest, std::size_t size, int width, int value);
// "+" before the digits of a positive value, zero and negatives plain; then,
// unless width is -1, right-aligned with blanks to width.
void FormatSignedValue(int value, char* dest, std::size_t size, int width);
// Puts count blanks (none for count <= 0) before the text in dest; the result
// holds at most 31 characters.
void PadLeft(char* dest, std::size_t size, int count);
// The 5-character name of bank 0..17, "err" otherwise.
void FormatBankName(int bank, char* dest, std::size_t size);
// "RAM1".."RAM3" for banks 0..2, "ROM" for 3..10, "err" otherwise.
void FormatBankKind(int bank, char* dest, std::size_t size);
// The LCD name of modulation source 0..12, right-aligned in 15 characters when
// asked; "err" for anything else (-1, the instrument's 0xFFFF, a stray byte).
void FormatModSourceName(int source, char* dest, std::size_t size, bool rightAligned);
// 0 "OFF", 1..126 right-aligned in 3 characters, 127 "INF", else "err".
void FormatRepeats(int value, char* dest, std::size_t size);
// 0 "OFF", 1 "ON", else "err".
void FormatOnOff(int value, char* dest, std::size_t size);
// A wave sequence's instrument name (waveNumber below 32) starts with a marker:
// the name becomes its next seven characters. Other names stay.
void TrimWaveSeqName(char* name, std::size_t size, int waveNumber);
// At most length characters of controller name entry index (0..126) from the
// short or the long table, terminated; "err" for an index outside the table.
void GetControllerName(int index, char* dest, std::size_t size, int length, bool shortForm);

template <std::size_t N>
void FormatNumber(char (&dest)[N], int width, int value) { FormatNumber(dest, N, width, value); }
template <std::size_t N>
void FormatSignedValue(int value, char (&dest)[N], int width) { FormatSignedValue(value, dest, N, width); }
template <std::size_t N>
void PadLeft(char (&dest)[N], int count) { PadLeft(dest, N, count); }
template <std::size_t N>
void FormatBankName(int bank, char (&dest)[N]) { FormatBankName(bank, dest, N); }
template <std::size_t N>
void FormatBankKind(int bank, char (&dest)[N]) { FormatBankKind(bank, dest, N); }
template <std::size_t N>
void FormatModSourceName(int source, char (&dest)[N], bool rightAligned) { FormatModSourceName(source, dest, N, rightAligned); }
template <std::size_t N>
void FormatRepeats(int value, char (&dest)[N]) { FormatRepeats(value, dest, N); }
template <std::size_t N>
void FormatOnOff(int value, char (&dest)[N]) { FormatOnOff(value, dest, N); }
template <std::size_t N>
void TrimWaveSeqName(char (&name)[N], int waveNumber) { TrimWaveSeqName(name, N, waveNumber); }
template <std::size_t N>
void GetControllerName(int index, char (&dest)[N], int length, bool shortForm) { GetControllerName(index, dest, N, length, shortForm); }
