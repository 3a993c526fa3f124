// Where a game's files live: BasePath, the folder of the program (GetModuleFileNameA), and
// SavePath, a folder of the user's own for a game's saved files, made on demand.
#include "rerev.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace {

bool IsSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// A game's name as one folder name: letters, digits, blanks, '.', '-', '_', at most 64 of them,
// not "." or ".." and not starting with '.': nothing in it can lead the path elsewhere.
bool UsableName(const char* name)
{
    if (!name || !*name) return false;
    size_t length = 0;
    for (const char* c = name; *c; ++c, ++length) {
        const unsigned char u = static_cast<unsigned char>(*c);
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' ||
                             u == '.' || u == '-' || u == '_';
        if (!allowed || length >= 64) return false;
    }
    return name[0] != '.';
}

void Report(const char* what, const char* name)
{
    const std::string line = std::string("RerEV::SavePath: ") + what + ": " + name + "\n";
    debugLog.Write(line.c_str(), "");
}

} // namespace

const char* RerEV::BasePath()
{
    static std::string base;
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        base.clear();
        return base.c_str();
    }
    std::string program(path, length);
    size_t cut = program.size();
    while (cut > 0 && !IsSeparator(program[cut - 1])) --cut;
    base = program.substr(0, cut);
    return base.c_str();
}

const char* RerEV::SavePath(const char* gameName)
{
    static std::map<std::string, std::string> made;
    if (!UsableName(gameName)) {
        Report("not a usable game name (letters, digits, blanks, '.', '-', '_')", gameName ? gameName : "(null)");
        return nullptr;
    }
    // The user's data folder: %APPDATA% on Windows; $XDG_DATA_HOME, or ~/.local/share without
    // it, elsewhere (a relative XDG_DATA_HOME is ignored, as the XDG rules say).
    std::string root;
#ifdef _WIN32
    if (const char* appData = getenv("APPDATA")) root = appData;
    const char separator = '\\';
#else
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') root = xdg;
    else if (const char* home = getenv("HOME"); home && home[0] == '/') root = std::string(home) + "/.local/share";
    const char separator = '/';
#endif
    if (root.empty()) {
        Report("the user's data folder is unknown (no APPDATA, XDG_DATA_HOME or HOME) for", gameName);
        return nullptr;
    }
    if (!IsSeparator(root.back())) root += separator;
    const std::string folder = root + gameName + separator;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    if (!std::filesystem::is_directory(std::filesystem::path(folder), error)) {
        Report("the folder cannot be made", folder.c_str());
        return nullptr;
    }
    std::string& kept = made[gameName];
    kept = folder;
    return kept.c_str();
}
