// The game README.md teaches with is demo/hello/hello.cpp, word for word, and it draws what it
// says it draws on both 16-bit desktop layouts.
#include <gtest/gtest.h>

#include <string>

#include <zelvo.h>

#include "draw/back_buffer.h"
#include "support/circles_picture.h"
#include "support/run_game.h"

namespace {

TEST(ReadmeExample, IsTheHelloGameWordForWord)
{
    bool found = false;
    const std::string readme = ReadFile(ZELVO_SOURCE_DIR "/README.md", &found);
    ASSERT_TRUE(found);
    const std::string hello = ReadFile(ZELVO_SOURCE_DIR "/demo/hello/hello.cpp", &found);
    ASSERT_TRUE(found);
    const std::string opening = "```cpp\n#include <zelvo.h>\n";
    const size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos);
    const size_t end = readme.find("```\n", start + opening.size());
    ASSERT_NE(end, std::string::npos);
    const std::string example = readme.substr(start + 7, end - start - 7);
    const size_t code = hello.find("#include <zelvo.h>\n");
    ASSERT_NE(code, std::string::npos);
    EXPECT_EQ(example, hello.substr(code));
}

TEST(ReadmeExample, DrawsABlueSquareOnEveryDesktopLayout)
{
    for (const char* desktop : {"ZELVO_DESKTOP=1024x768x16", "ZELVO_DESKTOP=1024x768x16:555"}) {
        SCOPED_TRACE(desktop);
        const GameRun run = RunGame("hello", {desktop, "ZELVO_FRAMES=5", "ZELVO_SCREENSHOT=shot.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        CirclesPicture shot; // compared in 5-6-5
        ASSERT_TRUE(ReadPng(run.folder + "/shot.png", &shot));
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);
        for (auto [x, y] : {std::pair{100, 100}, {120, 120}, {139, 139}}) EXPECT_EQ(shot.At(x, y), 0x001F) << x << "," << y;
        for (auto [x, y] : {std::pair{99, 120}, {140, 120}, {120, 140}}) EXPECT_EQ(shot.At(x, y), 0) << x << "," << y;
    }
}

// The README's way to an exact colour on any desktop: an image filled with channel values of
// the desktop's widths.
TEST(ReadmeExample, AnImageFilledInTheDesktopsWidthsIsTheColourAskedFor)
{
    for (auto [layout, orange] : {std::pair{Layout::RGB565, (31 << 11) | (50 << 5)}, {Layout::RGB555, (31 << 10) | (25 << 5)}}) {
        BackBuffer view(64, 48, layout);
        Image square;
        square.CreateBlank(40, 40, DRAW_SOLID);
        square.Fill(255 >> (8 - redBits), 200 >> (8 - greenBits), 0);
        Zelvo.DrawSolid(10, 5, &square);
        EXPECT_EQ(view.At(10, 5), orange);
        EXPECT_EQ(view.At(49, 44), orange);
        EXPECT_EQ(view.At(50, 44), 0);
    }
}

} // namespace
