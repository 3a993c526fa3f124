// A game for the text tests: it starts an 800 x 500 window, clears the first frame, writes
// "Frame: 599" in white at (10, 10) and an empty string, and prints what the calls returned,
// where the back buffer and the window's picture changed and which texts the presented frame
// carries; the second frame has no text. ZELVO_FAULTS can refuse the back surface's device
// context.
#include <zelvo.h>
#include <platform/testing/testing.h>

#include <cstdio>
#include <vector>

namespace {

// Where pixels are not 0, and whether every one of them is `ink`.
void PrintChange(const char* what, const std::vector<uint16_t>& pixels, int width, int height, uint16_t ink)
{
    int count = 0, left = width, top = height, right = -1, bottom = -1, other = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y) * width + x];
            if (p == 0) continue;
            ++count;
            if (p != ink) ++other;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    printf("%s changed %d other %d box %d %d %d %d\n", what, count, other, left, top, right, bottom);
}

std::vector<uint16_t> BackBuffer()
{
    const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
    std::vector<uint16_t> pixels;
    if (!Zelvo.ViewLock()) return pixels;
    for (int y = 0; y < height; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(Zelvo.backBits + Zelvo.rowOffset[y]);
        pixels.insert(pixels.end(), row, row + width);
    }
    Zelvo.ViewUnlock();
    return pixels;
}

} // namespace

void initialize()
{
    printf("initialize %d\n", Zelvo.Initialize(false, 800, 500) ? 1 : 0);
    printf("default colour %u\n", Zelvo.textColor);
}

void PrintShownTexts(int frame)
{
    const auto& texts = zelvo::testing::TextsOfLastFrame();
    printf("frame %d shows %zu texts\n", frame, texts.size());
    for (const auto& text : texts) printf("shown '%s' at %d,%d colour %06X\n", text.text.c_str(), text.x, text.y, text.colour);
}

void playFrame()
{
    static int frame = 0;
    if (++frame == 2) {
        // A frame without text: the texts of the frame before are no longer shown.
        Zelvo.ViewUpdate();
        PrintShownTexts(2);
        fflush(stdout);
        Zelvo.Quit();
        return;
    }
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.ViewUnlock();
    }
    Zelvo.SetTextRGB(255, 255, 255);
    printf("white %06X\n", Zelvo.textColor);
    printf("text %d\n", Zelvo.DrawText(10, 10, "Frame: 599"));
    printf("empty %d\n", Zelvo.DrawText(300, 300, ""));
    const int width = Zelvo.clipRight + 1, height = Zelvo.clipBottom + 1;
    const uint16_t white = static_cast<uint16_t>(redMask | greenMask | blueMask);
    PrintChange("back", BackBuffer(), width, height, white);
    Zelvo.ViewUpdate();
    const zelvo::testing::ShownPicture shown = zelvo::testing::WindowPicture(Zelvo.window);
    if (shown.width == width && shown.height == height) PrintChange("window", shown.pixels, width, height, white);
    PrintShownTexts(1);
    Zelvo.SetTextRGB(256, 0, 0);
    printf("colour %u red %d\n", Zelvo.textColor, Zelvo.textRed);
    fflush(stdout);
}
