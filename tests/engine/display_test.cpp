// Start-up through the display and sound stages, and the frame cycle, each run as a whole game
// (tests/scenarios/display_scenarios.cpp) in a fresh process on the headless desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

const char* const WINDOWS_EXPLANATION =
    "Are you using Windows 98/2000/NT? Zelvo requires one of these. Still having trouble? Please report error and "
    "system configuration.";
const char* const DIRECTX_EXPLANATION =
    "Are you using DirectX SDK 3.1 or 8.1? Zelvo requires one of these. Still having trouble? Please report error "
    "and system configuration.";

// Takes extra by value and appends to it. The start and the scenario therefore come last in the
// environment handed to RunGame, behind whatever the caller added. The result carries the exit
// code, both output streams and the debug log of the finished process.
GameRun RunDisplay(const std::string& start, const std::string& scenario, std::vector<std::string> extra = {})
{
    extra.push_back("ZELVO_TEST_START=" + start);
    extra.push_back("ZELVO_TEST_SCENARIO=" + scenario);
    return RunGame("display_scenarios", extra);
}

// Plain substring search: it does not tell how often or where the part occurs, so tests that need
// an order put several lines into one part.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The status codes recorded on the way are even for steps that passed, up to the final 19; 14 is
// missing because a windowed start sets no display mode. The window numbers follow from the frame:
// 800 + 8 by 500 + 32 gives 808 x 532, centred at (1024 - 808) / 2 = 108 and (768 - 532) / 2 =
// 118. The client area begins 4 to the right and 28 below that, at 112, 146.
TEST(DisplayStart, WindowedStartPassesEveryProgressCodeAndCentresAnExactClientArea)
{
    const GameRun run = RunDisplay("window:800x500", "plain", {"ZELVO_DESKTOP=1024x768x16"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "initialize 1 statuses 0 2 4 6 8 10 12 16 18 19\n")) << run.out;
    // Pitch and buffer are in bytes: 800 pixels of 2 bytes make 1600, times 500 rows 800000. The
    // clip rectangle includes its last column and row, hence 799 and 499.
    EXPECT_TRUE(Has(run.out, "view 800 500 pitch 1600 buffer 800000 clip 0 0 799 499\n")) << run.out;
    // Outer 808 x 532 centred on 1024 x 768; the client area is exactly the view.
    EXPECT_TRUE(Has(run.out, "window 108 118 916 650 client 800 500 at 112 146 clientRect 112 146 912 646\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "active 1 foreground 1")) << run.out;
    EXPECT_EQ(run.debugLog,
              "ZuzurizIR: Initialization started.\n"
              "  RerEV:: Front Buffer is in video memory.\n"
              "  RerEV:: Back Buffer is in video memory.\n"
              "  RerEV:: Back Buffer NOT A FLIP (BACK) BUFFER.\n"
              "  ZuzurizIR: Initialization finished OK.\n"
              "  ");
    EXPECT_EQ(run.err, "");
}

// A full-screen start passes 14 as well, once the mode is set. The view must be a size the adapter
// offers as a mode; 800 x 600 is one, while 800 x 500 is used elsewhere as one that is not.
TEST(DisplayStart, FullScreenSetsTheModeAndBuildsAFlipChainBehindAPopupAtTheOrigin)
{
    const GameRun run = RunDisplay("full:800x600", "pattern", {"ZELVO_DESKTOP=1024x768x16"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "initialize 1 statuses 0 2 4 6 8 10 12 14 16 18 19\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "window 0 0 800 600 client 800 600 at 0 0 clientRect 0 0 800 600\n")) << run.out;
    // The first pair stays at the size from before the mode change, the second follows the current
    // mode.
    EXPECT_TRUE(Has(run.out, "screen 1024 768 desktop 800 600")) << run.out; // the mode is the view's size
    // Each flip shows the frame just drawn, as the whole screen.
    EXPECT_TRUE(Has(run.out, "picture 800x600 full 1 presented 6 wrong 0\n")) << run.out;
    EXPECT_EQ(run.debugLog,
              "ZuzurizIR: Initialization started.\n"
              "  RerEV:: Front Buffer is in video memory.\n"
              "  RerEV:: Back Buffer is in video memory.\n"
              "  RerEV:: Back Buffer is a valid flip (back) buffer.\n"
              "  ZuzurizIR: Initialization finished OK.\n"
              "  ");
}

// Views with more rows than the usual sizes, in both modes. The figures are worked out as for a
// small view: 1920 pixels give a pitch of 3840, and 1080 rows of that a buffer of 4147200 bytes.
TEST(DisplayStart, TallViewsStartAndShowEveryRow)
{
    struct TallStart {
        const char* start;
        const char* desktop;
        const char* view;
        const char* picture;
    };
    const TallStart cases[] = {
        {"full:1280x720", "1024x768x16", "view 1280 720 pitch 2560 buffer 1843200 clip 0 0 1279 719\n",
         "picture 1280x720 full 1 presented 6 wrong 0\n"},
        {"full:1920x1080", "1024x768x16", "view 1920 1080 pitch 3840 buffer 4147200 clip 0 0 1919 1079\n",
         "picture 1920x1080 full 1 presented 6 wrong 0\n"},
        {"full:2560x1440", "1920x1080x16", "view 2560 1440 pitch 5120 buffer 7372800 clip 0 0 2559 1439\n",
         "picture 2560x1440 full 1 presented 6 wrong 0\n"},
        {"window:1600x2000", "3840x2160x16", "view 1600 2000 pitch 3200 buffer 6400000 clip 0 0 1599 1999\n",
         "picture 1600x2000 full 0 presented 6 wrong 0\n"},
        {"window:-1x-1", "1200x3840x16", "view 1200 3840 pitch 2400 buffer 9216000 clip 0 0 1199 3839\n",
         "frame 6 lock 1 update 1 status 19\n"}, // its frame runs off the screen: drawn, not shown
    };
    for (const TallStart& c : cases) {
        SCOPED_TRACE(c.start);
        const GameRun run = RunDisplay(c.start, "pattern", {std::string("ZELVO_DESKTOP=") + c.desktop});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Has(run.out, "initialize 1 statuses")) << run.out;
        EXPECT_TRUE(Has(run.out, c.view)) << run.out;
        EXPECT_TRUE(Has(run.out, c.picture)) << run.out;
    }
}

// With -1 for both sizes the view is 1024 x 768, the whole desktop. Such a start is accepted
// although the window's frame no longer fits on the screen.
TEST(DisplayStart, WindowedRequestOfZeroOrLessTakesTheDesktopSize)
{
    const GameRun run = RunDisplay("window:-1x-1", "plain", {"ZELVO_DESKTOP=1024x768x16"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "view 1024 768 pitch 2048 buffer 1572864 clip 0 0 1023 767\n")) << run.out;
}

// The view's width is the stride in pixels, not the visible width: (1600 + 64) / 2 = 832, and 1664
// * 500 = 832000 bytes. Drawing has to stop at the clip's right edge of 799, since the 32 columns
// beyond it are padding.
TEST(DisplayStart, PaddedPitchWidensTheRowStrideButNotTheClipRectangle)
{
    const GameRun run = RunDisplay("window:800x500", "pattern", {"ZELVO_TEST_PITCH_PADDING=64"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "view 832 500 pitch 1664 buffer 832000 clip 0 0 799 499\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "picture 800x500 full 0 presented 6 wrong 0\n")) << run.out;
}

// One process goes from window to full screen, then to a window at scale 2 and back to scale 1,
// while the view keeps its size and pitch. Each stage is checked by the lines printed at that
// point. The padded run repeats everything with rows wider than the picture.
TEST(WindowMode, AGameSwitchesToFullScreenAndBackAndScalesItsWindowWithTheSamePictures)
{
    for (const std::string padding : {"0", "64"}) {
        SCOPED_TRACE("pitch padding " + padding);
        const GameRun run = RunDisplay("window:320x240", "switch", {"ZELVO_TEST_PITCH_PADDING=" + padding});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // 64 bytes of padding are 32 pixels, so the width is 352 and the pitch 640 + 64 = 704.
        const std::string view = padding == "0" ? "view 320 240 pitch 640" : "view 352 240 pitch 704";
        // Full screen: the mode of the view's size, a popup at the origin, a flip chain.
        EXPECT_TRUE(Has(run.out, "full 1\n" + view)) << run.out;
        EXPECT_TRUE(Has(run.out, "window 0 0 320 240 client 320 240 at 0 0 clientRect 0 0 320 240\n"
                                 "screen 1024 768 desktop 320 240 active 1 foreground 1"));
        EXPECT_TRUE(Has(run.out, "picture 320x240 full 1 presented 2 wrong 0\n"));
        EXPECT_TRUE(Has(run.out, "full again 1\nscale in full 1\nwindow 1\n" + view));
        // Windowed at scale 2 (asked for in full screen): the desktop's mode again, a client
        // area twice the view, centred, showing the view stretched; the pointer in view pixels.
        EXPECT_TRUE(Has(run.out, "window 188 128 836 640 client 640 480 at 192 156 clientRect 192 156 832 636\n"
                                 "screen 1024 768 desktop 1024 768"));
        EXPECT_TRUE(Has(run.out, "scaled picture 640x480 full 0 wrong 0\nmouse 50 30\n"));
        // Out of range, or too large for the desktop: refused, the scale kept.
        EXPECT_TRUE(Has(run.out, "scale 0 -> 0\nscale 17 -> 0\nscale 9 -> 0\nscale 1 -> 1\n"));
        // Scale 9 would need a client area 320 * 9 = 2880 wide on a desktop of 1024.
        EXPECT_TRUE(Has(run.debugLog, "RerEV::SetScale: The window would not fit the desktop - the scale stays."));
        // Back at scale 1: the window where the start put it, the plain copy.
        EXPECT_TRUE(Has(run.out, "window 348 248 676 520 client 320 240 at 352 276 clientRect 352 276 672 516\n"));
        EXPECT_TRUE(Has(run.out, "picture 320x240 full 0 presented 4 wrong 0\n"));
        // The line break matters: without it, the status 19 of good frames would match too.
        EXPECT_EQ(run.out.find("status 1\n"), std::string::npos) << "no frame failed";
    }
}

// Asking for full screen later is gentler than starting in it: 300 x 200 has no mode, so the
// request is answered with 0, a line is logged, and the next frame is drawn and shown in the
// window with status 19. A start in such a size ends the process instead.
TEST(WindowMode, AViewOfASizeTheAdapterHasNoModeForStaysInItsWindow)
{
    const GameRun run = RunDisplay("window:300x200", "switch_refused");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "full 0\nframe 2 lock 1 update 1 status 19\npicture 300x200 full 0 presented 2 wrong 0\n"))
        << run.out;
    EXPECT_TRUE(Has(run.debugLog, "RerEV::SetFullScreen: The adapter has no mode of the view's size at the desktop's depth - "
                                  "the window stays."));
}

// Red has the mask 7c00, bits 10 to 14, green 3e0, bits 5 to 9, and blue 1f, bits 0 to 4, which
// gives the shifts 10, 5 and 0 with 5 bits each.
TEST(DisplayStart, DesktopIn555GivesThe555PixelFormat)
{
    const GameRun run = RunDisplay("window:800x500", "plain", {"ZELVO_DESKTOP=1024x768x16:555"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "masks 7c00 3e0 1f shifts 10 5 0 bits 5 5 5\n")) << run.out;
}

// One way for a start to fail. environment is added to the common settings and may replace them;
// cause stays empty when the step has no DirectX or DirectSound result to name.
struct FailedStart {
    const char* name;
    std::vector<std::string> environment;
    std::string errorLine;
    std::string explanation;
    std::string statuses; // the codes the start passed through
    std::string cause = ""; // how the report's debug.txt line names the platform's failure
};

// Each case breaks one step and expects the codes of the steps before it, then the code of the
// failure as the last entry. A failed main window, for example, gives 0 2 4 5: the temporary
// window was passed at 4, and 5 is the failure.
TEST(DisplayStart, EachFailedStepLeavesItsCodeAndReportAndEndsTheProcessWithMinusOne)
{
    // The box is printed on standard error with each line break as a backslash and an n, so the
    // doubled backslashes in these texts stand for two visible characters.
    const std::string reqsize =
        "The requested game size must be smaller than the current screen settings. Reduce requested size to less "
        "than the screen size or use fullscreen mode.\\n\\nIf you are unsure of screen size initialize Zelvo as "
        "follows:\\n\\nZelvo.Initialize (false, 700, 500);";
    const std::string bpp =
        "Zelvo supports 16-bit screen depths ONLY!\\n\\nPlease adjust your screen depth to 16-bit as follows:\\n- "
        "Right click on desktop\\n- Select Properties\\n- Goto Settings Tab\\n- Select High Color (16-bit)";
    const std::string cls = "Error: INITCLASS_FAILED (Cannot Initialize Window Class)";
    const std::string depth = "Error: BPP_FAILED (Screen depth not supported)";
    const std::string size = "Error: REQSIZE_FAILED (Requested size too large)";
    const std::string front = "Error: FRONTSURFACE_FAILED (Unable to create primary surface)";
    const std::string back = "Error: BACKSURFACE_FAILED (Unable to create secondary surface)";
    // A fault names a call, after # which call of it fails, and the result it gives; without a
    // number it hits each one. Creating a surface is tried twice, so a case must fail both
    // attempts: calls 1 and 2 for the primary, 2 and 3 for the off-screen surface in a window, as
    // call 1 has made the primary. The cause names the second result, 0x8007000E, not the first.
    // Descriptions are read after 18, which is why 15 or 17 can follow it.
    const std::vector<FailedStart> cases = {
        {"second Initialize", {"ZELVO_TEST_START=twice:800x500"}, cls, WINDOWS_EXPLANATION,
         "0 2 4 6 8 10 12 16 18 19 1"},
        {"24-bit desktop, windowed", {"ZELVO_DESKTOP=1024x768x24"}, depth, bpp, "0 2 22"},
        {"24-bit desktop, full screen", {"ZELVO_DESKTOP=1024x768x24", "ZELVO_TEST_START=full:800x600"}, depth, bpp, "0 2 22"},
        {"32-bit desktop, windowed", {"ZELVO_DESKTOP=1024x768x32"}, depth, bpp, "0 2 22"},
        {"32-bit desktop, full screen", {"ZELVO_DESKTOP=1024x768x32", "ZELVO_TEST_START=full:800x600"}, depth, bpp, "0 2 22"},
        {"window wider than the desktop", {"ZELVO_TEST_START=window:1025x500"}, size, reqsize, "0 2 21"},
        {"window taller than the desktop", {"ZELVO_TEST_START=window:800x769"}, size, reqsize, "0 2 21"},
        {"window taller than the row table", {"ZELVO_DESKTOP=1280x4400x16", "ZELVO_TEST_START=window:800x4321"}, size, reqsize, "0 2 21"},
        {"whole desktop taller than the row table", {"ZELVO_DESKTOP=1280x4400x16", "ZELVO_TEST_START=window:-1x-1"}, size, reqsize, "0 2 21"},
        {"full screen taller than the row table", {"ZELVO_TEST_START=full:1920x4321"}, size, reqsize, "0 2 21"},
        {"temporary window", {"ZELVO_FAULTS=CreateWindowExA#1=0"}, "Error: INITWINTEMP_FAILED (Cannot Initialize Temp Window)", WINDOWS_EXPLANATION, "0 2 3"},
        {"main window", {"ZELVO_FAULTS=CreateWindowExA#2=0"}, "Error: INITWINREAL_FAILED (Cannot Initialize Main Window)", WINDOWS_EXPLANATION, "0 2 4 5"},
        {"update of the shown window", {"ZELVO_FAULTS=UpdateWindow#1=0"}, "Error: SHOWWIN_FAILED (Unable to show Main Window)", WINDOWS_EXPLANATION, "0 2 4 6 7"},
        {"DirectDraw object", {"ZELVO_FAULTS=DirectDrawCreate#1=DDERR_NODIRECTDRAWHW"}, "Error: DDSTART_FAILED (Unable to start DirectX)", DIRECTX_EXPLANATION, "0 2 4 6 8 9",
         "DirectDrawCreate gave 0x88760233: DirectX: A hardware-only DirectDraw object creation was attempted but the driver did not support any hardware."},
        {"cooperative level", {"ZELVO_FAULTS=IDirectDraw::SetCooperativeLevel#1=DDERR_INVALIDPARAMS"}, "Error: DDSETLEVEL_FAILED (Unable to set DirectX Cooperative Level)", DIRECTX_EXPLANATION, "0 2 4 6 8 10 11",
         "IDirectDraw::SetCooperativeLevel gave 0x80070057: DirectX: One or more of the parameters passed to the function are incorrect."},
        {"full-screen size the adapter does not offer", {"ZELVO_TEST_START=full:800x500"}, "Error: SETMODE_FAILED (Unable to set screen mode)", DIRECTX_EXPLANATION, "0 2 4 6 8 10 12 13",
         "IDirectDraw::SetDisplayMode gave 0x88760078: DirectX: DirectDraw does not support the requested mode."},
        {"primary surface twice, windowed",
         {"ZELVO_FAULTS=IDirectDraw::CreateSurface#1=DDERR_OUTOFVIDEOMEMORY;IDirectDraw::CreateSurface#2=DDERR_OUTOFMEMORY"},
         front, DIRECTX_EXPLANATION, "0 2 4 6 8 10 12 15",
         "IDirectDraw::CreateSurface gave 0x8007000E: DirectX: DirectDraw does not have enough memory to perform the operation."},
        {"primary surface twice, full screen",
         {"ZELVO_TEST_START=full:800x600",
          "ZELVO_FAULTS=IDirectDraw::CreateSurface#1=DDERR_GENERIC;IDirectDraw::CreateSurface#2=DDERR_GENERIC"},
         front, DIRECTX_EXPLANATION, "0 2 4 6 8 10 12 14 15", "IDirectDraw::CreateSurface gave 0x80004005: DirectX: Generic failure."},
        {"off-screen surface twice, windowed",
         {"ZELVO_FAULTS=IDirectDraw::CreateSurface#2=DDERR_OUTOFVIDEOMEMORY;IDirectDraw::CreateSurface#3=DDERR_OUTOFMEMORY"},
         back, DIRECTX_EXPLANATION, "0 2 4 6 8 10 12 16 17",
         "IDirectDraw::CreateSurface gave 0x8007000E: DirectX: DirectDraw does not have enough memory to perform the operation."},
        {"attached back buffer, full screen",
         {"ZELVO_TEST_START=full:800x600", "ZELVO_FAULTS=IDirectDrawSurface::GetAttachedSurface#1=DDERR_NOTFOUND"}, back, DIRECTX_EXPLANATION, "0 2 4 6 8 10 12 14 16 17",
         "IDirectDrawSurface::GetAttachedSurface gave 0x887600FF: DirectX: Requested item was not found."},
        // A surface that cannot describe itself is not drawn on: its layout would be a guess.
        {"front buffer's description, windowed", {"ZELVO_FAULTS=IDirectDrawSurface::GetSurfaceDesc#1=DDERR_GENERIC"}, front, DIRECTX_EXPLANATION,
         "0 2 4 6 8 10 12 16 18 15", "IDirectDrawSurface::GetSurfaceDesc gave 0x80004005: DirectX: Generic failure."},
        {"back buffer's description, windowed", {"ZELVO_FAULTS=IDirectDrawSurface::GetSurfaceDesc#2=DDERR_GENERIC"}, back, DIRECTX_EXPLANATION,
         "0 2 4 6 8 10 12 16 18 17", "IDirectDrawSurface::GetSurfaceDesc gave 0x80004005: DirectX: Generic failure."},
        {"back buffer's description, full screen",
         {"ZELVO_TEST_START=full:800x600", "ZELVO_FAULTS=IDirectDrawSurface::GetSurfaceDesc#2=DDERR_GENERIC"}, back, DIRECTX_EXPLANATION,
         "0 2 4 6 8 10 12 14 16 18 17", "IDirectDrawSurface::GetSurfaceDesc gave 0x80004005: DirectX: Generic failure."},
        {"every description", {"ZELVO_FAULTS=IDirectDrawSurface::GetSurfaceDesc=DDERR_GENERIC"}, front, DIRECTX_EXPLANATION,
         "0 2 4 6 8 10 12 16 18 15", "IDirectDrawSurface::GetSurfaceDesc gave 0x80004005: DirectX: Generic failure."},
        {"DirectSound object", {"ZELVO_FAULTS=DirectSoundCreate#1=DSERR_NODRIVER"}, "Error: SOUNDINIT_FAILED (Unable to initialize Direct Sound)",
         "Zelvo unable to initialize sound. Is sound card installed and working?", "0 2 4 6 8 10 12 16 18 19 23",
         "DirectSoundCreate gave 0x88780078"},
        {"DirectSound cooperative level", {"ZELVO_FAULTS=IDirectSound::SetCooperativeLevel#1=DSERR_INVALIDPARAM"}, "Error: SOUNDCOOP_FAILED (Unable to set Direct Sound Cooperative Level",
         "Zelvo unable to set Direct Sound cooperative level. Is sound card installed and working?",
         "0 2 4 6 8 10 12 16 18 19 24",
         "IDirectSound::SetCooperativeLevel gave 0x80070057: DirectX: One or more of the parameters passed to the function are incorrect."},
    };
    for (const FailedStart& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings shared by the cases. The case's own entries are appended behind them, and a
        // repeated name, such as ZELVO_TEST_START, has to take its later value.
        std::vector<std::string> environment = {"ZELVO_DESKTOP=1024x768x16", "ZELVO_TEST_START=window:800x500",
                                                "ZELVO_TEST_SCENARIO=plain"};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const GameRun run = RunGame("display_scenarios", environment);
        // An exit code of -1 reaches the parent as its low byte, 255.
        EXPECT_EQ(run.exitCode, 255);
        // Compares the whole first line, so a further code after the failure would be noticed. If
        // the output has no line break, find gives npos, npos + 1 wraps to 0, and the empty string
        // fails the comparison.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "initialize 0 statuses " + c.statuses + "\n");
        EXPECT_FALSE(Has(run.out, "frame ")); // no frame ran
        // Nothing is released on this path but a DirectSound object that would not cooperate,
        // and the one of a sound stage that succeeded (at process exit, with the sound list).
        const bool soundReleased =
            c.errorLine.find("SOUNDCOOP") != std::string::npos || std::string(c.name) == "second Initialize";
        // Equality in both directions: the two cases must show the release, and the others must
        // show no event at all.
        EXPECT_EQ(Has(run.out, "event "), soundReleased);
        EXPECT_EQ(Has(run.out, "event Release DirectSound -> 0\n"), soundReleased);
        EXPECT_EQ(run.err, "zelvo: message box \"Zelvo\": Unable to start Zelvo.\\n\\n" + c.errorLine + "\\n\\n" +
                               c.explanation + "\n");
        // The box speaks to the user; the log line also names what the platform said.
        const std::string lastLine = "Zelvo " + c.errorLine + (c.cause.empty() ? "" : " [" + c.cause + "]") + "\n  ";
        // Without this, a log shorter than the line would make the unsigned subtraction below wrap
        // and substr throw.
        ASSERT_GE(run.debugLog.size(), lastLine.size());
        EXPECT_EQ(run.debugLog.substr(run.debugLog.size() - lastLine.size()), lastLine);
        EXPECT_FALSE(Has(run.debugLog, "Initialization finished OK"));
    }
}

// Only the first CreateSurface call fails and the second attempt succeeds, so the start ends
// normally and the log alone shows what happened. The texts are a separate short set, not the
// DirectX sentences used in the failure reports.
TEST(DisplayStart, FailedFirstFullScreenPrimaryLogsItsResultAndTheRetryGoesOn)
{
    const std::vector<std::pair<std::string, std::string>> results = {
        {"0x8007000E", "Out of Memory"},
        {"0x80070057", "Invalid Params"},
        {"0x8876005F", "Incompatible Primary"},
        {"0x88760064", "Invalid Caps"},
        {"0x88760082", "Invalid Object"},
        {"0x88760091", "Invalid Pixel Format"},
        {"0x887600B4", "No Alpha HW"},
        {"0x887600D4", "No Cooperate Level Set"},
        {"0x887600E1", "No Exclusive Mode"},
        {"0x887600E6", "No Flip HW"},
        {"0x88760154", "No Z-Buffer HW"},
        {"0x8876017C", "Out Of Video Memory"},
        {"0x88760233", "No Direct Draw HW"},
        {"0x88760234", "Primary Surface Already Exists"},
        {"0x88760235", "No Emulation"},
        {"0x80004005", ""}, // a result without a line of its own writes nothing
    };
    for (const auto& [code, text] : results) {
        SCOPED_TRACE(code);
        const GameRun run = RunDisplay("full:800x600", "plain", {"ZELVO_FAULTS=IDirectDraw::CreateSurface#1=" + code});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Built in the form in which it stands in the file: the two spaces in front were left by
        // the entry before. An empty text adds no line, so the log equals that of an undisturbed
        // start.
        const std::string line = text.empty() ? "" : "  <RerEV::CreateSurface> " + text + "\n";
        EXPECT_EQ(run.debugLog, "ZuzurizIR: Initialization started.\n" + line +
                                    "  RerEV:: Front Buffer is in video memory.\n"
                                    "  RerEV:: Back Buffer is in video memory.\n"
                                    "  RerEV:: Back Buffer is a valid flip (back) buffer.\n"
                                    "  ZuzurizIR: Initialization finished OK.\n"
                                    "  ");
    }
    // In a window a failed first attempt is retried without a word.
    const GameRun run = RunDisplay("window:800x500", "plain", {"ZELVO_FAULTS=IDirectDraw::CreateSurface#1=0x8876017C"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(Has(run.debugLog, "<RerEV::CreateSurface>"));
}

// Checks each of the six frames, not just the last, so a picture that lags one frame behind is
// caught.
TEST(FrameCycle, WindowShowsExactlyTheFrameJustDrawn)
{
    const GameRun run = RunDisplay("window:800x500", "pattern");
    EXPECT_EQ(run.exitCode, 0);
    for (int frame = 1; frame <= 6; ++frame)
        EXPECT_TRUE(Has(run.out, "picture 800x500 full 0 presented " + std::to_string(frame) + " wrong 0\n")) << run.out;
}

// The failed lock replaces status 19 with 20, and a later focus message then presents nothing.
TEST(FrameCycle, FailedLockReportsUnregisteredAndFocusNoLongerPresents)
{
    const GameRun run = RunDisplay("window:800x500", "lock_fails", {"ZELVO_FAULTS=IDirectDrawSurface::Lock#1=DDERR_SURFACEBUSY"});
    EXPECT_EQ(run.exitCode, 0);
    // A failed lock leaves 20; the presentation that follows still happens.
    EXPECT_TRUE(Has(run.out, "frame 1 lock 0 update 1 status 20\nfocus after error presented 0\n")) << run.out;
    // The box gives just the unregistered error; the name of the call and its result go to the log
    // only.
    EXPECT_EQ(run.err, "zelvo: message box \"Zelvo\": Unable to start Zelvo.\\n\\nError: UNREGISTERED\\n\\n"
                       "Unregistered error with Zelvo. Please report.\n");
    EXPECT_TRUE(Has(run.debugLog, "ZuzurizIR: Initialization finished OK.\n  Zelvo Error: UNREGISTERED [IDirectDrawSurface::Lock gave "
                                  "0x887601AE: DirectX: Access to this surface is being refused because the surface is "
                                  "already locked by another thread.]\n  "))
        << run.debugLog;
}

// In contrast to a failed lock, a single failure of these calls leaves the status at 19 and opens
// no box; it is logged, and the game carries on.
TEST(FrameCycle, AFailedUnlockOrReleaseOfTheTextsDCCostsNoLaterFrame)
{
    struct Case {
        const char* plan;
        const char* logLine;
    };
    const Case cases[] = {
        {"IDirectDrawSurface::Unlock#1=DDERR_GENERIC",
         "RerEV::ViewUnlock: Unable to unlock the back buffer. [IDirectDrawSurface::Unlock gave 0x80004005: DirectX: "
         "Generic failure.]\n"},
        {"IDirectDrawSurface::Unlock#3=DDERR_SURFACEBUSY",
         "RerEV::ViewUnlock: Unable to unlock the back buffer. [IDirectDrawSurface::Unlock gave 0x887601AE: DirectX: "
         "Access to this surface is being refused because the surface is already locked by another thread.]\n"},
        {"IDirectDrawSurface::ReleaseDC#1=DDERR_GENERIC",
         "RerEV::DrawText: Unable to release the device context. [IDirectDrawSurface::ReleaseDC gave 0x80004005: "
         "DirectX: Generic failure.]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        const GameRun run = RunDisplay("window:800x500", "text", {std::string("ZELVO_FAULTS=") + c.plan});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, ""); // no report
        // Each frame is locked, drawn and shown whole, the failed one included.
        for (int frame = 1; frame <= 4; ++frame) {
            EXPECT_TRUE(Has(run.out, "frame " + std::to_string(frame) + " lock 1 text 1 update 1 status 19 boxes 0\n"))
                << run.out;
            EXPECT_TRUE(Has(run.out, "picture 800x500 full 0 presented " + std::to_string(frame) + " wrong 0\n")) << run.out;
        }
        const size_t at = run.debugLog.find(c.logLine);
        EXPECT_NE(at, std::string::npos) << run.debugLog;
        // Searching on from just behind the first hit proves that no second entry follows.
        EXPECT_EQ(run.debugLog.find(c.logLine, at + 1), std::string::npos); // once
    }

    // When every unlock fails the surface stays locked, and each lock that fails says so.
    const GameRun stuck = RunDisplay("window:800x500", "text", {"ZELVO_FAULTS=IDirectDrawSurface::Unlock=DDERR_GENERIC"});
    EXPECT_EQ(stuck.exitCode, 0);
    // Frame 1 still gets its lock, but its text fails, as a locked surface gives out no device
    // context. Frame 2 cannot lock any more: its status is 20 and a box has opened.
    EXPECT_TRUE(Has(stuck.out, "frame 1 lock 1 text 0 update 1 status 19 boxes 0\n")) << stuck.out;
    EXPECT_TRUE(Has(stuck.out, "frame 2 lock 0 text 0 update 1 status 20 boxes 1\n")) << stuck.out;
}

// The count of presentations is compared at three points: 0 during the start, 2 after focus in
// normal running, and still 2 after focus that follows an error, where active is 0 as well.
TEST(FrameCycle, FocusPresentsOnlyWhileStarted)
{
    const GameRun run = RunDisplay("window:800x500", "focus");
    EXPECT_EQ(run.exitCode, 0);
    // The focus that came with showing the window during start-up presented nothing.
    EXPECT_TRUE(Has(run.out, "presented during start 0\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "focus presented 2 active 1\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "focus after error presented 2 active 0\n")) << run.out;
}

// The update returns 1 in both situations although nothing is shown, so its result cannot be used
// to tell whether a frame reached the screen; the count staying at 1 shows that.
TEST(FrameCycle, NothingIsPresentedWhileInactiveOrInTheBackground)
{
    const GameRun run = RunDisplay("window:800x500", "inactive");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.out, "frame 1 lock 1 update 1 status 19\ninactive update 1 presented 1\n"
                             "background update 1 presented 1\n")) << run.out;
}

// restores counts attempts, here one for the primary and one for the off-screen surface. The lost
// frame itself is not shown: the count stays at 1 although the update returns 1, and the next
// frame brings it to 2.
TEST(FrameCycle, LostWindowedSurfacesShowTheBoxAndAreBothRestored)
{
    const GameRun run = RunDisplay("window:800x500", "lost");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.out, "lost update 1 presented 1 restores 2\n"
                             "box owner main caption '' type 0 text '<RerEV::ViewUpdate> Error: Surface Lost'\n"
                             "frame 2 lock 1 update 1 status 19\npresented 2\n")) << run.out;
    EXPECT_EQ(run.err, "zelvo: message box \"\": <RerEV::ViewUpdate> Error: Surface Lost\n");

    // A restore that fails ends the presentation with 0 and tries nothing further.
    const GameRun primaryFails = RunDisplay("window:800x500", "lost", {"ZELVO_FAULTS=IDirectDrawSurface::Restore#1=DDERR_WRONGMODE"});
    EXPECT_TRUE(Has(primaryFails.out, "lost update 0 presented 1 restores 1\n")) << primaryFails.out;
    const GameRun backFails = RunDisplay("window:800x500", "lost", {"ZELVO_FAULTS=IDirectDrawSurface::Restore#2=DDERR_WRONGMODE"});
    EXPECT_TRUE(Has(backFails.out, "lost update 0 presented 1 restores 2\n")) << backFails.out;
}

// One restore is enough, because the back buffer belongs to the flip chain and comes back with the
// primary.
TEST(FrameCycle, LostFullScreenSurfaceIsRestoredAfterTheFlipWithoutABox)
{
    const GameRun run = RunDisplay("full:800x600", "lost");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.out, "lost update 1 presented 1 restores 1\nframe 2 lock 1 update 1 status 19\npresented 2\n"
                             "picture 800x600 full 1 presented 2 wrong 0\n")) << run.out;
    EXPECT_FALSE(Has(run.out, "box "));
    EXPECT_EQ(run.err, "");
}

// The result 0 reports a frame that was not copied, but the status stays at 19: a busy blitter is
// no error, and the game can go on to its next frame.
TEST(FrameCycle, StillDrawingCopyReturnsZero)
{
    const GameRun run = RunDisplay("window:800x500", "plain", {"ZELVO_FAULTS=IDirectDrawSurface::BltFast#1=DDERR_WASSTILLDRAWING"});
    EXPECT_TRUE(Has(run.out, "frame 1 lock 1 update 0 status 19\n")) << run.out;
}

// At 924 the 800-wide view would end at 1724, beyond the 1024 of the screen. BltFast does not
// clip, so the copy fails as a whole and the count stays at 1.
TEST(FrameCycle, CopyPartlyOffTheScreenIsDroppedAndStillReturnsOne)
{
    const GameRun run = RunDisplay("window:800x500", "offscreen");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.out, "moved to 924 40\noffscreen update 1 presented 1\n")) << run.out;
    // Back on the screen, the next frame shows again.
    EXPECT_TRUE(Has(run.out, "picture 800x500 full 0 presented 2 wrong 0\n")) << run.out;
}

// The pointers are null after the clean-up, and each object is released once, with the DirectDraw
// object last because it created the surfaces. The releases listed here return 0, so no reference
// is left over.
TEST(FrameCycle, ClosingTheWindowCleansUpOnceInOrderAndExitsZero)
{
    const GameRun windowed = RunDisplay("window:800x500", "close");
    EXPECT_EQ(windowed.exitCode, 0);
    EXPECT_TRUE(Has(windowed.out, "frame 2 lock 1 update 1 status 19\n"
                                  "after: directDraw null primary null back null\n"
                                  "event Release off-screen -> 0\nevent destroyed off-screen\n"
                                  "event Release primary -> 0\nevent destroyed primary\n"
                                  "event Release DirectDraw -> 0\nevent destroyed DirectDraw\n"))
        << windowed.out;
    EXPECT_FALSE(Has(windowed.out, "frame 3"));
    EXPECT_FALSE(Has(windowed.debugLog, "CleanUp"));

    // The flip chain's back buffer goes with its primary.
    const GameRun full = RunDisplay("full:800x600", "close");
    EXPECT_EQ(full.exitCode, 0);
    // Here the back buffer's release comes first but its destruction waits for the primary's
    // release, as the chain still holds it. In a window each surface is destroyed right after its
    // own release.
    EXPECT_TRUE(Has(full.out, "after: directDraw null primary null back null\n"
                              "event Release back buffer -> 0\nevent Release primary -> 0\n"
                              "event destroyed back buffer\nevent destroyed primary\n"
                              "event Release DirectDraw -> 0\nevent destroyed DirectDraw\n"))
        << full.out;
}

} // namespace
