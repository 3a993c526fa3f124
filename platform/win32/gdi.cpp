// GDI beyond text: the screen's device context, its colour depth, and the stock brushes.
//
// What it emulates: GetDC(NULL) gives the screen's DC, whose BITSPIXEL is the desktop's depth;
// stock objects exist as handles. What it leaves out: window DCs (text goes through surfaces,
// gdi_text.cpp), drawing on the screen's DC, and every capability but BITSPIXEL.
#include <platform/desktop/desktop.h>
#include <platform/testing/faults.h>
#include <platform/win32/gdi_text.h>

using namespace zelvo::platform;

namespace {
HDC__ screenDC;
HBRUSH__ stockBrushes[6];
} // namespace

// The screen's DC for no window; null for a window (no window DCs here).
HDC WINAPI GetDC(HWND handle)
{
    if (!handle) return &screenDC;
    return nullptr; // window device contexts are not offered; text goes through surfaces
}

// 1 for the screen's DC, 0 for any other.
int WINAPI ReleaseDC(HWND, HDC dc)
{
    return dc == &screenDC ? 1 : 0;
}

// BITSPIXEL of the screen's DC: the desktop's depth; 0 for anything else.
int WINAPI GetDeviceCaps(HDC dc, int index)
{
    int planned;
    if (Planned(Operation::GetDeviceCaps, &planned)) return planned;
    if (dc != &screenDC) return 0;
    return index == BITSPIXEL ? TheDesktop().mode.depth : 0;
}

// One of the six stock brushes (WHITE_BRUSH ... NULL_BRUSH); null for any other object.
HGDIOBJ WINAPI GetStockObject(int object)
{
    if (object == SYSTEM_FONT) return SystemFontObject();
    if (object < 0 || object >= 6) return nullptr;
    return &stockBrushes[object];
}
