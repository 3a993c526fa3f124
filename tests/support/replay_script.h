// replay_script.h: a recorded game's input, for the demo games' replay harnesses
// (tests/breakout/breakout_replay.cpp, tests/rocks/rocks_replay.cpp). Each event is posted to
// the game's window as the device posts the user's input, at the frame it was recorded at.
//
// A recording's lines: "FRAME tap VK" (the key pressed and released before the next frame),
// "FRAME down VK", "FRAME up VK", "FRAME click X Y" (left button pressed and released),
// "FRAME move X Y" and "FRAME end"; lines starting with # are comments.
#ifndef ZELVO_TESTS_SUPPORT_REPLAY_SCRIPT_H
#define ZELVO_TESTS_SUPPORT_REPLAY_SCRIPT_H

#include <zelvo.h>
#include <platform/testing/testing.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace replay {

struct Event {
    int frame = 0;
    std::string kind;
    int a = 0, b = 0;
};

inline LPARAM Point(int x, int y)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x));
}

// Posts an event to the window as the device would (nothing for "end"), and writes it down in
// `record` when it is open.
inline void Post(HWND window, const Event& event, FILE* record)
{
    using zelvo::testing::PostInput;
    if (event.kind == "tap" || event.kind == "down") PostInput(window, WM_KEYDOWN, event.a, 1);
    if (event.kind == "tap" || event.kind == "up") PostInput(window, WM_KEYUP, event.a, 0xC0000001);
    if (event.kind == "move") PostInput(window, WM_MOUSEMOVE, 0, Point(event.a, event.b));
    if (event.kind == "click") {
        PostInput(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(event.a, event.b));
        PostInput(window, WM_LBUTTONUP, 0, Point(event.a, event.b));
    }
    if (!record) return;
    if (event.kind == "end") fprintf(record, "%d end\n", event.frame);
    else if (event.kind == "tap" || event.kind == "down" || event.kind == "up") fprintf(record, "%d %s %d\n", event.frame, event.kind.c_str(), event.a);
    else fprintf(record, "%d %s %d %d\n", event.frame, event.kind.c_str(), event.a, event.b);
}

// The events of a recording, in its order; false when the file cannot be read.
inline bool Read(const char* path, std::vector<Event>* script)
{
    FILE* file = fopen(path, "r");
    if (!file) return false;
    char line[128];
    while (fgets(line, sizeof line, file)) {
        if (line[0] == '#' || line[0] == '\n') continue;
        Event event;
        char kind[16];
        const int fields = sscanf(line, "%d %15s %d %d", &event.frame, kind, &event.a, &event.b);
        if (fields < 2) continue;
        event.kind = kind;
        script->push_back(event);
    }
    fclose(file);
    return true;
}

} // namespace replay

#endif
