/*
 * Fills a fixed-capacity list with randomly placed sprites, then draws and moves them frame by
 * frame against a clock. CirclesInitialize must run before the first CirclesPlayFrame, since it
 * opens the view, fills the list and starts the timing. Both share the global list, counter and
 * times; the counter alone decides whether a frame still moves the circles or shows the result.
 */
#include "circle_list.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <zelvo/files/tiff_codec.h>

CircleList circles;
int32_t frameCounter = 0;
int32_t startTime = 0;
int32_t endTime = 0;

namespace {

uint32_t randomState = 1;

// Taken at static construction, as near to the start of the process as a program can get.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

} // namespace

void SeedRandom(uint32_t seed)
{
    randomState = seed ? seed : 0x9E3779B9u; // xorshift must not start at 0
}

int32_t NextRandom()
{
    // Each xorshift step is reversible, so a nonzero state never becomes 0.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return static_cast<int32_t>(randomState >> 17); // the top 15 bits: 0..32767
}

int32_t ElapsedMilliseconds()
{
    // The steady clock never runs backwards, so changing the system time cannot distort a
    // measurement.
    const auto elapsed = std::chrono::steady_clock::now() - programStart;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void FormatElapsed(char* text, int size, int32_t milliseconds)
{
    snprintf(text, static_cast<size_t>(size), "Elapsed Time: %4.3f secs", milliseconds / 1000.0);
}

Circle CircleFromRandom(int32_t r1, int32_t r2, int32_t r3, int32_t r4)
{
    Circle c;
    // The product peaks at 32767 * 800 = 26213600, which fits 32 bits. The integer division gives
    // whole pixels: 16384 becomes 400, and 32767 becomes 800, one past the last column.
    c.x = static_cast<float>((r1 * VIEW_WIDTH) / 32767);
    c.y = static_cast<float>((r2 * VIEW_HEIGHT) / 32767);
    // Maps 0 to -1.0 and 32767 to +1.0.
    c.dx = static_cast<float>((2 * r3) / 32767.0 - 1.0);
    c.dy = static_cast<float>((2 * r4) / 32767.0 - 1.0);
    return c;
}

CircleList::CircleList() : count(0) {}

void CircleList::Setup(int32_t n)
{
    {
        TiffCodec codec;
        codec.LoadImage("circle.tif", &image, DRAW_MASKED);
    }
    SeedRandom(static_cast<uint32_t>(time(nullptr)));
    for (int32_t i = 0; i < n; ++i) {
        // Separate statements fix the order of the draws; as call arguments their order would be
        // unspecified.
        const int32_t r1 = NextRandom();
        const int32_t r2 = NextRandom();
        const int32_t r3 = NextRandom();
        const int32_t r4 = NextRandom();
        const Circle c = CircleFromRandom(r1, r2, r3, r4);
        Add(c.x, c.y, c.dx, c.dy);
    }
}

void CircleList::Add(float x, float y, float dx, float dy)
{
    // A full list silently drops further circles.
    if (count >= MAX_CIRCLES) return;
    entries[count++] = {x, y, dx, dy};
}

void CircleList::Move()
{
    for (int32_t i = 0; i < count; ++i) {
        // Nothing stops a circle at the edges; the blitter clips whatever has drifted outside.
        entries[i].x = entries[i].x + entries[i].dx;
        entries[i].y = entries[i].y + entries[i].dy;
    }
}

void CircleList::Draw()
{
    // Truncation toward zero: -0.7 is drawn at column 0.
    for (int32_t i = 0; i < count; ++i)
        Zelvo.DrawMasked(static_cast<int32_t>(entries[i].x), static_cast<int32_t>(entries[i].y), &image);
}

void CirclesInitialize()
{
    Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT);
    circles.Setup(CIRCLE_COUNT);
    frameCounter = 0;
    // Read last, so loading and setup are not timed.
    startTime = ElapsedMilliseconds();
}

void CirclesPlayFrame()
{
    // Nothing may be written to a back buffer that is not locked: a failed lock (already
    // reported by the engine) skips the frame's pixel drawing.
    const bool locked = Zelvo.ViewLock();
    if (locked) {
        Zelvo.ClearView();
        circles.Draw();
        Zelvo.ViewUnlock();
    }

    char text[64];
    if (frameCounter < FRAME_LIMIT) {
        snprintf(text, sizeof text, "Frame: %d", frameCounter);
        Zelvo.SetTextRGB(255, 255, 255);
        Zelvo.DrawText(10, 10, text);
        circles.Move();
        // Counts even when the lock failed, so the run still ends.
        ++frameCounter;
    } else {
        if (frameCounter == FRAME_LIMIT) {
            endTime = ElapsedMilliseconds();
            // Stepping to 601 makes this branch run once, which keeps endTime fixed.
            ++frameCounter;
        }
        snprintf(text, sizeof text, "Frame: %d", frameCounter);
        Zelvo.SetTextRGB(255, 255, 255);
        Zelvo.DrawText(10, 10, text);
        FormatElapsed(text, sizeof text, endTime - startTime);
        Zelvo.SetTextRGB(255, 255, 255);
        Zelvo.DrawText(10, 40, text);
    }
    Zelvo.ViewUpdate();
}
