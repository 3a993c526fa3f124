// circles_picture.h: what a picture of the finished circles benchmark must hold, for the tests
// that run it (headless, without its sprite, and in an X server).
//
//   CirclesPicture picture;
//   ASSERT_TRUE(ReadPng(folder + "/shot.png", &picture));          // or ReadRgb(...)
//   EXPECT_GE(WholeSprites(picture, CircleSprite()), 1);
//   const WhiteBox line = WhiteIn(picture, 0, 35);
//
// Pictures are compared in 5-6-5: each 8-bit channel is cut back to the bits the display holds.
#ifndef ZELVO_TESTS_SUPPORT_CIRCLES_PICTURE_H
#define ZELVO_TESTS_SUPPORT_CIRCLES_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

struct CirclesPicture {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels; // 5-6-5, row by row
    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An 8-bit RGB (or RGBA) PNG file.
bool ReadPng(const std::string& path, CirclesPicture* picture);
// Raw 8-bit RGB bytes of a width x height picture (ImageMagick's rgb: output).
bool ReadRgb(const std::string& bytes, int width, int height, CirclesPicture* picture);

// The committed circle.tif as the engine prepares it for masked drawing on a 5-6-5 display:
// 0 where it is transparent.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
};
Sprite CircleSprite();

// How many places show the whole sprite exactly: its pixels where it is opaque, black where it
// is transparent.
int WholeSprites(const CirclesPicture& picture, const Sprite& sprite);

// Pixels that are neither black nor white (what only a sprite can put there).
int ColouredPixels(const CirclesPicture& picture);
int BlackPixels(const CirclesPicture& picture);

// The exactly white pixels of the rows top..bottom-1 that no coloured pixel touches, and the
// box around them. Text is drawn in one colour without smoothing, so each of its pixels is
// white and lies beside black or white; the sprite's one white pixel, its highlight, lies
// beside colour.
struct WhiteBox {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; right < left when empty
};
WhiteBox WhiteIn(const CirclesPicture& picture, int top, int bottom);

#endif
