// The Win32 window, message and GDI calls of the virtual desktop.
//
// What they give: classes registered by name (a second class of the same name fails), windows
// with a fixed frame (WS_POPUP: none), one message queue with WM_QUIT delivered once the queue
// is empty, and the messages the platform sends synchronously: creation (WM_NCCREATE,
// WM_CREATE, WM_SIZE, WM_MOVE), the first showing (WM_SHOWWINDOW, WM_ACTIVATEAPP,
// WM_ACTIVATE, WM_SETFOCUS), UpdateWindow (WM_PAINT), DestroyWindow (WM_KILLFOCUS,
// WM_DESTROY, WM_NCDESTROY). WM_MOVE always carries the client area's screen position. The
// user's moves, focus changes and closes on the real display come in through the device
// (UserMovedWindow ..., WM_CLOSE posted). What they leave out: child windows, menus,
// resources, timers, window text, non-client messages beyond creation, overlapping windows
// (every window shows its own client area of the screen), and filtered PeekMessageA ranges.
//
// The screen's memory lives here too: the primary surface of DirectDraw is this memory, and
// PresentScreen hands each window's client area to the device.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "desktop.h"
#include "device.h"
#include "faults.h"
#include "gdi_text.h"
#include "testing.h"

namespace zelvo::platform {

namespace {

// Never destroyed: the process-end steps (screenshot, device shutdown) still use it after
// static destruction has begun.
std::unique_ptr<Desktop>& DesktopSlot()
{
    // The outer pointer is leaked on purpose; the inner one can still be emptied by ResetDesktop
    // and filled again by TheDesktop.
    static auto* desktop = new std::unique_ptr<Desktop>();
    return *desktop;
}

std::vector<testing::MessageBoxRecord>& MessageBoxLog()
{
    static std::vector<testing::MessageBoxRecord> log;
    return log;
}

// The environment setting wins, then the size of the device's display, then the defaults already
// in desktop.mode. A setting that does not parse is reported and falls through to the display's
// size.
void ChooseMode(Desktop& desktop)
{
    // Set before the device is asked, so a call back into TheDesktop from there does not start a
    // second choice.
    desktop.modeChosen = true;
    const char* setting = getenv("ZELVO_DESKTOP");
    if (setting && *setting) {
        if (ParseScreenMode(setting, &desktop.mode)) return;
        fprintf(stderr, "zelvo: ZELVO_DESKTOP=%s ignored (expected WIDTHxHEIGHTxDEPTH[:555])\n", setting);
    }
    // The device gives a size only; depth and pixel format keep their defaults.
    int width = 0, height = 0;
    if (CurrentDevice().DisplaySize(&width, &height)) {
        desktop.mode.width = width;
        desktop.mode.height = height;
    }
}

void ReadSettings(Desktop& desktop)
{
    const char* frames = getenv("ZELVO_FRAMES");
    // Text that is not a number gives 0, and PeekMessageA takes 0 or less as no limit.
    if (frames && *frames) desktop.framesLimit = atoi(frames);
    const char* memory = getenv("ZELVO_DISPLAY_MEMORY");
    // Display memory is on unless the variable is exactly "0"; unset or any other text leaves it
    // on.
    desktop.displayMemory = !(memory && strcmp(memory, "0") == 0);
}

// Fault plan results for calls that return a handle or a truth value.
template <class T>
bool Planned(const char* operation, T* result)
{
    // Without a planned fault the result is left untouched and the caller goes on with its real
    // work.
    int64_t planned = 0;
    if (!PlannedFault(operation, &planned)) return false;
    // An integer cannot be static_cast to a pointer, so handles go through intptr_t; a planned 0
    // becomes a null handle.
    if constexpr (std::is_pointer_v<T>)
        *result = reinterpret_cast<T>(static_cast<intptr_t>(planned));
    else
        *result = static_cast<T>(planned);
    return true;
}

// Calls the class's procedure at once, past the queue. The procedure may destroy the window before
// this returns, which leaves the pointer dangling; that is why callers such as CreateWindowExA
// look the handle up again before going on.
LRESULT Send(Window* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return window->windowClass->description.lpfnWndProc(window->handle, message, wParam, lParam);
}

LPARAM PointParam(LONG x, LONG y)
{
    // Each coordinate keeps its low 16 bits, x in the low word and y in the high one: (-8, 16)
    // gives 0x0010FFF8, from which a receiver gets -8 back by reading the low word as signed.
    return MAKELPARAM(x, y);
}

// The previous window hears first that it loses activation and focus, then the new one gets
// WM_ACTIVATEAPP (only if the application was inactive), WM_ACTIVATE and WM_SETFOCUS. A window
// already in the foreground hears nothing, even if the focus is elsewhere.
void Activate(Desktop& desktop, Window* window)
{
    if (desktop.foreground == window->handle) return;
    if (Window* previous = desktop.Find(desktop.foreground)) {
        Send(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window->handle));
        if (desktop.focus == previous->handle) Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window->handle), 0);
    }
    const HWND handle = window->handle;
    if (!desktop.appActive) {
        desktop.appActive = true;
        Send(window, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (!desktop.Find(handle)) return; // destroyed by its own procedure
    // Foreground and, below, focus are set before their messages, so a procedure that calls
    // GetForegroundWindow or GetFocus while handling them finds itself.
    desktop.foreground = handle;
    Send(window, WM_ACTIVATE, WA_ACTIVE, 0);
    if (!desktop.Find(handle)) return;
    desktop.focus = handle;
    Send(window, WM_SETFOCUS, 0, 0);
}

} // namespace

// The outer rectangle less the frame, computed anew on each call, so a change to outer or style
// shows at once.
RECT Window::Client() const
{
    RECT client = outer;
    if (!(style & WS_POPUP)) {
        client.left += FRAME_BORDER;
        client.right -= FRAME_BORDER;
        client.top += FRAME_BORDER + FRAME_CAPTION;
        client.bottom -= FRAME_BORDER;
    }
    // A window smaller than its frame would get a negative size; an outer width of 0, for example,
    // puts right two borders before left. Clamping makes that an empty client area instead.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

// The windows map owns the result, which stays valid until DestroyWindow erases the entry. Null
// for a null or unknown handle.
Window* Desktop::Find(HWND handle)
{
    if (!handle) return nullptr;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second.get();
}

// The window shown last. An order of 0 means never shown, and hiding does not reset it, so a
// hidden window can still be the main one. If A is shown (1), B is shown (2) and A is shown again
// (3), A is the main window.
HWND Desktop::MainWindow()
{
    Window* newest = nullptr;
    for (auto& [handle, window] : windows)
        if (window->shownOrder && (!newest || window->shownOrder > newest->shownOrder)) newest = window.get();
    return newest ? newest->handle : nullptr;
}

// Made on first use, and again on the first call after ResetDesktop, when the environment is read
// anew.
Desktop& TheDesktop()
{
    std::unique_ptr<Desktop>& slot = DesktopSlot();
    if (!slot) {
        slot = std::make_unique<Desktop>();
        ReadSettings(*slot);
    }
    // The slot is already filled here, so a nested call made while the mode is being chosen gets
    // the same desktop.
    if (!slot->modeChosen) ChooseMode(*slot);
    return *slot;
}

// Goes through DesktopSlot, since TheDesktop would create a desktop just to drop it. The device
// lets go of its windows while their handles are still listed; the procedures get no WM_DESTROY.
void ResetDesktop()
{
    if (DesktopSlot())
        for (auto& [handle, window] : DesktopSlot()->windows) CurrentDevice().WindowDestroyed(handle);
    DesktopSlot().reset();
    MessageBoxLog().clear();
}

// Allocated on first use in the current mode and zeroed, which is black. Its pixels take two bytes
// whatever depth the mode reports.
ScreenMemory& Screen()
{
    Desktop& desktop = TheDesktop();
    if (!desktop.screen) {
        auto screen = std::make_shared<ScreenMemory>();
        screen->width = desktop.mode.width;
        screen->height = desktop.mode.height;
        // The padding makes rows longer than their pixels: 640 pixels with 64 bytes of padding
        // give a pitch of 1344, not 1280. Step from row to row by pitchBytes, not by width.
        screen->pitchBytes = desktop.mode.width * 2 + desktop.pitchPadding;
        screen->rgb555 = desktop.mode.rgb555;
        screen->bytes.assign(static_cast<size_t>(screen->pitchBytes) * screen->height, 0);
        desktop.screen = std::move(screen);
    }
    return *desktop.screen;
}

// Replaces the screen memory with a black one in the new mode. The main window's last picture is
// kept aside first, for SaveScreenshot to use if nothing is presented to that window afterwards.
void ChangeScreenMode(const ScreenMode& mode)
{
    Desktop& desktop = TheDesktop();
    desktop.pictureBeforeModeChange.reset();
    desktop.pictureBeforeModeChangeOf = nullptr;
    if (desktop.screen) {
        // Has to come before the mode and the screen change: CopyWindowPicture reads the old
        // memory, after fetching any pixels the device still holds.
        const HWND main = desktop.MainWindow();
        auto picture = std::make_shared<PictureCopy>();
        if (main && CopyWindowPicture(main, picture.get())) {
            desktop.pictureBeforeModeChange = std::move(picture);
            desktop.pictureBeforeModeChangeOf = main;
        }
    }
    desktop.heldByDevice = nullptr; // the old screen's pixels go with it
    desktop.mode = mode;
    // Gives up this reference only; the memory itself goes with its last owner.
    desktop.screen.reset();
    Screen();
}

namespace {

// Right and bottom edges are exclusive, so rectangles that only touch do not overlap: 0..100 and
// 100..200 give left 100 and right 100, which is false. The output is written even then.
bool Intersect(const RECT& a, const RECT& b, RECT* out)
{
    out->left = a.left > b.left ? a.left : b.left;
    out->top = a.top > b.top ? a.top : b.top;
    out->right = a.right < b.right ? a.right : b.right;
    out->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return out->left < out->right && out->top < out->bottom;
}

// Hands a window's whole client area to the device. If it lies fully on the screen, the device
// reads straight from screen memory; otherwise it gets a copy filled out with black.
void Present(Desktop& desktop, Window* window)
{
    ScreenMemory& screen = Screen();
    const RECT client = window->Client();
    const RECT whole = {0, 0, screen.width, screen.height};
    RECT shown;
    Picture picture;
    picture.rgb555 = screen.rgb555;
    picture.pitchBytes = screen.pitchBytes;
    picture.width = client.right - client.left;
    picture.height = client.bottom - client.top;
    if (picture.width <= 0 || picture.height <= 0) return;
    // A newly presented frame makes the picture kept by ChangeScreenMode out of date.
    if (desktop.pictureBeforeModeChangeOf == window->handle) {
        desktop.pictureBeforeModeChange.reset();
        desktop.pictureBeforeModeChangeOf = nullptr;
    }
    if (Intersect(client, whole, &shown) && shown.left == client.left && shown.top == client.top &&
        shown.right == client.right && shown.bottom == client.bottom) {
        // Two bytes a pixel: a client area starting at column 10 begins 20 bytes into its row. The
        // pitch stays the screen's, which skips the rest of each row.
        picture.pixels = screen.Row(client.top) + client.left * 2;
        CurrentDevice().PresentWindow(window->handle, picture, desktop.exclusiveWindow == window->handle);
        return;
    }
    // A window that leaves the screen shows black beyond its edge.
    PictureCopy copy;
    CopyWindowPicture(window->handle, &copy);
    picture.pixels = reinterpret_cast<const uint8_t*>(copy.pixels.data());
    // The copy's rows lie end to end, so the screen's pitch no longer applies. The copy is local,
    // and its pixels are gone once this method returns.
    picture.pitchBytes = copy.width * 2;
    CurrentDevice().PresentWindow(window->handle, picture, desktop.exclusiveWindow == window->handle);
}

} // namespace

// Brings screen memory up to date after CopyToWindowDirectly, which writes a frame only into the
// device's buffer. Code that reads the screen, or moves, hides or destroys the window holding the
// pixels, calls this first.
void SyncScreen()
{
    Desktop& desktop = TheDesktop();
    const HWND held = desktop.heldByDevice;
    if (!held) return;
    // Cleared before the work, so a nested call returns at once and a window that has gone is not
    // tried again.
    desktop.heldByDevice = nullptr;
    Window* window = desktop.Find(held);
    if (!window || !desktop.screen) return;
    ScreenMemory& screen = *desktop.screen;
    const RECT client = window->Client();
    const int width = client.right - client.left, height = client.bottom - client.top;
    int pitch = 0;
    const uint8_t* pixels = CurrentDevice().WindowBuffer(held, width, height, screen.rgb555, &pitch);
    // Without a buffer there is nothing to fetch, and the screen keeps its earlier contents.
    if (!pixels) return;
    for (int y = 0; y < height; ++y)
        memcpy(screen.Row(client.top + y) + client.left * 2, pixels + static_cast<size_t>(y) * pitch,
               static_cast<size_t>(width) * 2);
}

namespace {

// Rows bound for memory that another process reads next (the display server's copy of a
// window): written with streaming stores where the target is aligned, so they do not first
// pull the old contents into the cache.
void CopyRowsForDisplay(uint8_t* to, size_t toPitch, const uint8_t* from, size_t fromPitch, size_t rowBytes, int rows)
{
#if defined(__SSE2__)
    for (int row = 0; row < rows; ++row) {
        uint8_t* d = to + row * toPitch;
        const uint8_t* s = from + row * fromPitch;
        size_t left = rowBytes;
        const size_t misaligned = reinterpret_cast<uintptr_t>(d) & 15;
        // Streaming stores need a target aligned to 16 bytes, so an ordinary copy covers the bytes
        // up to the next boundary, or the whole row if it is shorter. A target 4 bytes past a
        // boundary gets a head of 12.
        if (misaligned) {
            const size_t head = std::min(left, 16 - misaligned);
            memcpy(d, s, head);
            d += head;
            s += head;
            left -= head;
        }
        // The target is aligned from here on, but the source need not be, hence the unaligned
        // loads. A 100-byte row with a 12-byte head has 88 left: one block of 64, then 24 for the
        // memcpy below.
        for (; left >= 64; left -= 64, d += 64, s += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(d), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 48), e);
        }
        if (left) memcpy(d, s, left);
    }
    // Streaming stores are weakly ordered; the fence completes them before any later store, so the
    // buffer is not announced as ready ahead of its pixels.
    _mm_sfence();
#else
    for (int row = 0; row < rows; ++row) memcpy(to + row * toPitch, from + row * fromPitch, rowBytes);
#endif
}

} // namespace

// A short cut for a picture that covers a visible window's client area exactly: it goes straight
// into the device's buffer and leaves screen memory behind until SyncScreen. False means nothing
// was copied and the caller has to take the way through the screen. The source must already be in
// the screen's 16-bit format.
bool CopyToWindowDirectly(int x, int y, int width, int height, const uint8_t* source, int sourcePitch)
{
    Desktop& desktop = TheDesktop();
    for (auto& [handle, window] : desktop.windows) {
        if (!window->visible || handle == desktop.exclusiveWindow) continue;
        const RECT client = window->Client();
        if (client.left != x || client.top != y || client.right - client.left != width ||
            client.bottom - client.top != height)
            continue;
        int pitch = 0;
        uint8_t* pixels = CurrentDevice().WindowBuffer(handle, width, height, Screen().rgb555, &pitch);
        if (!pixels) return false;
        // Only one window's pixels can be held at a time, so another window's are saved to the
        // screen before heldByDevice changes. The same window needs no saving, as every pixel of
        // it is overwritten below.
        if (desktop.heldByDevice != handle) SyncScreen();
        const size_t rowBytes = static_cast<size_t>(width) * 2;
        if (CurrentDevice().WindowBufferReadElsewhere())
            CopyRowsForDisplay(pixels, pitch, source, sourcePitch, rowBytes, height);
        else if (static_cast<size_t>(pitch) == rowBytes && static_cast<size_t>(sourcePitch) == rowBytes)
            memcpy(pixels, source, rowBytes * height); // rows without gaps: one block
        else
            for (int row = 0; row < height; ++row)
                memcpy(pixels + static_cast<size_t>(row) * pitch, source + static_cast<size_t>(row) * sourcePitch, rowBytes);
        // From here the device's buffer, not screen memory, has the newest pixels of this window.
        desktop.heldByDevice = handle;
        CurrentDevice().ShowWindowBuffer(handle);
        return true;
    }
    return false;
}

void PresentScreen(const RECT& changed)
{
    // Without this, a frame held by the device would be replaced by the older pixels in screen
    // memory.
    SyncScreen();
    Desktop& desktop = TheDesktop();
    for (auto& [handle, window] : desktop.windows) {
        if (!window->visible) continue;
        RECT overlap;
        // The overlap only decides whether a window is touched; its whole client area is
        // presented, not just the changed part.
        if (Intersect(window->Client(), changed, &overlap)) Present(desktop, window.get());
    }
}

void PresentWholeScreen()
{
    const ScreenMemory& screen = Screen();
    PresentScreen({0, 0, screen.width, screen.height});
}

// Copies the client area into rows without gaps, in the screen's pixel format. False, with the
// picture untouched, for a window that does not exist.
bool CopyWindowPicture(HWND handle, PictureCopy* picture)
{
    Window* window = TheDesktop().Find(handle);
    if (!window) return false;
    SyncScreen();
    const ScreenMemory& screen = Screen();
    const RECT client = window->Client();
    picture->width = client.right - client.left;
    picture->height = client.bottom - client.top;
    picture->rgb555 = screen.rgb555;
    // Zeroed first, so places beyond the screen stay black. With client.left at -10, columns 0 to
    // 9 are skipped and column 10 takes screen column 0.
    picture->pixels.assign(static_cast<size_t>(picture->width) * picture->height, 0);
    for (int y = 0; y < picture->height; ++y) {
        const int sy = client.top + y;
        if (sy < 0 || sy >= screen.height) continue;
        const uint16_t* row = reinterpret_cast<const uint16_t*>(screen.Row(sy));
        for (int x = 0; x < picture->width; ++x) {
            const int sx = client.left + x;
            if (sx >= 0 && sx < screen.width) picture->pixels[static_cast<size_t>(y) * picture->width + x] = row[sx];
        }
    }
    return true;
}

namespace {

// An unattended run without a display has nobody looking at its window: at its end it says on
// standard output what the last frame showed and where its picture went.
// However it ends: the unattended end of ZELVO_FRAMES, the game's own Quit, a closed window.
bool UnattendedWithoutDisplay()
{
    return strcmp(CurrentDevice().Name(), "headless") == 0;
}

} // namespace

// Says its lines once per process, and needs the main window to exist still. A call before any
// window was shown does not use up that one time.
void ReportLastFrame()
{
    static bool reported = false;
    if (reported || !UnattendedWithoutDisplay() || !TheDesktop().MainWindow()) return;
    reported = true;
    for (const DrawnText& text : TextsOfLastPresentedFrame())
        printf("zelvo: the last frame showed \"%s\" at (%d, %d)\n", text.text.c_str(), text.x, text.y);
    // Pushes the lines out now, so they are not lost in the buffer if the process ends abruptly.
    fflush(stdout);
}

// Writes the main window's last picture to the path in ZELVO_SCREENSHOT; without a path or a
// window ever shown it does nothing. It must run before that window is destroyed.
void SaveScreenshot()
{
    const char* path = getenv("ZELVO_SCREENSHOT");
    Desktop& desktop = TheDesktop();
    const HWND main = desktop.MainWindow();
    if (!path || !*path || !main) return;
    PictureCopy picture;
    if (desktop.pictureBeforeModeChangeOf == main && desktop.pictureBeforeModeChange)
        picture = *desktop.pictureBeforeModeChange; // the last frame, not the desktop that came back
    else
        CopyWindowPicture(main, &picture);
    if (!SavePicturePng(picture, path)) {
        fprintf(stderr, "zelvo: ZELVO_SCREENSHOT=%s could not be written\n", path);
        return;
    }
    if (UnattendedWithoutDisplay()) {
        printf("zelvo: the last picture is in %s\n", path);
        fflush(stdout);
    }
}

// The device reports where the client area now is, so the outer rectangle moves by the difference:
// from (100, 80) to (130, 60) it shifts by (30, -20). An unchanged position sends no WM_MOVE.
void UserMovedWindow(HWND handle, int clientX, int clientY)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return;
    const RECT client = window->Client();
    if (client.left == clientX && client.top == clientY) return;
    // SyncScreen writes to where the window is now, so it has to run before the rectangle moves.
    SyncScreen();
    OffsetRect(&window->outer, clientX - client.left, clientY - client.top);
    Send(window, WM_MOVE, 0, PointParam(clientX, clientY));
}

void UserActivatedWindow(HWND handle)
{
    Desktop& desktop = TheDesktop();
    if (Window* window = desktop.Find(handle)) Activate(desktop, window);
}

// The order is WM_KILLFOCUS, WM_ACTIVATE, then WM_ACTIVATEAPP. Each window is looked up by handle
// just before its message, since an earlier message may have destroyed it.
void UserDeactivatedApp()
{
    Desktop& desktop = TheDesktop();
    const HWND foreground = desktop.foreground;
    if (Window* focus = desktop.Find(desktop.focus)) {
        desktop.focus = nullptr;
        Send(focus, WM_KILLFOCUS, 0, 0);
    }
    if (Window* window = desktop.Find(foreground)) Send(window, WM_ACTIVATE, WA_INACTIVE, 0);
    desktop.foreground = nullptr;
    if (desktop.appActive) {
        desktop.appActive = false;
        Window* window = desktop.Find(foreground);
        // The foreground window may have been hidden or destroyed while the application stayed
        // active; the main window then hears of the deactivation instead.
        if (!window) window = desktop.Find(desktop.MainWindow());
        if (window) Send(window, WM_ACTIVATEAPP, FALSE, 0);
    }
}

// Reads text such as "1024x768x16:555". The mode is written only once everything has been checked,
// so a failure leaves the caller's values alone.
bool ParseScreenMode(const char* text, ScreenMode* mode)
{
    int width = 0, height = 0, depth = 0, consumed = 0;
    // %n stores how many characters were read and does not count as a field, so 3 means that all
    // the numbers were found. What follows must be nothing or ":555".
    if (sscanf(text, "%dx%dx%d%n", &width, &height, &depth, &consumed) != 3) return false;
    const char* rest = text + consumed;
    bool rgb555 = false;
    if (strcmp(rest, ":555") == 0) rgb555 = true;
    else if (*rest) return false;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    // Depth 15 is another way to ask for 16 bits with the 555 layout: "800x600x15" gives depth 16
    // and rgb555 true.
    if (depth == 15) {
        depth = 16;
        rgb555 = true;
    }
    mode->width = width;
    mode->height = height;
    mode->depth = depth;
    mode->rgb555 = rgb555;
    return true;
}

namespace testing {

void RecordMessageBox(HWND owner, const char* caption, const char* text, UINT type)
{
    MessageBoxLog().push_back({owner, caption ? caption : "", text ? text : "", type});
}

std::vector<MessageBoxRecord>& MessageBoxLogForTests()
{
    return MessageBoxLog();
}

} // namespace testing

} // namespace zelvo::platform

using namespace zelvo::platform;

// Lets the device add its events first, then answers from the queue, then with a pending WM_QUIT,
// else FALSE. Without PM_REMOVE the message stays and is found again by the next call.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT, UINT, UINT removeMessage)
{
    Desktop& desktop = TheDesktop();
    CurrentDevice().PollEvents();
    for (auto it = desktop.queue.begin(); it != desktop.queue.end(); ++it) {
        // Messages for other windows are passed over and keep their place in the queue.
        if (window && it->hwnd != window) continue;
        *msg = *it;
        if (removeMessage & PM_REMOVE) desktop.queue.erase(it);
        return TRUE;
    }
    // Reached only when no queued message matched, so everything posted before the quit is handled
    // first. A caller asking for one window's messages does not get WM_QUIT.
    if (desktop.quitPosted && !window) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(desktop.quitCode);
        if (removeMessage & PM_REMOVE) desktop.quitPosted = false;
        return TRUE;
    }
    // A game loop that empties its queue once per frame ends each frame with one empty poll, so
    // these stand for frames. With a limit of 3, the third empty poll posts WM_CLOSE and still
    // answers FALSE; the next call finds the message.
    ++desktop.emptyPolls;
    if (desktop.framesLimit > 0 && desktop.emptyPolls >= desktop.framesLimit && !desktop.closeSent) {
        // An unattended end, as if the user closed the main window.
        desktop.closeSent = true;
        if (HWND main = desktop.MainWindow()) PostMessageA(main, WM_CLOSE, 0, 0);
        else PostQuitMessage(0);
    }
    return FALSE;
}

// Keys that stand for a character of their own; printable characters come from the device's
// text input as WM_CHAR. The character is the next message taken, ahead of whatever input
// already waits, so it keeps its place among the typed text.
BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    switch (msg->wParam) {
    case VK_BACK: case VK_TAB: case VK_RETURN: case VK_ESCAPE: {
        Desktop& desktop = TheDesktop();
        if (msg->hwnd && !desktop.Find(msg->hwnd)) return FALSE;
        // wParam can stay as it is: the codes of these four keys (8, 9, 13 and 27) are also their
        // characters' codes.
        MSG character = *msg;
        character.message = WM_CHAR;
        desktop.queue.push_front(character);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A message without a window, or for one destroyed meanwhile, reaches no procedure and answers 0.
LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (!msg) return 0;
    Window* window = TheDesktop().Find(msg->hwnd);
    if (!window) return 0;
    return Send(window, msg->message, msg->wParam, msg->lParam);
}

// What a procedure gets for messages it passes on. WM_DESTROY does nothing here, so ending the
// message loop is left to the window's own procedure, through PostQuitMessage.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM)
{
    Desktop& desktop = TheDesktop();
    switch (message) {
    case WM_NCCREATE:
        // CreateWindowExA takes 0 as a refusal, so the default has to agree.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_PAINT:
        // Until this is cleared, each UpdateWindow sends WM_PAINT again.
        if (Window* window = desktop.Find(handle)) window->needsPaint = false;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = TheDesktop().Find(handle);
    if (!window) return 0;
    return Send(window, message, wParam, lParam);
}

// A null handle is accepted and queues a message that belongs to no window; a handle of no
// existing window is refused.
BOOL WINAPI PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Desktop& desktop = TheDesktop();
    if (handle && !desktop.Find(handle)) return FALSE;
    MSG msg = {};
    msg.hwnd = handle;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    desktop.queue.push_back(msg);
    return TRUE;
}

// Sets a flag instead of queueing a message, which is how PeekMessageA can hold WM_QUIT back until
// the queue is empty. A second call before delivery replaces the exit code.
void WINAPI PostQuitMessage(int exitCode)
{
    Desktop& desktop = TheDesktop();
    desktop.quitPosted = true;
    desktop.quitCode = exitCode;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* description)
{
    ATOM planned;
    if (Planned("RegisterClassA", &planned)) return planned;
    if (!description || !description->lpszClassName || !description->lpfnWndProc) return 0;
    Desktop& desktop = TheDesktop();
    const std::string name = description->lpszClassName;
    if (desktop.classes.count(name)) return 0; // ERROR_CLASS_ALREADY_EXISTS
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = name;
    windowClass->description = *description;
    windowClass->menuName = description->lpszMenuName ? description->lpszMenuName : "";
    // The stored description points at our own copies, so the caller's strings may go after the
    // call. The class lives behind a unique_ptr, so moving it into the map does not move the
    // strings.
    windowClass->description.lpszClassName = windowClass->name.c_str();
    windowClass->description.lpszMenuName = windowClass->menuName.c_str();
    desktop.classes[name] = std::move(windowClass);
    return desktop.nextAtom++;
}

// Sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, then shows the window if asked. The creation
// messages carry 0 in lParam, not a CREATESTRUCT, and the window name and last parameter are not
// used.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID)
{
    HWND planned;
    if (Planned("CreateWindowExA", &planned)) return planned;
    Desktop& desktop = TheDesktop();
    if (!className) return nullptr;
    auto found = desktop.classes.find(className);
    if (found == desktop.classes.end()) return nullptr;
    if (parent && !desktop.Find(parent)) return nullptr;

    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(desktop.nextHandle++ << 4);
    window->windowClass = found->second.get();
    // Visibility is kept in its own field, which ShowWindow sets; the caller's WS_VISIBLE is acted
    // on at the end.
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    // A negative size counts as 0: x 50 with width -1 gives left and right both 50.
    window->outer = {x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
    Window* created = window.get();
    // Kept apart from the pointer, which dangles once the procedure has destroyed the window.
    const HWND handle = created->handle;
    // Listed before the first message, so the procedure can already use its handle, with
    // GetClientRect for example.
    desktop.windows[handle] = std::move(window);

    // A procedure that refuses creation, or destroys the window, gets no window back.
    if (!Send(created, WM_NCCREATE, 0, 0) || !desktop.Find(handle)) {
        if (desktop.Find(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (Send(created, WM_CREATE, 0, 0) == -1 || !desktop.Find(handle)) {
        if (desktop.Find(handle)) DestroyWindow(handle);
        return nullptr;
    }
    const RECT client = created->Client();
    Send(created, WM_SIZE, 0, PointParam(client.right - client.left, client.bottom - client.top));
    if (!desktop.Find(handle)) return nullptr;
    Send(created, WM_MOVE, 0, PointParam(client.left, client.top));
    if (!desktop.Find(handle)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return desktop.Find(handle) ? handle : nullptr;
}

// The last frame is saved and held pixels fetched while the window and its buffer still exist;
// then come the messages, and only after them are the queue, the device and the map cleared.
BOOL WINAPI DestroyWindow(HWND handle)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    if (handle == desktop.MainWindow()) {
        ReportLastFrame();
        SaveScreenshot();
    }
    if (desktop.heldByDevice == handle) SyncScreen();
    // Dropped only after SaveScreenshot above has had its chance to use it.
    if (desktop.pictureBeforeModeChangeOf == handle) {
        desktop.pictureBeforeModeChange.reset();
        desktop.pictureBeforeModeChangeOf = nullptr;
    }
    if (desktop.focus == handle) {
        desktop.focus = nullptr;
        Send(window, WM_KILLFOCUS, 0, 0);
    }
    if (desktop.foreground == handle) desktop.foreground = nullptr;
    window->visible = false;
    Send(window, WM_DESTROY, 0, 0);
    Send(window, WM_NCDESTROY, 0, 0);
    // Messages still queued for it are dropped.
    for (auto it = desktop.queue.begin(); it != desktop.queue.end();)
        it = (it->hwnd == handle) ? desktop.queue.erase(it) : it + 1;
    // The device is told while the entry still exists; the erase after it frees the window, so the
    // pointer must not be used from there on.
    CurrentDevice().WindowDestroyed(handle);
    desktop.windows.erase(handle);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle)
{
    return TheDesktop().Find(handle) ? TRUE : FALSE;
}

// The answer is the earlier visibility, not success: showing a hidden window for the first time
// gives FALSE.
BOOL WINAPI ShowWindow(HWND handle, int command)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (desktop.heldByDevice == handle) SyncScreen();
        if (wasVisible) {
            Send(window, WM_SHOWWINDOW, FALSE, 0);
            window->visible = false;
            if (desktop.focus == handle) {
                desktop.focus = nullptr;
                Send(window, WM_KILLFOCUS, 0, 0);
            }
            if (desktop.foreground == handle) desktop.foreground = nullptr;
            CurrentDevice().WindowChanged(handle);
        }
        return wasVisible;
    }
    if (!wasVisible) {
        // Sent while the window still counts as hidden; the procedure may destroy it, hence the
        // lookup before visible is set.
        Send(window, WM_SHOWWINDOW, TRUE, 0);
        if (!desktop.Find(handle)) return wasVisible;
        window->visible = true;
    }
    // Every show counts, even of a window already visible, and makes this the one MainWindow
    // finds.
    window->shownOrder = ++desktop.showCounter;
    CurrentDevice().WindowChanged(handle);
    const bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINIMIZED;
    if (activates) Activate(desktop, window);
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND handle)
{
    BOOL planned;
    if (Planned("UpdateWindow", &planned)) return planned;
    Window* window = TheDesktop().Find(handle);
    if (!window) return FALSE;
    // Goes straight to the procedure, past the queue. A hidden window, or one already painted,
    // gets nothing and the answer is still TRUE.
    if (window->visible && window->needsPaint) Send(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || !rect) return FALSE;
    const RECT client = window->Client();
    *rect = {0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || !rect) return FALSE;
    *rect = window->outer;
    return TRUE;
}

// Adds the client area's corner, not the outer one: with the client at (100, 80), the point (5, 5)
// becomes (105, 85).
BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point)
{
    Window* window = TheDesktop().Find(handle);
    if (!window || !point) return FALSE;
    const RECT client = window->Client();
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void)
{
    return TheDesktop().foreground;
}

BOOL WINAPI SetForegroundWindow(HWND handle)
{
    Desktop& desktop = TheDesktop();
    Window* window = desktop.Find(handle);
    if (!window) return FALSE;
    Activate(desktop, window);
    // TRUE also for a window that was already in the foreground, which hears no messages.
    return TRUE;
}

HWND WINAPI GetFocus(void)
{
    return TheDesktop().focus;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName)
{
    // Only the system's arrow exists here.
    if (instance || cursorName != IDC_ARROW) return nullptr;
    // Only its address matters: a handle that is not null and is the same on every call.
    static HICON__ arrow;
    return &arrow;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    int planned;
    const bool failed = Planned("MessageBoxA", &planned);
    // Recorded before a planned result is returned, so tests see the box in the log even when the
    // call is made to fail.
    testing::RecordMessageBox(owner, caption, text, type);
    if (failed) return planned;
    CurrentDevice().ShowMessageBox(caption ? caption : "Error", text ? text : "");
    return IDOK;
}

int WINAPI GetSystemMetrics(int index)
{
    int planned;
    if (Planned("GetSystemMetrics", &planned)) return planned;
    // Read from the desktop's current mode, so the answer follows ChangeScreenMode.
    const ScreenMode& mode = TheDesktop().mode;
    switch (index) {
    case SM_CXSCREEN: return mode.width;
    case SM_CYSCREEN: return mode.height;
    default: return 0;
    }
}

namespace {
// These objects hold nothing that is read here; their addresses serve as handles, to be compared
// and handed back.
HDC__ screenDC;
HBRUSH__ stockBrushes[6];
} // namespace

HDC WINAPI GetDC(HWND handle)
{
    if (!handle) return &screenDC;
    return nullptr; // window device contexts are not offered; text goes through surfaces
}

int WINAPI ReleaseDC(HWND, HDC dc)
{
    // Nothing is freed, since the one context is static; the answer only says whether the handle
    // was ours.
    return dc == &screenDC ? 1 : 0;
}

int WINAPI GetDeviceCaps(HDC dc, int index)
{
    int planned;
    if (Planned("GetDeviceCaps", &planned)) return planned;
    if (dc != &screenDC) return 0;
    // The depth the mode reports, which may be 8, 24 or 32 although screen memory holds 16-bit
    // pixels.
    return index == BITSPIXEL ? TheDesktop().mode.depth : 0;
}

HGDIOBJ WINAPI GetStockObject(int object)
{
    // Indexes 0 to 5 each give a fixed address of their own; any other gives null.
    if (object < 0 || object >= 6) return nullptr;
    return &stockBrushes[object];
}
