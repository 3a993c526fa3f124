// A game for the entry-point and main-loop tests; ZELVO_TEST_SCENARIO picks what its hooks do.
// Each frame prints "frame N" so the test can tell exactly which frames ran.
#include <zelvo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string scenario;
int frames = 0;

// A complete start, as every game makes it.
void Start()
{
    Zelvo.Initialize(false, 800, 500);
}

} // namespace

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    scenario = chosen ? chosen : "";
    printf("initialize\n");
    if (scenario == "no_init") return;
    Start();
    if (scenario == "report_in_initialize") Zelvo.DrawSolid(0, 0, nullptr); // IMAGEUSE_FAILED
}

void playFrame()
{
    ++frames;
    printf("frame %d\n", frames);
    fflush(stdout);
    if (scenario == "quit_from_frame" && frames == 3) Zelvo.Quit();
    if (scenario == "close_window" && frames == 2) PostMessageA(Zelvo.window, WM_CLOSE, 0, 0);
    if (frames > 1000) exit(3); // a loop that does not end is a failure, not a hang
}
