// device_kit.h: what devices share, as helpers a device holds and calls (not a base class).
//
// - KeptPictures: a copy of each window's last picture, in the desktop's own 16-bit layout; a
//   device without a display keeps them so tests can read what was shown.
// - AudioPullThread: a thread of the device's own that pulls the mixer in real time, so sound
//   buffers play, end and move their positions as with a sound card; for a device without
//   audio output (or whose audio could not be opened). Its time is the platform's clock
//   (QueryPerformanceCounter), so with the test clock on it mixes only as far as a test steps.
// - AudioCapture: ZELVO_AUDIO_OUT, what the device played, teed into a WAV file by the
//   device's audio thread after each block, outside the mixer's lock.
// - CopyRowsForDisplay: rows copied into memory another process reads next (a display server's
//   copy of a window), with streaming stores.
// - WriteMessageBoxLine: the line every device writes on standard error for a message box.
// - ScaleSetting: ZELVO_SCALE, the whole scale a device shows its windows at.
// - Widen5, Widen6: a 5- or 6-bit channel widened to 8 bits by repeating its top bits (0 stays
//   0, full gives 255), as every picture the platform hands out of the 16-bit desktop is.
#ifndef ZELVO_PLATFORM_DEVICE_KIT_H
#define ZELVO_PLATFORM_DEVICE_KIT_H

#include <platform/devices/device.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace zelvo::platform {

// ZELVO_SCALE=N, 1 to 16; 1 without it, and 1 with a line on standard error for anything else.
inline int ScaleSetting()
{
    const char* setting = getenv("ZELVO_SCALE");
    if (!setting || !*setting) return 1;
    const int scale = atoi(setting);
    if (scale >= 1 && scale <= 16) return scale;
    fprintf(stderr, "zelvo: ZELVO_SCALE=%s ignored (expected a whole number from 1 to 16)\n", setting);
    return 1;
}

inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

// What is kept of a window's presentations.
struct KeptPicture {
    int width = 0;
    int height = 0;
    bool rgb555 = false;
    bool fullScreen = false;      // shown as the exclusive full-screen window
    int presentations = 0;        // how many times the window was presented
    std::vector<uint16_t> pixels; // the last picture, width * height
};

class KeptPictures {
public:
    // Keeps a copy of `picture` as the window's last one.
    void Keep(HWND window, const Picture& picture, bool fullScreen);

    void Forget(HWND window) { kept_.erase(window); }

    // The window's kept picture; null when it was never presented.
    const KeptPicture* Find(HWND window) const;

    // The window's last picture, as Device::LastFrame gives it; false when it has none, or was
    // shown full screen last.
    bool LastFrame(HWND window, Picture* frame) const;

private:
    std::map<HWND, KeptPicture> kept_;
};

// ZELVO_AUDIO_OUT=FILE.wav: a 44100 Hz 16-bit stereo WAV file of every block the device
// played, whose sizes are rewritten after every block so that it is complete however the
// process ends.
class AudioCapture {
public:
    // Reads the setting and starts the file (the main thread, when the device opens its audio).
    void Open();
    // Appends a block the device played (its audio thread; no lock is needed: nothing else
    // writes, and Close comes after the thread has stopped).
    void Write(const int16_t* samples, int frames);
    // Ends the file; nothing is written after it.
    void Close();

private:
    FILE* out_ = nullptr;
    uint32_t bytes_ = 0;
};

class AudioPullThread {
public:
    ~AudioPullThread() { Stop(); }

    // Starts the thread, unless it runs already or a test pulls the mixer by hand. What it
    // mixes is teed into `capture` (may be null).
    void Start(AudioCapture* capture);
    // Stops the thread and waits for it; nothing when it is not running.
    void Stop();

private:
    void Run();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    AudioCapture* capture_ = nullptr;
};

// Copies `rows` rows of `rowBytes` bytes. Where SSE2 is there the target is written with
// streaming stores once aligned, which do not first pull its old contents into the cache:
// faster when another process (a display server) reads the target next, slower when this
// process does.
void CopyRowsForDisplay(uint8_t* to, size_t toPitch, const uint8_t* from, size_t fromPitch, size_t rowBytes, int rows);

// zelvo: message box "CAPTION": TEXT, on standard error, the text's line ends as \n.
void WriteMessageBoxLine(const char* caption, const char* text);

} // namespace zelvo::platform

#endif
