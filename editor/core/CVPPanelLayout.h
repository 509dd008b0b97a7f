// The front panel's geometry in one place: the shared bitmap table (index,
// resource name, pixel size, frame layout and button label), the LCD windows,
// the joystick field, the wheel slots, the keyboard's key tables and every
// control position the pages create. The art generator draws from it, the
// pages place their controls from it and the tests compare the two.
#pragma once

#include "ValueFieldRow.h"

#include <array>
#include <cstdint>
#include <cstring>

// Where a value field of the LCD pages stands (its one line of cells) and
// its control range.
struct LcdFieldSpec {
    int x = 0, y = 0;
    int columns = 1;
    int min = 0, max = 1, step = 1;
};

// A value field of the LCD pages: one line of cells sized by the font, no
// background bitmap, the pages' colour word.
constexpr ValueFieldRow LcdFieldRow(const LcdFieldSpec& f)
{
    return {.x = f.x, .y = f.y, .width = 0, .height = 0, .font = nullptr, .background = nullptr,
            .backgroundX = f.x, .backgroundY = f.y, .cellWidth = 0, .cellHeight = 0, .lines = 1,
            .columns = f.columns, .min = f.min, .max = f.max, .step = f.step, .editFont = nullptr,
            .colour = 0xFFFF0077u, .backColour = 0};
}

class CVPPanelLayout {
public:
    struct Rect {
        int x, y, w, h;
        constexpr int Right() const { return x + w; }
        constexpr int Bottom() const { return y + h; }
        constexpr bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
        constexpr bool Contains(const Rect& r) const
        {
            return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
        }
    };
    struct Point {
        int x, y;
    };

    // How a bitmap is cut into frames.
    enum class Art {
        Panel,        // the panel picture, one frame
        Picture,      // a single picture drawn whole by a page
        Keyboard,     // eight frames: strip states 0..7
        Wheel,        // 128 frames, value order
        Font,         // 128 glyph cells of 6 x 9
        FontBig,      // 128 glyph cells of 12 x 18
        Button,       // two frames (normal, pressed) per state
        Switch,       // as a button; its states are its values
        Led,          // one frame per value
        ScrollArrows  // eight frames: first arrow 0..3, second 4..7 (+1 pressed, +2 disabled)
    };

    struct BitmapEntry {
        const char* name;
        int width, height;
        Art art;
        int frames;       // frames stacked vertically
        int states;       // buttons and switches: frames / 2; LEDs: frames; else 0
        const char* label;  // text on a button, or null
    };

    static constexpr int kBitmapCount = 99;
    static constexpr int kNameFieldSize = 64;

    // Indexes the pages use by number.
    enum Index {
        kVpBack = 0, kLcdCharBig = 1, kKeyboardStrip = 2, kWheel = 3, kKeyVelocityZones = 4,
        kJoystickBall = 5, kJoystickShadow = 6, kEditPatchPitch = 7, kEditPatchMixEnv = 8,
        kEditFxSeries = 9, kEditFxParallel = 10, kMicroTuneKeyboard = 11,
        kLcdChar0 = 12, kLcdChar0WG = 20, kLcdChar0Invert = 28, kLcdCharBigInvert = 36,
        kSBarButtonVert = 37, kSBarButtonHorz = 38,
        kButtonSelect = 39, kButtonEdit = 40, kButtonGlobal = 41, kButtonWrite = 42,
        kButtonPerform = 43, kButtonPatch = 44, kButtonEffects = 45, kButtonWaveSeq = 46,
        kButtonApply = 47, kButtonBack = 48, kButtonMixEnv = 49, kButtonMixEnvMod = 50,
        kButtonPitch = 51, kButtonLoad = 58, kButtonSave = 59, kButtonImport = 60, kButtonFile = 61,
        kButtonList = 62, kButtonSpeaker = 63, kButtonOk = 64, kButtonCancel = 65,
        kButtonRam1 = 66, kButtonRom4 = 69, kButtonPreview = 77, kButtonPoint0 = 78,
        kButtonZoomIn = 83, kButtonZoomOut = 84, kRadioInsert = 85, kRadioReplace = 86,
        kButtonWaveSeqSolo = 87, kButtonSmallOk = 88, kButtonSmallCancel = 89, kAboutBack = 90,
        kButtonRom = 91, kButtonCard1 = 92, kButtonLyx1 = 98
    };

    static const std::array<BitmapEntry, kBitmapCount>& Bitmaps()
    {
        static const std::array<BitmapEntry, kBitmapCount> table = {{
            {"vpback", 792, 452, Art::Panel, 1, 0, nullptr},
            {"LcdCharBig", 12, 2304, Art::FontBig, 128, 0, nullptr},
            {"Keyboard", 676, 560, Art::Keyboard, 8, 0, nullptr},
            {"Wheel", 17, 8192, Art::Wheel, 128, 0, nullptr},
            {"KeyVelocityZones", 473, 80, Art::Picture, 1, 0, nullptr},
            {"JoystickBall", 21, 21, Art::Picture, 1, 0, nullptr},
            {"JoystickShadow", 21, 21, Art::Picture, 1, 0, nullptr},
            {"EditPatchPitch", 121, 72, Art::Picture, 1, 0, nullptr},
            {"EditPatchMixEnv", 116, 118, Art::Picture, 1, 0, nullptr},
            {"EditFxSeries", 215, 127, Art::Picture, 1, 0, nullptr},
            {"EditFxParallel", 215, 127, Art::Picture, 1, 0, nullptr},
            {"MicroTuneKeyboard", 235, 65, Art::Picture, 1, 0, nullptr},
            {"LcdChar0", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar1", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar2", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar3", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar4", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar5", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar6", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar7", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar0WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar1WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar2WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar3WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar4WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar5WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar6WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar7WG", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar0Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar1Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar2Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar3Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar4Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar5Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar6Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdChar7Invert", 6, 1152, Art::Font, 128, 0, nullptr},
            {"LcdCharBigInvert", 12, 2304, Art::FontBig, 128, 0, nullptr},
            {"SBarButtonVert", 12, 96, Art::ScrollArrows, 8, 0, nullptr},
            {"SBarButtonHorz", 12, 96, Art::ScrollArrows, 8, 0, nullptr},
            {"ButtonSelect", 59, 44, Art::Button, 4, 2, "SELECT"},
            {"ButtonEdit", 59, 44, Art::Button, 4, 2, "EDIT"},
            {"ButtonGlobal", 59, 44, Art::Button, 4, 2, "GLOBAL"},
            {"ButtonWrite", 59, 66, Art::Button, 6, 3, "WRITE"},
            {"ButtonPerform", 59, 66, Art::Button, 6, 3, "PERFORM"},
            {"ButtonPatch", 59, 66, Art::Button, 6, 3, "PATCH"},
            {"ButtonEffects", 59, 66, Art::Button, 6, 3, "EFFECTS"},
            {"ButtonWaveSeq", 59, 66, Art::Button, 6, 3, "WAVESEQ"},
            {"ButtonApply", 41, 66, Art::Button, 6, 3, "APPLY"},
            {"ButtonBack", 41, 66, Art::Button, 6, 3, "BACK"},
            {"ButtonMixEnv", 59, 44, Art::Button, 4, 2, "MIXENV"},
            {"ButtonMixEnvMod", 59, 44, Art::Button, 4, 2, "MIXENVMOD"},
            {"ButtonPitch", 59, 44, Art::Button, 4, 2, "PITCH"},
            {"ButtonFilter", 59, 44, Art::Button, 4, 2, "FILTER"},
            {"ButtonAmp", 59, 44, Art::Button, 4, 2, "AMP"},
            {"ButtonPan", 59, 44, Art::Button, 4, 2, "PAN"},
            {"ButtonEnv1", 59, 44, Art::Button, 4, 2, "ENV1"},
            {"ButtonLfo1", 59, 44, Art::Button, 4, 2, "LFO1"},
            {"ButtonLfo2", 59, 44, Art::Button, 4, 2, "LFO2"},
            {"ButtonLoad", 59, 44, Art::Button, 4, 2, "LOAD"},
            {"ButtonSave", 59, 44, Art::Button, 4, 2, "SAVE"},
            {"ButtonImport", 59, 44, Art::Button, 4, 2, "IMPORT"},
            {"ButtonFile", 59, 44, Art::Button, 4, 2, "FILE"},
            {"ButtonList", 31, 66, Art::Button, 6, 3, "LIST"},
            {"ButtonSpeaker", 10, 132, Art::Switch, 12, 6, nullptr},
            {"ButtonOk", 59, 66, Art::Button, 6, 3, "OK"},
            {"ButtonCancel", 59, 66, Art::Button, 6, 3, "CANCEL"},
            {"ButtonRam1", 41, 66, Art::Button, 6, 3, "RAM1"},
            {"ButtonRam2", 41, 66, Art::Button, 6, 3, "RAM2"},
            {"ButtonRam3", 41, 66, Art::Button, 6, 3, "RAM3"},
            {"ButtonRom4", 41, 66, Art::Button, 6, 3, "ROM4"},
            {"ButtonRom5", 41, 66, Art::Button, 6, 3, "ROM5"},
            {"ButtonRom6", 41, 66, Art::Button, 6, 3, "ROM6"},
            {"ButtonRom7", 41, 66, Art::Button, 6, 3, "ROM7"},
            {"ButtonRom8", 41, 66, Art::Button, 6, 3, "ROM8"},
            {"ButtonRom9", 41, 66, Art::Button, 6, 3, "ROM9"},
            {"ButtonRom10", 41, 66, Art::Button, 6, 3, "ROM10"},
            {"ButtonRom11", 41, 66, Art::Button, 6, 3, "ROM11"},
            {"ButtonPreview", 59, 44, Art::Button, 4, 2, "PREVIEW"},
            {"ButtonPoint0", 23, 44, Art::Button, 4, 2, "0"},
            {"ButtonPoint1", 23, 44, Art::Button, 4, 2, "1"},
            {"ButtonPoint2", 23, 44, Art::Button, 4, 2, "2"},
            {"ButtonPoint3", 23, 44, Art::Button, 4, 2, "3"},
            {"ButtonPoint4", 23, 44, Art::Button, 4, 2, "4"},
            {"ButtonZoomIn", 12, 72, Art::Button, 6, 3, "+"},
            {"ButtonZoomOut", 12, 72, Art::Button, 6, 3, "-"},
            {"RadioInsert", 43, 14, Art::Led, 2, 2, "INSERT"},
            {"RadioReplace", 50, 14, Art::Led, 2, 2, "REPLACE"},
            {"ButtonWaveSeqSolo", 14, 66, Art::Button, 6, 3, "S"},
            {"ButtonSmallOk", 41, 66, Art::Button, 6, 3, "OK"},
            {"ButtonSmallCancel", 41, 66, Art::Button, 6, 3, "CANCEL"},
            {"AboutBack", 500, 375, Art::Picture, 1, 0, nullptr},
            {"ButtonRom", 41, 66, Art::Button, 6, 3, "ROM"},
            {"ButtonCard1", 41, 66, Art::Button, 6, 3, "CARD1"},
            {"ButtonCard2", 41, 66, Art::Button, 6, 3, "CARD2"},
            {"ButtonCard3", 41, 66, Art::Button, 6, 3, "CARD3"},
            {"ButtonCard4", 41, 66, Art::Button, 6, 3, "CARD4"},
            {"ButtonCard5", 41, 66, Art::Button, 6, 3, "CARD5"},
            {"ButtonCard6", 41, 66, Art::Button, 6, 3, "CARD6"},
            {"ButtonLyx1", 41, 66, Art::Button, 6, 3, "LYX"},
        }};
        return table;
    }

    static int FrameHeight(const BitmapEntry& b) { return b.height / b.frames; }

    // Index of a bitmap by name, -1 when the table has none of that name.
    static int FindBitmap(const char* name)
    {
        for (int i = 0; i < kBitmapCount; ++i)
            if (std::strcmp(Bitmaps()[i].name, name) == 0)
                return i;
        return -1;
    }

    // The eight LCD intensities, darkest first (opaque ARGB).
    static constexpr std::array<std::uint32_t, 8> kLcdInk = {
        0xFF00000Fu, 0xFF000A49u, 0xFF003789u, 0xFF1764AFu, 0xFF468FD9u, 0xFF78BCFFu, 0xFFA8E8FFu, 0xFFFFFFFFu};
    // Alpha of the unlit dots of the "WG" fonts.
    static constexpr std::uint32_t kUnlitDotAlpha = 0x15;
    static constexpr int kFontCells = 128;
    static constexpr Point kFontCell = {6, 9};
    static constexpr Point kFontCellBig = {12, 18};
    // Code drawn as "-1" in one cell (octave -1 of the note names).
    static constexpr int kMinusOneCode = 0x17;

    // Colours the pages draw with on the LCD, which the art follows.
    static constexpr std::uint32_t kLcdLineColour = 0xFF3345A3u;
    static constexpr std::uint32_t kLcdAxisColour = 0xFF6E7CC4u;
    static constexpr std::uint32_t kListFillColour = 0xC0000030u;

    // ---- Window and layers (window coordinates) ----
    static constexpr Rect kEditor = {0, 0, 792, 452};
    static constexpr Rect kUpperLcd = {277, 20, 487, 53};
    static constexpr Rect kLowerLcd = {277, 92, 487, 245};
    static constexpr Point kAboutBackAt = {146, 38};
    // The About overlay's two text lines end at this x, at these y (6 x 9 cells).
    static constexpr int kAboutTextRight = 634;
    static constexpr int kAboutTextY[2] = {294, 304};

    // Lower LCD character grid (layer coordinates): cell (c, r) at (6c + 4, 12r + 29).
    static constexpr Point kLcdGridOrigin = {4, 29};
    static constexpr Point kLcdGridCell = {6, 12};
    static constexpr int kLcdGridColumns = 80;
    static constexpr int kLcdGridRows = 18;

    // ---- Back panel (window coordinates) ----
    static constexpr Rect kLogoZone = {19, 17, 93, 32};  // x 19..111, y 17..48 inclusive
    static constexpr Rect kJoystick = {36, 111, 202, 204};
    static constexpr Point kJoystickCentre = {99, 101};  // control coordinates
    static constexpr int kJoystickHitRadius = 60;
    static constexpr int kJoystickTravel = 51;
    static constexpr Point kJoystickKnobRest = {125, 202};  // top-left of the centred knob
    struct PresetZone {
        bool circle;
        Rect square;       // squares: inclusive bounds as x, y, w, h
        Point centre;      // circles
        int radiusSquared; // circles: inside when the squared distance is below it
        std::uint32_t packed;
    };
    static constexpr std::array<PresetZone, 8> kJoystickPresets = {{
        {false, {14, 204, 19, 19}, {0, 0}, 0, 0x000001FDu},
        {false, {126, 91, 19, 19}, {0, 0}, 0, 0x01FD0000u},
        {false, {240, 204, 19, 19}, {0, 0}, 0, 0x000081FDu},
        {false, {126, 315, 19, 19}, {0, 0}, 0, 0x81FD8000u},
        {true, {}, {77, 155}, 784, 0x015E015Eu},
        {true, {}, {192, 155}, 784, 0x01688168u},
        {true, {}, {192, 270}, 784, 0x81688168u},
        {true, {}, {77, 270}, 784, 0x81680168u},
    }};
    static constexpr std::array<Rect, 2> kWheels = {{{21, 373, 17, 64}, {56, 373, 17, 64}}};
    static constexpr int kWheelFrames = 128;
    // Joystick halves run -509..509 in steps of 10 per pixel; the wheels 0..1270
    // (a MIDI data byte times 10), the pitch wheel springing back to its centre.
    static constexpr int kJoystickRange = 509;
    static constexpr int kJoystickStep = 10;
    static constexpr int kWheelMaximum = 1270;
    static constexpr int kWheelStep = 10;
    static constexpr int kPitchWheelRest = 640;

    // ---- Keyboard (control coordinates; the control sits at kKeyboard) ----
    static constexpr Rect kKeyboard = {93, 370, 676, 70};
    static constexpr int kFirstNote = 21;
    static constexpr int kNoteCount = 88;
    static constexpr int kStripCount = 52;
    static constexpr int kWhiteKeys = 52;
    static constexpr int kWhiteKeyWidth = 13;
    static constexpr int kBlackKeyWidth = 8;
    static constexpr int kBlackKeyRows = 47;  // rows 0..46 hold the black keys
    static constexpr int kFirstC = 26;        // left edge of C1's white key
    static constexpr int kOctaveWidth = 91;
    // Left edges of the black keys from their octave's C: C#, D#, F#, G#, A#.
    static constexpr std::array<int, 5> kBlackOffsets = {8, 23, 46, 61, 76};
    static constexpr std::array<int, kStripCount + 1> kStripEdges = {
        0, 8, 22, 32, 46, 62, 70, 84, 100, 114, 122, 138, 152, 162, 176, 190, 205, 214,
        228, 244, 252, 266, 282, 296, 304, 320, 334, 344, 358, 372, 387, 396, 410, 426, 434,
        448, 464, 478, 486, 502, 516, 526, 540, 554, 569, 578, 592, 608, 616, 630, 646, 660, 676};

    struct NoteStrips {
        int stripA, stripB, bit, unused;
    };

    static bool IsBlackNote(int note)
    {
        const int pc = note % 12;
        return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
    }

    // The note map of the keyboard control: strips and bit of note index 0..87.
    static std::array<NoteStrips, kNoteCount> NoteMap()
    {
        std::array<NoteStrips, kNoteCount> map{};
        for (int i = 0; i < kNoteCount; ++i) {
            const int note = kFirstNote + i;
            const int k = WhiteKeyIndex(note);
            if (IsBlackNote(note))
                map[i] = {k + 1, -1, 4, 0};
            else if (k == kWhiteKeys - 1)
                map[i] = {k, -1, 1, 0};
            else
                map[i] = {k, k + 1, k % 2 == 0 ? 2 : 1, 0};
        }
        return map;
    }

    // White-key index 0..51 of a white note, or of the white key left of a black note.
    static int WhiteKeyIndex(int note)
    {
        static constexpr int kWhiteInOctave[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
        // C1 (note 24) is white key 2.
        return (note / 12 - 2) * 7 + kWhiteInOctave[note % 12] + 2;
    }

    // Left edge of a key's rectangle and its width (black keys span rows 0..46 only).
    static Rect KeyRect(int note)
    {
        const int k = WhiteKeyIndex(note);
        if (!IsBlackNote(note))
            return {k * kWhiteKeyWidth, 0, kWhiteKeyWidth, kKeyboard.h};
        static constexpr int kSlot[12] = {-1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1};
        const int c = kFirstC + kOctaveWidth * (note / 12 - 2);
        return {c + kBlackOffsets[kSlot[note % 12]], 0, kBlackKeyWidth, kBlackKeyRows};
    }

    // The hit map: width x height bytes, each the note index under the pixel.
    static std::array<std::uint8_t, 676 * 70> HitMap()
    {
        std::array<std::uint8_t, 676 * 70> map{};
        std::array<std::uint8_t, kWhiteKeys> white{};
        for (int k = 0; k < kWhiteKeys; ++k)
            white[k] = static_cast<std::uint8_t>(WhiteNoteIndex(k));
        for (int y = 0; y < kKeyboard.h; ++y)
            for (int x = 0; x < kKeyboard.w; ++x)
                map[y * kKeyboard.w + x] = white[x / kWhiteKeyWidth];
        for (int i = 0; i < kNoteCount; ++i) {
            if (!IsBlackNote(kFirstNote + i))
                continue;
            const Rect r = KeyRect(kFirstNote + i);
            for (int y = r.y; y < r.Bottom(); ++y)
                for (int x = r.x; x < r.Right(); ++x)
                    map[y * kKeyboard.w + x] = static_cast<std::uint8_t>(i);
        }
        return map;
    }

    // Note index of white key k.
    static int WhiteNoteIndex(int k)
    {
        for (int i = 0; i < kNoteCount; ++i)
            if (!IsBlackNote(kFirstNote + i) && WhiteKeyIndex(kFirstNote + i) == k)
                return i;
        return 255;
    }

    // ---- Upper LCD (layer coordinates) ----
    struct Placed {
        int bitmap;
        Point at;
    };
    static constexpr std::array<Placed, 11> kModeButtons = {{
        {kButtonSelect, {4, 39}}, {kButtonEdit, {64, 39}}, {kButtonGlobal, {124, 39}},
        {kButtonWrite, {302, 39}}, {kButtonFile, {363, 39}}, {kButtonPreview, {424, 39}},
        {kButtonLoad, {241, 39}}, {kButtonSave, {302, 39}}, {kButtonImport, {363, 39}},
        {kButtonOk, {363, 39}}, {kButtonCancel, {424, 39}},
    }};
    static constexpr Point kUpperTitle = {4, 5};
    static constexpr Point kUpperBankField = {12, 17};
    static constexpr Point kUpperNumberField = {84, 17};
    static constexpr Point kUpperNameField = {132, 17};
    static constexpr Point kUpperEditedMark = {312, 17};
    static constexpr Point kUpperVolumeLabel = {382, 5};
    // The note shown while the wave data is missing: between the title and the volume.
    static constexpr Point kUpperWaveDataNote = {250, 5};
    static constexpr Point kUpperVolumeField = {472, 5};
    // The upper LCD's value fields: bank, number, name, volume, edited mark.
    struct UpperField {
        Point at;
        int columns, min, max, step;
        int font, editFont;
    };
    static constexpr std::array<UpperField, 5> kUpperFields = {{
        {.at = kUpperBankField, .columns = 5, .min = 0, .max = 1, .step = 1, .font = kLcdCharBig,
         .editFont = kLcdCharBig},
        {.at = kUpperNumberField, .columns = 2, .min = 0, .max = 2499, .step = 10, .font = kLcdCharBig,
         .editFont = kLcdCharBigInvert},
        {.at = kUpperNameField, .columns = 15, .min = 0, .max = 1, .step = 1, .font = kLcdCharBig,
         .editFont = kLcdCharBigInvert},
        {.at = kUpperVolumeField, .columns = 2, .min = 0, .max = 1999, .step = 10, .font = kLcdChar0WG,
         .editFont = kLcdChar0Invert},
        {.at = kUpperEditedMark, .columns = 1, .min = 0, .max = 1, .step = 1, .font = kLcdCharBig,
         .editFont = kLcdCharBig}}};
    static constexpr int kUpperTitleColumns = 31;
    static constexpr int kUpperTitleFont = kLcdChar0;
    static constexpr int kUpperVolumeLabelFont = kLcdChar0 + 1;
    // Scale of the number field (value units per performance) and the volume field.
    static constexpr int kUpperNumberScale = 50;
    static constexpr int kUpperVolumeScale = 20;
    // The phrase menu: where it opens (window), and the two places that open it:
    // the right end of the Preview button (control coordinates, inclusive) and a
    // right press on the layer (inclusive).
    static constexpr Point kPhraseMenuAt = {701, 60};
    static constexpr Rect kPreviewMenuTab = {49, 0, 11, 12};
    static constexpr Rect kPreviewMenuRightZone = {425, 39, 59, 12};

    // Performance select grid (page coordinates): 4 columns of 13 rows.
    static constexpr Rect kSelectGrid = {3, 41, 480, 156};  // hits x 3..482, y 41..196
    static constexpr Point kSelectCell = {119, 12};
    static constexpr int kSelectColumnPitch = 120;
    static constexpr int kSelectRows = 13;
    static constexpr Point kSelectTextOffset = {2, 2};
    static constexpr std::array<int, 3> kSelectColumnLines = {122, 242, 362};
    static constexpr int kSelectLineTop = 41, kSelectLineBottom = 197;
    static constexpr Rect SelectCell(int n)
    {
        return {3 + kSelectColumnPitch * (n / kSelectRows), 41 + kSelectCell.y * (n % kSelectRows), kSelectCell.x,
                kSelectCell.y};
    }

    // ---- Lower pages (page coordinates) ----
    static constexpr std::array<Placed, 5> kEditModeButtons = {{
        {kButtonPerform, {4, 3}}, {kButtonPatch, {64, 3}}, {kButtonEffects, {184, 3}},
        {kButtonWaveSeq, {124, 3}}, {kButtonBack, {442, 3}},
    }};
    // Performance select pages: bank buttons in bank order.
    static constexpr std::array<Point, 18> kSelectBankButtons = {{
        {4, 3}, {47, 3}, {90, 3}, {133, 3}, {176, 3}, {219, 3}, {262, 3}, {305, 3}, {348, 3},
        {391, 3}, {434, 3}, {4, 17}, {47, 17}, {90, 17}, {133, 17}, {176, 17}, {219, 17}, {262, 17}}};
    // Bitmap of bank b's button: RAM1..RAM3, ROM4..ROM11, CARD1..CARD6, LYX.
    static int BankButtonBitmap(int bank)
    {
        if (bank < 11)
            return kButtonRam1 + bank;
        if (bank < 17)
            return kButtonCard1 + (bank - 11);
        return kButtonLyx1;
    }
    // Performance edit page: a speaker per part row and the patch list button.
    static Point PerfSpeaker(int part) { return {4, 39 + 12 * part}; }
    static constexpr Placed kPerfListButton = {kButtonList, {164, 27}};
    // Patch pages: view buttons, group buttons, list button, oscillator speakers.
    static constexpr std::array<Placed, 2> kPatchViewButtons = {{{kButtonMixEnv, {244, 27}}, {kButtonMixEnvMod, {305, 27}}}};
    static Placed PatchGroupButton(int k) { return {kButtonPitch + k, {4 + 60 * k, 147}}; }
    static constexpr Placed kPatchListButton = {kButtonList, {144, 75}};
    static Point PatchSpeaker(int row) { return {4, 87 + 12 * row}; }
    static Point MixEnvPointButton(int i) { return {241 + 24 * i, 51}; }
    static constexpr Point kEditPatchMixEnvAt = {366, 22};
    static constexpr Rect kMixEnvPlot = {372, 29, 104, 104};
    // Letter zones around the plot (A, B, C, D), inclusive bounds.
    static constexpr std::array<Rect, 4> kMixEnvLetters = {{
        {361, 69, 11, 23}, {412, 18, 24, 11}, {476, 69, 11, 23}, {412, 133, 24, 11}}};
    static constexpr Point kEditPatchPitchAt = {218, 168};
    static constexpr Rect kRampGraphFrame = {235, 168, 101, 65};
    static constexpr Rect kRampGraphErase = {233, 166, 105, 69};
    // What a ramp redraw recomposes: the erased area with the handles' overhang.
    static constexpr Rect kRampGraphArea = {233, 166, 107, 71};
    // The Amp and Envelope 1 pages' envelope graph: its area and its frame.
    static constexpr Rect kEnvGraphArea = {136, 160, 333, 47};
    static constexpr Rect kEnvGraphFrame = {138, 162, 329, 43};
    // Effect page routing diagram.
    static constexpr Point kEditFxDiagramAt = {4, 113};
    // Performance edit page zones.
    static constexpr Point kKeyVelocityZonesAt = {5, 165};
    static constexpr Rect kZoneKeyArea = {22, 167, 376, 45};
    static constexpr Rect kZoneVelocityArea = {422, 167, 45, 64};
    // Global page: the micro-tuning keyboard and its twelve note fields (3 cells of 6 x 9).
    static constexpr Point kMicroTuneKeyboardAt = {226, 162};
    static constexpr std::array<Point, 12> kMicroTuneFields = {{
        {235, 214}, {249, 185}, {268, 214}, {288, 185}, {302, 214}, {336, 214},
        {344, 185}, {370, 214}, {387, 185}, {403, 214}, {428, 185}, {436, 214}}};
    static constexpr int kMicroTuneFieldChars = 3;

    // Wave-sequence page.
    static constexpr Placed kWaveSeqZoomIn = {kButtonZoomIn, {469, 227}};
    static constexpr Placed kWaveSeqZoomOut = {kButtonZoomOut, {458, 227}};
    static constexpr Placed kWaveSeqList = {kButtonList, {168, 49}};
    static constexpr Placed kWaveSeqSolo = {kButtonWaveSeqSolo, {4, 49}};
    static Point WaveSeqSpeaker(int row) { return {15, 62 + 12 * row}; }
    struct ScrollBarPlace {
        Rect bar;          // page coordinates
        Point background;  // source point in "vpback"
        bool vertical;
    };
    static constexpr std::array<ScrollBarPlace, 2> kWaveSeqScrollBars = {{
        {{354, 61, 12, 50}, {625, 147}, true},
        {{6, 227, 451, 12}, {277, 313}, false}}};

    // ---- List windows (layer coordinates; list-relative where noted) ----
    struct ListGeometry {
        Rect area;
        Rect frame;    // from the area's origin
        Rect entries;  // from the area's origin
        int rows;
        int buttonY;   // from the area's origin
        int cellHeight;
    };
    // The write lists (kinds 1 and 4) lie on the LCD windows, right-aligned
    // with them: the patch list's 18 rows of a bank's 35 patches are 11 high
    // so the last one stays on the glass.
    static constexpr std::array<ListGeometry, 5> kLists = {{
        {{4, 53, 264, 305}, {2, 63, 260, 222}, {4, 66, 256, 216}, 18, 288, 12},
        {{500, 73, 264, 264}, {2, 61, 260, 202}, {4, 63, 256, 198}, 18, 288, 11},
        {{4, 53, 264, 305}, {2, 50, 260, 222}, {4, 53, 256, 216}, 18, 288, 12},
        {{4, 53, 264, 305}, {2, 63, 260, 210}, {4, 66, 256, 204}, 17, 288, 12},
        {{500, 73, 264, 264}, {2, 64, 260, 198}, {4, 67, 256, 192}, 16, 273, 12}}};
    static constexpr std::array<int, 6> kListBankColumns = {4, 46, 89, 132, 175, 218};
    static constexpr std::array<int, 3> kListBankRows = {22, 35, 48};
    static constexpr Point kListRomButton = {4, 21};
    static constexpr int kListCardRow = 34;
    static constexpr std::array<Placed, 2> kListOptionLeds = {{{kRadioInsert, {3, 290}}, {kRadioReplace, {54, 290}}}};
    static constexpr std::array<int, 3> kListButtonBitmaps = {kButtonApply, kButtonSmallOk, kButtonSmallCancel};
    static constexpr int kListButtonGap = 2;
    static constexpr int kListTitleFont = kLcdChar0 + 5;
    static constexpr int kListEntryFont = kLcdChar0 + 4;
    static constexpr int kListSelectedFont = kLcdChar0 + 6;
    static constexpr Point kListTitleAt = {6, 7};      // from the area's origin
    static constexpr Point kListCell = {128, 12};  // each kind gives its own height
    static constexpr Point kListTextAt = {2, 2};       // inside a cell
    static constexpr int kListColumns = 2;
    static constexpr int kListMaxEntries = 1000;
    static constexpr std::uint32_t kListEntryColour = 0xC0000030u;
    static constexpr std::uint32_t kListSelectedColour = kLcdLineColour;
    static constexpr std::uint32_t kListFrameColour = kLcdLineColour;
    // The horizontal scroll bar of the wave and wave-sequence lists: x from the
    // area's origin, its top on the frame's last row; the value is the first
    // visible column.
    static constexpr int kListScrollX = 2;
    static constexpr Point kListScrollSize = {260, 12};
    static constexpr int kListScrollMax = 516;
    static constexpr int kListScrollPage = 2;
    // ---- Patch pages' value fields (page coordinates) ----
    static constexpr auto LcdField = LcdFieldRow;
    // Header fields 'tpap' 0..6: part, patch bank, number, name, structure,
    // hard sync, edited marker.
    static constexpr std::array<ValueFieldRow, 7> kPatchHeaderFields = {{
        LcdField({.x = 22, .y = 41, .columns = 1, .min = 0, .max = 79, .step = 10}),
        LcdField({.x = 34, .y = 41, .columns = 5, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 70, .y = 41, .columns = 2, .min = -79, .max = 1399, .step = 10}),
        LcdField({.x = 88, .y = 41, .columns = 15, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 178, .y = 53, .columns = 4, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 178, .y = 65, .columns = 4, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 178, .y = 41, .columns = 1, .min = 0, .max = 1, .step = 1})}};
    static constexpr std::array<int, 7> kPatchHeaderFonts = {kLcdChar0WG, kLcdChar0WG, kLcdChar0WG, kLcdChar0WG,
                                                            kLcdChar0WG, kLcdChar0WG, kLcdChar0};
    // Oscillator row columns (row 0; row i lies 12 i lower): letter, wave bank,
    // wave number, sequence marker, wave name, sequence edited marker, level.
    static constexpr int kPatchRowPitch = 12;
    static constexpr std::array<ValueFieldRow, 7> kPatchRowFields = {{
        LcdField({.x = 16, .y = 89, .columns = 1, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 28, .y = 89, .columns = 5, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 64, .y = 89, .columns = 3, .min = 0, .max = 6191, .step = 10}),
        LcdField({.x = 88, .y = 89, .columns = 1, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 94, .y = 89, .columns = 10, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 154, .y = 89, .columns = 1, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 184, .y = 89, .columns = 2, .min = 0, .max = 1999, .step = 10})}};
    // Normal and highlighted (current row) font of each column.
    static constexpr std::array<int, 7> kPatchRowFonts = {kLcdChar0, kLcdChar0WG, kLcdChar0WG, kLcdChar0,
                                                         kLcdChar0WG, kLcdChar0, kLcdChar0WG};
    static constexpr std::array<int, 7> kPatchRowHighlightFonts = {kLcdChar0 + 7, kLcdChar0WG + 7, kLcdChar0WG + 7,
                                                                  kLcdChar0 + 7, kLcdChar0WG + 7, kLcdChar0 + 7,
                                                                  kLcdChar0WG + 7};
    // The band of oscillator row i that a press selects (inclusive) and its highlight.
    static constexpr Rect PatchRowBand(int row) { return {4, 87 + 12 * row, 201, 12}; }
    static constexpr Rect PatchRowHighlight(int row) { return {4, 87 + 12 * row, 200, 11}; }
    // The separator after the oscillator rows and the open frame around the group area.
    static constexpr Point kPatchSeparatorTop = {204, 29};
    static constexpr Point kPatchSeparatorBottom = {204, 137};
    static constexpr std::array<Point, 5> kPatchGroupFrame = {{{4, 157}, {4, 241}, {482, 241}, {482, 157}, {423, 157}}};

    // Filter group: 'tefo' 0..4 (cutoff, exciter/resonance, KBD tracking, two
    // amounts), 'tefm' 0..3 (macro, mode, two sources).
    static constexpr std::array<ValueFieldRow, 5> kFilterNumberFields = {{
        LcdField({.x = 100, .y = 173, .columns = 9, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 100, .y = 197, .columns = 9, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 100, .y = 209, .columns = 9, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 274, .y = 185, .columns = 6, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 274, .y = 209, .columns = 6, .min = -2559, .max = 2559, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 4> kFilterMenuFields = {{
        LcdField({.x = 52, .y = 161, .columns = 17, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 100, .y = 185, .columns = 9, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 172, .y = 185, .columns = 15, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 172, .y = 209, .columns = 15, .min = 0, .max = 1, .step = 1})}};
    // LFO groups (both): 'telo' 0..5 (rate, delay, initial amount, fade-in, two
    // amounts), 'telm' 0..3 (shape, sync, depth and rate sources).
    static constexpr std::array<ValueFieldRow, 6> kLfoNumberFields = {{
        LcdField({.x = 70, .y = 161, .columns = 8, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 70, .y = 185, .columns = 8, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 70, .y = 197, .columns = 8, .min = 0, .max = 2559, .step = 10}),
        LcdField({.x = 70, .y = 221, .columns = 8, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 262, .y = 173, .columns = 6, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 262, .y = 197, .columns = 6, .min = -2559, .max = 2559, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 4> kLfoMenuFields = {{
        LcdField({.x = 70, .y = 173, .columns = 8, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 70, .y = 209, .columns = 8, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 154, .y = 173, .columns = 15, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 154, .y = 197, .columns = 15, .min = 0, .max = 1, .step = 1})}};
    // Pan group: 'tePo' 0..1 (velocity and keyboard amounts), 'tePm' 0..4
    // (buses A..D, macro).
    static constexpr std::array<ValueFieldRow, 2> kPanNumberFields = {{
        LcdField({.x = 202, .y = 185, .columns = 4, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 202, .y = 197, .columns = 4, .min = -2559, .max = 2559, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 5> kPanMenuFields = {{
        LcdField({.x = 52, .y = 173, .columns = 3, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 52, .y = 185, .columns = 3, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 52, .y = 197, .columns = 3, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 52, .y = 209, .columns = 3, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 136, .y = 173, .columns = 15, .min = 0, .max = 1, .step = 1})}};
    // Amp and Envelope 1 groups: 'teao'/'teeo' 0..2 (velocity envelope amount,
    // attack velocity and keyboard modulation), the levels L0..L3 (Envelope 1:
    // L0..L4) and the times T1..T4; Amp also 'teao' 11..12, the two source
    // amounts. Menu fields: the macro, and Amp's two sources.
    static constexpr std::array<ValueFieldRow, 3> kEnvModFields = {{
        LcdField({.x = 94, .y = 161, .columns = 6, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 94, .y = 173, .columns = 6, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 94, .y = 185, .columns = 6, .min = -2559, .max = 2559, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 5> kEnvLevelFields = {{
        LcdField({.x = 190, .y = 208, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 238, .y = 208, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 286, .y = 208, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 334, .y = 208, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 382, .y = 208, .columns = 3, .min = 0, .max = 1999, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 4> kEnvTimeFields = {{
        LcdField({.x = 238, .y = 220, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 286, .y = 220, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 334, .y = 220, .columns = 3, .min = 0, .max = 1999, .step = 10}),
        LcdField({.x = 382, .y = 220, .columns = 3, .min = 0, .max = 1999, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 2> kAmpAmountFields = {{
        LcdField({.x = 208, .y = 232, .columns = 4, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 448, .y = 232, .columns = 4, .min = -2559, .max = 2559, .step = 10})}};
    static constexpr ValueFieldRow kEnvMacroField =
        LcdField({.x = 52, .y = 209, .columns = 13, .min = 0, .max = 1, .step = 1});
    static constexpr std::array<ValueFieldRow, 2> kAmpSourceFields = {{
        LcdField({.x = 64, .y = 232, .columns = 15, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 304, .y = 232, .columns = 15, .min = 0, .max = 1, .step = 1})}};
    // Pitch group: 'tepo' 0..7 (semi, fine, slope, source amounts 1 and 2, ramp
    // amount, ramp time, velocity amount), 'tepm' 0..3 (macro, two sources,
    // bend range).
    static constexpr std::array<ValueFieldRow, 8> kPitchNumberFields = {{
        LcdField({.x = 52, .y = 161, .columns = 5, .min = -999, .max = 999, .step = 10}),
        LcdField({.x = 52, .y = 173, .columns = 5, .min = -1999, .max = 1999, .step = 10}),
        LcdField({.x = 52, .y = 185, .columns = 5, .min = -2019, .max = 2019, .step = 10}),
        LcdField({.x = 442, .y = 185, .columns = 6, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 442, .y = 209, .columns = 6, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 184, .y = 173, .columns = 4, .min = -2559, .max = 2559, .step = 10}),
        LcdField({.x = 184, .y = 185, .columns = 4, .min = 0, .max = 2019, .step = 10}),
        LcdField({.x = 184, .y = 197, .columns = 4, .min = -2559, .max = 2559, .step = 10})}};
    static constexpr std::array<ValueFieldRow, 4> kPitchMenuFields = {{
        LcdField({.x = 136, .y = 161, .columns = 16, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 346, .y = 185, .columns = 15, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 346, .y = 209, .columns = 15, .min = 0, .max = 1, .step = 1}),
        LcdField({.x = 172, .y = 209, .columns = 6, .min = -1, .max = 12, .step = 1})}};
    // The Pan page's "FX-BUS" text: a double-click there leads to the effect page (inclusive).
    static constexpr Rect kPanFxBusText = {8, 159, 41, 12};
};
