// What the user does to a window on the real display reaches the window procedure as the
// platform's own messages, in the platform's order.
#include <gtest/gtest.h>

#include <platform/testing/testing.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> seen;

LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOVE: seen.push_back("move " + std::to_string(LOWORD(lParam)) + " " + std::to_string(HIWORD(lParam))); break;
    case WM_ACTIVATEAPP: seen.push_back("activateapp " + std::to_string(wParam)); break;
    case WM_SETFOCUS: seen.push_back("setfocus"); break;
    case WM_KILLFOCUS: seen.push_back("killfocus"); break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(UserEvents, MovesAndFocusArriveAsMessagesWithTheClientPosition)
{
    zelvo::testing::ResetDesktop();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Recorder;
    windowClass.lpszClassName = "Recorder";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "Recorder", "", WS_SYSMENU, 100, 50, 208, 132, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    // Creation tells where the client area is: inside the frame, below the caption.
    EXPECT_EQ(seen, (std::vector<std::string>{"move 104 78", "activateapp 1", "setfocus"}));

    seen.clear();
    zelvo::platform::UserMovedWindow(window, 300, 200);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 296);
    EXPECT_EQ(outer.top, 172);
    zelvo::platform::UserDeactivatedApp();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    zelvo::platform::UserActivatedWindow(window);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(seen, (std::vector<std::string>{"move 300 200", "killfocus", "activateapp 0", "activateapp 1", "setfocus"}));
    zelvo::testing::ResetDesktop();
}

} // namespace
