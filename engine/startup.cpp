// Start-up: Initialize and the window stage. The display stage is in display.cpp and the
// sound stage with the sounds.
#include "rerev.h"

// Reads fullscreen, so that field must be set before a window is made; InitWindows sets it first.
// Only the value 1 counts as full screen, and 2, say, would give the framed style.
DWORD RerEV::WindowStyle()
{
    return fullscreen == 1 ? WS_POPUP : WS_SYSMENU;
}

DWORD RerEV::CooperativeLevel()
{
    return fullscreen == 1 ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL;
}

namespace {

// Both windows of InitWindows come from here, so they share one style and the frame measured on
// the first fits the second. The class name must match the one InitClass registers.
HWND CreateEngineWindow(int x, int y, int width, int height)
{
    return CreateWindowExA(WS_EX_APPWINDOW, "Zelvo", "", Zelvo.WindowStyle(), x, y, width, height,
                           nullptr, nullptr, Zelvo.instance, nullptr);
}

} // namespace

bool RerEV::Initialize(int32_t fullscreenFlag, int32_t xres, int32_t yres)
{
    fullscreenRequested = fullscreenFlag;
    requestedWidth = xres;
    requestedHeight = yres;
    debugLog.OpenLog("debug.txt");
    debugLog.Write("ZuzurizIR: Initialization started.\n", "");
    startFailed = 0;
    // The first stage that fails stops the chain, so later stages never run without what they
    // build on, and status keeps the code that stage left. startFailed then silences RaiseError.
    if (!WindowStart() || !DisplayStart() || !SoundStart()) {
        startFailed = 1;
        return false;
    }
    debugLog.Write("ZuzurizIR: Initialization finished OK.\n", "");
    return true;
}

bool RerEV::WindowStart()
{
    // The order matters: a window can only be created from a registered class, and ShowWin needs
    // the handle that InitWindows stores.
    return InitClass() && InitWindows() && ShowWin();
}

bool RerEV::InitClass()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = "Menu";
    windowClass.lpszClassName = "Zelvo";
    if (RegisterClassA(&windowClass) == 0) {
        status = INITCLASS_FAILED;
        return false;
    }
    status = INITCLASS_OK;
    return true;
}

bool RerEV::InitWindows()
{
    HDC screen = GetDC(nullptr);
    screenDepth = GetDeviceCaps(screen, BITSPIXEL);
    // Released before the depth test, so the early return does not keep the screen's device
    // context.
    ReleaseDC(nullptr, screen);
    if (screenDepth != 16) {
        status = BPP_FAILED;
        return false;
    }
    screenWidth = GetSystemMetrics(SM_CXSCREEN);
    screenHeight = GetSystemMetrics(SM_CYSCREEN);

    fullscreen = fullscreenRequested;
    if (fullscreen == 1) {
        viewWidth = requestedWidth;
        viewHeight = requestedHeight;
    } else {
        // On a 1024 x 768 desktop a request for 1100 x 500 is refused, while 0 x 500 passes and
        // becomes 1024 x 500.
        if (requestedWidth > screenWidth || requestedHeight > screenHeight) {
            status = REQSIZE_FAILED;
            return false;
        }
        viewWidth = requestedWidth;
        viewHeight = requestedHeight;
        // A size of 0 or less asks for the whole desktop.
        if (viewWidth <= 0 || viewWidth > screenWidth) viewWidth = screenWidth;
        if (viewHeight <= 0 || viewHeight > screenHeight) viewHeight = screenHeight;
    }

    // The row table serves views of at most ROW_TABLE_SIZE - 1 rows; a taller view is refused
    // here, before any window or display mode exists.
    if (viewHeight >= ROW_TABLE_SIZE) {
        status = REQSIZE_FAILED;
        return false;
    }

    // Kept apart from viewWidth, which can later hold a row stride; ShowInMode restores viewWidth
    // from this field.
    viewColumns = viewWidth;
    clipLeft = 0;
    clipTop = 0;
    // The clip edges are inclusive: a width of 640 gives columns 0 to 639.
    clipRight = viewWidth - 1;
    clipBottom = viewHeight - 1;

    // A window that is never shown tells how much of the outer size the frame takes.
    HWND temporary = CreateEngineWindow(0, 0, viewWidth, viewHeight);
    if (!temporary) {
        status = INITWINTEMP_FAILED;
        return false;
    }
    status = INITWINTEMP_OK;

    RECT client;
    GetClientRect(temporary, &client);
    // The view plus what the frame took from it: for a view of 640 and a client width of 634, 1280
    // - 634 = 646.
    const int32_t outerWidth = 2 * viewWidth - (client.right - client.left);
    const int32_t outerHeight = 2 * viewHeight - (client.bottom - client.top);

    int32_t x = 0, y = 0;
    if (fullscreen != 1) {
        x = (screenWidth >> 1) - (outerWidth >> 1);
        y = (screenHeight >> 1) - (outerHeight >> 1);
    }
    window = CreateEngineWindow(x, y, outerWidth, outerHeight);
    if (!window) {
        status = INITWINREAL_FAILED;
        return false;
    }
    status = INITWINREAL_OK;
    return true;
}

bool RerEV::ShowWin()
{
    // ShowWindow returns the earlier visibility, not success, so only UpdateWindow decides the
    // outcome.
    ShowWindow(window, showCommand);
    if (!UpdateWindow(window)) {
        status = SHOWWIN_FAILED;
        return false;
    }
    status = SHOWWIN_OK;
    return true;
}
