// The unattended end of a run: ZELVO_FRAMES empty looks at the message queue close the main
// window as a user would, ZELVO_SCREENSHOT saves its last picture, and a run without a display
// says on standard output what its last frame showed and where its picture went.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <platform/desktop/desktop.h>
#include <platform/desktop/recorded_input.h>
#include <platform/devices/device.h>
#include <platform/win32/gdi_text.h>

namespace zelvo::platform {

namespace {

// An unattended run without a display has nobody looking at its window: at its end it says on
// standard output what the last frame showed and where its picture went.
// However it ends: the unattended end of ZELVO_FRAMES, the game's own Quit, a closed window.
bool UnattendedWithoutDisplay()
{
    // A web page is read by its tests the same way: the page shows the same lines.
    return strcmp(CurrentDevice().Name(), "headless") == 0 || strcmp(CurrentDevice().Name(), "web") == 0;
}

} // namespace

void ReportLastFrame()
{
    static bool reported = false;
    if (reported || !UnattendedWithoutDisplay() || !TheDesktop().MainWindow()) return;
    reported = true;
    for (const DrawnText& text : TextsOfLastPresentedFrame())
        printf("zelvo: the last frame showed \"%s\" at (%d, %d)\n", text.text.c_str(), text.x, text.y);
    fflush(stdout);
}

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

void FoundQueueEmpty()
{
    Desktop& desktop = TheDesktop();
    RecordedFrameEnded();
    ++desktop.emptyPolls;
    if (desktop.framesLimit > 0 && desktop.emptyPolls >= desktop.framesLimit && !desktop.closeSent) {
        // An unattended end, as if the user closed the main window.
        desktop.closeSent = true;
        if (HWND main = desktop.MainWindow()) PostMessageA(main, WM_CLOSE, 0, 0);
        else PostQuitMessage(0);
    }
}

void MainWindowClosing()
{
    ReportLastFrame();
    SaveScreenshot();
}

} // namespace zelvo::platform
