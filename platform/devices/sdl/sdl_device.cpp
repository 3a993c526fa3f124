// The SDL device: every visible top-level window of the virtual desktop is a real window
// showing its client area, the exclusive full-screen window is a real full-screen window, the
// user's close, moves and focus come back as the platform's messages, and message boxes are
// real ones.
//
// Presentation, the largest cost of a windowed frame, takes the fastest path SDL has for a
// 16-bit picture:
// - In a window: SDL's window surface with SDL_FRAMEBUFFER_ACCELERATION=0, which on X11 is a
//   shared-memory image the server copies from. When the surface has the desktop's own 16-bit
//   layout (an X server at depth 16) and the window is unscaled, a windowed copy of a whole
//   frame goes straight into it (the desktop hands the frame over as it is, and reads it back
//   through LastFrame): one copy per frame, as in an SDL program.
//   Otherwise, and when ZELVO_SCALE=N asks for whole-pixel enlargement, SDL's blitter converts
//   or scales from the screen's memory. No vsync: a window's frames run as fast as the game
//   draws them.
// - Full screen: an SDL full-screen window with a renderer (vsync on) and a streaming texture in
//   the desktop's 16-bit layout, scaled to fit the display with its aspect ratio kept.
//
// Keyboard, typed text and mouse go to the window SDL gives them to, as the platform's messages
// (sdl_input.h), the mouse in view pixels at any ZELVO_SCALE.
//
// What it leaves out for now: overlapping windows (each window is its own real window; the
// desktop never stacks them).
#include <platform/desktop/desktop.h>
#include <platform/devices/device.h>
#include <platform/devices/kit/device_kit.h>
#include <platform/devices/sdl/sdl_input.h>
#include <platform/devices/sdl/sdl_pads.h>

#include "sdl_audio.h"
#include "sdl_message_box.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace zelvo::platform {

namespace {

// When the X server goes away, Xlib ends the process from its I/O error handler. The exit
// handlers must then leave the dead connection alone: destroying a window waits on it forever,
// at full speed. The handler is Xlib's public XSetIOErrorHandler, found in the libX11 that
// SDL's X11 driver has loaded (nothing is loaded for it).
struct _XDisplay;
using XIOErrorHandler = int (*)(_XDisplay*);
XIOErrorHandler previousIOErrorHandler = nullptr;
bool displayLost = false;

int DisplayLost(_XDisplay* display)
{
    displayLost = true;
    fprintf(stderr, "zelvo: the connection to the display was lost\n");
    if (previousIOErrorHandler) return previousIOErrorHandler(display); // ends the process
    exit(1);
}

// A window destroyed from outside (a window manager's kill, xdotool windowclose) makes every
// later request on it fail with BadWindow or BadDrawable, and Xlib's default error handler ends
// the process with 1. Errors on the device's own windows are taken as the user closing the
// window instead: the game gets WM_CLOSE, as from the close button, and ends as it would then.
// Every other error goes to the handler that was there before (SDL's, then Xlib's). The
// handler's event is Xlib's XErrorEvent, of which these fields are read.
struct XErrorFields {
    int type;
    _XDisplay* display;
    unsigned long resource;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using XErrorHandler = int (*)(_XDisplay*, XErrorFields*);
XErrorHandler previousErrorHandler = nullptr;
constexpr unsigned char BAD_WINDOW = 3, BAD_DRAWABLE = 9;
std::vector<unsigned long> ownWindows; // the X windows the device made
_XDisplay* ownDisplay = nullptr;
bool windowDestroyedOutside = false;

int WindowError(_XDisplay* display, XErrorFields* error)
{
    if ((error->errorCode == BAD_WINDOW || error->errorCode == BAD_DRAWABLE) &&
        std::find(ownWindows.begin(), ownWindows.end(), error->resource) != ownWindows.end()) {
        windowDestroyedOutside = true;
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

void RememberXWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ownWindows.push_back(static_cast<unsigned long>(info.info.x11.window));
        ownDisplay = reinterpret_cast<_XDisplay*>(info.info.x11.display);
    }
}

// Errors come back after their requests: a window's end is waited for here, so that an error
// it brings reaches WindowError while that is still the handler (SDL puts back Xlib's own when
// it ends).
void SyncDisplay()
{
    if (!ownDisplay || displayLost) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Sync = int (*)(_XDisplay*, int);
    if (auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"))) sync(ownDisplay, 0);
    dlclose(x11);
}

void WatchDisplayConnection()
{
    if (strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) previousIOErrorHandler = set(DisplayLost);
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"))) previousErrorHandler = set(WindowError);
    dlclose(x11); // still loaded by SDL
}

// SIGTERM and SIGINT end the process at any point, a message box open or not. The main thread
// ends it at its next look (every frame's PeekMessageA, and several times a second while a
// message box waits), through exit: the screenshot, the audio file and the display are
// finished as at any end. A main thread that does not look within a few seconds (a game busy
// in one frame), or a second signal, ends it at once. (SDL's own handlers would only queue a
// quit event, which nobody reads while a message box is open.)
volatile sig_atomic_t endSignal = 0;
int endSignalPipe[2] = {-1, -1};
constexpr int SECONDS_TO_END_AFTER_A_SIGNAL = 3;

void OnEndSignal(int signal)
{
    if (endSignal) _exit(128 + endSignal);
    endSignal = signal;
    const char byte = 1;
    if (write(endSignalPipe[1], &byte, 1) < 0) _exit(128 + signal);
}

void WatchEndSignals()
{
    if (pipe(endSignalPipe) != 0) return;
    std::thread([] {
        char byte;
        while (read(endSignalPipe[0], &byte, 1) < 0) {
        }
        sleep(SECONDS_TO_END_AFTER_A_SIGNAL);
        _exit(128 + endSignal);
    }).detach();
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void EndIfSignalled()
{
    const int signal = endSignal;
    if (!signal) return;
    fprintf(stderr, "zelvo: %s: the process ends\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
    exit(128 + signal);
}

// How long a message box waits for an answer in an unattended run (ZELVO_FRAMES).
constexpr int UNATTENDED_MESSAGE_BOX_SECONDS = 10;

class SdlDevice final : public Device {
public:
    const char* Name() const override { return "sdl"; }

    bool DisplaySize(int* width, int* height) override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
        *width = mode.w;
        *height = mode.h;
        return true;
    }

    void ShowMessageBox(const char* caption, const char* text) override
    {
        // The line on standard error too, so a run's output tells what the box said.
        WriteMessageBoxLine(caption, text);
        const bool unattended = TheDesktop().framesLimit > 0;
        const int seconds = unattended ? UNATTENDED_MESSAGE_BOX_SECONDS : 0;
        switch (ShowSdlMessageBox(caption, text, seconds, EndIfSignalled)) {
        case MessageBoxAnswer::Ok:
            return;
        case MessageBoxAnswer::TimedOut:
            fprintf(stderr, "zelvo: message box \"%s\" answered OK after %d s: the run is unattended (ZELVO_FRAMES)\n",
                    caption, seconds);
            fflush(stderr);
            return;
        case MessageBoxAnswer::NotShown:
            break;
        }
        if (unattended) {
            fprintf(stderr, "zelvo: message box \"%s\" answered OK: it could not be shown, and the run is unattended (ZELVO_FRAMES)\n", caption);
            fflush(stderr);
            return;
        }
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
    }

    void PollEvents() override
    {
        EndIfSignalled();
        pads_.Open(); // at the first look: the controllers plugged in come as events
        if (windowDestroyedOutside) {
            windowDestroyedOutside = false;
            UserClosedWindow(TheDesktop().MainWindow());
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                UserClosedWindow(TheDesktop().MainWindow());
                continue;
            }
            if (pads_.Handle(event)) continue;
            if (IsInput(event)) {
                PostInput(event);
                continue;
            }
            if (event.type != SDL_WINDOWEVENT) continue;
            const HWND handle = HandleOf(event.window.windowID);
            if (!handle) continue;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                UserClosedWindow(handle);
                break;
            case SDL_WINDOWEVENT_MOVED:
                // The window at the exclusive level owns the screen from its top-left corner,
                // whatever a window manager does with the real window before it is full
                // screen (openbox puts it below a title bar first).
                if (!shown_[handle].fullScreen && handle != TheDesktop().exclusiveWindow)
                    UserMovedWindow(handle, event.window.data1, event.window.data2);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                UserActivatedWindow(handle);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                UserDeactivatedApp();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The screen still holds the window's picture; show it again.
                if (Window* window = TheDesktop().Find(handle)) PresentScreen(window->Client());
                break;
            default:
                break;
            }
        }
    }

    void WindowChanged(HWND handle) override
    {
        Window* window = TheDesktop().Find(handle);
        if (!window) return;
        auto it = shown_.find(handle);
        if (!window->visible) {
            if (it != shown_.end()) SDL_HideWindow(it->second.window);
            return;
        }
        const RECT client = window->Client();
        FitScale(client.right - client.left, client.bottom - client.top);
        const int width = (client.right - client.left) * scale_;
        const int height = (client.bottom - client.top) * scale_;
        if (width <= 0 || height <= 0) return;
        const SDL_Point place = PlaceOnScreen(client, width, height);
        if (it == shown_.end()) {
            Shown shown;
            shown.window = SDL_CreateWindow(Caption(handle).c_str(), place.x, place.y, width, height, SDL_WINDOW_SHOWN);
            RememberXWindow(shown.window);
            if (!shown.window) {
                fprintf(stderr, "zelvo: the SDL device cannot open a window: %s\n", SDL_GetError());
                return;
            }
            shown_[handle] = shown;
            return;
        }
        Shown& shown = it->second;
        if (shown.fullScreen) return;
        SDL_SetWindowPosition(shown.window, place.x, place.y);
        SDL_SetWindowSize(shown.window, width, height);
        SDL_ShowWindow(shown.window);
    }

    // The window's text (Latin-1, the window's 8-bit character set) is its title, in SDL's
    // UTF-8; a window without one is called "Zelvo".
    static std::string Caption(HWND handle)
    {
        Window* window = TheDesktop().Find(handle);
        if (!window || window->text.empty()) return "Zelvo";
        std::string title;
        for (unsigned char c : window->text) {
            if (c < 0x80) {
                title += static_cast<char>(c);
            } else {
                title += static_cast<char>(0xC0 | (c >> 6));
                title += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return title;
    }

    void WindowTextChanged(HWND handle) override
    {
        auto it = shown_.find(handle);
        if (it != shown_.end() && it->second.window) SDL_SetWindowTitle(it->second.window, Caption(handle).c_str());
    }

    void WindowDestroyed(HWND handle) override
    {
        auto it = shown_.find(handle);
        if (it != shown_.end()) {
            Close(it->second);
            shown_.erase(it);
        }
    }

    void PresentWindow(HWND handle, const Picture& picture, bool fullScreen) override
    {
        auto it = shown_.find(handle);
        if (it == shown_.end()) {
            WindowChanged(handle);
            it = shown_.find(handle);
            if (it == shown_.end()) return;
        }
        Shown& shown = it->second;
        const Uint32 format = picture.rgb555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
        if (fullScreen) PresentFullScreen(handle, shown, picture, format);
        else PresentInWindow(handle, shown, picture, format);
    }

    // The window surface itself, when it has the frame's layout and the window is unscaled: a
    // windowed frame is shown with one copy, as an SDL program would show it, and read back
    // from here.
    bool LastFrame(HWND handle, Picture* frame) override
    {
        if (scale_ != 1) return false;
        auto it = shown_.find(handle);
        if (it == shown_.end() || it->second.fullScreen || !it->second.window) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(it->second.window);
        if (!surface || SDL_MUSTLOCK(surface)) return false;
        const Uint32 format = surface->format->format;
        if (format != SDL_PIXELFORMAT_RGB565 && format != SDL_PIXELFORMAT_RGB555) return false;
        frame->pixels = static_cast<const uint8_t*>(surface->pixels);
        frame->width = surface->w;
        frame->height = surface->h;
        frame->pitchBytes = surface->pitch;
        frame->rgb555 = format == SDL_PIXELFORMAT_RGB555;
        return true;
    }

    // Without an audio device the mixer still runs, in real time, unheard.
    void OpenAudio() override
    {
        capture_.Open();
        if (!OpenSdlAudio(&capture_)) unheard_.Start(&capture_);
    }
    void CloseAudio() override
    {
        CloseSdlAudio();
        unheard_.Stop();
        capture_.Close();
    }

    void RumblePad(int pad, int lowSpeed, int highSpeed) override { pads_.Rumble(pad, lowSpeed, highSpeed); }

    void Shutdown() override
    {
        if (displayLost) return;
        for (auto& [handle, shown] : shown_) Close(shown);
        shown_.clear();
        pads_.Close();
        SDL_Quit();
    }

private:
    SdlPads pads_;

    struct Shown {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr; // full screen only
        SDL_Texture* texture = nullptr;
        bool fullScreen = false;
        int textureWidth = 0;
        int textureHeight = 0;
        Uint32 textureFormat = 0;
    };

    // The screen's part that windows may take (without panels and docks); false without a display.
    static bool UsableScreen(SDL_Rect* usable)
    {
        return SDL_GetDisplayUsableBounds(0, usable) == 0 || SDL_GetDisplayBounds(0, usable) == 0;
    }

    // ZELVO_SCALE as asked while the window it makes fits the screen; else the largest whole
    // scale at which a width x height client area does, said once on standard error. It holds
    // for every window from then on.
    void FitScale(int width, int height)
    {
        SDL_Rect usable;
        if (scale_ == 1 || width <= 0 || height <= 0 || !UsableScreen(&usable)) return;
        int scale = scale_;
        while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
        if (scale == scale_) return;
        fprintf(stderr, "zelvo: ZELVO_SCALE=%d would make a %dx%d window on a %dx%d screen; showing it at scale %d (%dx%d)\n",
                scale_, width * scale_, height * scale_, usable.w, usable.h, scale, width * scale, height * scale);
        fflush(stderr);
        scale_ = scale;
    }

    // Where a window of width x height real pixels goes: at the client area's place, or for an
    // enlarged window (which is larger than the client area on the screen) moved back onto
    // the screen as far as it runs off it.
    SDL_Point PlaceOnScreen(const RECT& client, int width, int height) const
    {
        SDL_Point place = {client.left, client.top};
        SDL_Rect usable;
        if (scale_ == 1 || !UsableScreen(&usable)) return place;
        place.x = std::max(usable.x, std::min<int>(place.x, usable.x + usable.w - width));
        place.y = std::max(usable.y, std::min<int>(place.y, usable.y + usable.h - height));
        return place;
    }

    static void Close(Shown& shown)
    {
        if (shown.texture) SDL_DestroyTexture(shown.texture);
        if (shown.renderer) SDL_DestroyRenderer(shown.renderer);
        if (shown.window) {
            SDL_DestroyWindow(shown.window);
            SyncDisplay();
        }
        shown = Shown();
    }

    HWND HandleOf(Uint32 id)
    {
        for (auto& [handle, shown] : shown_)
            if (shown.window && SDL_GetWindowID(shown.window) == id) return handle;
        return nullptr;
    }

    static bool IsInput(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
            return true;
        default:
            return false;
        }
    }

    // Keys and text go to the window with SDL's keyboard focus, the mouse to the window it is
    // over (or that holds it while a button is down): the window the event names, which is
    // that focus window when the event was made.
    void PostInput(const SDL_Event& event)
    {
        Uint32 id = 0;
        SDL_Window* focus = nullptr;
        switch (event.type) {
        case SDL_KEYDOWN: case SDL_KEYUP: id = event.key.windowID; focus = SDL_GetKeyboardFocus(); break;
        case SDL_TEXTINPUT: id = event.text.windowID; focus = SDL_GetKeyboardFocus(); break;
        case SDL_MOUSEMOTION: id = event.motion.windowID; focus = SDL_GetMouseFocus(); break;
        case SDL_MOUSEWHEEL: id = event.wheel.windowID; focus = SDL_GetMouseFocus(); break;
        default: id = event.button.windowID; focus = SDL_GetMouseFocus(); break;
        }
        if (!id && focus) id = SDL_GetWindowID(focus);
        const HWND handle = HandleOf(id);
        if (!handle || !TheDesktop().Find(handle)) return;
        // A full-screen window's renderer already gives mouse positions in the picture's own
        // pixels; a window shows every view pixel as scale x scale pixels.
        const int scale = shown_[handle].fullScreen ? 1 : scale_;
        PostInputEvent(event, handle, scale);
    }

    void PresentInWindow(HWND handle, Shown& shown, const Picture& picture, Uint32 format)
    {
        if (shown.fullScreen) {
            // Back from full screen: a plain window again.
            Close(shown);
            shown_.erase(handle);
            WindowChanged(handle);
            auto it = shown_.find(handle);
            if (it == shown_.end()) return;
            return PresentInWindow(handle, it->second, picture, format);
        }
        SDL_Surface* surface = SDL_GetWindowSurface(shown.window);
        if (!surface) return;
        if (scale_ == 1 && surface->format->format == format && surface->w == picture.width &&
            surface->h == picture.height) {
            // The display server reads the surface next.
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            CopyRowsForDisplay(static_cast<uint8_t*>(surface->pixels), surface->pitch, picture.pixels, picture.pitchBytes,
                               static_cast<size_t>(picture.width) * 2, picture.height);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        } else {
            SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.pixels), picture.width,
                                                                     picture.height, 16, picture.pitchBytes, format);
            if (!source) return;
            SDL_Rect target = {0, 0, picture.width * scale_, picture.height * scale_};
            if (scale_ == 1) SDL_BlitSurface(source, nullptr, surface, &target);
            else SDL_BlitScaled(source, nullptr, surface, &target);
            SDL_FreeSurface(source);
        }
        SDL_UpdateWindowSurface(shown.window);
    }

    void PresentFullScreen(HWND handle, Shown& shown, const Picture& picture, Uint32 format)
    {
        if (!shown.fullScreen) {
            Close(shown);
            // Made with the display's own place and size: a window made smaller and left to
            // grow into full screen is not grown at all without a window manager (the screen
            // then shows a piece of the picture).
            SDL_Rect display = {0, 0, picture.width, picture.height};
            SDL_GetDisplayBounds(0, &display);
            shown.window = SDL_CreateWindow(Caption(handle).c_str(), display.x, display.y, display.w, display.h,
                                            SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN);
            if (!shown.window) return;
            RememberXWindow(shown.window);
            shown.renderer = SDL_CreateRenderer(shown.window, -1, SDL_RENDERER_PRESENTVSYNC);
            if (!shown.renderer) shown.renderer = SDL_CreateRenderer(shown.window, -1, 0);
            if (!shown.renderer) return;
            shown.fullScreen = true;
        }
        if (!shown.renderer) return;
        if (!shown.texture || shown.textureWidth != picture.width || shown.textureHeight != picture.height ||
            shown.textureFormat != format) {
            if (shown.texture) SDL_DestroyTexture(shown.texture);
            shown.texture = SDL_CreateTexture(shown.renderer, format, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height);
            if (!shown.texture) return;
            shown.textureWidth = picture.width;
            shown.textureHeight = picture.height;
            shown.textureFormat = format;
            SDL_RenderSetLogicalSize(shown.renderer, picture.width, picture.height);
        }
        SDL_UpdateTexture(shown.texture, nullptr, picture.pixels, picture.pitchBytes);
        SDL_RenderClear(shown.renderer);
        SDL_RenderCopy(shown.renderer, shown.texture, nullptr, nullptr);
        SDL_RenderPresent(shown.renderer);
    }

    std::map<HWND, Shown> shown_;
    int scale_ = ScaleSetting();
    AudioCapture capture_;    // ZELVO_AUDIO_OUT
    AudioPullThread unheard_; // without an audio device
};

} // namespace

Device* OpenSdlDevice()
{
    // Without a display server SDL would fall back to its offscreen driver; that is what the
    // headless device is for.
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return nullptr;
    // The window surface in system memory, shown by the display server: several times faster
    // than a streaming texture where there is no GPU, and as fast where there is one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
    WatchDisplayConnection();
    WatchEndSignals();
    // A write to the display's socket after the server went away would otherwise end the
    // process by SIGPIPE before Xlib sees the error and calls DisplayLost. A handler the
    // program set itself is left alone.
    struct sigaction pipeAction = {};
    if (sigaction(SIGPIPE, nullptr, &pipeAction) == 0 && pipeAction.sa_handler == SIG_DFL &&
        !(pipeAction.sa_flags & SA_SIGINFO))
        signal(SIGPIPE, SIG_IGN);
    // Typed characters come from SDL's text input.
    SDL_StartTextInput();
    // Never destroyed: the device is still needed by the exit handlers.
    static SdlDevice* const device = new SdlDevice;
    return device;
}

} // namespace zelvo::platform
