#include "image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <engine/rerev.h>

namespace {

// width * height * bytes, or 0 when the size is empty, negative or does not fit in memory.
size_t ArrayBytes(int32_t width, int32_t height, int32_t bytesPerPixel)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return 0;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(bytesPerPixel);
    if (bytes > (static_cast<uint64_t>(1) << 40)) return 0;
    return static_cast<size_t>(bytes);
}

// Arrays start on a cache line, so the rows of the usual sprite widths lie on whole lines and
// the blitters' block loads do not straddle two. Released with free(). Windows' C runtime has
// no aligned_alloc (its free() cannot release such a block): there the arrays come from malloc,
// aligned to 16 bytes, which the blitters' unaligned loads take just as well.
uint8_t* NewArray(size_t bytes, bool cleared)
{
    if (bytes == 0) return nullptr;
#if defined(_WIN32)
    void* memory = malloc(bytes);
#else
    const size_t LINE = 64;
    void* memory = std::aligned_alloc(LINE, (bytes + LINE - 1) / LINE * LINE);
#endif
    if (memory && cleared) memset(memory, 0, bytes);
    return static_cast<uint8_t*>(memory);
}

// A colour array of one byte per pixel (depth 4 or 8) is too small to be treated as 16-bit.
bool WideEnough(Image& image)
{
    return image.pixels && image.BytesPerPixel(image.format) >= 2;
}

uint16_t Pack(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>((r << redShift) + (g << greenShift) + (b << blueShift));
}

} // namespace

Image::Image()
    : pixels(nullptr), alpha(nullptr), width(0), height(0), purpose(0), format(0), purposePending(1)
{
}

Image::~Image()
{
    free(pixels);
    free(alpha);
    pixels = nullptr;
    alpha = nullptr;
    width = 0;
    height = 0;
    format = 0;
}

void Image::Create(int32_t newWidth, int32_t newHeight, uint8_t newFormat)
{
    const int32_t n = BytesPerPixel(newFormat);
    free(pixels);
    const size_t colourBytes = ArrayBytes(newWidth, newHeight, n);
    pixels = NewArray(colourBytes, false);
    // Every image with a real format gets an alpha plane, whether or not IMG_ALPHA says it
    // holds data.
    if (newFormat != 0) {
        free(alpha);
        const size_t alphaBytes = ArrayBytes(newWidth, newHeight, 1);
        alpha = NewArray(alphaBytes, true);
    }
    if (!pixels) {
        // Nothing to describe: an empty image draws nothing and reads nothing.
        newWidth = 0;
        newHeight = 0;
    }
    width = newWidth;
    height = newHeight;
    format = newFormat;
}

void Image::CreateBlank(int32_t newWidth, int32_t newHeight, int32_t newPurpose)
{
    if (newPurpose == DRAW_SOLID) Create(newWidth, newHeight, IMG_16BIT);
    else if (newPurpose >= DRAW_MASKED && newPurpose <= DRAW_ADDITIVE) Create(newWidth, newHeight, IMG_16BIT | IMG_ALPHA);
    Fill(0, 0, 0);
    purpose = static_cast<int8_t>(newPurpose);
    purposePending = 0;
}

void Image::Fill(int32_t r, int32_t g, int32_t b)
{
    if (!WideEnough(*this)) return;
    const uint16_t value = Pack(r, g, b);
    uint16_t* p = Pixels16();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) p[i] = value;
}

void Image::SetPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b)
{
    if (x < 0 || y < 0 || x >= width || y >= height || !WideEnough(*this)) return;
    Pixels16()[static_cast<size_t>(y) * width + x] = Pack(r, g, b);
}

void Image::GetPixel(int32_t x, int32_t y, int32_t* r, int32_t* g, int32_t* b)
{
    if (x < 0 || y < 0 || x >= width || y >= height || !WideEnough(*this)) {
        *r = *g = *b = 0;
        return;
    }
    const int32_t p = Pixels16()[static_cast<size_t>(y) * width + x];
    *r = (p & redMask) >> redShift;
    *g = (p & greenMask) >> greenShift;
    *b = (p & blueMask) >> blueShift;
}

void Image::SetPurpose(int32_t newPurpose)
{
    purpose = static_cast<int8_t>(newPurpose);
    ConvertFormat(IMG_16BIT);
    if (newPurpose == DRAW_MASKED) PrepareMasked();
    else if (newPurpose == DRAW_ALPHA || newPurpose == DRAW_ADDITIVE) PrepareAlpha();
    purposePending = 0;
}

void Image::TagPurpose(int32_t newPurpose)
{
    purpose = static_cast<int8_t>(newPurpose);
}

void Image::ConvertFormat(uint8_t target)
{
    const int32_t oldBits = BitsPerPixel(format);
    if (oldBits == 32 && BitsPerPixel(target) == 16 && pixels) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        uint16_t* converted = reinterpret_cast<uint16_t*>(NewArray(ArrayBytes(width, height, BytesPerPixel(target)), false));
        if (converted) {
            const uint8_t* source = pixels;
            const int32_t sourceStep = BytesPerPixel(format);
            for (size_t i = 0; i < count; ++i, source += sourceStep) {
                const int32_t red = source[0], green = source[1], blue = source[2];
                converted[i] = static_cast<uint16_t>((((red << redBits) >> 8) << redShift) |
                                                     (((green << greenBits) >> 8) << greenShift) |
                                                     (((blue << blueBits) >> 8) << blueShift));
            }
        }
        free(pixels);
        pixels = reinterpret_cast<uint8_t*>(converted);
        if (!pixels) width = height = 0;
        format &= static_cast<uint8_t>(~IMG_EXTRA);
    }
    if ((oldBits == 4 || oldBits == 8) && BitsPerPixel(target) == 16 && pixels) {
        // Relabelling one byte per pixel as 16-bit would leave every later 16-bit access
        // running past the array: take each byte as a grey level instead.
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        uint16_t* converted = reinterpret_cast<uint16_t*>(NewArray(ArrayBytes(width, height, 2), false));
        if (converted) {
            const int32_t step = BytesPerPixel(format);
            for (size_t i = 0; i < count; ++i) {
                const int32_t grey = pixels[i * step];
                converted[i] = static_cast<uint16_t>((((grey << redBits) >> 8) << redShift) |
                                                     (((grey << greenBits) >> 8) << greenShift) |
                                                     (((grey << blueBits) >> 8) << blueShift));
            }
        }
        free(pixels);
        pixels = reinterpret_cast<uint8_t*>(converted);
        if (!pixels) width = height = 0;
        format &= static_cast<uint8_t>(~IMG_EXTRA);
    }
    // The old depth flag goes, the target's comes.
    format ^= static_cast<uint8_t>(oldBits);
    format |= static_cast<uint8_t>(BitsPerPixel(target));
}

void Image::PrepareMasked()
{
    if (!HasAlpha()) return;
    if (BitsPerPixel(format) == 16 && pixels && alpha) {
        uint16_t* p = Pixels16();
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < count; ++i) {
            // 1 stands in for true black, so that 0 means transparent and nothing else.
            if (p[i] == 0) p[i] = 1;
            if (alpha[i] == 0) p[i] = 0;
        }
    }
    free(alpha);
    alpha = nullptr;
    ToggleFormat(IMG_ALPHA);
    AddFormat(IMG_MASKED);
}

void Image::PrepareAlpha()
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool derive = !HasAlpha();
    if (derive) {
        free(alpha);
        const size_t bytes = ArrayBytes(width, height, 1);
        alpha = NewArray(bytes ? bytes : 1, true); // an empty image gets an empty plane
        AddFormat(IMG_ALPHA);
    }
    if (!pixels || !alpha) return;
    uint16_t* p = Pixels16();
    for (size_t i = 0; i < count; ++i) {
        const int32_t r = (p[i] & redMask) >> redShift;
        const int32_t g = (p[i] & greenMask) >> greenShift;
        const int32_t b = (p[i] & blueMask) >> blueShift;
        // Without an alpha channel, brightness stands in for it.
        const int32_t a = derive ? static_cast<uint8_t>(((r + g + b) * 4) / 3) : alpha[i];
        p[i] = Pack((r * a) >> 8, (g * a) >> 8, (b * a) >> 8);
        alpha[i] = static_cast<uint8_t>(255 - a);
    }
}

bool Image::Cut(Image* source, int32_t x, int32_t y, int32_t cutWidth, int32_t cutHeight)
{
    if (!source || !source->pixels || !source->purposePending || cutWidth < 1 || cutHeight < 1) return false;
    const int32_t n = BytesPerPixel(source->format);
    if (n <= 0) return false;
    // Clipped to the source, in 64 bits so that no corner can overflow.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + cutWidth, source->width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + cutHeight, source->height);
    if (right <= left || bottom <= top) return false;
    const int32_t w = static_cast<int32_t>(right - left), h = static_cast<int32_t>(bottom - top);

    uint8_t* newPixels = NewArray(ArrayBytes(w, h, n), false);
    uint8_t* newAlpha = source->alpha ? NewArray(ArrayBytes(w, h, 1), false) : nullptr;
    if (!newPixels || (source->alpha && !newAlpha)) {
        free(newPixels);
        free(newAlpha);
        return false;
    }
    for (int32_t row = 0; row < h; ++row) {
        const size_t from = static_cast<size_t>(top + row) * source->width + static_cast<size_t>(left);
        memcpy(newPixels + static_cast<size_t>(row) * w * n, source->pixels + from * n, static_cast<size_t>(w) * n);
        if (newAlpha) memcpy(newAlpha + static_cast<size_t>(row) * w, source->alpha + from, static_cast<size_t>(w));
    }
    // Taken from the source before anything of this image goes: the source may be this image.
    const uint8_t newFormat = source->format;
    free(pixels);
    free(alpha);
    pixels = newPixels;
    alpha = newAlpha;
    width = w;
    height = h;
    format = newFormat;
    purpose = 0;
    purposePending = 1;
    return true;
}

bool Image::Flip(bool horizontal, bool vertical)
{
    if (!pixels || !purposePending) return false;
    const int32_t n = BytesPerPixel(format);
    if (n <= 0 || width <= 0 || height <= 0) return false;
    // Each plane with its own pixel size: colours of n bytes, alpha of one.
    auto flipPlane = [this, horizontal, vertical](uint8_t* plane, size_t bytes) {
        const size_t rowBytes = static_cast<size_t>(width) * bytes;
        uint8_t swap[8];
        if (horizontal) {
            for (int32_t row = 0; row < height; ++row) {
                uint8_t* line = plane + row * rowBytes;
                for (int32_t a = 0, b = width - 1; a < b; ++a, --b) {
                    memcpy(swap, line + a * bytes, bytes);
                    memcpy(line + a * bytes, line + b * bytes, bytes);
                    memcpy(line + b * bytes, swap, bytes);
                }
            }
        }
        if (vertical) {
            for (int32_t a = 0, b = height - 1; a < b; ++a, --b) {
                uint8_t* upper = plane + a * rowBytes;
                uint8_t* lower = plane + b * rowBytes;
                for (size_t i = 0; i < rowBytes; ++i) std::swap(upper[i], lower[i]);
            }
        }
    };
    flipPlane(pixels, static_cast<size_t>(n));
    if (alpha) flipPlane(alpha, 1);
    return true;
}
