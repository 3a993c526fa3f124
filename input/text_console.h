// text_console.h: a scrolling block of fixed-width text lines, as a terminal shows them.
//
//   TextConsole console;
//   console.Create(10, 40);                 // 10 lines of 40 bytes: 39 characters each
//   uint8_t typed[1000];                    // CharPop gives the newest character first:
//   int count = 0;                          // take all of the frame's characters, then
//   while (uint8_t c = Zelvo.CharPop()) typed[count++] = c;
//   while (count > 0) console.PutChar(typed[--count]);   // put them in oldest first
//   for (int i = 0; i < 10; ++i) if (const char* line = console.GetLineBack(i)) ...
//
// Create takes the number of lines first, then the line width in bytes; each line is a
// zero-terminated string of at most lineWidth - 1 characters. Carriage return (13) starts a new
// line, backspace (8) erases the last character of the current line, any other character is
// stored (line feed included); a full line wraps, and the last line scrolls the block up.
//
// A console too small to hold text (fewer than 1 line, or a width under 2) has no text block:
// every operation on it does nothing and GetLine and GetLineBack give null. Nothing is ever
// written outside the text block, which the console releases when it is destroyed.
#ifndef ZELVO_INPUT_TEXT_CONSOLE_H
#define ZELVO_INPUT_TEXT_CONSOLE_H

#include <cstdint>

class TextConsole {
public:
    int32_t lineCount;
    int32_t lineWidth;   // bytes per line, the terminator included
    int32_t currentLine;
    int32_t column;      // characters on the current line
    char* text;          // owned: lineCount * lineWidth bytes, or null
    char* cursor;        // where the next character goes

    TextConsole();
    ~TextConsole();
    TextConsole(const TextConsole&) = delete;
    TextConsole& operator=(const TextConsole&) = delete;

    void Create(int32_t lines, int32_t width);
    void PutChar(uint8_t c);
    void NewLine(const char* s);
    void Scroll();
    char* GetLine();
    char* GetLineBack(int32_t n);

private:
    char* LineStart(int32_t line) { return text + static_cast<int64_t>(line) * lineWidth; }
};

#endif
