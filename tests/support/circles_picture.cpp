/*
 * Reads a picture from a PNG file or raw RGB bytes, reduces it to 16-bit 5-6-5 pixels and measures
 * what is drawn in it. The PNG path decodes to RGB bytes and hands them to the raw path, so both
 * end in the same packing. The sprite is loaded in the same layout, which lets the search compare
 * pixels for exact equality.
 */
#include "circles_picture.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include <files/tiff_codec.h>
#include <zelvo.h>

#include "draw/back_buffer.h"

namespace {

// Drops the low bits of each channel: 255, 128, 8 becomes 31, 32, 1, or 0xFC01. A nearly black 7,
// 3, 7 becomes 0 and counts as black from then on.
uint16_t Pack565(const uint8_t* rgb)
{
    return static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
}

// Anything but pure black and pure white, greys included.
bool Coloured(uint16_t p)
{
    return p != 0 && p != 0xFFFF;
}

// Looks at the four direct neighbours, not the diagonal ones. Each bounds test comes before its
// read, so border pixels are fine.
bool BesideColour(const CirclesPicture& picture, int x, int y)
{
    return (x > 0 && Coloured(picture.At(x - 1, y))) || (x + 1 < picture.width && Coloured(picture.At(x + 1, y))) ||
           (y > 0 && Coloured(picture.At(x, y - 1))) || (y + 1 < picture.height && Coloured(picture.At(x, y + 1)));
}

} // namespace

bool ReadPng(const std::string& path, CirclesPicture* picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set before the size is computed, as it decides the bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    return ReadRgb(std::string(rgb.begin(), rgb.end()), static_cast<int>(image.width), static_cast<int>(image.height),
                   picture);
}

bool ReadRgb(const std::string& bytes, int width, int height, CirclesPicture* picture)
{
    // Checked before the picture is touched, so a refused input leaves it as it was. The cast
    // makes the product a size_t, beyond the range of int.
    if (width <= 0 || height <= 0 || bytes.size() != static_cast<size_t>(width) * height * 3) return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<size_t>(width) * height);
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < picture->pixels.size(); ++i) picture->pixels[i] = Pack565(in + i * 3);
    return true;
}

Sprite CircleSprite()
{
    // Comes before the load, so the sprite's pixels are in the layout Pack565 produces.
    SetPixelFormat(Layout::RGB565);
    Image image;
    TiffCodec().LoadImage(ZELVO_SOURCE_DIR "/demo/circles/circle.tif", &image, DRAW_MASKED);
    Sprite sprite;
    sprite.width = image.width;
    sprite.height = image.height;
    // If nothing was loaded, the pixels stay empty; check that before searching with the sprite.
    if (image.pixels) sprite.pixels.assign(image.Pixels16(), image.Pixels16() + image.width * image.height);
    return sprite;
}

// Tries every position and wants every pixel equal, the black ones included, so a sprite partly
// covered by another is not counted. One larger than the picture gives 0.
int WholeSprites(const CirclesPicture& picture, const Sprite& sprite)
{
    int found = 0;
    for (int y = 0; y + sprite.height <= picture.height; ++y)
        for (int x = 0; x + sprite.width <= picture.width; ++x) {
            bool same = true;
            // The break below leaves only the row; testing the flag here ends the rest.
            for (int sy = 0; same && sy < sprite.height; ++sy)
                for (int sx = 0; sx < sprite.width; ++sx)
                    if (picture.At(x + sx, y + sy) != sprite.pixels[static_cast<size_t>(sy) * sprite.width + sx]) {
                        same = false;
                        break;
                    }
            if (same) ++found;
        }
    return found;
}

int ColouredPixels(const CirclesPicture& picture)
{
    int count = 0;
    for (uint16_t p : picture.pixels) count += Coloured(p);
    return count;
}

int BlackPixels(const CirclesPicture& picture)
{
    int count = 0;
    for (uint16_t p : picture.pixels) count += p == 0;
    return count;
}

// Searches the rows from top up to, but not including, bottom. White touching a coloured pixel is
// left out. The box's edges are inclusive.
WhiteBox WhiteIn(const CirclesPicture& picture, int top, int bottom)
{
    WhiteBox box;
    // Start past the far ends, so the first pixel found replaces both; with none found they stay
    // there.
    box.left = picture.width;
    box.top = bottom;
    for (int y = top; y < bottom && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != 0xFFFF || BesideColour(picture, x, y)) continue;
            ++box.count;
            if (x < box.left) box.left = x;
            if (x > box.right) box.right = x;
            if (y < box.top) box.top = y;
            if (y > box.bottom) box.bottom = y;
        }
    return box;
}
