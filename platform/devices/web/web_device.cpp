// The web device: the game runs in a web page (Emscripten). The main window's client area is
// the page's canvas, the user's keys and mouse come from the page's listeners, sounds play
// through Web Audio, and message boxes are a dialog in the page. The page around the module
// is platform/devices/web/shell.html; what this file asks of it is its Module.zelvo object.
//
// The game keeps its own loop (WinMain calling PeekMessageA): the module is built with
// ASYNCIFY, and PeekMessageA hands the browser its turn once after every frame, waiting for the
// next animation frame, or with ZELVO_FRAMES (unattended runs, benchmarks) only for the
// browser's pending work. Only then does the page show the canvas and gather input.
//
// Presentation hands the window's 16-bit picture to the page as it is, where the page draws
// with WebGL 2 (the page widens each channel by repeating its top bits, as ZELVO_SCREENSHOT's
// PNG files do); on a 2-D canvas (no WebGL 2) it is converted to RGBA in the module's memory
// by the same rule first.
//
// Sound: the mixer is pulled on the main thread, once a loop turn, to keep about a tenth of a
// second queued in the page's AudioWorklet. While the worklet is being set up the mixer waits;
// while the page may not play sound (browsers wait for the user's first key or click) the
// mixer is pulled in real time and nothing is heard, as on the headless device. What is mixed
// is teed into ZELVO_AUDIO_OUT's file, in the module's file system.
//
// What it leaves out: windows other than the main one are not shown; full screen shows the
// picture on the same canvas at the mode's size (the page cannot take the screen without the
// user's gesture).
#include <platform/desktop/desktop.h>
#include <platform/devices/device.h>
#include <platform/devices/kit/device_kit.h>
#include <platform/desktop/mixer.h>

#include "web_input.h"
#include "web_pads.h"

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zelvo::platform {

namespace {

// The browser's turn: the next animation frame, or at once when the page says so.
EM_ASYNC_JS(void, zelvo_web_yield, (), { await Module.zelvo.nextTurn(); });

EM_ASYNC_JS(void, zelvo_web_message_box, (const char* caption, const char* text), {
    await Module.zelvo.messageBox(UTF8ToString(caption), UTF8ToString(text));
});

// Takes the page's oldest input event into `ints` and `code`; 0 when there is none.
EM_JS(int, zelvo_web_next_event, (int* ints, char* code, int codeSize), {
    const e = Module.zelvo.events.shift();
    if (!e) return 0;
    const types = {keydown: 1, keyup: 2, mousemove: 3, mousedown: 4, mouseup: 5, wheel: 6, blur: 7, focus: 8};
    const values = [e.repeat | 0, e.ch | 0, e.x | 0, e.y | 0, e.button | 0, e.buttons | 0, e.mods | 0, e.delta | 0];
    for (let i = 0; i < values.length; ++i) HEAP32[(ints >> 2) + i] = values[i];
    stringToUTF8(e.code || "", code, codeSize);
    return types[e.type] || -1;
});

// A game at the exclusive level asks for the browser's full screen, which the page can only
// enter on the user's next key or click; back in a window, the page leaves it.
EM_JS(void, zelvo_web_full_screen, (int on), { Module.zelvo.fullScreen(on !== 0); });

EM_JS(void, zelvo_web_size_canvas, (int width, int height, int scale), {
    Module.zelvo.sizeCanvas(width, height, scale);
});

EM_JS(void, zelvo_web_put_picture, (const void* rgba, int width, int height), {
    const z = Module.zelvo;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    z.context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// 1 when the page draws with WebGL 2: the frame then goes to it as the desktop keeps it.
EM_JS(int, zelvo_web_draws_16_bits, (), { return Module.zelvo.gl ? 1 : 0; });

// `later`: the pixels stay where they are until the next present (the desktop's memory), so
// the page may take them at its next animation frame; otherwise it takes them now.
EM_JS(void, zelvo_web_put_frame, (const void* pixels, int width, int height, int pitchBytes, int rgb555, int later), {
    Module.zelvo.gl.present(pixels >> 1, width, height, pitchBytes >> 1, rgb555, later);
});

// The page draws a presented frame at its next animation frame, from the desktop's memory:
// before anything but a present changes that memory (a window moved or gone, the end), or the
// game waits (a message box), the waiting frame goes on the canvas at once.
EM_JS(void, zelvo_web_show_frame, (), {
    if (Module.zelvo && Module.zelvo.gl) Module.zelvo.gl.show();
});

EM_JS(void, zelvo_web_open_audio, (int rate), { Module.zelvo.openAudio(rate); });
EM_JS(void, zelvo_web_close_audio, (), { Module.zelvo.closeAudio(); });
// 2: the page plays sound; 1: its player is still being set up; 0: it cannot play now.
EM_JS(int, zelvo_web_audio_state, (), {
    const z = Module.zelvo;
    return z.audioRunning() ? 2 : z.audioStarting ? 1 : 0;
});
EM_JS(double, zelvo_web_audio_played, (), { return Module.zelvo.audioFramesPlayed; });
EM_JS(void, zelvo_web_audio_send, (const int16_t* samples, int count), {
    Module.zelvo.audio.node.port.postMessage(HEAP16.slice(samples >> 1, (samples >> 1) + count));
});

// The picture's size and rows are read once: stores through `out` could otherwise be taken to
// change them, and the compiler would neither keep them in registers nor vectorise the rows.
void ToRgba(const Picture& picture, uint32_t* __restrict out)
{
    const int width = picture.width, height = picture.height, pitch = picture.pitchBytes;
    const uint8_t* const pixels = picture.pixels;
    for (int y = 0; y < height; ++y) {
        const uint16_t* __restrict row = reinterpret_cast<const uint16_t*>(pixels + static_cast<size_t>(y) * pitch);
        uint32_t* __restrict to = out + static_cast<size_t>(y) * width;
        if (picture.rgb555) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = row[x];
                to[x] = Widen5((p >> 10) & 31) | Widen5((p >> 5) & 31) << 8 | Widen5(p & 31) << 16 | 0xFF000000u;
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = row[x];
                to[x] = Widen5(p >> 11) | Widen6((p >> 5) & 63) << 8 | Widen5(p & 31) << 16 | 0xFF000000u;
            }
        }
    }
}

// A window's text is Latin-1, the window's 8-bit character set (as the SDL device takes it):
// each byte is the character of that code.
EM_JS(void, zelvo_web_set_title, (const char* title), {
    let text = "";
    for (let at = title; HEAPU8[at]; ++at) text += String.fromCharCode(HEAPU8[at]);
    document.title = text;
});

class WebDevice final : public Device {
public:
    const char* Name() const override { return "web"; }

    // The page has no desktop of its own: the virtual desktop keeps its default mode, as
    // without a display on Linux, so a game starts as it would there.
    bool DisplaySize(int*, int*) override { return false; }

    void ShowMessageBox(const char* caption, const char* text) override
    {
        // The line on standard error too, so the page's output tells what the box said.
        WriteMessageBoxLine(caption, text);
        zelvo_web_show_frame();
        zelvo_web_message_box(caption, text);
    }

    void PollEvents() override
    {
        // The browser's turn, once after every loop turn that found no message (a frame).
        Desktop& desktop = TheDesktop();
        if (desktop.emptyPolls != yieldedAtPolls_) {
            yieldedAtPolls_ = desktop.emptyPolls;
            zelvo_web_yield();
        }
        PumpAudio();
        // The pads once a frame, as the browser gives their state.
        if (desktop.emptyPolls != padsReadAtPolls_) {
            padsReadAtPolls_ = desktop.emptyPolls;
            pads_.Poll();
        }
        const HWND main = desktop.MainWindow();
        WebEvent event;
        int ints[8];
        while ((event.type = zelvo_web_next_event(ints, event.code, sizeof event.code)) != 0) {
            if (!main || !desktop.Find(main)) continue;
            event.repeat = ints[0];
            event.character = ints[1];
            event.x = ints[2];
            event.y = ints[3];
            event.button = ints[4];
            event.buttons = ints[5];
            event.modifiers = ints[6];
            event.wheelDelta = ints[7];
            PostWebEvent(event, main);
        }
    }

    void WindowChanged(HWND handle) override
    {
        zelvo_web_show_frame();
        if (handle != TheDesktop().MainWindow()) return;
        Window* window = TheDesktop().Find(handle);
        if (!window || !window->visible) return;
        const RECT client = window->Client();
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        if (width > 0 && height > 0 && !fullScreen_) zelvo_web_size_canvas(width, height, scale_);
    }

    void WindowDestroyed(HWND) override { zelvo_web_show_frame(); }

    // The main window's caption is the page's title.
    void WindowTextChanged(HWND handle) override
    {
        if (handle != TheDesktop().MainWindow()) return;
        char title[256] = {};
        if (GetWindowTextA(handle, title, sizeof title) > 0) zelvo_web_set_title(title);
    }

    void PresentWindow(HWND handle, const Picture& picture, bool fullScreen) override
    {
        if (handle != TheDesktop().MainWindow() || picture.width <= 0 || picture.height <= 0) return;
        if (fullScreen != fullScreen_ || width_ != picture.width || height_ != picture.height) {
            fullScreen_ = fullScreen;
            width_ = picture.width;
            height_ = picture.height;
            zelvo_web_size_canvas(picture.width, picture.height, fullScreen ? 1 : scale_);
            zelvo_web_full_screen(fullScreen ? 1 : 0);
        }
        if (drawsSixteenBits_ < 0) drawsSixteenBits_ = zelvo_web_draws_16_bits();
        if (drawsSixteenBits_) {
            // Where the desktop keeps the frame, the page may take it at its next animation frame.
            const uint8_t* kept = picture.kept;
            const int keptPitch = picture.keptPitch;
            const bool later = kept && keptPitch % 2 == 0 && (reinterpret_cast<uintptr_t>(kept) & 1) == 0;
            if (later || ((reinterpret_cast<uintptr_t>(picture.pixels) & 1) == 0 && picture.pitchBytes % 2 == 0)) {
                zelvo_web_put_frame(later ? kept : picture.pixels, picture.width, picture.height,
                                    later ? keptPitch : picture.pitchBytes, picture.rgb555 ? 1 : 0, later ? 1 : 0);
                return;
            }
        }
        rgba_.resize(static_cast<size_t>(picture.width) * picture.height);
        ToRgba(picture, rgba_.data());
        zelvo_web_put_picture(rgba_.data(), picture.width, picture.height);
    }

    // The canvas keeps RGBA, not the frame: the desktop keeps every frame in the screen's memory.
    bool LastFrame(HWND, Picture*) override { return false; }

    void OpenAudio() override
    {
        if (audioOpen_ || TheMixer().ByHand()) return;
        audioOpen_ = true;
        clockStart_ = Clock::now();
        clockMixed_ = 0;
        capture_.Open();
        zelvo_web_open_audio(AUDIO_RATE);
    }

    void CloseAudio() override
    {
        if (!audioOpen_) return;
        audioOpen_ = false;
        feeding_ = false;
        zelvo_web_close_audio();
        capture_.Close();
    }

    void RumblePad(int pad, int lowSpeed, int highSpeed) override { pads_.Rumble(pad, lowSpeed, highSpeed); }

    void Shutdown() override
    {
        zelvo_web_show_frame();
        CloseAudio();
    }

private:
    WebPads pads_;
    int padsReadAtPolls_ = -1;
    using Clock = std::chrono::steady_clock;
    int drawsSixteenBits_ = -1; // whether the page takes the 16-bit frame (WebGL 2); -1 before asking
    static constexpr int64_t QUEUED_FRAMES = AUDIO_RATE / 10;

    void PumpAudio()
    {
        if (!audioOpen_) return;
        int16_t block[AUDIO_DEVICE_FRAMES * AUDIO_CHANNELS];
        const int state = zelvo_web_audio_state();
        if (state == 1) {
            // The player is moments away: the mixer waits for it, so the first sounds are
            // heard late rather than lost.
            clockStart_ = Clock::now();
            clockMixed_ = 0;
            return;
        }
        if (state == 2) {
            const int64_t played = static_cast<int64_t>(zelvo_web_audio_played());
            if (!feeding_) {
                feeding_ = true;
                sent_ = played;
            }
            while (sent_ - played < QUEUED_FRAMES) {
                const int frames = static_cast<int>(std::min<int64_t>(QUEUED_FRAMES - (sent_ - played), AUDIO_DEVICE_FRAMES));
                TheMixer().MixForDevice(block, frames);
                capture_.Write(block, frames);
                zelvo_web_audio_send(block, frames * AUDIO_CHANNELS);
                sent_ += frames;
            }
            return;
        }
        if (feeding_) {
            // Sound stopped (the page was hidden, or the context closed): time goes on unheard.
            feeding_ = false;
            clockStart_ = Clock::now();
            clockMixed_ = 0;
        }
        const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - clockStart_).count();
        const int64_t due = elapsed * AUDIO_RATE / 1000000;
        while (clockMixed_ < due) {
            const int frames = static_cast<int>(std::min<int64_t>(due - clockMixed_, AUDIO_DEVICE_FRAMES));
            TheMixer().MixForDevice(block, frames);
            capture_.Write(block, frames);
            clockMixed_ += frames;
        }
    }

    int scale_ = ScaleSetting();
    int yieldedAtPolls_ = -1;
    bool fullScreen_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> rgba_;

    AudioCapture capture_; // ZELVO_AUDIO_OUT: a file in the module's file system
    bool audioOpen_ = false;
    bool feeding_ = false;
    int64_t sent_ = 0;
    Clock::time_point clockStart_;
    int64_t clockMixed_ = 0;
};

} // namespace

EM_JS(int, zelvo_web_page_there, (), { return typeof Module.zelvo === "object" ? 1 : 0; });

Device* OpenWebDevice()
{
    if (!zelvo_web_page_there()) return nullptr;
    // Never destroyed: the device is still needed by the exit handlers.
    static WebDevice* const device = new WebDevice;
    return device;
}

} // namespace zelvo::platform
