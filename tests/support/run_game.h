// run_game.h: start a game program in a fresh process, in a folder of its own, and collect what
// it left: exit code, standard output, standard error and debug.txt.
//
//   GameRun run = RunGame("engine_scenarios", {"SCENARIO=no_init"});
//   EXPECT_EQ(run.exitCode, 255);
//
// The program is looked up in the build's bin folder. The device is headless unless the
// environment given says otherwise, and XDG_DATA_HOME is the run's folder's data/ (so SavePath
// writes there). A run that outlives its timeout is killed (exitCode -1).
#ifndef ZELVO_TESTS_SUPPORT_RUN_GAME_H
#define ZELVO_TESTS_SUPPORT_RUN_GAME_H

#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;       // as the shell sees it (0..255), -1 when killed or not started
    std::string out;         // standard output
    std::string err;         // standard error
    std::string debugLog;    // debug.txt in the run's folder, empty when missing
    std::string folder;      // where it ran; removed after the test if it passed
    bool debugLogExists = false;
};

// environment: "NAME=VALUE" entries added to (or replacing) the test's own environment.
// folder: where to run; a new temporary folder when empty.
GameRun RunGame(const std::string& program, const std::vector<std::string>& environment = {},
                const std::string& folder = "", int timeoutSeconds = 120);

std::string BinPath(const std::string& program);
std::string ReadFile(const std::string& path, bool* exists = nullptr);
// A new scratch folder, removed when the test that made it passes (fresh_start.h).
std::string MakeTempFolder();

#endif
