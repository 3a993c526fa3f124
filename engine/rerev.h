// rerev.h: the engine object. There is exactly one, the global Zelvo; a game reaches the whole
// engine through it: start-up (Initialize), the frame cycle (ViewLock, ViewUnlock, ViewUpdate),
// drawing, text, input state, sounds and the status code.
//
//   void initialize() { Zelvo.Initialize(false, 800, 500); }
//   void playFrame()  { if (Zelvo.ViewLock()) { Zelvo.ClearView(); Zelvo.ViewUnlock(); }
//                       Zelvo.ViewUpdate(); }
//
// Fields and operations are public, as plain data: a game or a test reads Zelvo.viewWidth or
// Zelvo.keyDown directly. Operations return 1 (or true) when done and 0 (or false) when refused
// or failed; what the user must see goes through status and a message box (status.h), what a
// developer wants goes to debug.txt (debug_log.h).
//
// The engine's operations of each subsystem live in its folder (DrawMasked in draw/, SoundPlay
// in sound/); this header only forward-declares Image and SoundX, which it holds by pointer.
#ifndef ZELVO_ENGINE_REREV_H
#define ZELVO_ENGINE_REREV_H

#include <cstddef>
#include <cstdint>

#include <windows.h>
#include <ddraw.h>
#include <dsound.h>
#include <xinput.h>

#include <string>
#include <vector>

#include "debug_log.h"
#include "status.h"

// The system's windows.h turns these names into macros for its A/W variants; the engine's
// operations of the same names must stay themselves.
#ifdef DrawText
#undef DrawText
#endif
#ifdef LoadImage
#undef LoadImage
#endif

class Image;
class SoundX;
class Music;

// The application's hooks, supplied by the game and called by WinMain.
void initialize();
void playFrame();

// Drawing slots: slot 0 plots a pixel, slots 1..4 draw an image of load purpose 1..4.
typedef int32_t (*PixelSlot)(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b);
typedef int32_t (*ImageSlot)(int32_t x, int32_t y, Image* image);

struct DrawTable {
    PixelSlot drawPixel;    // slot 0
    ImageSlot drawSolid;    // slot 1, DRAW_SOLID
    ImageSlot drawMasked;   // slot 2, DRAW_MASKED
    ImageSlot drawAlpha;    // slot 3, DRAW_ALPHA
    ImageSlot drawAdditive; // slot 4, DRAW_ADDITIVE
};

// One entry of a list for DrawImages: a prepared image and where its top-left corner goes.
struct ImageAt {
    int32_t x, y;
    Image* image;
};

// The slot functions the layout step installs (bodies in draw/).
namespace slot {
int32_t DrawPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b);
int32_t DrawSolid(int32_t x, int32_t y, Image* image);
int32_t DrawMasked(int32_t x, int32_t y, Image* image);
int32_t DrawAlpha(int32_t x, int32_t y, Image* image);
int32_t DrawAdditive(int32_t x, int32_t y, Image* image);
} // namespace slot

// The 16-bit pixel format of the back surface, derived once by SetLayout.
extern int32_t redMask, greenMask, blueMask;
extern int32_t redShift, greenShift, blueShift;
extern int32_t redBits, greenBits, blueBits;

// Views up to the tallest desktops in use (8K, and a 4K screen stood on end) fit the row table;
// the table has one entry more than the tallest view, and a taller view is refused at start-up.
constexpr int TALLEST_VIEW = 4320;
constexpr int ROW_TABLE_SIZE = TALLEST_VIEW + 1;
constexpr int CHAR_BUFFER_SIZE = 1000;
constexpr int KEY_COUNT = 256;

// Mouse buttons as MousePress receives them.
constexpr int32_t MOUSE_LEFT = 1;
constexpr int32_t MOUSE_RIGHT = 2;
constexpr int32_t MOUSE_MIDDLE = 16;
constexpr int MOUSE_HIT_SLOTS = 3;   // mouseHits: left, right, middle

// Gamepads in the XInput layout: buttons by XInput's own bits, axes by number.
constexpr int32_t PAD_UP = XINPUT_GAMEPAD_DPAD_UP;
constexpr int32_t PAD_DOWN = XINPUT_GAMEPAD_DPAD_DOWN;
constexpr int32_t PAD_LEFT = XINPUT_GAMEPAD_DPAD_LEFT;
constexpr int32_t PAD_RIGHT = XINPUT_GAMEPAD_DPAD_RIGHT;
constexpr int32_t PAD_START = XINPUT_GAMEPAD_START;
constexpr int32_t PAD_BACK = XINPUT_GAMEPAD_BACK;
constexpr int32_t PAD_LS = XINPUT_GAMEPAD_LEFT_THUMB;
constexpr int32_t PAD_RS = XINPUT_GAMEPAD_RIGHT_THUMB;
constexpr int32_t PAD_LB = XINPUT_GAMEPAD_LEFT_SHOULDER;
constexpr int32_t PAD_RB = XINPUT_GAMEPAD_RIGHT_SHOULDER;
constexpr int32_t PAD_A = XINPUT_GAMEPAD_A;
constexpr int32_t PAD_B = XINPUT_GAMEPAD_B;
constexpr int32_t PAD_X = XINPUT_GAMEPAD_X;
constexpr int32_t PAD_Y = XINPUT_GAMEPAD_Y;
constexpr int32_t PAD_LX = 0; // sticks: -32768..32767, Y positive up
constexpr int32_t PAD_LY = 1;
constexpr int32_t PAD_RX = 2;
constexpr int32_t PAD_RY = 3;
constexpr int32_t PAD_LT = 4; // triggers: 0..255
constexpr int32_t PAD_RT = 5;
constexpr int PAD_COUNT_MAX = XUSER_MAX_COUNT;

// The limits of SetFrameRate and SetTextSize.
constexpr int32_t FRAME_RATE_MAX = 1000;
constexpr int32_t TEXT_SIZE_MAX = 512;

class RerEV {
public:
    // Frame buffer layout (valid from the end of the display stage on).
    uint8_t* backBits;                  // first pixel of the locked back buffer
    int32_t rowOffset[ROW_TABLE_SIZE];  // byte offset of each row: i * pitchBytes
    int32_t viewHeight;                 // rows
    int32_t viewWidth;                  // row stride in pixels (pitchBytes / 2) once surfaces exist
    int32_t pitchBytes;                 // bytes from one row to the next
    DrawTable drawTable;

    // Start-up request and state.
    HINSTANCE instance;
    int32_t showCommand;
    int32_t status;
    int32_t fullscreenRequested;
    int32_t requestedWidth;
    int32_t requestedHeight;
    int32_t fullscreen;                 // 1 full screen, anything else windowed
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t screenDepth;                // bits per pixel of the desktop
    int32_t clipLeft, clipTop, clipRight, clipBottom; // inclusive
    int32_t bufferBytes;                // viewWidth * viewHeight * 2
    int32_t windowX, windowY;           // client area's top-left corner on the screen
    RECT clientRect;                    // client rectangle in screen coordinates
    int32_t active;                     // 1 while frames may be presented
    HWND window;                        // the main window

    // Text colour.
    int32_t textRed, textGreen, textBlue;
    uint32_t textColor;                 // 0x00BBGGRR

    // Input.
    int32_t charCount;
    uint8_t charBuffer[CHAR_BUFFER_SIZE];
    uint8_t keyDown[KEY_COUNT];         // by virtual-key code: 1 down, 0 up
    int32_t mouseX, mouseY;
    int32_t lastMouseX, lastMouseY;
    int32_t mouseDown;
    int32_t mouseButton;                // MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE or 0
    int32_t mouseMoved;

    uint16_t* alphaTable;               // 32 x 32 saturating sums; owned, freed by the destructor

    // DirectX objects.
    LPDIRECTDRAW directDraw;
    LPDIRECTDRAWSURFACE primarySurface;
    LPDIRECTDRAWSURFACE backSurface;
    LPDIRECTSOUND directSound;

    // Sounds: one shared format, one playback buffer per registered sound.
    int32_t soundRate, soundBits, soundChannels;
    // The format SetSoundFormat chose (0 while none): every sound is converted to it.
    int32_t chosenRate, chosenBits, chosenChannels;
    int32_t soundCount, soundCapacity;
    SoundX** sounds;                    // registered sounds; not owned
    LPDIRECTSOUNDBUFFER* soundBuffers;  // entry i plays sounds[i]

    // Added later, after every field above (whose places and meanings stay as they are).
    int32_t keyHits[KEY_COUNT];         // presses of each key since the last KeyHit for it
    int32_t mouseHits[MOUSE_HIT_SLOTS]; // presses of left, right, middle since the last MouseHit
    int32_t keyLifts[KEY_COUNT];        // releases of each key since the last KeyLifted for it
    uint8_t mouseHeld[MOUSE_HIT_SLOTS]; // 1 while left, right, middle is held down
    int32_t focused;                    // 1 while the game's window has the keyboard focus
    // The command line, split into words by the Windows rules (argv[0] the program, argv[argc]
    // null), from GetCommandLineA before initialize runs. The engine reads no argument itself.
    // In a web page the page's parameters stay settings: argc is 1 there.
    int32_t argc;
    char** argv;
    int32_t wheelTurn;                  // WM_MOUSEWHEEL rotation not yet handed out (WHEEL_DELTA a notch)
    int32_t frameRate;                  // frames a second at most; 0 for frames back to back
    int64_t clockFrequency;             // performance-counter ticks a second
    int64_t clockStart;                 // the counter when the engine object was made
    int64_t lastFrameTick;              // the counter at the last ViewUpdate
    int32_t framesStamped;              // ViewUpdate calls time-stamped so far (stops counting at 2)
    int64_t nextFrameTick;              // when a paced frame may come next; 0 for at once
    int64_t frameTicks;                 // ticks between the last two ViewUpdate calls
    int32_t timerPeriodSet;             // 1 while timeBeginPeriod(1) is in force
    int32_t textSize;                   // the text height SetTextSize gave; 0 for the default font
    HFONT textFont;                     // that font, or null for the default one
    int32_t drawOpacity;                // SetDrawOpacity's 0..255; 255 draws as the blitters always have
    char textFace[32];                  // SetTextFont's family name (GDI's 31 characters); "" for the default face
    int32_t textWeight;                 // that face's weight and slant, as CreateFontA asks for them
    int32_t textItalic;
    int32_t textUtf8;                   // 1 once SetTextUtf8(true): DrawText and TextWidth take UTF-8
    int32_t viewColumns;                // the view's width in pixels (viewWidth becomes the row stride)
    int32_t windowScale;                // SetScale's n: the window shows each view pixel n x n (1 by default)
    // Gamepads (input/pads.cpp): XInput, loaded at the first pad call, and each pad as the
    // last look at it found it.
    struct PadSlot {
        int32_t connected;
        XINPUT_GAMEPAD state;
        int32_t hits[16];               // presses of each button (by its bit's place) since the last PadHit
        int64_t rumbleUntil;            // Milliseconds() when the motors stop; 0 when still
        char name[64];
    };
    int32_t padsLoaded;                 // 0 not yet tried, 1 XInput is there, -1 it is not
    HMODULE padLibrary;
    DWORD(WINAPI* padGetState)(DWORD, XINPUT_STATE*);
    DWORD(WINAPI* padSetState)(DWORD, XINPUT_VIBRATION*);
    DWORD(WINAPI* padGetName)(DWORD, LPSTR, DWORD); // our platform's "XInputGetPadNameZ"; null on Windows
    DWORD(WINAPI* padGetPresses)(DWORD, WORD*);     // our platform's "XInputGetPadPressesZ"; null on Windows
    uint32_t frameNumber;               // ViewUpdate calls so far
    uint32_t padsPolledAt;              // frameNumber + 1 at the last look at the pads; 0 before it
    PadSlot pads[PAD_COUNT_MAX];

    // The platform call whose failure the next report explains in debug.txt; null for none.
    const char* failedCall;
    HRESULT failedResult;

    // What a failed unlock left of the last frame, put right before the next lock: the back
    // surface still locked, or its device context still out.
    int32_t unlockPending;
    HDC pendingDC;

    // The status whose report was shown last (reported is 1 once one was), so that the entry
    // point does not show a report that initialize already showed.
    int32_t reported;
    int32_t reportedStatus;

    // 1 once Initialize has failed: its report is the one the user sees and debug.txt keeps,
    // so what initialize does after it (load and play sounds, draw) raises nothing new.
    int32_t startFailed;
    int32_t presentFailing; // 1 while frames cannot be shown (told once in debug.txt)

    RerEV();
    ~RerEV();
    RerEV(const RerEV&) = delete;
    RerEV& operator=(const RerEV&) = delete;

    // Engine object and main loop.
    void SetInstance(HINSTANCE instance, int32_t showCommand);
    int32_t GetStatus();
    void SetActive(int32_t value);
    void SetWindowPosition(int32_t x, int32_t y);
    void Quit();

    // Status and reports.
    void RaiseError(int32_t code);
    void ShowError();
    // The same, with the platform call that failed and its result named in debug.txt.
    void RaiseError(int32_t code, const char* call, HRESULT result);
    void NoteFailure(const char* call, HRESULT result);
    void LogFailedCall(const char* message, const char* call, HRESULT result);
    void NotePresented(const char* call, HRESULT result);

    // Start-up: window stage, display stage, sound stage.
    bool Initialize(int32_t fullscreen, int32_t xres, int32_t yres);
    bool WindowStart();
    DWORD WindowStyle();                // the window's style in the current mode (WS_POPUP full screen)
    DWORD CooperativeLevel();           // DirectDraw's level in the current mode (exclusive full screen)
    bool InitClass();
    bool InitWindows();
    bool ShowWin();
    bool DisplayStart();
    bool DirectDrawStart();
    bool CreateSurface();
    bool SoundStart();

    // Pixel format and frame-buffer layout.
    void SetLayout(int32_t pitch, int32_t height, int32_t rMask, int32_t gMask, int32_t bMask);
    int32_t MaskShift(int32_t mask);
    int32_t MaskWidth(int32_t mask);

    // Frame cycle.
    bool ViewLock();
    void SettleBackSurface();
    int32_t ViewUnlock();
    int32_t ViewUpdate();
    bool CleanUp();
    bool CloseDirectDraw();

    // DirectX result texts.
    void LogDirectXError(HRESULT code);

    // Frame-buffer primitives, clipping and colour. Nothing here or in the blitters reads or
    // writes outside the back buffer, whatever the arguments.
    //
    // FillRect and DrawPixel pack a fixed 5-5-5 colour (red in bits 10..14, green 5..9, blue
    // 0..4) whatever the desktop's format: FillRect takes 8-bit intensities 0..255, DrawPixel
    // 5-bit values 0..31 (unmasked). Right on a 5-5-5 desktop; on the default 5-6-5 desktop only
    // blue comes out as asked: FillRect(x1, y1, x2, y2, 255, 200, 0) is lime there, not orange.
    // For exact colours fill an Image with channel values of the desktop's widths (redBits ...)
    // and draw it. Both draw the part of their rectangle or point inside the view (viewWidth x
    // viewHeight) and ignore the clip rectangle; DrawPixel answers 1 either way.
    //
    // SetClip stores the rectangle as given (bounds inclusive); the blitters use the part of it
    // that lies on the view.
    void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ClearView();
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b);
    int32_t DrawPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b);

    // Shapes in exact colours (draw/shapes.cpp): 8-bit intensities (clamped to 0..255) made
    // the display's pixel as SetPurpose makes a picture's (each channel's top bits by the
    // desktop's masks), drawn into the locked back buffer inside the clip rectangle and the
    // view. FillBox and DrawBox take a corner and a size (nothing for a size below 1), unlike
    // FillRect's two corners; DrawBox draws the box's edge pixels. DrawLine draws both ends
    // and one pixel for every step along the longer axis, each at the nearest pixel across
    // (halves away from the first end). FillCircle draws the pixels with (x - cx)^2 +
    // (y - cy)^2 <= radius^2 + radius (one pixel for radius 0, nothing below); DrawCircle those
    // of them with a 4-neighbour outside. Work is bounded by the clip rectangle, whatever the
    // coordinates.
    void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b);
    void DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b);
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r, int32_t g, int32_t b);
    void FillCircle(int32_t cx, int32_t cy, int32_t radius, int32_t r, int32_t g, int32_t b);
    void DrawCircle(int32_t cx, int32_t cy, int32_t radius, int32_t r, int32_t g, int32_t b);
    int32_t GetViewWidth();
    int32_t GetViewHeight();
    int32_t GetPitch();
    uint8_t* GetBackBuffer();
    HWND GetWindowHandle();
    void BuildAlphaTable();

    // Image blitters (through drawTable), tiles.
    bool ClipImage(int32_t x, int32_t y, Image* image, int32_t* start, int32_t* skip,
                   int32_t* visibleWidth, int32_t* visibleHeight);
    int32_t DrawSolid(int32_t x, int32_t y, Image* image);
    int32_t DrawMasked(int32_t x, int32_t y, Image* image);
    int32_t DrawAlpha(int32_t x, int32_t y, Image* image);
    int32_t DrawAdditive(int32_t x, int32_t y, Image* image);
    int32_t DrawTiled(int32_t offsetX, int32_t offsetY, Image* image);
    // A part of a prepared image of any purpose, drawn by that purpose's rule: the w x h
    // rectangle whose top-left pixel is (sx, sy), mirrored by FLIP_X and/or FLIP_Y, its top-left
    // corner at (x, y), cut to the clip rectangle: the same pixels as Cut of the picture, Flip,
    // SetPurpose and the draw. A rectangle partly outside the image draws the part inside, from
    // (x, y) on, as Cut keeps it; nothing when none is inside. Returns 1, or 0 (with
    // IMAGEUSE_FAILED raised) for an image without a purpose, and 0 before the display stage.
    int32_t DrawRegion(int32_t x, int32_t y, Image* image, int32_t sx, int32_t sy, int32_t w, int32_t h,
                       int32_t flags);
    // A list of prepared images of any purposes, each drawn through the slot of its own purpose
    // (as DrawSolid .. DrawAdditive call it), in the list's order: exactly the pixels of those
    // calls one after another. An entry with no image or an image without a purpose 1..4 is
    // refused as DrawRegion refuses it (IMAGEUSE_FAILED) and the others are still drawn. Returns
    // how many entries were in order (count when all were); 0 before the display stage, and for
    // a null list or a count below 1. With the engine's own slots, the list is drawn a band of
    // rows at a time (512 KiB of the back buffer at most), every entry that reaches the band in
    // the list's order, so that the band stays in the cache while its sprites are drawn: many
    // sprites take less time than through one call each. The clip rectangle is as it was when
    // the call returns.
    int32_t DrawImages(const ImageAt* list, int32_t count);
    // Fades what DrawAlpha, DrawAdditive and DrawRegion of those purposes draw from now on:
    // with o the opacity, an alpha pixel's premultiplied colour channels and its alpha, and an
    // additive pixel's colour channels, become (v * o + 127) / 255 before the blend. 255 (the
    // default) draws as ever, 0 draws nothing; solid and masked drawing are not faded. 1, or 0
    // and nothing changed for a value outside 0..255.
    int32_t SetDrawOpacity(int32_t opacity);
    void FloorDivMod(int32_t a, int32_t b, int32_t c, int32_t d, int32_t* qa, int32_t* qb,
                     int32_t* ra, int32_t* rb);

    // Text.
    void SetTextRGB(int32_t red, int32_t green, int32_t blue);
    int32_t DrawText(int32_t x, int32_t y, const char* text);
    // The width and height in pixels that DrawText gives the text in the current size
    // (GetTextExtentPoint32A): the pen's advance over the whole string, and the font's cell
    // height. 0 when the platform has no font (or for a null text's width).
    int32_t TextWidth(const char* text);
    int32_t TextHeight();
    // Text of other sizes in the same face: a GDI font whose cell is `pixels` high
    // (1..TEXT_SIZE_MAX); 0 goes back to the default font. Returns 1, or 0 (the size kept)
    // when the size is out of range or the font cannot be made.
    int32_t SetTextSize(int32_t pixels);
    // Text in the face of a TrueType or OpenType file (a collection's first face) at the size
    // SetTextSize gives (16 while it gives the default): the file is added to the process's
    // fonts (AddFontResourceExA) and its face asked for by the family name in the file's name
    // table, its weight and its slant. Null or "" goes back to the default face. Returns 1, or 0
    // with a debug.txt line and the current face kept, for a file that cannot be read, is no
    // such font, or whose face the system will not make.
    int32_t SetTextFont(const char* fileName);
    // From SetTextUtf8(true) on, DrawText and TextWidth take UTF-8 (TextOutW and
    // GetTextExtentPoint32W); an ill-formed sequence is drawn as one U+FFFD replacement mark,
    // and nothing past the string's end is read. false goes back to 8-bit text (Latin-1 on our
    // platform layer, the system's code page on Windows).
    void SetTextUtf8(bool on);

    // Keyboard, typed characters and mouse.
    void KeyPress(uint8_t code);
    void KeyRelease(uint8_t code);
    void CharPush(uint8_t c);
    // The newest character still held, or 0. The buffer is a stack: characters typed between two
    // frames come out newest first, so a game that reads several a frame pops them all and uses
    // them from the last popped to the first to have them in typing order.
    uint8_t CharPop();
    void MouseMove(int32_t x, int32_t y);
    void MousePress(int32_t button);
    void MouseRelease();
    int32_t GetMouseButton();
    int32_t GetMouseX();
    int32_t GetMouseY();
    float GetMouseDX();
    float GetMouseDY();

    // Presses that are never lost: how many times the key (virtual-key code 0..255) or the
    // button (MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE) went down since the last call for it,
    // cleared by the call. A press and release between two frames counts once; key repeat
    // (WM_KEYDOWN with the key already down) does not count. 0 for any other code.
    int32_t KeyHit(int32_t code);
    int32_t MouseHit(int32_t button);
    // Whole wheel notches turned since the last call: positive away from the user, negative
    // toward; a part of a notch (a fine-grained wheel) waits for the rest.
    int32_t MouseWheel();
    // Fed by the window procedure: a WM_KEYDOWN that is not a repeat, a WM_MOUSEWHEEL's
    // rotation (multiples of WHEEL_DELTA).
    void KeyHitArrived(uint8_t code);
    void MouseWheelTurned(int32_t delta);
    // Releases latched as KeyHit latches presses (not the handler KeyRelease): how many times
    // the key came up since the last call for it, cleared by the call; 0 for any other code.
    // MouseHeld: 1 while the button is held, each button on its own (GetMouseButton knows only
    // the last one pressed); the focus leaving the window lets go of them all. Focused: 1 while
    // the game's window has the keyboard focus.
    int32_t KeyLifted(int32_t code);
    int32_t MouseHeld(int32_t button);
    int32_t Focused();
    // Fed by the window procedure: a WM_KEYUP, a button's own WM_*BUTTONUP, WM_SETFOCUS and
    // WM_KILLFOCUS.
    void KeyLiftArrived(uint8_t code);
    void MouseLifted(int32_t button);
    void FocusChanged(int32_t has);
    // Where files live (engine/paths.cpp). BasePath: the program's folder with its separator
    // ("" when it cannot be told; in a web page "/", where the page's files are), so that a game
    // started from another folder still finds its assets. SavePath(gameName): a folder of the
    // user's own for the game's saved files, made on demand and ending in its separator:
    // %APPDATA%\NAME\ on Windows, $XDG_DATA_HOME/NAME/ (or ~/.local/share/NAME/) elsewhere; null,
    // with a debug.txt line, for a name that is not one plain folder name (letters, digits,
    // blanks, '.', '-', '_'; at most 64; not starting with '.') or a folder that cannot be made.
    // Both strings stay valid until the next call with the same name.
    const char* BasePath();
    const char* SavePath(const char* gameName);
    // Splits `line` into argc and argv (engine/command_line.cpp); WinMain calls it.
    void SetCommandLine(const char* line);

    // Gamepads (input/pads.cpp), in the XInput layout, up to four (0..3), plugged in and out
    // while the game runs. They are looked at once a frame, at the first pad call after a
    // ViewUpdate, so a press shorter than a frame may be seen late or, where the system does
    // not keep it (XInput, a browser), not at all. PadCount: pads connected now. PadConnected:
    // 1 or 0. PadDown: 1 while the button (PAD_A ...) is held. PadHit: presses of it since the
    // last call for it, cleared by the call, as KeyHit. PadAxis: a stick (PAD_LX, PAD_LY,
    // PAD_RX, PAD_RY: -32768..32767, Y positive up) or a trigger (PAD_LT, PAD_RT: 0..255), raw,
    // with no dead zone (XInput's suggested ones: XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE 7849,
    // XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE 8689, XINPUT_GAMEPAD_TRIGGER_THRESHOLD 30).
    // PadRumble: the low- and high-frequency motors at 0..65535 for `milliseconds` (0 or less,
    // or both speeds 0: stopped now); 1 when the pad took it. PadName: the pad's name ("" for
    // none). For a pad not connected, or a number, button or axis out of range, each answers 0
    // (PadName ""). Without XInput (xinput1_4.dll, xinput9_1_0.dll) there are no pads, said once
    // in debug.txt.
    int32_t PadCount();
    int32_t PadConnected(int32_t pad);
    int32_t PadDown(int32_t pad, int32_t button);
    int32_t PadHit(int32_t pad, int32_t button);
    int32_t PadAxis(int32_t pad, int32_t axis);
    int32_t PadRumble(int32_t pad, int32_t low, int32_t high, int32_t milliseconds);
    const char* PadName(int32_t pad);
    void LookAtPads();                  // the once-a-frame look (the first pad call after ViewUpdate)
    void StopDueRumble();               // ViewUpdate: motors whose time is up are stopped

    // Time. SetFrameRate(n): from then on ViewUpdate sleeps, when it comes early, so that
    // frames come at most n a second (1..FRAME_RATE_MAX); 0, the default, keeps frames back
    // to back. Returns 1, or 0 (nothing changed) for a rate out of range. FrameSeconds: the
    // time between the last two ViewUpdate calls, 0 before the second. Milliseconds: a
    // monotonic clock, milliseconds since the engine object was made.
    int32_t SetFrameRate(int32_t framesPerSecond);
    float FrameSeconds();
    int64_t Milliseconds();
    void PaceFrame();                   // ViewUpdate's wait and time-stamp
    void StartClock();                  // the constructor's reading of the counter

    // The window's caption (SetWindowTextA); 0 before Initialize made the window or for a
    // null text.
    int32_t SetTitle(const char* text);

    // Switches a running game between its window and full screen at the same view size and
    // pixel format (engine/window_mode.cpp): the surfaces are released, the cooperative level,
    // the window's frame and the display mode change, and the surfaces are made again, as after
    // any mode change (the back buffer's contents are gone; images stay prepared, for the
    // format does not change). 1 when done (or already so); 0, nothing changed, before
    // Initialize has made the display, where the adapter has no mode of the view's size at the
    // desktop's depth, or where the window would not fit the desktop (debug.txt says which).
    int32_t SetFullScreen(bool on);
    // Shows the window's view n times larger (1..16): the window's client area is made n times
    // the view and each frame is copied into it stretched (IDirectDrawSurface::Blt); mouse
    // positions stay in view pixels. Full screen keeps the mode's own size; the scale applies
    // when windowed again. 1 when done; 0, nothing changed, for n out of range, before
    // Initialize, or for a window that would not fit the desktop.
    int32_t SetScale(int32_t n);
    bool ShowInMode();                  // SetFullScreen's work for the mode `fullscreen` now says
    void NoteClientArea();              // clientRect, windowX, windowY from the window as it is
    bool ModeOffered(int32_t width, int32_t height);

    // Sounds.
    int32_t SoundAdd(SoundX* sound);
    void SoundUpload(SoundX* sound);
    void SoundPlay(SoundX* sound, int32_t resume);
    void SoundPlay(SoundX* sound, int32_t resume, float volume, float pan);
    void SoundRewind(SoundX* sound);
    void SoundStop(SoundX* sound);
    // Plays the sound from its start over and over (DirectSound's looping play) until
    // SoundStop; SoundPlay afterwards plays it once again. SoundPlaying: whether its buffer
    // is playing now (a sound played once stops by itself at its end).
    void SoundLoop(SoundX* sound);
    void SoundLoop(SoundX* sound, float volume, float pan);
    bool SoundPlaying(SoundX* sound);
    // Changes the volume and pan (SoundPlay's units) of a sound while it plays, or for its next
    // play; nothing for a sound never played.
    void SoundVolume(SoundX* sound, float volume, float pan);
    // Starts one more voice of the sound from its start, at the volume and pan given, beside
    // those already playing: up to four voices a sound (its own buffer and three duplicates
    // made by IDirectSound::DuplicateSoundBuffer, sharing its samples); with four playing, the
    // one started earliest starts again. SoundStop stops them all; SoundPlaying is true while
    // any plays.
    void SoundPlayVoice(SoundX* sound, float volume, float pan);
    // Chooses the sounds' shared format before the first sound is played: from then on every
    // sound is converted to it when it is loaded (LoadWav, LoadOgg) and, one filled by other
    // means, when it is first played: resampled (linear interpolation), its channels mixed
    // (stereo to mono: the mean) or doubled, its samples made 8 or 16 bits; so no
    // SOUNDMATCH_FAILED can arise. 1 when chosen; 0, nothing changed, for a rate outside
    // 100..200000, bits other than 8 or 16, channels other than 1 or 2, or once a sound has been
    // played. Without it the first sound played fixes the format, as it always has.
    int32_t SetSoundFormat(int32_t rate, int32_t bits, int32_t channels);

    // Music, streamed from its file (sound/music.h). MusicPlay starts it from its beginning,
    // once (loop 0) or over and over (loop 1); false where it cannot play (not open, no sound
    // device, a buffer that could not be made; debug.txt says why). MusicVolume takes
    // SoundPlay's volume and pan. MusicPlaying: whether it is playing now (music played once
    // stops by itself after its last frame). MusicUpdate refills every playing music's buffer;
    // ViewUpdate calls it, a game that shows no frames for a while may call it itself.
    bool MusicPlay(Music* music, int32_t loop);
    void MusicStop(Music* music);
    void MusicVolume(Music* music, float volume, float pan);
    bool MusicPlaying(Music* music);
    void MusicUpdate();
};

extern RerEV Zelvo;

// A command line split into words by the Windows rules (engine/command_line.cpp); the first
// word is the program.
std::vector<std::string> SplitCommandLine(const char* line);

// The DirectX text of a result code ("DirectX: Generic failure.\n"), or null when the table
// has none.
const char* DirectXText(HRESULT code);

// "IDirectDrawSurface::Lock gave 0x887601AE: DirectX: ..." (the text without its line end;
// the code alone when the table has no text), cut to fit `size`.
void DescribeFailedCall(char* out, size_t size, const char* call, HRESULT result);

// The engine's window procedure, shared by the temporary and the main window.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
