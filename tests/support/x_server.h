// x_server.h: a private X server for tests of the SDL device: Xvfb at depth 16 on a display
// number it picks itself, stopped (by its pid) when the object goes.
//
//   XServer server;
//   if (!XServer::Installed()) GTEST_SKIP() << "...";
//   ASSERT_TRUE(server.Start());
//   RunGame("input_scenarios", {"ZELVO_DEVICE=sdl", "DISPLAY=" + server.display()});
#ifndef ZELVO_TESTS_SUPPORT_X_SERVER_H
#define ZELVO_TESTS_SUPPORT_X_SERVER_H

#include <sys/types.h>

#include <string>

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    static bool Installed();

    // A 1024 x 768 screen at depth 16 (or `screen`, as Xvfb takes it: "800x600x16"); false
    // when Xvfb did not come up.
    bool Start(const std::string& screen = "1024x768x16");
    const std::string& display() const { return display_; }

    // Runs openbox on the server, as a desktop has a window manager; false when it is not
    // installed or did not come up. It ends with the server.
    static bool WindowManagerInstalled();
    bool StartWindowManager();

    // Ends the server now, as when the user's session ends under a running game.
    void Stop();

private:
    pid_t pid_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
};

// True when `program` exists and may be run.
bool Installed(const char* program);

// Runs xdotool on `display`; what it wrote (output and errors), and whether it succeeded.
bool Xdotool(const std::string& display, const std::string& arguments, std::string* out = nullptr);

#endif
