// The game README.md teaches with is demo/hello/hello.cpp, word for word, and it draws what it
// says it draws on both 16-bit desktop layouts.
#include <gtest/gtest.h>

#include <string>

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

} // namespace
