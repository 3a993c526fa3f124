// The window's caption. The main window is made without a title ("Zelvo" is what a window
// without one shows); SetTitle gives it one through SetWindowTextA.
#include "rerev.h"

int32_t RerEV::SetTitle(const char* text)
{
    if (!window || !text) return 0;
    return SetWindowTextA(window, text) ? 1 : 0;
}
