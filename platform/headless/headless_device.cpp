// The headless device: no display, no input, message boxes answered OK at once.
#include <platform/device.h>

#include <cstdio>
#include <string>

namespace zelvo::platform {

bool Device::DisplaySize(int*, int*)
{
    return false;
}

void Device::ShowMessageBox(const char* caption, const char* text)
{
    std::string oneLine;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') oneLine += "\\n";
        else oneLine += *c;
    }
    fprintf(stderr, "zelvo: message box \"%s\": %s\n", caption, oneLine.c_str());
    fflush(stderr);
}

} // namespace zelvo::platform
