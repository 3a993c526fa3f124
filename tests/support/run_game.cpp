/*
 * Runs a built program as a child process and gathers what it leaves behind. RunGame settles the
 * folder and the environment, forks, and lets the child point its streams at files in that folder
 * before it becomes the program. The parent polls until the child ends or its time is up, and only
 * then reads the files back through ReadFile. Output goes to files rather than pipes, so a child
 * that prints a lot never waits for the parent to read.
 */
#include "run_game.h"

#include "fresh_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

std::string BinPath(const std::string& program)
{
    return std::string(ZELVO_BIN_DIR) + "/" + program;
}

std::string ReadFile(const std::string& path, bool* exists)
{
    std::ifstream in(path, std::ios::binary);
    // Tells a missing file from an empty one, since both return "".
    if (exists) *exists = static_cast<bool>(in);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MakeTempFolder()
{
    return NewScratchFolder("run");
}

GameRun RunGame(const std::string& program, const std::vector<std::string>& environment,
                const std::string& folder, int timeoutSeconds)
{
    GameRun run;
    run.folder = folder.empty() ? MakeTempFolder() : folder;
    const std::string path = BinPath(program);
    const std::string outPath = run.folder + "/stdout.txt";
    const std::string errPath = run.folder + "/stderr.txt";

    // The child's environment: ours, with the given entries replacing names we already have.
    // A game's saved files (SavePath) go into its own folder's data/, never the user's.
    std::vector<std::string> env;
    env.push_back("ZELVO_DEVICE=headless");
    env.push_back("XDG_DATA_HOME=" + run.folder + "/data");
    for (char** e = environ; *e; ++e) {
        if (strncmp(*e, "ZELVO_DEVICE=", 13) == 0 || strncmp(*e, "XDG_DATA_HOME=", 14) == 0) continue;
        env.push_back(*e);
    }
    for (const std::string& entry : environment) {
        // The name keeps its '=', so "SCENARIO=x" replaces "SCENARIO=y" but leaves "SCENARIO2=y"
        // alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (auto it = env.begin(); it != env.end();)
            it = it->compare(0, name.size(), name) == 0 ? env.erase(it) : it + 1;
        env.push_back(entry);
    }
    std::vector<char*> envp;
    // These pointers reach into env's strings, so env must not change from here to execve.
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        if (chdir(run.folder.c_str()) != 0) _exit(126);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        execve(path.c_str(), argv, envp.data());
        // _exit skips the exit handlers and stream buffers copied from the test process; 127 means
        // execve failed, 126 an earlier step.
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Waits for the killed child to be gone, so nothing writes to the files while they are
            // read.
            waitpid(child, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An exit(-1) gives 255; an end by signal 11 gives 128 + 11 = 139.
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (status != -1 && WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    run.debugLog = ReadFile(run.folder + "/debug.txt", &run.debugLogExists);
    return run;
}
