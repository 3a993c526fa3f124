// replay_script.h: what the demo games' replay harnesses (tests/breakout/breakout_replay.cpp,
// tests/rocks/rocks_replay.cpp) read of a recording themselves. The platform replays it
// (ZELVO_REPLAY, platform/desktop/recorded_input.h); the harness only needs to know the frame of
// its close, to print the game's state on the last frame played.
#ifndef ZELVO_TESTS_SUPPORT_REPLAY_SCRIPT_H
#define ZELVO_TESTS_SUPPORT_REPLAY_SCRIPT_H

#include <cstdio>
#include <cstring>

namespace replay {

// The frame of the recording's first "FRAME close" line: the last frame the game plays is the
// one before it (counted from 0), the harness's frame FRAME (counted from 1). -1 when the file
// cannot be read or has no close.
inline int CloseFrame(const char* path)
{
    if (!path) return -1;
    FILE* file = fopen(path, "r");
    if (!file) return -1;
    char line[256];
    int found = -1;
    while (found < 0 && fgets(line, sizeof line, file)) {
        int frame = 0;
        char word[16] = {};
        char extra[2] = {};
        if (sscanf(line, "%d %15s %1s", &frame, word, extra) == 2 && strcmp(word, "close") == 0) found = frame;
    }
    fclose(file);
    return found;
}

} // namespace replay

#endif
