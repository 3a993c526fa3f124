// The headless device: no display, no input, message boxes answered OK at once, and a copy
// of every window's last picture kept in memory for tests. A frame for exactly a window's
// client area is copied straight into that copy (WindowBuffer).
#include <platform/device.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace zelvo::platform {

bool Device::DisplaySize(int*, int*)
{
    return false;
}

void Device::ShowMessageBox(const char* caption, const char* text)
{
    std::string oneLine;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') oneLine += "\\n";
        else oneLine += *c;
    }
    fprintf(stderr, "zelvo: message box \"%s\": %s\n", caption, oneLine.c_str());
    fflush(stderr);
}

void Device::PresentWindow(HWND window, const Picture& picture, bool fullScreen)
{
    KeptPicture& kept = kept_[window];
    kept.width = picture.width;
    kept.height = picture.height;
    kept.rgb555 = picture.rgb555;
    kept.fullScreen = fullScreen;
    ++kept.presentations;
    kept.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        memcpy(kept.pixels.data() + static_cast<size_t>(y) * picture.width,
               picture.pixels + static_cast<size_t>(y) * picture.pitchBytes, static_cast<size_t>(picture.width) * 2);
}

uint8_t* Device::WindowBuffer(HWND window, int width, int height, bool rgb555, int* pitchBytes)
{
    KeptPicture& kept = kept_[window];
    if (kept.width != width || kept.height != height || kept.rgb555 != rgb555) {
        kept.width = width;
        kept.height = height;
        kept.rgb555 = rgb555;
        kept.pixels.assign(static_cast<size_t>(width) * height, 0);
    }
    *pitchBytes = width * 2;
    return reinterpret_cast<uint8_t*>(kept.pixels.data());
}

void Device::ShowWindowBuffer(HWND window)
{
    KeptPicture& kept = kept_[window];
    kept.fullScreen = false;
    ++kept.presentations;
}

const KeptPicture* Device::Kept(HWND window) const
{
    auto it = kept_.find(window);
    return it == kept_.end() ? nullptr : &it->second;
}

} // namespace zelvo::platform
