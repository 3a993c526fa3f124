// device_kit.h: the kept pictures, and the message box line.
#include "device_kit.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zelvo::platform {

// Rows are copied one at a time because the source steps by pitchBytes, while the kept pixels lie
// without gaps, width * 2 bytes a row.
void KeptPictures::Keep(HWND window, const Picture& picture, bool fullScreen)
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

uint8_t* KeptPictures::Buffer(HWND window, int width, int height, bool rgb555, int* pitchBytes)
{
    KeptPicture& kept = kept_[window];
    // A new size or pixel layout starts from zeroed pixels; otherwise the memory and what was
    // drawn in it stay as they were.
    if (kept.width != width || kept.height != height || kept.rgb555 != rgb555) {
        kept.width = width;
        kept.height = height;
        kept.rgb555 = rgb555;
        kept.pixels.assign(static_cast<size_t>(width) * height, 0);
    }
    *pitchBytes = width * 2;
    return reinterpret_cast<uint8_t*>(kept.pixels.data());
}

// Buffer counts no presentation, so this call does it for pixels written there.
void KeptPictures::Shown(HWND window)
{
    KeptPicture& kept = kept_[window];
    kept.fullScreen = false;
    ++kept.presentations;
}

const KeptPicture* KeptPictures::Find(HWND window) const
{
    // find, unlike the [] of the other methods, adds no entry for a window never kept.
    auto it = kept_.find(window);
    return it == kept_.end() ? nullptr : &it->second;
}

void WriteMessageBoxLine(const char* caption, const char* text)
{
    std::string oneLine;
    for (const char* c = text; *c; ++c) {
        // A line break becomes a backslash and an n, so one box stays one line of output.
        if (*c == '\n') oneLine += "\\n";
        else oneLine += *c;
    }
    fprintf(stderr, "zelvo: message box \"%s\": %s\n", caption, oneLine.c_str());
    fflush(stderr);
}

} // namespace zelvo::platform
