/*
 * Gives tests a way to steer and look into the platform, by passing calls on to it or by setting
 * fields of the one shared Desktop.
 */
#include "testing.h"

#include "faults.h"

namespace zelvo::platform::testing {
std::vector<MessageBoxRecord>& MessageBoxLogForTests();
} // namespace zelvo::platform::testing

namespace zelvo::testing {

void ResetDesktop()
{
    platform::ResetDesktop();
    platform::ResetFaultsAndCounts();
}

// Screen() reads the mode only when it makes its memory, so memory already made keeps its size.
void SetDesktopMode(const platform::ScreenMode& mode)
{
    platform::Desktop& desktop = platform::TheDesktop();
    desktop.mode = mode;
    desktop.modeChosen = true;
}

bool SetFaultPlan(const std::string& plan)
{
    return platform::SetFaultPlan(plan);
}

int CallCount(const std::string& operation)
{
    return platform::CallCount(operation);
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return platform::testing::MessageBoxLogForTests();
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMessageA(window, message, wParam, lParam);
}

void SetFramesLimit(int frames)
{
    platform::Desktop& desktop = platform::TheDesktop();
    desktop.framesLimit = frames;
    // The count and the close mark start over with the new limit.
    desktop.emptyPolls = 0;
    desktop.closeSent = false;
}

} // namespace zelvo::testing
