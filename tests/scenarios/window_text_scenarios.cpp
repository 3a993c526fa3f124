// A game for the caption and text-size tests. ZELVO_TEST_SCENARIO picks what it does:
//
// - "measure" (the default): a 320 x 200 window; in its first frame, for each text size
//   (0, the default font, then 10, 16, 24 and 40 pixels) and each of a few strings, it draws
//   the string in white at (20, 30) on a cleared view and prints one line
//     size S "TEXT" width W height H ink LEFT TOP RIGHT BOTTOM joined same|differs sum CHECKSUM
//   (the box of the changed pixels, inclusive, "ink none" for none; "joined": whether drawing
//   the string's first part and then its rest at x + TextWidth(first part) leaves the same
//   pixels as the whole; CHECKSUM of the view's pixels), then what SetTextSize answers for
//   sizes out of range.
// - "title": SetTitle before Initialize, after it, and with a null text, each with its result
//   and the caption GetWindowTextA reads back; in its first frame it quits. With
//   ZELVO_TEST_CAPTION set it first asks the X server for the title of its window (xdotool)
//   and prints "caption TITLE".
#include <zelvo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string scenario;

std::vector<uint16_t> View()
{
    std::vector<uint16_t> pixels;
    if (!Zelvo.ViewLock()) return pixels;
    const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
    for (int y = 0; y < height; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(Zelvo.backBits + Zelvo.rowOffset[y]);
        pixels.insert(pixels.end(), row, row + width);
    }
    Zelvo.ViewUnlock();
    return pixels;
}

void Clear()
{
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.ViewUnlock();
    }
}

void Measure(int32_t size, const char* text)
{
    constexpr int X = 20, Y = 30;
    Clear();
    Zelvo.DrawText(X, Y, text);
    const std::vector<uint16_t> whole = View();
    const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
    int left = width, top = height, right = -1, bottom = -1;
    uint32_t sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t p = whole[static_cast<size_t>(y) * width + x];
            sum = sum * 31 + p;
            if (!p) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }

    // The first part, then the rest where TextWidth says the first part ends.
    const std::string all = text;
    const std::string first = all.substr(0, all.size() / 2), rest = all.substr(all.size() / 2);
    Clear();
    Zelvo.DrawText(X, Y, first.c_str());
    Zelvo.DrawText(X + Zelvo.TextWidth(first.c_str()), Y, rest.c_str());
    const bool joined = View() == whole;

    printf("size %d \"%s\" width %d height %d ", static_cast<int>(size), text, static_cast<int>(Zelvo.TextWidth(text)),
           static_cast<int>(Zelvo.TextHeight()));
    if (right < 0) printf("ink none");
    else printf("ink %d %d %d %d", left, top, right, bottom);
    printf(" joined %s sum %08X\n", joined ? "same" : "differs", sum);
}

} // namespace

void initialize()
{
    const char* chosen = getenv("ZELVO_TEST_SCENARIO");
    scenario = chosen && *chosen ? chosen : "measure";
    if (scenario == "title") {
        printf("before %d\n", static_cast<int>(Zelvo.SetTitle("Too early")));
        Zelvo.Initialize(false, 320, 200);
        char caption[64] = "unchanged";
        GetWindowTextA(Zelvo.window, caption, sizeof caption);
        printf("initial \"%s\"\n", caption);
        printf("set %d\n", static_cast<int>(Zelvo.SetTitle("Breakout \xE9t\xE9")));
        GetWindowTextA(Zelvo.window, caption, sizeof caption);
        printf("now \"%s\"\n", caption);
        printf("null %d\n", static_cast<int>(Zelvo.SetTitle(nullptr)));
        GetWindowTextA(Zelvo.window, caption, sizeof caption);
        printf("still \"%s\"\n", caption);
        fflush(stdout);
        return;
    }
    Zelvo.Initialize(false, 320, 200);
}

void playFrame()
{
    if (scenario == "measure") {
        Zelvo.SetTextRGB(255, 255, 255);
        const char* const texts[] = {"Frame: 601", "Score 12345", "High Wall", "Ag", "i", ""};
        for (int32_t size : {0, 10, 16, 24, 40}) {
            printf("set %d -> %d\n", static_cast<int>(size), static_cast<int>(Zelvo.SetTextSize(size)));
            for (const char* text : texts) Measure(size, text);
        }
        for (int32_t size : {-1, TEXT_SIZE_MAX + 1}) {
            printf("set %d -> %d text size %d\n", static_cast<int>(size), static_cast<int>(Zelvo.SetTextSize(size)),
                   static_cast<int>(Zelvo.TextHeight()));
        }
        printf("null width %d\n", static_cast<int>(Zelvo.TextWidth(nullptr)));
        fflush(stdout);
    }
    Zelvo.ViewUpdate();
    if (scenario == "title" && getenv("ZELVO_TEST_CAPTION")) {
        fflush(stdout);
        // The window is up and titled by now: its name as the X server has it.
        if (system("printf 'caption '; xdotool search --name '^Breakout' getwindowname") != 0) printf("caption none\n");
        fflush(stdout);
    }
    Zelvo.Quit();
}
