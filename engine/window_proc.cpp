#include "rerev.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_MOVE:
        Zelvo.SetWindowPosition(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SETFOCUS:
        Zelvo.FocusChanged(1);
        // Focus can arrive while start-up is still creating the window: present only once
        // the engine has started, and never again after a runtime error.
        if (Zelvo.GetStatus() == INIT_OK) {
            Zelvo.SetActive(1);
            Zelvo.ViewUpdate();
        }
        break;
    case WM_KILLFOCUS:
        Zelvo.FocusChanged(0);
        Zelvo.SetActive(0);
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        break;
    case WM_ACTIVATEAPP:
        Zelvo.SetActive(static_cast<int32_t>(wParam));
        break;
    case WM_KEYDOWN:
        Zelvo.KeyPress(static_cast<uint8_t>(wParam & 0xFF));
        // Bit 30 is the key's previous state: set for key repeat, which is no new press.
        if (!(static_cast<uint32_t>(lParam) & (1u << 30))) Zelvo.KeyHitArrived(static_cast<uint8_t>(wParam & 0xFF));
        break;
    case WM_KEYUP:
        Zelvo.KeyRelease(static_cast<uint8_t>(wParam & 0xFF));
        Zelvo.KeyLiftArrived(static_cast<uint8_t>(wParam & 0xFF));
        break;
    case WM_CHAR:
        Zelvo.CharPush(static_cast<uint8_t>(wParam & 0xFF));
        break;
    case WM_MOUSEMOVE:
        // The client area's pixels; a window shown SetScale times larger holds n x n of them
        // in each view pixel.
        if (Zelvo.windowScale > 1 && Zelvo.fullscreen != 1)
            Zelvo.MouseMove(LOWORD(lParam) / Zelvo.windowScale, HIWORD(lParam) / Zelvo.windowScale);
        else
            Zelvo.MouseMove(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_LBUTTONDOWN:
        Zelvo.MousePress(MOUSE_LEFT);
        break;
    case WM_RBUTTONDOWN:
        Zelvo.MousePress(MOUSE_RIGHT);
        break;
    case WM_MBUTTONDOWN:
        Zelvo.MousePress(MOUSE_MIDDLE);
        break;
    case WM_MOUSEWHEEL:
        Zelvo.MouseWheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Zelvo.MouseRelease();
        Zelvo.MouseLifted(message == WM_LBUTTONUP ? MOUSE_LEFT : message == WM_RBUTTONUP ? MOUSE_RIGHT : MOUSE_MIDDLE);
        break;
    default:
        break;
    }
    // Nothing is answered by the engine alone.
    return DefWindowProcA(window, message, wParam, lParam);
}
