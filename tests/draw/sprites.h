// sprites.h: prepared images with random content, and the blitters' rules written out pixel by
// pixel without any clipping arithmetic, as the reference the blitters are held to.
#ifndef ZELVO_TESTS_DRAW_SPRITES_H
#define ZELVO_TESTS_DRAW_SPRITES_H

#include <cstdint>
#include <random>
#include <vector>

#include <zelvo.h>

// A w x h image of the purpose with random colours and, for the blending purposes, random
// stored alpha; 0 colours and the alpha extremes 0 and 255 come up often.
inline void RandomSprite(Image& image, int w, int h, int32_t purpose, std::mt19937& random)
{
    image.CreateBlank(w, h, purpose);
    std::uniform_int_distribution<int> any(0, 0xFFFF), pick(0, 5), byte(0, 255);
    for (int i = 0; i < w * h; ++i) {
        const int p = pick(random);
        image.Pixels16()[i] = static_cast<uint16_t>(p == 0 ? 0 : any(random));
        if (image.alpha) image.alpha[i] = static_cast<uint8_t>(p == 1 ? 0 : p == 2 ? 255 : byte(random));
    }
}

inline void ReferencePixel(int32_t purpose, uint16_t& d, uint16_t s, uint8_t k)
{
    const uint32_t D = d, S = s;
    switch (purpose) {
    case DRAW_SOLID: d = s; break;
    case DRAW_MASKED:
        if (s != 0) d = s;
        break;
    case DRAW_ALPHA:
        if (k != 255) {
            uint32_t t = ((D & blueMask) * k) >> 8;
            t |= (((D & greenMask) * k) >> 8) & greenMask;
            t |= (((D & redMask) * k) >> 8) & redMask;
            d = static_cast<uint16_t>((t + S) % 65536);
        }
        break;
    case DRAW_ADDITIVE:
        if (s != 0 && k != 255) {
            uint32_t out = 0;
            for (uint32_t m : {uint32_t(blueMask), uint32_t(greenMask), uint32_t(redMask)}) {
                uint32_t v = (D & m) + (S & m);
                out |= v > m ? m : v;
            }
            d = static_cast<uint16_t>(out);
        }
        break;
    }
}

// What drawing the image at (x, y) does to a snapshot of the view (row stride in pixels),
// honouring Zelvo's clip rectangle.
inline void ReferenceDraw(int32_t purpose, std::vector<uint16_t>& view, int stride, int x, int y, Image& image)
{
    for (int sy = 0; sy < image.height; ++sy)
        for (int sx = 0; sx < image.width; ++sx) {
            const int64_t dx = int64_t(x) + sx, dy = int64_t(y) + sy;
            if (dx < Zelvo.clipLeft || dx > Zelvo.clipRight || dy < Zelvo.clipTop || dy > Zelvo.clipBottom) continue;
            const int i = sy * image.width + sx;
            ReferencePixel(purpose, view[dy * stride + dx], image.Pixels16()[i], image.alpha ? image.alpha[i] : 0);
        }
}

inline int32_t Draw(int32_t purpose, int x, int y, Image* image)
{
    switch (purpose) {
    case DRAW_SOLID: return Zelvo.DrawSolid(x, y, image);
    case DRAW_MASKED: return Zelvo.DrawMasked(x, y, image);
    case DRAW_ALPHA: return Zelvo.DrawAlpha(x, y, image);
    case DRAW_ADDITIVE: return Zelvo.DrawAdditive(x, y, image);
    }
    return -1;
}

inline void RandomFill(std::vector<uint16_t>& pixels, std::mt19937& random)
{
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(any(random));
}

#endif
