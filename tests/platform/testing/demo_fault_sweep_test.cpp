// The fault sweep over the demo games: the circles benchmark and Breakout, each platform
// operation failing at one call number at a time. Where the other sweep holds a small game to
// a table of outcomes, this one holds real games to what must be true of every failure:
// - no sanitizer report and no hang;
// - at most one message box for the one failing call;
// - the process ends with 0, or with -1 after its one report;
// - a start that failed shows its own cause: the box is the first report debug.txt keeps, and
//   when Initialize itself failed, it names a step of the start (nothing initialize did
//   afterwards may replace it).
//
// In CI (the sanitizer build) each operation fails at its first three calls and at five calls
// spread over the rest; ZELVO_SWEEP_ALL=1 (make test-fault-sweep) fails it at every call number
// the games reach.
#include <gtest/gtest.h>

#include <platform/testing/testing.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_game.h"
#include "support/sanitizer_build.h"

namespace {

struct Game {
    const char* program;
    std::vector<std::string> assets; // copied into the run's folder
    const char* frames;
};

const std::vector<Game>& Games()
{
    static const std::vector<Game> games = {
        {"circles", {BinPath("circle.tif")}, "30"},
        {"breakout",
         {ZELVO_SOURCE_DIR "/demo/breakout/breakout.png", ZELVO_SOURCE_DIR "/demo/breakout/music.ogg",
          ZELVO_SOURCE_DIR "/demo/breakout/bounce.wav", ZELVO_SOURCE_DIR "/demo/breakout/brick.wav",
          ZELVO_SOURCE_DIR "/demo/breakout/lose.wav", ZELVO_SOURCE_DIR "/demo/breakout/over.wav"},
         "60"},
    };
    return games;
}

// What a failing call returns: the COM calls' generic failure, the Win32 calls' 0; and the
// second results the engine tells apart.
std::vector<std::pair<std::string, std::string>> Faults()
{
    std::vector<std::pair<std::string, std::string>> faults;
    for (const std::string& operation : zelvo::testing::KnownOperations()) {
        const bool com = operation.find("::") != std::string::npos || operation.rfind("Direct", 0) == 0;
        faults.push_back({operation, com ? "E_FAIL" : "0"});
    }
    for (const char* second : {"IDirectDrawSurface::Lock=DDERR_SURFACELOST", "IDirectDrawSurface::BltFast=DDERR_SURFACELOST",
                               "IDirectDrawSurface::Flip=DDERR_SURFACELOST", "IDirectDrawSurface::BltFast=DDERR_WASSTILLDRAWING",
                               "IDirectSoundBuffer::Lock=DSERR_BUFFERLOST"}) {
        const std::string entry = second;
        faults.push_back({entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1)});
    }
    return faults;
}

// The codes of the start's own steps (INITCLASS_FAILED ... SOUNDCOOP_FAILED).
const std::set<std::string>& StartCodes()
{
    static const std::set<std::string> codes = {
        "INITCLASS_FAILED",   "INITWINTEMP_FAILED", "INITWINREAL_FAILED", "SHOWWIN_FAILED", "DDSTART_FAILED",
        "DDSETLEVEL_FAILED",  "SETMODE_FAILED",     "FRONTSURFACE_FAILED", "BACKSURFACE_FAILED", "REQSIZE_FAILED",
        "BPP_FAILED",         "SOUNDINIT_FAILED",   "SOUNDCOOP_FAILED"};
    return codes;
}

// "Error: BPP_FAILED (Screen ..." in a box's line or in debug.txt gives BPP_FAILED.
std::string CodeAfter(const std::string& text, const std::string& marker)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos) return "";
    const size_t start = at + marker.size();
    return text.substr(start, text.find_first_of(" \\\n", start) - start);
}

struct SweepRun {
    GameRun game;
    std::string plan;
};

SweepRun RunWithPlan(const Game& game, const std::string& plan, const std::string& counts = "")
{
    const std::string folder = MakeTempFolder();
    std::string copy = "cp";
    for (const std::string& asset : game.assets) copy += " " + asset;
    EXPECT_EQ(system((copy + " " + folder).c_str()), 0);
    std::vector<std::string> environment = {
        "ZELVO_DESKTOP=1024x768x16", std::string("ZELVO_FRAMES=") + game.frames, "ZELVO_FAULTS=" + plan,
        "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp",
        "ASAN_OPTIONS=abort_on_error=0:exitcode=99", "UBSAN_OPTIONS=print_stacktrace=1:exitcode=99"};
    if (!counts.empty()) environment.push_back("ZELVO_CALL_COUNTS=" + counts);
    return {RunGame(game.program, environment, folder, 60), plan};
}

// What is wrong with a run, or empty.
std::string Problem(const SweepRun& run)
{
    const GameRun& g = run.game;
    std::vector<std::string> boxes;
    std::istringstream err(g.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("zelvo: message box ", 0) == 0) boxes.push_back(line);
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            return "sanitizer: " + line;
    }
    if (g.exitCode == -1) return "no end within 60 s";
    if (boxes.size() > 1) return std::to_string(boxes.size()) + " boxes for one failing call";
    if (g.exitCode != 0 && g.exitCode != 255) return "exit " + std::to_string(g.exitCode);
    if (g.exitCode == 255) {
        if (boxes.size() != 1) return "a failed start without its box";
        const std::string shown = CodeAfter(boxes[0], "\\n\\nError: ");
        const std::string kept = CodeAfter(g.debugLog, "Zelvo Error: ");
        if (shown != kept) return "the box says " + shown + " but debug.txt's first report is " + kept;
        const bool started = g.debugLog.find("ZuzurizIR: Initialization finished OK.") != std::string::npos;
        if (!started && !StartCodes().count(shown)) return "Initialize failed, but the box names " + shown;
    }
    return "";
}

std::vector<int> CallNumbers(int count, bool all)
{
    std::set<int> numbers;
    if (all) {
        for (int n = 1; n <= count; ++n) numbers.insert(n);
    } else {
        for (int n = 1; n <= std::min(count, 3); ++n) numbers.insert(n);
        for (int k = 1; k <= 5 && count > 3; ++k) numbers.insert(3 + (count - 3) * k / 5);
    }
    return std::vector<int>(numbers.begin(), numbers.end());
}

TEST(DemoFaultSweep, EveryFailingCallOfTheDemosEndsWellAndAFailedStartShowsItsOwnCause)
{
#if !SANITIZER_BUILD
    GTEST_SKIP() << "the sweep runs in the sanitizer build";
#endif
    const bool all = getenv("ZELVO_SWEEP_ALL") != nullptr;
    std::vector<std::pair<const Game*, std::string>> jobs;
    for (const Game& game : Games()) {
        const std::string counts = MakeTempFolder() + "/counts.txt";
        const SweepRun baseline = RunWithPlan(game, "", counts);
        ASSERT_EQ(baseline.game.exitCode, 0) << game.program << ": " << baseline.game.err;
        ASSERT_EQ(baseline.game.err.find("message box"), std::string::npos) << game.program << ": " << baseline.game.err;
        std::map<std::string, int> calls;
        std::istringstream in(ReadFile(counts));
        std::string name;
        int count = 0;
        while (in >> name >> count) calls[name] = count;
        ASSERT_FALSE(calls.empty()) << game.program << " wrote no call counts";
        for (const auto& [operation, result] : Faults()) {
            const auto it = calls.find(operation);
            if (it == calls.end()) continue;
            for (int n : CallNumbers(it->second, all))
                jobs.push_back({&game, operation + "#" + std::to_string(n) + "=" + result});
        }
    }

    std::vector<std::string> problems(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned w = 0; w < std::min(cores, 12u); ++w)
        workers.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                const SweepRun run = RunWithPlan(*jobs[i].first, jobs[i].second);
                problems[i] = Problem(run);
                if (problems[i].empty()) std::filesystem::remove_all(run.game.folder);
                else problems[i] += "\n(the run's files are in " + run.game.folder + ")";
            }
        });
    for (std::thread& worker : workers) worker.join();

    size_t failed = 0;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!problems[i].empty() && ++failed <= 40)
            ADD_FAILURE() << jobs[i].first->program << " with " << jobs[i].second << ": " << problems[i];
    printf("%zu runs, %zu with a problem\n", jobs.size(), failed);
}

} // namespace
