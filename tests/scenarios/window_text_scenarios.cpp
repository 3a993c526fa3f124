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
// - "font": SetTextFont with each file of ZELVO_TEST_FONTS (names separated by ';'): for each,
//   "font NAME -> R", then a "size S ..." line as "measure" prints for sizes 0 and 24 in that
//   face; then "default -> R" for SetTextFont("") and one more line at size 0. Then the UTF-8
//   cases: "utf8 CASE same|differs width W|differs" comparing what a UTF-8 string draws (and
//   its TextWidth) with what its expected equivalent draws.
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

uint32_t Checksum(const std::vector<uint16_t>& pixels)
{
    uint32_t sum = 0;
    for (uint16_t p : pixels) sum = sum * 31 + p;
    return sum;
}

std::vector<uint16_t> Drawn(const char* text)
{
    Clear();
    Zelvo.DrawText(20, 30, text);
    return View();
}

void Fonts()
{
    Zelvo.SetTextRGB(255, 255, 255);
    const char* list = getenv("ZELVO_TEST_FONTS");
    std::string names = list ? list : "";
    Measure(0, "Frame: 601");
    for (size_t start = 0; start <= names.size();) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        printf("font %s -> %d\n", name.c_str(), static_cast<int>(Zelvo.SetTextFont(name.c_str())));
        Measure(0, "Frame: 601");
        Zelvo.SetTextSize(24);
        Measure(24, "Frame: 601");
        Zelvo.SetTextSize(0);
    }
    printf("default -> %d\n", static_cast<int>(Zelvo.SetTextFont("")));
    Measure(0, "Frame: 601");

    // Each case: a UTF-8 string, and the text it must draw like (UTF-8 too, or 8-bit when the
    // case says so).
    struct Case {
        const char* name;
        const char* utf8;
        const char* like;
        bool likeIs8Bit;
    };
    const Case cases[] = {
        {"latin1", "caf\xC3\xA9 \xC3\x9C", "caf\xE9 \xDC", true},
        {"ascii", "Score 10", "Score 10", true},
        {"beyond", "\xE2\x82\xAC \xCE\xA9", "\xE2\x82\xAC \xCE\xA9", false},
        {"cut-at-end", "A\xE2\x82", "A\xEF\xBF\xBD", false},
        {"lone-continuation", "A\x80" "B", "A\xEF\xBF\xBD" "B", false},
        {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
        {"broken-then-letter", "\xE2\x82Z", "\xEF\xBF\xBDZ", false},
        {"past-unicode", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
        {"astral", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", false},
    };
    for (const Case& c : cases) {
        Zelvo.SetTextUtf8(!c.likeIs8Bit);
        const std::vector<uint16_t> like = Drawn(c.like);
        const int32_t likeWidth = Zelvo.TextWidth(c.like);
        Zelvo.SetTextUtf8(true);
        // The string exactly as long as it is, so a read past its end shows under a sanitizer.
        std::vector<char> exact(c.utf8, c.utf8 + strlen(c.utf8) + 1);
        const std::vector<uint16_t> drawn = Drawn(exact.data());
        const int32_t width = Zelvo.TextWidth(exact.data());
        printf("utf8 %s %s ", c.name, drawn == like ? "same" : "differs");
        if (width == likeWidth) printf("width %d\n", static_cast<int>(width));
        else printf("width differs (%d, %d)\n", static_cast<int>(width), static_cast<int>(likeWidth));
        if (c.likeIs8Bit) printf("utf8 %s sum %08X\n", c.name, Checksum(drawn));
    }
    Zelvo.SetTextUtf8(false);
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
    if (scenario == "font") {
        Fonts();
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
