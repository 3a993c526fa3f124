// Zelvo.argv: the command line split by the Windows rules (the C runtime's examples among the
// cases), and the platform's GetCommandLineA quoting any arguments so that the split gives
// them back exactly.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <string>
#include <vector>

#include <platform/devices/device.h>

namespace {

using Words = std::vector<std::string>;

// Backslashes are special only in front of a quote: three before one give a backslash and a
// literal quote, four give two backslashes and a quote that opens or closes. The first word
// follows a simpler rule, so a backslash and quotes inside an unquoted program path stay as
// written. An empty line still yields one empty word.
TEST(CommandLine, WordsAreSplitByTheWindowsRules)
{
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {R"(game "abc" d e)", {"game", "abc", "d", "e"}},
        {R"(game a\\\b d"e f"g h)", {"game", R"(a\\\b)", "de fg", "h"}},
        {R"(game a\\\"b c d)", {"game", R"(a\"b)", "c", "d"}},
        {R"(game a\\\\"b c" d e)", {"game", R"(a\\b c)", "d", "e"}},
        {R"(game a"b"" c d)", {"game", R"(ab" c d)"}},
        {R"("C:\Program Files\game.exe" -x)", {R"(C:\Program Files\game.exe)", "-x"}},
        {R"(C:\games\a\"b.exe" c)", {R"(C:\games\a\"b.exe")", "c"}},
        {"game \"\" x\t\ty   ", {"game", "", "x", "y"}},
        {"game", {"game"}},
        {"", {""}},
        {R"(game "unclosed part)", {"game", "unclosed part"}},
        {R"(game trailing\)", {"game", R"(trailing\)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.words);
    }
}

TEST(CommandLine, ThePlatformsCommandLineSplitsBackIntoTheProcessesArguments)
{
    Words arguments = {"/opt/my games/shooter", "plain", "", "two words", "tab\there", R"(quote"inside)",
                       R"(back\slash)", R"(ends in\)", R"(ends in two\\)", R"(\"both\")", "-level=3"};
    // argv points into the strings of arguments, so that vector must not grow or shrink from here
    // on. An empty argument still gives a valid pointer, to its terminator.
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(&a[0]);
    zelvo::platform::KeepCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(SplitCommandLine(GetCommandLineA()), arguments) << GetCommandLineA();

    Zelvo.SetCommandLine(GetCommandLineA());
    ASSERT_EQ(Zelvo.argc, static_cast<int32_t>(arguments.size()));
    for (int32_t i = 0; i < Zelvo.argc; ++i) EXPECT_EQ(std::string(Zelvo.argv[i]), arguments[static_cast<size_t>(i)]);
    // As in C's main, a null pointer follows the last word.
    EXPECT_EQ(Zelvo.argv[Zelvo.argc], nullptr);
}

} // namespace
