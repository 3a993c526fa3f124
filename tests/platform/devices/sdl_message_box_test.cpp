// How the SDL device's message box breaks its text into lines that fit the screen.
#include <gtest/gtest.h>

#include <platform/devices/sdl/sdl_message_box.h>

#include <string>
#include <vector>

namespace {

// Every character 10 pixels wide.
int TenEach(const char*, int length)
{
    return 10 * length;
}

TEST(MessageBoxText, WrapsAtSpacesThenWhereItMust)
{
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 100, {"short"}},
        {"aaa bbb ccc", 70, {"aaa bbb", "ccc"}},              // the space that does not fit breaks
        {"aaa bbb ccc", 80, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 110, {"aaa bbb ccc"}},                // fits exactly
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},           // a word wider than a line
        {"ab abcdefghij", 40, {"ab", "abcd", "efgh", "ij"}},
        {"one\n\ntwo three", 50, {"one", "", "two", "three"}}, // its own line ends and gaps stay
        {"", 50, {""}},
        {"x", 5, {"x"}},                                       // not even one character fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(zelvo::platform::WrapMessageText(c.text, c.width, TenEach), c.lines);
    }
}

} // namespace
