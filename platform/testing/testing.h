// testing.h: drive the virtual desktop from a test in the same process.
//
//   zelvo::testing::ResetDesktop();                       // a fresh desktop, no faults
//   zelvo::testing::SetDesktopMode({1024, 768, 16});
//   zelvo::testing::SetFaultPlan("RegisterClassA#1=0");
//   ... call the engine ...
//   EXPECT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
//
// Everything a whole-program run sets with ZELVO_* settings can be set here in code. Anything
// that runs WinMain or Initialize belongs in a fresh process (the engine object is global).
#ifndef ZELVO_PLATFORM_TESTING_H
#define ZELVO_PLATFORM_TESTING_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include <platform/desktop/desktop.h>
#include <platform/devices/kit/device_kit.h>
#include <platform/win32/gdi_text.h>

namespace zelvo::platform::testing {

struct MessageBoxRecord {
    HWND owner;
    std::string caption;
    std::string text;
    UINT type;
};

void RecordMessageBox(HWND owner, const char* caption, const char* text, UINT type);
void ForgetMessageBoxes();

// The headless device's copy of what `window` shows; null when it was never presented, or when
// the process's device is not the headless one (no other device keeps copies).
const KeptPicture* KeptPictureOf(HWND window);

} // namespace zelvo::platform::testing

namespace zelvo::testing {

using platform::testing::MessageBoxRecord;

// Forgets every window, class, message, message box, fault and call count; the desktop mode
// goes back to what the settings say.
void ResetDesktop();

void SetDesktopMode(const platform::ScreenMode& mode);

// The fault plan, as for ZELVO_FAULTS ("RegisterClassA#1=0;MessageBoxA#2=0"); false when it
// does not parse.
bool SetFaultPlan(const std::string& plan);
int CallCount(const std::string& operation);
// Every operation that asked the plan since the last reset, with its count; and the names of
// all the operations that can (the fault plan's own list).
std::map<std::string, int> CallCounts();
std::vector<std::string> KnownOperations();

// Every message box shown since the last reset, in order.
const std::vector<MessageBoxRecord>& MessageBoxes();

// Posts a message as the device would for the user's input.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Delivers one event of a recorded-input file, written without its frame ("key down 0x41",
// "mouse down left 10 20", "pad 0 connect \"Pad\"" ...), now, as a replay delivers it (and
// ZELVO_RECORD writes it down); false for a line that is not one.
bool DeliverInputLine(const char* line);

// Sets how many empty looks at the queue end the run (ZELVO_FRAMES); 0 for never.
void SetFramesLimit(int frames);

// Surfaces made from now on (and the screen, when it is next made) get rows `bytes` longer
// than their width needs: a pitch of 1664 bytes for an 800-pixel surface with 64.
void SetPitchPadding(int bytes);

// Whether the display adapter has display memory (ZELVO_DISPLAY_MEMORY); it has by default.
void SetDisplayMemory(bool present);

// Every DirectDraw surface becomes lost, as when another program takes the display.
void LoseSurfaces();

// What the headless device shows in a window: its last presented picture and how many times
// it was presented. presentations is 0 (and pixels empty) for a window never presented.
struct ShownPicture {
    int width = 0;
    int height = 0;
    bool rgb555 = false;
    bool fullScreen = false;
    int presentations = 0;
    std::vector<uint16_t> pixels; // width * height, row by row
};
ShownPicture WindowPicture(HWND window);

// The strings TextOutA drew on the surface whose picture was presented last (a Flip, or a
// BltFast to the screen), in drawing order.
const std::vector<platform::DrawnText>& TextsOfLastFrame();

// How many strings drawn with TextOutA the platform keeps for the last-frame report, on every
// surface's DC and of the last presented frame.
size_t KeptTextCount();

// The screen's pixels under a window's client area right now (whatever the device).
std::vector<uint16_t> ScreenUnderWindow(HWND window);

// Called with the platform name of every call that asks the fault plan, before its work
// (DirectDrawCreate, IDirectDraw::CreateSurface ...); null to stop.
void SetCallHook(void (*hook)(const char* operation));

// What the DirectX objects did that their interfaces do not show, in order:
// "Release back buffer -> 0", "destroyed primary", "Release DirectDraw -> 0" ...
const std::vector<std::string>& DirectXEvents();

// Audio: the mixer's output is 44100 Hz, 16-bit signed, stereo (left, right interleaved).
// PullAudioByHand takes the mixer off the device: no device thread moves it from then on;
// call it before the process's first DirectSoundCreate. PullAudio mixes the next `frames`
// frames exactly as the device would, and takes the mixer off the device first.
constexpr int MIXER_RATE = 44100;
void PullAudioByHand();
std::vector<int16_t> PullAudio(int frames);
// Audio as a new process has it: the device's audio closed (the next DirectSoundCreate opens
// it again) and the mixer the device's to pull. The tests' fresh start between tests calls it.
void ResetAudio();

// Time (platform/clock.cpp): with the test clock on, QueryPerformanceCounter moves only by
// AdvanceTestClock and by Sleep, which returns at once; every Sleep's milliseconds are kept
// (cleared whenever the clock is switched). It goes on from the host's counter when switched on.
void UseTestClock(bool on);
void AdvanceTestClock(int64_t microseconds);
std::vector<uint32_t> TestClockSleeps();
// timeBeginPeriod calls not yet ended by timeEndPeriod.
int TimerPeriodsInForce();

} // namespace zelvo::testing

#endif
