// A game for the display tests. ZELVO_TEST_START picks the start ("window:800x500",
// "full:800x600", "twice:800x500" for a second Initialize); ZELVO_TEST_SCENARIO picks what the
// frames do. It prints what a test needs to see on standard output: the status codes the start
// passed through, the view and window geometry, what each frame's calls returned, and, after
// WinMain has cleaned up, what the DirectX objects did.
#include <zelvo.h>
#include <platform/testing/testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace testing = zelvo::testing;

namespace {

// Runs the engine through one chosen scenario and reports it as lines of text. initialize reads
// the environment, starts the engine with a hook that notes status changes, and prints the
// geometry; playFrame then counts frames and runs the branch of the scenario. Frames are filled
// with a pattern computed from position and frame number, so the picture in the window can be
// checked by computing it again. An exit handler adds the final report.
std::string scenario;
// Counts playFrame calls from 1; several scenarios also use it as the pattern's frame number.
int frames = 0;
std::vector<int32_t> statuses;

// Called by the testing hook while Start has it installed. A value is added only when it differs
// from the last one, so 0 0 5 5 0 is kept as 0 5 0.
void RecordStatus(const char*)
{
    if (statuses.empty() || statuses.back() != Zelvo.status) statuses.push_back(Zelvo.status);
}

// Depends on nothing but its arguments, which lets CheckPicture work out the expected pixel
// without a stored copy. The frame term keeps successive frames apart: pixel (0, 0) is 0x0841 in
// frame 1 and 0x1082 in frame 2, and pixel (1, 0) of frame 1 is 37 ^ 0x0841 = 0x0864.
uint16_t Pattern(int x, int y, int frame)
{
    return static_cast<uint16_t>((x * 37) ^ (y * 1129) ^ ((x >> 3) << 11) ^ (frame * 0x0841));
}

// Call it only between a successful ViewLock and ViewUnlock, as Frame does. The clip limits are
// inclusive, hence the <= in both loops. Rows are found through rowOffset and not by multiplying
// the width, so padding at the end of a row does no harm.
void DrawPattern(int frame)
{
    for (int y = 0; y <= Zelvo.clipBottom; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(Zelvo.backBits + Zelvo.rowOffset[y]);
        for (int x = 0; x <= Zelvo.clipRight; ++x) row[x] = Pattern(x, y, frame);
    }
}

// A whole frame as a game draws it; prints what each call gave.
void Frame(int frame)
{
    // After a failed lock nothing is drawn or unlocked, but the update still runs so that its
    // result gets printed.
    const bool locked = Zelvo.ViewLock();
    if (locked) {
        DrawPattern(frame);
        Zelvo.ViewUnlock();
    }
    const int32_t shown = Zelvo.ViewUpdate();
    printf("frame %d lock %d update %d status %d\n", frame, locked ? 1 : 0, shown, Zelvo.status);
}

// A running total for the window; callers that want the effect of one step subtract an earlier
// reading.
int Presentations()
{
    return testing::WindowPicture(Zelvo.window).presentations;
}

// Compares what the window shows with the pattern of `frame`.
void CheckPicture(int frame)
{
    const testing::ShownPicture shown = testing::WindowPicture(Zelvo.window);
    // The clip limits are the last valid coordinates: a clipRight of 799 means 800 pixels.
    const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
    // Stays 0 for an exact match and otherwise counts differing pixels. A picture of the wrong
    // size gives -1, which also keeps the loop from indexing pixels with the wrong width.
    int wrong = 0;
    if (shown.width != width || shown.height != height) wrong = -1;
    for (int y = 0; wrong >= 0 && y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shown.pixels[static_cast<size_t>(y) * width + x] != Pattern(x, y, frame)) ++wrong;
    printf("picture %dx%d full %d presented %d wrong %d\n", shown.width, shown.height, shown.fullScreen ? 1 : 0,
           shown.presentations, wrong);
}

void PrintBoxes()
{
    // The owner is printed as a word because a window handle's value is no use to a test.
    for (const auto& box : testing::MessageBoxes())
        printf("box owner %s caption '%s' type %u text '%s'\n", box.owner == Zelvo.window ? "main" : box.owner ? "other" : "none",
               box.caption.c_str(), box.type, box.text.c_str());
}

// Registered with atexit, so it also runs when playFrame gives up through exit.
void AfterWinMain()
{
    printf("after: directDraw %s primary %s back %s\n", Zelvo.directDraw ? "set" : "null",
           Zelvo.primarySurface ? "set" : "null", Zelvo.backSurface ? "set" : "null");
    for (const std::string& event : testing::DirectXEvents()) printf("event %s\n", event.c_str());
    fflush(stdout);
}

// Splits the text at the colon: "full:800x600" gives mode "full" and 800 by 600. Without a colon
// the whole text is the mode and the size stays 800 by 500. A mode other than "full" starts in a
// window.
bool Start(const std::string& start)
{
    const size_t colon = start.find(':');
    const std::string mode = start.substr(0, colon);
    int width = 800, height = 500;
    if (colon != std::string::npos) sscanf(start.c_str() + colon + 1, "%dx%d", &width, &height);
    // Installed for the Initialize calls alone, so later frames add nothing to the list.
    testing::SetCallHook(RecordStatus);
    bool started = Zelvo.Initialize(mode == "full", width, height);
    // The second result replaces the first, so the printed value tells how the repeated call went.
    if (mode == "twice") started = Zelvo.Initialize(false, width, height);
    testing::SetCallHook(nullptr);
    // Catches a status set after the last hooked call. It may equal the entry before it, which is
    // why the loop below skips repeats.
    statuses.push_back(Zelvo.status);
    printf("initialize %d statuses", started ? 1 : 0);
    for (size_t i = 0; i < statuses.size(); ++i)
        if (i == 0 || statuses[i] != statuses[i - 1]) printf(" %d", statuses[i]);
    printf("\n");
    return started;
}

void PrintGeometry()
{
    RECT outer, client;
    GetWindowRect(Zelvo.window, &outer);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    GetClientRect(Zelvo.window, &client);
    printf("view %d %d pitch %d buffer %d clip %d %d %d %d\n", Zelvo.viewWidth, Zelvo.viewHeight, Zelvo.pitchBytes,
           Zelvo.bufferBytes, Zelvo.clipLeft, Zelvo.clipTop, Zelvo.clipRight, Zelvo.clipBottom);
    printf("window %ld %ld %ld %ld client %ld %ld at %d %d clientRect %ld %ld %ld %ld\n", (long)outer.left,
           (long)outer.top, (long)outer.right, (long)outer.bottom, (long)client.right, (long)client.bottom,
           Zelvo.windowX, Zelvo.windowY, (long)Zelvo.clientRect.left, (long)Zelvo.clientRect.top,
           (long)Zelvo.clientRect.right, (long)Zelvo.clientRect.bottom);
    // Puts the engine's own screen size and active flag beside what the platform reports, so a
    // test can compare the two.
    printf("screen %d %d desktop %d %d active %d foreground %d presented %d\n", Zelvo.screenWidth, Zelvo.screenHeight,
           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Zelvo.active,
           GetForegroundWindow() == Zelvo.window ? 1 : 0, Presentations());
    printf("masks %x %x %x shifts %d %d %d bits %d %d %d\n", redMask, greenMask, blueMask, redShift, greenShift,
           blueShift, redBits, greenBits, blueBits);
}

} // namespace

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    scenario = chosen ? chosen : "";
    const char* start = getenv("ZELVO_TEST_START");
    const char* padding = getenv("ZELVO_TEST_PITCH_PADDING");
    // Has to come before Start, which is where the engine is initialized.
    if (padding) testing::SetPitchPadding(atoi(padding));
    // Made before the handler is registered, so they outlive it at exit.
    testing::DirectXEvents();
    testing::MessageBoxes();
    atexit(AfterWinMain);
    // A failed start has no geometry to print; the status line from Start is the report.
    if (!Start(start ? start : "window:800x500")) {
        fflush(stdout);
        return;
    }
    PrintGeometry();
    fflush(stdout);
}

void playFrame()
{
    ++frames;
    if (scenario == "pattern") {
        // Draws a known picture every frame; the window must show exactly it.
        Frame(frames);
        if (const char* delay = getenv("ZELVO_TEST_FRAME_DELAY_MS")) usleep(atoi(delay) * 1000); // time to look
        if (testing::WindowPicture(Zelvo.window).presentations > 0) CheckPicture(frames);
        const char* importTo = getenv("ZELVO_TEST_IMPORT");
        if (importTo && frames == 5) {
            char command[512];
            snprintf(command, sizeof command, "import -window root -crop %dx%d+%d+%d -depth 8 rgb:%s",
                     Zelvo.clipRight + 1, Zelvo.clipBottom + 1, Zelvo.windowX, Zelvo.windowY, importTo);
            printf("import %d\n", system(command));
        }
        if (frames == 6 && !getenv("ZELVO_FRAMES")) Zelvo.Quit();
    } else if (scenario == "switch") {
        // Window, full screen, window again, then larger: after each change the geometry, a
        // frame, and what the screen shows.
        Frame(1);
        CheckPicture(1);
        printf("full %d\n", static_cast<int>(Zelvo.SetFullScreen(true)));
        PrintGeometry();
        Frame(2);
        CheckPicture(2);
        printf("full again %d\n", static_cast<int>(Zelvo.SetFullScreen(true)));
        printf("scale in full %d\n", static_cast<int>(Zelvo.SetScale(2)));
        printf("window %d\n", static_cast<int>(Zelvo.SetFullScreen(false)));
        PrintGeometry();
        Frame(3);
        // At scale 2 the window shows each view pixel as 2 x 2.
        const testing::ShownPicture shown = testing::WindowPicture(Zelvo.window);
        const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
        int wrong = shown.width == 2 * width && shown.height == 2 * height ? 0 : -1;
        for (int y = 0; wrong >= 0 && y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                if (shown.pixels[static_cast<size_t>(y) * shown.width + x] != Pattern(x / 2, y / 2, 3)) ++wrong;
        printf("scaled picture %dx%d full %d wrong %d\n", shown.width, shown.height, shown.fullScreen ? 1 : 0, wrong);
        // The pointer at window pixel (101, 61) is view pixel (50, 30).
        SendMessageA(Zelvo.window, WM_MOUSEMOVE, 0, MAKELPARAM(101, 61));
        printf("mouse %d %d\n", static_cast<int>(Zelvo.GetMouseX()), static_cast<int>(Zelvo.GetMouseY()));
        for (int32_t n : {0, 17, 9}) printf("scale %d -> %d\n", static_cast<int>(n), static_cast<int>(Zelvo.SetScale(n)));
        printf("scale 1 -> %d\n", static_cast<int>(Zelvo.SetScale(1)));
        PrintGeometry();
        Frame(4);
        CheckPicture(4);
        Zelvo.Quit();
    } else if (scenario == "switch_refused") {
        // A view of a size the adapter has no mode for stays in its window.
        Frame(1);
        printf("full %d\n", static_cast<int>(Zelvo.SetFullScreen(true)));
        Frame(2);
        CheckPicture(2);
        Zelvo.Quit();
    } else if (scenario == "lock_fails") {
        Frame(frames);
        // After a runtime error focus no longer presents.
        const int before = Presentations();
        SendMessageA(Zelvo.window, WM_SETFOCUS, 0, 0);
        printf("focus after error presented %d\n", Presentations() - before);
        Zelvo.Quit();
    } else if (scenario == "focus") {
        printf("presented during start %d\n", Presentations());
        Frame(1);
        Zelvo.SetActive(0);
        SendMessageA(Zelvo.window, WM_SETFOCUS, 0, 0);
        printf("focus presented %d active %d\n", Presentations(), Zelvo.active);
        Zelvo.status = IMAGEUSE_FAILED; // as a runtime error leaves it
        Zelvo.SetActive(0);
        SendMessageA(Zelvo.window, WM_SETFOCUS, 0, 0);
        printf("focus after error presented %d active %d\n", Presentations(), Zelvo.active);
        Zelvo.Quit();
    } else if (scenario == "inactive") {
        Frame(1);
        Zelvo.SetActive(0);
        int32_t shown = Zelvo.ViewUpdate();
        printf("inactive update %d presented %d\n", shown, Presentations());
        WNDCLASSA other = {};
        other.lpfnWndProc = DefWindowProcA;
        other.lpszClassName = "Other";
        RegisterClassA(&other);
        HWND otherWindow = CreateWindowExA(0, "Other", "", WS_SYSMENU, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(otherWindow, SW_SHOW);
        Zelvo.SetActive(1);
        shown = Zelvo.ViewUpdate();
        printf("background update %d presented %d\n", shown, Presentations());
        SetForegroundWindow(Zelvo.window);
        Frame(2);
        printf("foreground again presented %d\n", Presentations());
        Zelvo.Quit();
    } else if (scenario == "lost") {
        // The surfaces are lost between two frames; the next presentation finds out.
        Frame(1);
        const int restoresBefore = testing::CallCount("IDirectDrawSurface::Restore");
        testing::LoseSurfaces();
        const int32_t shown = Zelvo.ViewUpdate();
        printf("lost update %d presented %d restores %d\n", shown, Presentations(),
               testing::CallCount("IDirectDrawSurface::Restore") - restoresBefore);
        PrintBoxes();
        Frame(2);
        printf("presented %d\n", Presentations());
        CheckPicture(2);
        Zelvo.Quit();
    } else if (scenario == "offscreen") {
        Frame(1);
        // The user drags the window until its client area leaves the screen on the right.
        zelvo::platform::UserMovedWindow(Zelvo.window, Zelvo.screenWidth - 100, 40);
        printf("moved to %d %d\n", Zelvo.windowX, Zelvo.windowY);
        const int32_t shown = Zelvo.ViewUpdate();
        printf("offscreen update %d presented %d\n", shown, Presentations());
        zelvo::platform::UserMovedWindow(Zelvo.window, 10, 40);
        Frame(2);
        CheckPicture(2);
        Zelvo.Quit();
    } else if (scenario == "text") {
        // Whole frames with (empty) text between the unlock and the presentation.
        const bool locked = Zelvo.ViewLock();
        if (locked) {
            DrawPattern(frames);
            Zelvo.ViewUnlock();
        }
        const int32_t text = Zelvo.DrawText(10, 10, "");
        const int32_t shown = Zelvo.ViewUpdate();
        printf("frame %d lock %d text %d update %d status %d boxes %d\n", frames, locked ? 1 : 0, text, shown,
               Zelvo.status, static_cast<int>(testing::MessageBoxes().size()));
        CheckPicture(frames);
        if (frames == 4) Zelvo.Quit();
    } else if (scenario == "close") {
        Frame(frames);
        if (frames == 2) PostMessageA(Zelvo.window, WM_CLOSE, 0, 0);
    } else {
        Frame(frames);
        Zelvo.Quit();
    }
    fflush(stdout);
    if (frames > 1000) exit(3); // a loop that does not end is a failure, not a hang
}
