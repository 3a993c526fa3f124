// The entry point lives alone in this file so that programs which drive the engine without
// hooks (the tests) never pull it in.
#include "rerev.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    Zelvo.SetInstance(instance, showCommand);
    Zelvo.SetCommandLine(GetCommandLineA());
    initialize();
    if (Zelvo.GetStatus() != INIT_OK) {
        // An error raised by initialize itself after the start (a sound that could not be
        // made, an image drawn wrongly) has had its report: one failure, one box.
        if (!Zelvo.reported || Zelvo.reportedStatus != Zelvo.GetStatus()) Zelvo.ShowError();
        return -1;
    }

    // No timer: frames run back to back, paced by the waiting lock, flip and copy.
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            playFrame();
        }
    }

    Zelvo.CleanUp();
    return static_cast<int>(msg.wParam);
}
