// mkdtemp for the wasm tests' scratch folders (tests/support/run_game.cpp calls it through
// this name in the wasm build). Emscripten's own draws its letters from the clock in whole
// milliseconds: called twice within one it tries the same name a hundred times and fails, and
// a test then runs in the folder of the one before.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" char* zelvo_wasm_mkdtemp(char* pattern)
{
    static unsigned next = 0;
    const size_t length = strlen(pattern);
    if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    for (int tries = 0; tries < 1000000; ++tries) {
        char letters[7];
        snprintf(letters, sizeof letters, "%06u", next++ % 1000000u);
        memcpy(pattern + length - 6, letters, 6);
        if (mkdir(pattern, 0700) == 0) return pattern;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}
