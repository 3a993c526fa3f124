// The headless device: no display, no input, message boxes answered OK at once (one line on
// standard error), a copy of every window's last picture kept in memory for tests, and sound
// mixed in real time by a thread of its own and heard by nobody. The kept copy is also the
// window's last frame (LastFrame), so a windowed frame costs it one copy, as it costs a device
// with a display.
#include <platform/devices/device.h>
#include <platform/devices/kit/device_kit.h>
#include <platform/testing/testing.h>

namespace zelvo::platform {

namespace {

class HeadlessDevice final : public Device {
public:
    const char* Name() const override { return "headless"; }
    bool DisplaySize(int*, int*) override { return false; }
    void ShowMessageBox(const char* caption, const char* text) override { WriteMessageBoxLine(caption, text); }
    void PollEvents() override {}
    void WindowChanged(HWND) override {}
    void WindowTextChanged(HWND) override {}
    void WindowDestroyed(HWND window) override { kept_.Forget(window); }
    void PresentWindow(HWND window, const Picture& picture, bool fullScreen) override
    {
        kept_.Keep(window, picture, fullScreen);
    }
    bool LastFrame(HWND window, Picture* frame) override { return kept_.LastFrame(window, frame); }
    void OpenAudio() override
    {
        capture_.Open();
        audio_.Start(&capture_);
    }
    void CloseAudio() override
    {
        audio_.Stop();
        capture_.Close();
    }
    void Shutdown() override {}
    // No pads of its own: the motors' speeds stay in the desktop's PadState.
    void RumblePad(int, int, int) override {}

    const KeptPicture* Kept(HWND window) const { return kept_.Find(window); }

private:
    KeptPictures kept_;
    AudioCapture capture_;
    AudioPullThread audio_;
};

HeadlessDevice& TheHeadless()
{
    // Never destroyed: the device is still needed by the exit handlers.
    static HeadlessDevice* const headless = new HeadlessDevice;
    return *headless;
}

} // namespace

Device& OpenHeadlessDevice()
{
    return TheHeadless();
}

namespace testing {

const KeptPicture* KeptPictureOf(HWND window)
{
    if (&CurrentDevice() != &TheHeadless()) return nullptr; // only the headless device keeps pictures
    return TheHeadless().Kept(window);
}

} // namespace testing

} // namespace zelvo::platform
