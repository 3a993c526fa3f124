// GetCommandLineA: the process's arguments as one Windows command line. Each argument is
// quoted as the Windows rules read it back (CommandLineToArgvW and the C runtime): in quotes
// where it is empty or holds a blank, a tab or a quote; a quote inside as \", and backslashes
// doubled where a quote follows them. The engine splits it by those rules into Zelvo.argv, so
// a game sees exactly the arguments it was started with.
#include <windows.h>

#include <string>

#include "device.h"

namespace {

std::string& CommandLine()
{
    static std::string line;
    return line;
}

void AppendQuoted(std::string& line, const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') line.append(backslashes * 2 + 1, '\\');
        else line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace

namespace zelvo::platform {

void KeepCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        // The program's own name is read up to the next quote, without escapes.
        if (i == 0 && std::string(argv[0]).find_first_of(" \t") != std::string::npos) line += '"' + std::string(argv[0]) + '"';
        else if (i == 0) line += argv[0];
        else AppendQuoted(line, argv[i]);
    }
    CommandLine() = line;
}

} // namespace zelvo::platform

LPSTR WINAPI GetCommandLineA(void)
{
    return &CommandLine()[0];
}
