// The process entry on systems that are not Windows: the platform owns main and hands over to
// the application's WinMain, as the system's start-up code does on Windows.
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <platform/devices/device.h>

int main(int argc, char** argv)
{
    // Fatal file errors end the process with exit(); the device closes cleanly either way.
    atexit(zelvo::platform::ShutdownDevice);
#ifdef SIGXFSZ
    // A file grown past the process's file-size limit is what a full disk is on Windows: the
    // write fails (EFBIG) and the engine says so, instead of the signal ending the game.
    struct sigaction sizeAction;
    if (sigaction(SIGXFSZ, nullptr, &sizeAction) == 0 && sizeAction.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
#endif

    zelvo::platform::KeepCommandLine(argc, argv);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    static HINSTANCE__ instance;
    const int status = WinMain(&instance, nullptr, commandLine.data(), SW_SHOWDEFAULT);
#ifdef __EMSCRIPTEN__
    // In a web page WinMain returns from a stack that ASYNCIFY rewound, after the page's first
    // call of main has long returned: only exit() ends the program with its status.
    exit(status);
#endif
    return status;
}
