/*
 * Gives tests plain functions over the platform's global state: the desktop, the fault plan, the
 * logs and the pictures shown. They hold no state of their own; setters write into the one Desktop
 * or forward to the platform, and readers return either copies or references to live logs.
 */
#include <platform/testing/testing.h>

#include <platform/devices/device.h>
#include <platform/testing/faults.h>
#include <platform/desktop/surfaces.h>

namespace zelvo::platform::testing {
std::vector<MessageBoxRecord>& MessageBoxLogForTests();
} // namespace zelvo::platform::testing

namespace zelvo::testing {

// Events are cleared last, so any that the desktop reset itself adds go too.
void ResetDesktop()
{
    platform::ResetDesktop();
    platform::ResetFaultsAndCounts();
    platform::DirectXEvents().clear();
}

void SetDesktopMode(const platform::ScreenMode& mode)
{
    platform::Desktop& desktop = platform::TheDesktop();
    desktop.mode = mode;
    desktop.modeChosen = true;
}

void SetDisplayMemory(bool present)
{
    platform::TheDesktop().displayMemory = present;
}

// The parser's error text is not asked for here; platform::SetFaultPlan can return it.
bool SetFaultPlan(const std::string& plan)
{
    return platform::SetFaultPlan(plan);
}

int CallCount(const std::string& operation)
{
    return platform::CallCount(operation);
}

std::map<std::string, int> CallCounts()
{
    return platform::CallCounts();
}

std::vector<std::string> KnownOperations()
{
    return platform::KnownOperations();
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return platform::testing::MessageBoxLogForTests();
}

// Only queues the message; the window sees it when its thread next takes messages.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMessageA(window, message, wParam, lParam);
}

// The poll count and close flag start over, so looks made under the previous limit do not count
// towards the new one.
void SetFramesLimit(int frames)
{
    platform::Desktop& desktop = platform::TheDesktop();
    desktop.framesLimit = frames;
    desktop.emptyPolls = 0;
    desktop.closeSent = false;
}

} // namespace zelvo::testing

namespace zelvo::testing {

void SetPitchPadding(int bytes)
{
    platform::TheDesktop().pitchPadding = bytes;
}

void LoseSurfaces()
{
    platform::LoseAllSurfaces();
}

// Copies the kept picture, so the result stays as it was when the window is presented again.
ShownPicture WindowPicture(HWND window)
{
    ShownPicture shown;
    if (const platform::KeptPicture* kept = platform::testing::KeptPictureOf(window)) {
        shown.width = kept->width;
        shown.height = kept->height;
        shown.rgb555 = kept->rgb555;
        shown.fullScreen = kept->fullScreen;
        shown.presentations = kept->presentations;
        shown.pixels = kept->pixels;
    }
    return shown;
}

std::vector<uint16_t> ScreenUnderWindow(HWND window)
{
    platform::PictureCopy copy;
    platform::CopyWindowPicture(window, &copy);
    return copy.pixels;
}

void SetCallHook(void (*hook)(const char* operation))
{
    platform::SetCallHook(hook);
}

const std::vector<std::string>& DirectXEvents()
{
    return platform::DirectXEvents();
}

} // namespace zelvo::testing

namespace zelvo::testing {

// Adds the texts still held on surfaces to those of the last presented frame, which are kept
// apart.
size_t KeptTextCount()
{
    return platform::KeptTextCount() + platform::TextsOfLastPresentedFrame().size();
}

const std::vector<platform::DrawnText>& TextsOfLastFrame()
{
    return platform::TextsOfLastPresentedFrame();
}

} // namespace zelvo::testing
