// surfaces.h: what the rest of the platform layer may know about DirectDraw surfaces beyond
// their interface. The text renderer (GDI calls on a surface's device context) finds the
// pixels behind an HDC that IDirectDrawSurface::GetDC handed out:
//
//   SurfaceMemory memory;
//   if (SurfaceFromDC(dc, &memory)) {
//       uint16_t* row = memory.Row(y);         // 16-bit pixels, 5-6-5 or 5-5-5 (rgb555)
//       ... paint glyph pixels inside 0 <= x < width, 0 <= y < height ...
//       SurfaceDCChanged(dc);                  // nothing to do unless the surface is shown
//   }
//
// The memory stays valid until that DC is released (IDirectDrawSurface::ReleaseDC), which is
// also when a change to the primary surface reaches the screen.
#ifndef ZELVO_PLATFORM_SURFACES_H
#define ZELVO_PLATFORM_SURFACES_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::platform {

struct SurfaceMemory {
    uint8_t* pixels = nullptr; // first pixel (row 0, column 0)
    int width = 0;             // visible pixels in a row
    int height = 0;            // rows
    int pitchBytes = 0;        // bytes from one row to the next (width * 2 or more)
    bool rgb555 = false;       // 5-5-5 layout (masks 0x7C00, 0x03E0, 0x001F); else 5-6-5

    uint16_t* Row(int y) const { return reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(y) * pitchBytes); }
};

// The surface behind a DC from IDirectDrawSurface::GetDC that has not been released yet;
// false for every other DC (the screen's, a released one, null).
bool SurfaceFromDC(HDC dc, SurfaceMemory* memory);

// Marks the DC's surface as changed; a primary surface shows the change at once.
void SurfaceDCChanged(HDC dc);

// Tests: every live surface becomes lost (as when another program takes the display).
void LoseAllSurfaces();

// Tests: what the DirectX objects did that a test cannot see through their interfaces, in
// order: "Release back buffer -> 0", "destroyed primary", "Release DirectDraw -> 0" ...
std::vector<std::string>& DirectXEvents();

} // namespace zelvo::platform

#endif
