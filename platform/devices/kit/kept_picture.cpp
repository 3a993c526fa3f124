// device_kit.h: the kept pictures, the display copy and the message box line.
#include <platform/devices/kit/device_kit.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo::platform {

// Copies the picture out, since its pixels are valid only during the call. Rows are stored without
// gaps whatever the incoming pitch, which is why LastFrame can give width * 2 as the pitch.
void KeptPictures::Keep(HWND window, const Picture& picture, bool fullScreen)
{
    // The first presentation creates the entry with its count at 0; the count then runs on until
    // Forget erases the entry.
    KeptPicture& kept = kept_[window];
    kept.width = picture.width;
    kept.height = picture.height;
    kept.rgb555 = picture.rgb555;
    kept.fullScreen = fullScreen;
    ++kept.presentations;
    const size_t rowBytes = static_cast<size_t>(picture.width) * 2;
    // A change of size can move the storage, so a pointer handed out by LastFrame does not outlast
    // the next Keep.
    kept.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    auto* to = reinterpret_cast<uint8_t*>(kept.pixels.data());
    if (static_cast<size_t>(picture.pitchBytes) == rowBytes) {
        memcpy(to, picture.pixels, rowBytes * picture.height); // rows without gaps: one block
        return;
    }
    for (int y = 0; y < picture.height; ++y)
        memcpy(to + y * rowBytes, picture.pixels + static_cast<size_t>(y) * picture.pitchBytes, rowBytes);
}

bool KeptPictures::LastFrame(HWND window, Picture* frame) const
{
    const KeptPicture* kept = Find(window);
    if (!kept || kept->fullScreen || kept->pixels.empty()) return false;
    // Points into the kept vector rather than copying; the map keeps ownership.
    frame->pixels = reinterpret_cast<const uint8_t*>(kept->pixels.data());
    frame->width = kept->width;
    frame->height = kept->height;
    frame->pitchBytes = kept->width * 2;
    frame->rgb555 = kept->rgb555;
    return true;
}

const KeptPicture* KeptPictures::Find(HWND window) const
{
    auto it = kept_.find(window);
    return it == kept_.end() ? nullptr : &it->second;
}

void CopyRowsForDisplay(uint8_t* to, size_t toPitch, const uint8_t* from, size_t fromPitch, size_t rowBytes, int rows)
{
#if defined(__SSE2__)
    for (int row = 0; row < rows; ++row) {
        uint8_t* d = to + row * toPitch;
        const uint8_t* s = from + row * fromPitch;
        size_t left = rowBytes;
        // Streaming stores need a 16-byte aligned target, and the pitch may shift the alignment
        // from row to row, so each row is aligned afresh. With d 6 bytes past a boundary, 10 bytes
        // go first; of a 1280-byte row 1270 remain, making 19 blocks of 64 and a tail of 54.
        const size_t misaligned = reinterpret_cast<uintptr_t>(d) & 15;
        if (misaligned) {
            const size_t head = std::min(left, 16 - misaligned);
            memcpy(d, s, head);
            d += head;
            s += head;
            left -= head;
        }
        for (; left >= 64; left -= 64, d += 64, s += 64) {
            // Only the target was aligned, so the source is read with unaligned loads.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(d), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + 48), e);
        }
        if (left) memcpy(d, s, left);
    }
    // Streaming stores are weakly ordered; the fence puts them all ahead of any later store, such
    // as one that announces the picture to its reader.
    _mm_sfence();
#else
    for (int row = 0; row < rows; ++row) memcpy(to + row * toPitch, from + row * fromPitch, rowBytes);
#endif
}

void WriteMessageBoxLine(const char* caption, const char* text)
{
    std::string oneLine;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') oneLine += "\\n";
        else oneLine += *c;
    }
    fprintf(stderr, "zelvo: message box \"%s\": %s\n", caption, oneLine.c_str());
    fflush(stderr);
}

} // namespace zelvo::platform
