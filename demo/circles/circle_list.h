// circle_list.h: the circles benchmark. 100 copies of circle.tif drift across an 800 x 500
// window, at most one pixel per frame along each axis, for 600 frames; then the frame count and
// the elapsed time stay on screen until the window is closed.
//
// circles.cpp hands the engine's two hooks to CirclesInitialize and CirclesPlayFrame; the parts
// are kept here, apart from the hooks, so that tests can drive them.
#ifndef ZELVO_DEMO_CIRCLES_CIRCLE_LIST_H
#define ZELVO_DEMO_CIRCLES_CIRCLE_LIST_H

#include <cstdint>

#include <zelvo.h>

constexpr int32_t CIRCLE_COUNT = 100;
constexpr int32_t FRAME_LIMIT = 600;
constexpr int32_t MAX_CIRCLES = 1000;
constexpr int32_t VIEW_WIDTH = 800;
constexpr int32_t VIEW_HEIGHT = 500;

struct Circle {
    float x, y;   // top-left corner of the sprite, in view pixels
    float dx, dy; // pixels per frame
};

class CircleList {
public:
    Image image; // the sprite, loaded for DRAW_MASKED
    int32_t count;
    Circle entries[MAX_CIRCLES];

    CircleList();

    void Setup(int32_t n);
    void Add(float x, float y, float dx, float dy);
    void Move();
    void Draw();
};

// A circle from four random numbers of 0..32767, in the order they are drawn.
Circle CircleFromRandom(int32_t r1, int32_t r2, int32_t r3, int32_t r4);

// Our own random numbers: 0..32767, seeded from the time by Setup.
void SeedRandom(uint32_t seed);
int32_t NextRandom();

// Milliseconds of real time since the program started.
int32_t ElapsedMilliseconds();

// The second line of the finished benchmark: "Elapsed Time: 12.345 secs" for 12345 ms.
void FormatElapsed(char* text, int size, int32_t milliseconds);

extern CircleList circles;
extern int32_t frameCounter;
extern int32_t startTime;
extern int32_t endTime;

void CirclesInitialize();
void CirclesPlayFrame();

#endif
