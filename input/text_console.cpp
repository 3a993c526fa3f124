#include "text_console.h"

#include <cstdlib>
#include <cstring>

TextConsole::TextConsole()
    : lineCount(0), lineWidth(0), currentLine(0), column(0), text(nullptr), cursor(nullptr)
{
}

TextConsole::~TextConsole()
{
    free(text);
}

void TextConsole::Create(int32_t lines, int32_t width)
{
    free(text);
    text = nullptr;
    cursor = nullptr;
    currentLine = 0;
    column = 0;
    // One character and its terminator is the least a line can hold.
    const bool usable = lines >= 1 && width >= 2 && static_cast<int64_t>(lines) * width <= (int64_t{1} << 31);
    lineCount = usable ? lines : 0;
    lineWidth = usable ? width : 0;
    if (!usable) return;
    text = static_cast<char*>(calloc(static_cast<size_t>(lineCount) * lineWidth, 1));
    if (!text) {
        lineCount = 0;
        lineWidth = 0;
        return;
    }
    cursor = text;
}

void TextConsole::PutChar(uint8_t c)
{
    if (!text) return;
    if (c == 13) {
        NewLine(nullptr);
        return;
    }
    if (c == 8) {
        // Backspace never joins a line to the one above.
        if (column > 0) {
            --cursor;
            --column;
            *cursor = 0;
        }
        return;
    }
    if (column != lineWidth - 1) {
        *cursor++ = static_cast<char>(c);
        ++column;
        return;
    }
    // The line is full: the character that did not fit opens the next line.
    if (currentLine == lineCount - 1) Scroll();
    else ++currentLine;
    cursor = LineStart(currentLine);
    *cursor++ = static_cast<char>(c);
    column = 1;
}

void TextConsole::NewLine(const char* s)
{
    if (!text) return;
    if (currentLine == lineCount - 1) Scroll();
    else ++currentLine;
    cursor = LineStart(currentLine);
    column = 0;
    if (!s) return;
    // A string that would fill the whole line keeps only what leaves room for the terminator.
    const size_t length = strnlen(s, static_cast<size_t>(lineWidth - 1));
    memset(cursor, 0, static_cast<size_t>(lineWidth));
    memcpy(cursor, s, length);
    column = static_cast<int32_t>(length);
    cursor += column;
}

void TextConsole::Scroll()
{
    if (!text) return;
    memmove(text, text + lineWidth, static_cast<size_t>(lineCount - 1) * lineWidth);
    memset(LineStart(lineCount - 1), 0, static_cast<size_t>(lineWidth));
}

char* TextConsole::GetLine()
{
    if (!text) return nullptr;
    return LineStart(currentLine);
}

char* TextConsole::GetLineBack(int32_t n)
{
    // A negative count would point below the current line.
    if (!text || n < 0 || currentLine - n < 0) return nullptr;
    return LineStart(currentLine - n);
}
