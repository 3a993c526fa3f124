// image.h: a picture in memory, and its preparation for the one drawing operation that may draw
// it.
//
// Pictures arrive as true colour (IMG_32BIT: three bytes per pixel, red, green, blue), usually
// from the TIFF reader, and SetPurpose turns them once into the display's 16-bit pixel format
// and into the form their drawing operation expects:
//
//   Image sprite;
//   TiffCodec().LoadImage("ball.tif", &sprite, DRAW_MASKED); // loads, then SetPurpose
//   Zelvo.DrawMasked(x, y, &sprite);                         // only DrawMasked accepts it
//
//   DRAW_SOLID    converted only                           drawn by DrawSolid
//   DRAW_MASKED   colour 0 marks transparent pixels        drawn by DrawMasked
//   DRAW_ALPHA    colours premultiplied, alpha inverted    drawn by DrawAlpha
//   DRAW_ADDITIVE as DRAW_ALPHA                            drawn by DrawAdditive
//
// An image owns its colour array and alpha plane and is never copied (pass it by pointer), so
// nothing is ever released twice. Channel values (r, g, b) are numbers of the display's channel
// widths (0..31 for a 5-bit channel), packed with the pixel format the display stage derived.
//
// Left open by the design, decided here: when an allocation fails, the image keeps no array
// (pixels or alpha null, the size 0 when the colour array is missing) and the drawing
// operations draw nothing for it; a freshly allocated alpha plane is cleared to 0.
#ifndef ZELVO_DRAW_IMAGE_H
#define ZELVO_DRAW_IMAGE_H

#include <cstdint>

// Format flags.
constexpr uint8_t IMG_ALPHA = 0x01;  // the alpha plane holds real per-pixel alpha
constexpr uint8_t IMG_EXTRA = 0x02;  // one more byte per pixel in the colour array
constexpr uint8_t IMG_4BIT = 0x04;
constexpr uint8_t IMG_8BIT = 0x08;
constexpr uint8_t IMG_16BIT = 0x10;  // display pixel format, one 16-bit word per pixel
constexpr uint8_t IMG_32BIT = 0x20;  // true colour: R, G, B bytes
constexpr uint8_t IMG_MASKED = 0x40; // colour 0 is transparent

// Load purposes: each is drawn only by the drawing slot of the same number.
constexpr int32_t DRAW_SOLID = 1;
constexpr int32_t DRAW_MASKED = 2;
constexpr int32_t DRAW_ALPHA = 3;
constexpr int32_t DRAW_ADDITIVE = 4;

// DrawRegion's flags: the region mirrored left to right, top to bottom.
constexpr int32_t FLIP_X = 1;
constexpr int32_t FLIP_Y = 2;

class Image {
public:
    uint8_t* pixels;        // owned colour array, width * height pixels, no row padding
    uint8_t* alpha;         // owned alpha plane, one byte per pixel, or null
    int32_t width;          // also the row stride of both arrays
    int32_t height;
    int8_t purpose;         // 0 none, or DRAW_SOLID .. DRAW_ADDITIVE
    uint8_t format;         // IMG_* flags
    uint8_t purposePending; // 1 until CreateBlank or SetPurpose gives a purpose

    Image();
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void Create(int32_t width, int32_t height, uint8_t format);
    void CreateBlank(int32_t width, int32_t height, int32_t purpose);
    void Fill(int32_t r, int32_t g, int32_t b);
    void SetPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b);
    void GetPixel(int32_t x, int32_t y, int32_t* r, int32_t* g, int32_t* b);
    void SetPurpose(int32_t purpose);
    int32_t GetPurpose() { return purpose; }
    void TagPurpose(int32_t purpose);

    // Sprite sheets: this image becomes a copy of the rectangle of `source` whose top-left
    // pixel is (x, y), in the source's format, alpha plane included. Both images are before
    // SetPurpose (true colour as a TIFF load leaves them); give the cut its purpose after.
    // The rectangle is clipped to the source: what lies outside is left out, so a frame
    // hanging over the sheet's edge comes out smaller. Returns false, this image unchanged,
    // when nothing of the rectangle is inside the source (or width or height is below 1),
    // when the source has no pixels or already has its purpose, or when memory runs out.
    // source may be this image.
    bool Cut(Image* source, int32_t x, int32_t y, int32_t width, int32_t height);

    // Mirrors the picture left to right (horizontal) and/or top to bottom (vertical), alpha
    // plane included, before SetPurpose. False, nothing changed, for an image without pixels
    // or one that already has its purpose.
    bool Flip(bool horizontal, bool vertical);

    // Turns this prepared image by angle degrees (counter-clockwise on screen) and scales it
    // by scale about its centre into destination, which keeps its size (rotate_scale.cpp).
    void RotateScale(Image* destination, float angle, float scale);

    // Defined here: the blitters ask on every call.
    int32_t BitsPerPixel(uint8_t flags)
    {
        if (flags & IMG_4BIT) return 4;
        if (flags & IMG_8BIT) return 8;
        if (flags & IMG_16BIT) return 16;
        if (flags & IMG_32BIT) return 32;
        return 0;
    }
    int32_t BytesPerPixel(uint8_t flags)
    {
        const int32_t bits = BitsPerPixel(flags);
        if (bits == 0) return 0;
        const int32_t bytes = bits == 4 ? 1 : bits / 8 - (bits == 32 ? 1 : 0);
        return bytes + ((flags & IMG_EXTRA) ? 1 : 0);
    }
    void ConvertFormat(uint8_t target);
    void PrepareMasked();
    void PrepareAlpha();

    int32_t HasAlpha() { return format & IMG_ALPHA; }
    void ToggleFormat(uint8_t bits) { format ^= bits; }
    void AddFormat(uint8_t bits) { format |= bits; }

    uint16_t* Pixels16() { return reinterpret_cast<uint16_t*>(pixels); }
};

#endif
