/*
 * Runs Xvfb, and openbox on top of it, as child processes of a test, and sends xdotool commands to
 * a display. Start must succeed before StartWindowManager, which needs the display number Start
 * read from Xvfb's pipe. Both wait for a sign of readiness rather than for the fork alone, and
 * Stop, which the destructor also calls, ends and reaps whatever the two pids still name.
 */
#include "x_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

bool Installed(const char* program)
{
    return access(program, X_OK) == 0;
}

bool XServer::Installed()
{
    return ::Installed("/usr/bin/Xvfb");
}

// Xvfb picks a free display itself and writes its number to the pipe.
bool XServer::Start(const std::string& screen)
{
    // ctest labels a test xserver (and not unit) by its name, so that `ctest -L unit` never
    // needs an X server: a test that starts one must be named so (tests/labels.cmake).
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        const std::string name = std::string(test->test_suite_name()) + "." + test->name();
        regex_t pattern;
        bool named = false;
        // A pattern that does not compile leaves named false, so it is reported like a mismatch;
        // either way the server is still started.
        if (regcomp(&pattern, ZELVO_XSERVER_TESTS, REG_EXTENDED | REG_NOSUB) == 0) {
            named = regexec(&pattern, name.c_str(), 0, nullptr, 0) == 0;
            regfree(&pattern);
        }
        if (!named)
            ADD_FAILURE() << name << " starts an X server but its name does not match the xserver label's \""
                          << ZELVO_XSERVER_TESTS << "\" (tests/labels.cmake)";
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // Gone with the test, even when the test dies before it can stop the server.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::string fd = std::to_string(fds[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read below would never see end of file
    // when Xvfb exits without writing a number.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return false;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Nothing came through the pipe: exec failed or Xvfb ended early. pid_ stays set, so Stop
    // still reaps the child.
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
}

bool XServer::WindowManagerInstalled()
{
    return ::Installed("/usr/bin/openbox");
}

// openbox runs its --startup command once it manages the screen: that command makes a file.
bool XServer::StartWindowManager()
{
    if (display_.empty() || !WindowManagerInstalled()) return false;
    char pattern[] = "/tmp/zelvo-wm-XXXXXX";
    const int marker = mkstemp(pattern);
    if (marker < 0) return false;
    // Only the unique name is wanted: the file has to be absent now, since its reappearance is the
    // signal that openbox is up.
    close(marker);
    unlink(pattern);
    const std::string ready = pattern;
    windowManager_ = fork();
    if (windowManager_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("DISPLAY", display_.c_str(), 1);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        const std::string startup = "touch " + ready;
        execl("/usr/bin/openbox", "openbox", "--startup", startup.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (windowManager_ < 0) return false;
    for (int waited = 0; waited < 200; ++waited) { // 10 s
        if (access(ready.c_str(), F_OK) == 0) {
            unlink(ready.c_str());
            return true;
        }
        // openbox has ended early and this call has reaped it, so the pid is forgotten lest Stop
        // signal a number since reused.
        if (waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) {
            windowManager_ = -1;
            return false;
        }
        usleep(50000);
    }
    return false;
}

void XServer::Stop()
{
    // The window manager goes first, while its display still exists. Resetting each pid to -1
    // makes a second Stop harmless, and the guard keeps -1 from kill, where it would mean every
    // process.
    if (windowManager_ > 0) {
        kill(windowManager_, SIGTERM);
        waitpid(windowManager_, nullptr, 0);
        windowManager_ = -1;
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

XServer::~XServer()
{
    Stop();
}

bool Xdotool(const std::string& display, const std::string& arguments, std::string* out)
{
    const std::string command = "DISPLAY=" + display + " /usr/bin/xdotool " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // The output was read to its end first, so xdotool cannot block on a full pipe; out is filled
    // even when the command failed.
    const int status = pclose(pipe);
    if (out) *out = text;
    return status == 0;
}
