// edges_picture.h: finds the picture sdl_device_scenarios draws in its "edges" scenario (grey,
// with a 4-pixel mark along each edge: top red, bottom green, left blue, right white) in an
// 8-bit RGB image, at a given place and size (scaled pictures included).
#ifndef ZELVO_TESTS_PLATFORM_EDGES_PICTURE_H
#define ZELVO_TESTS_PLATFORM_EDGES_PICTURE_H

#include <cstdint>
#include <cstdio>
#include <string>

struct Rgb {
    int r, g, b;
};

constexpr Rgb EDGE_BLACK = {0, 0, 0}, EDGE_GREY = {132, 130, 132}, EDGE_RED = {255, 0, 0}, EDGE_GREEN = {0, 255, 0},
              EDGE_BLUE = {0, 0, 255}, EDGE_WHITE = {255, 255, 255};

// The colour at (x, y) is `want`, within what 16 bits hold.
inline bool ColourAt(const std::string& rgb, int imageWidth, int x, int y, Rgb want)
{
    const auto* p = reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * imageWidth + x) * 3;
    auto near = [](int have, int wanted) { return have - wanted <= 8 && wanted - have <= 8; };
    return near(p[0], want.r) && near(p[1], want.g) && near(p[2], want.b);
}

// What is wrong with the edges picture expected at (left, top), width x height, in an image of
// imageWidth x imageHeight; empty when it is there whole: each mark is on the picture's
// outermost pixels, the middle is grey, and outside the picture the image is black.
inline std::string EdgesPictureFaults(const std::string& rgb, int imageWidth, int imageHeight, int left, int top,
                                      int width, int height)
{
    if (rgb.size() != static_cast<size_t>(imageWidth) * imageHeight * 3) return "the image has the wrong size";
    std::string faults;
    auto check = [&](const char* what, int x, int y, Rgb want) {
        if (x < 0 || y < 0 || x >= imageWidth || y >= imageHeight) return;
        if (ColourAt(rgb, imageWidth, x, y, want)) return;
        const auto* p = reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * imageWidth + x) * 3;
        char line[160];
        snprintf(line, sizeof line, "%s at (%d, %d) is %d %d %d\n", what, x, y, p[0], p[1], p[2]);
        faults += line;
    };
    const int right = left + width - 1, bottom = top + height - 1;
    for (int i = 1; i <= 3; ++i) {
        const int x = left + width * i / 4, y = top + height * i / 4;
        check("top edge", x, top, EDGE_RED);
        check("above the picture", x, top - 1, EDGE_BLACK);
        check("bottom edge", x, bottom, EDGE_GREEN);
        check("below the picture", x, bottom + 1, EDGE_BLACK);
        check("left edge", left, y, EDGE_BLUE);
        check("left of the picture", left - 1, y, EDGE_BLACK);
        check("right edge", right, y, EDGE_WHITE);
        check("right of the picture", right + 1, y, EDGE_BLACK);
    }
    check("middle", left + width / 2, top + height / 2, EDGE_GREY);
    return faults;
}

#endif
