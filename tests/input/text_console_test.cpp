/*
 * Types characters into a TextConsole and checks its lines, cursor and column after wrapping,
 * scrolling, erasing and re-creation. The text is one block of lineCount x lineWidth bytes, and
 * every line keeps its last byte for the terminator, so a width of 10 shows 9 characters. Lines
 * are read counting back from the current one.
 */
#include <gtest/gtest.h>

#include <string>

#include <input/text_console.h>

namespace {

void Type(TextConsole& console, const std::string& keys)
{
    for (char c : keys) console.PutChar(static_cast<uint8_t>(c));
}

// Null becomes a visible marker, since building a std::string from a null pointer is undefined.
std::string Line(TextConsole& console, int back)
{
    const char* line = console.GetLineBack(back);
    return line ? line : "<null>";
}

TEST(TextConsole, CreateTakesLinesThenWidthAndStartsEmpty)
{
    TextConsole console;
    console.Create(3, 10);
    EXPECT_EQ(console.lineCount, 3);
    EXPECT_EQ(console.lineWidth, 10);
    EXPECT_EQ(console.cursor, console.text);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(console.text[i], 0);
}

TEST(TextConsole, AFullLineWrapsWithTheCharacterThatDidNotFit)
{
    TextConsole console;
    console.Create(3, 10);
    // Nine characters fill the line; the tenth moves to the next one.
    Type(console, "123456789A");
    EXPECT_EQ(console.currentLine, 1);
    EXPECT_EQ(console.column, 1);
    EXPECT_EQ(Line(console, 1), "123456789");
    EXPECT_EQ(Line(console, 0), "A");
}

TEST(TextConsole, OverflowingTheLastLineScrollsUpByOne)
{
    TextConsole console;
    console.Create(2, 4);
    Type(console, "abc\rdef"); // second line full
    // A full last line does not scroll by itself. The next character does it, and "abc" is lost.
    Type(console, "g");
    EXPECT_EQ(console.currentLine, 1);
    EXPECT_EQ(Line(console, 1), "def");
    EXPECT_EQ(Line(console, 0), "g");
    EXPECT_EQ(console.column, 1);
}

TEST(TextConsole, CarriageReturnOnTheLastLineLeavesAnEmptyLastLine)
{
    TextConsole console;
    console.Create(2, 8);
    Type(console, "one\rtwo\r");
    EXPECT_EQ(Line(console, 1), "two");
    EXPECT_EQ(Line(console, 0), "");
    EXPECT_EQ(console.column, 0);
    EXPECT_EQ(console.cursor, console.GetLine());
}

TEST(TextConsole, BackspaceErasesWithinTheLineOnly)
{
    TextConsole console;
    console.Create(2, 8);
    // At column 0 a backspace does nothing, and after a carriage return it does not reach back
    // into the line above.
    console.PutChar(8);
    EXPECT_EQ(console.column, 0);
    Type(console, "ab\b");
    EXPECT_EQ(Line(console, 0), "a");
    EXPECT_EQ(console.column, 1);
    Type(console, "\r\b");
    EXPECT_EQ(console.currentLine, 1);
    EXPECT_EQ(Line(console, 1), "a");
}

TEST(TextConsole, LineFeedIsAnOrdinaryCharacter)
{
    TextConsole console;
    console.Create(2, 8);
    Type(console, "a\nb");
    EXPECT_EQ(Line(console, 0), "a\nb");
    EXPECT_EQ(console.currentLine, 0);
}

TEST(TextConsole, NewLineStartsALineWithTheStringAndTypingAppends)
{
    TextConsole console;
    console.Create(3, 10);
    console.NewLine("hello");
    EXPECT_EQ(console.currentLine, 1);
    EXPECT_EQ(console.column, 5);
    console.PutChar('!');
    EXPECT_EQ(Line(console, 0), "hello!");
}

TEST(TextConsole, NewLineCutsAStringThatWouldFillTheLine)
{
    for (const char* s : {"123456789", "1234567890", "a much longer string than the line"}) {
        SCOPED_TRACE(s);
        TextConsole console;
        console.Create(2, 10);
        console.NewLine(s);
        EXPECT_EQ(Line(console, 0), std::string(s).substr(0, 9));
        EXPECT_EQ(console.column, 9);
        // Byte 19 is the last of the second line: 10 + 9.
        EXPECT_EQ(console.text[19], 0); // the terminator stays inside the line
        console.PutChar('x'); // the line is full: wraps by scrolling, still inside the block
        EXPECT_EQ(Line(console, 0), "x");
    }
}

TEST(TextConsole, LinesBackStopAtTheFirstLine)
{
    TextConsole console;
    console.Create(4, 6);
    Type(console, "a\rb\rc");
    EXPECT_EQ(Line(console, console.currentLine), "a");
    // The limit is the number of lines used so far, not the four the console has room for.
    EXPECT_EQ(console.GetLineBack(console.currentLine + 1), nullptr);
    EXPECT_EQ(console.GetLineBack(-1), nullptr);
}

TEST(TextConsole, TooSmallDimensionsGiveAConsoleOnWhichEverythingIsHarmless)
{
    // A console needs at least one line and a width of two, one character and its terminator.
    // Anything less leaves text null, and every call must cope with that.
    for (auto [lines, width] : {std::pair{0, 10}, {-3, 10}, {3, 1}, {3, 0}, {1, -5}}) {
        SCOPED_TRACE(testing::Message() << lines << " x " << width);
        TextConsole console;
        console.Create(lines, width);
        EXPECT_EQ(console.text, nullptr);
        Type(console, "abc\r\b");
        console.NewLine("text");
        console.Scroll();
        EXPECT_EQ(console.GetLine(), nullptr);
        EXPECT_EQ(console.GetLineBack(0), nullptr);
    }
}

TEST(TextConsole, RecreatingReleasesTheOldBlockAndStartsAgain)
{
    TextConsole console;
    console.Create(2, 4);
    Type(console, "abcdefgh");
    // The block shrinks from 8 bytes to 2, so a cursor kept from the old console would point
    // outside it.
    console.Create(1, 2);
    Type(console, "xyz"); // one character a line, scrolling on every one
    EXPECT_EQ(Line(console, 0), "z");
    EXPECT_EQ(console.currentLine, 0);
}

} // namespace
