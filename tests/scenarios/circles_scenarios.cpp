// The circles benchmark driven call by call: the benchmark's own initialize and playFrame
// (CirclesInitialize, CirclesPlayFrame) run in a started engine, and after each call this game
// prints the texts the presented frame carries:
//
//   call 600: Frame: 599 @10,10 FFFFFF
//   call 601: Frame: 601 @10,10 FFFFFF | Elapsed Time: 0.081 secs @10,40 FFFFFF
//
// (position and GDI colour 0x00BBGGRR of each text).
//
// After ZELVO_TEST_CALLS calls (700 by default) it prints how many moves take the circles from
// where initialize put them to where they are ("moved 600..600 times": the smallest and largest
// count of single-precision steps that gives every position) and ends. ZELVO_TEST_IMPORT=FILE
// reads the X screen under the window with ImageMagick's import during call 650.
#include <platform/testing/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../demo/circles/circle_list.h"

namespace {

std::vector<Circle> startedAt;
int calls = 0;

void PrintMoves()
{
    int fewest = -1, most = -1;
    for (int moves = 0; moves <= 2 * FRAME_LIMIT; ++moves) {
        bool all = circles.count > 0;
        for (int i = 0; all && i < circles.count; ++i) {
            Circle c = startedAt[i];
            for (int step = 0; step < moves; ++step) {
                c.x = c.x + c.dx;
                c.y = c.y + c.dy;
            }
            all = c.x == circles.entries[i].x && c.y == circles.entries[i].y;
        }
        if (!all) continue;
        if (fewest < 0) fewest = moves;
        most = moves;
    }
    printf("circles %d moved %d..%d times\n", circles.count, fewest, most);
}

} // namespace

void initialize()
{
    CirclesInitialize();
    startedAt.assign(circles.entries, circles.entries + circles.count);
    printf("started %d circles, sprite %dx%d\n", circles.count, circles.image.width, circles.image.height);
    fflush(stdout);
}

void playFrame()
{
    CirclesPlayFrame();
    ++calls;
    std::string line;
    for (const auto& text : zelvo::testing::TextsOfLastFrame()) {
        char where[64];
        snprintf(where, sizeof where, " @%d,%d %06X", text.x, text.y, static_cast<unsigned>(text.colour));
        if (!line.empty()) line += " | ";
        line += text.text + where;
    }
    printf("call %d: %s\n", calls, line.c_str());
    const char* importTo = getenv("ZELVO_TEST_IMPORT");
    if (importTo && calls == 650) {
        char command[512];
        snprintf(command, sizeof command, "import -window root -crop %dx%d+%d+%d -depth 8 rgb:%s", VIEW_WIDTH,
                 VIEW_HEIGHT, Zelvo.windowX, Zelvo.windowY, importTo);
        printf("import %d\n", system(command));
    }
    const char* limit = getenv("ZELVO_TEST_CALLS");
    if (calls == (limit ? atoi(limit) : 700)) {
        PrintMoves();
        fflush(stdout);
        Zelvo.Quit();
    }
}
