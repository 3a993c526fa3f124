// GetCommandLineA: the process's arguments as one Windows command line. Each argument is
// quoted as the Windows rules read it back (CommandLineToArgvW and the C runtime): in quotes
// where it is empty or holds a blank, a tab or a quote; a quote inside as \", and backslashes
// doubled where a quote follows them. The engine splits it by those rules into Zelvo.argv, so
// a game sees exactly the arguments it was started with.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <unistd.h>

#include <platform/devices/device.h>

namespace {

std::string& ProgramPath()
{
    static std::string path;
    return path;
}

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

    // The program's file: where the system says it is, else argv[0] against the current folder.
    std::string program;
    char link[4096];
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    if (length > 0) {
        program.assign(link, static_cast<size_t>(length));
    } else if (argc > 0 && argv[0]) {
        program = argv[0];
        while (program.rfind("./", 0) == 0) program.erase(0, 2);
        if (program.empty() || program[0] != '/') {
            char here[4096];
            const std::string folder = getcwd(here, sizeof here) ? here : "";
            program = (folder == "/" ? "" : folder) + "/" + program;
        }
    }
    ProgramPath() = program;
}

} // namespace zelvo::platform

LPSTR WINAPI GetCommandLineA(void)
{
    return &CommandLine()[0];
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    const std::string& path = ProgramPath();
    if (module || !fileName || size == 0 || path.empty()) return 0;
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    return copied < path.size() ? size : static_cast<DWORD>(copied);
}
