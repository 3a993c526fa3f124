// The fault-plan sweep: every platform operation that asks the fault plan fails at its first
// call, at its second and at every call, in a small game with sound started in a window and
// full screen (tests/scenarios/fault_sweep_game.cpp). Each run is a fresh process with a
// timeout; in the sanitizer build (the only one the sweep runs in) a sanitizer report fails it.
// Every run must end as the table below says: harmless, a report, or a failed start.
//
// The operations come from the platform's own list (platform/operations.h), so a new operation
// cannot be left out: an operation without a row in the table fails the test. ZELVO_SWEEP_PRINT=1 prints the outcomes seen, as table rows.
#include <gtest/gtest.h>

#include <engine/status.h>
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

enum Outcome {
    UNREACHED,    // the game never calls it: nothing to fail
    HARMLESS,     // the run goes on as without the fault: no box, status 19, every frame
    REPORT,       // one message box with the error line below; the run goes on to its end
    REPORTS,      // that box again at each failing call, more than once; the run goes on
    FAILED_START, // one box with the error line below, and the process ends with -1
    NO_BOX,       // a report that could not be shown: no box, the status keeps its code, the run goes on
};

struct Cell {
    Outcome outcome;
    const char* box = ""; // the code in the box's error line ("SOUNDCAPS_FAILED", "UNREGISTERED")
};

// Which calls fail: the first, the second, every one.
constexpr int FIRST = 0, SECOND = 1, EVERY = 2;
const char* const PATTERNS[] = {"#1", "#2", ""};

struct Row {
    const char* operation;
    const char* result; // what the failing call returns
    Cell windowed[3];   // first, second, every call
    Cell full[3];
    const char* with = ""; // another fault in the same runs, for an operation only a failure reaches
};

constexpr Cell harmless{HARMLESS};
constexpr Cell unreached{UNREACHED};
Cell Report(const char* box) { return {REPORT, box}; }
Cell Reports(const char* box) { return {REPORTS, box}; }
Cell Start(const char* box) { return {FAILED_START, box}; }
constexpr Cell noBox{NO_BOX};

// What each fault does, by operation.
const std::vector<Row>& Table()
{
    static const std::vector<Row> table = {
        {"RegisterClassA", "0", {Start("INITCLASS_FAILED"), harmless, Start("INITCLASS_FAILED")}, {Start("INITCLASS_FAILED"), harmless, Start("INITCLASS_FAILED")}},
        {"CreateWindowExA", "0", {Start("INITWINTEMP_FAILED"), Start("INITWINREAL_FAILED"), Start("INITWINTEMP_FAILED")}, {Start("INITWINTEMP_FAILED"), Start("INITWINREAL_FAILED"), Start("INITWINTEMP_FAILED")}},
        {"UpdateWindow", "0", {Start("SHOWWIN_FAILED"), harmless, Start("SHOWWIN_FAILED")}, {Start("SHOWWIN_FAILED"), harmless, Start("SHOWWIN_FAILED")}},
        // A desktop of no size holds no window; full screen does not ask.
        {"GetSystemMetrics", "0", {Start("REQSIZE_FAILED"), Start("REQSIZE_FAILED"), Start("REQSIZE_FAILED")}, {harmless, harmless, harmless}},
        {"GetDeviceCaps", "0", {Start("BPP_FAILED"), harmless, Start("BPP_FAILED")}, {Start("BPP_FAILED"), harmless, Start("BPP_FAILED")}},
        {"SetWindowTextA", "0", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"CreateFontA", "0", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"DirectDrawCreate", "E_FAIL", {Start("DDSTART_FAILED"), harmless, Start("DDSTART_FAILED")}, {Start("DDSTART_FAILED"), harmless, Start("DDSTART_FAILED")}},
        // A failed first attempt is retried without video memory.
        {"IDirectDraw::CreateSurface", "E_FAIL", {harmless, harmless, Start("FRONTSURFACE_FAILED")}, {harmless, harmless, Start("FRONTSURFACE_FAILED")}},
        // Results nobody can act on: the object is gone all the same.
        {"IDirectDraw::Release", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"IDirectDraw::SetCooperativeLevel", "E_FAIL", {Start("DDSETLEVEL_FAILED"), harmless, Start("DDSETLEVEL_FAILED")}, {Start("DDSETLEVEL_FAILED"), harmless, Start("DDSETLEVEL_FAILED")}},
        {"IDirectDraw::SetDisplayMode", "E_FAIL", {unreached, unreached, unreached}, {Start("SETMODE_FAILED"), harmless, Start("SETMODE_FAILED")}},
        {"IDirectDrawSurface::BltFast", "E_FAIL", {harmless, harmless, harmless}, {unreached, unreached, unreached}},
        {"IDirectDrawSurface::Flip", "E_FAIL", {unreached, unreached, unreached}, {harmless, harmless, harmless}},
        {"IDirectDrawSurface::GetAttachedSurface", "E_FAIL", {unreached, unreached, unreached}, {Start("BACKSURFACE_FAILED"), harmless, Start("BACKSURFACE_FAILED")}},
        // Text that cannot get its DC is left out, with a line in debug.txt.
        {"IDirectDrawSurface::GetDC", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        // A surface that cannot describe itself is not drawn on.
        {"IDirectDrawSurface::GetSurfaceDesc", "E_FAIL", {Start("FRONTSURFACE_FAILED"), Start("BACKSURFACE_FAILED"), Start("FRONTSURFACE_FAILED")}, {Start("FRONTSURFACE_FAILED"), Start("BACKSURFACE_FAILED"), Start("FRONTSURFACE_FAILED")}},
        {"IDirectDrawSurface::IsLost", "E_FAIL", {unreached, unreached, unreached}, {harmless, harmless, harmless}},
        {"IDirectDrawSurface::Lock", "E_FAIL", {Report("UNREGISTERED"), Report("UNREGISTERED"), Reports("UNREGISTERED")}, {Report("UNREGISTERED"), Report("UNREGISTERED"), Reports("UNREGISTERED")}},
        {"IDirectDrawSurface::Release", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        // One failed unlock or release costs no later frame; when every one fails, each lock fails.
        {"IDirectDrawSurface::ReleaseDC", "E_FAIL", {harmless, harmless, Reports("UNREGISTERED")}, {harmless, harmless, Reports("UNREGISTERED")}},
        {"IDirectDrawSurface::Unlock", "E_FAIL", {harmless, harmless, Reports("UNREGISTERED")}, {harmless, harmless, Reports("UNREGISTERED")}},
        {"DirectSoundCreate", "E_FAIL", {Start("SOUNDINIT_FAILED"), harmless, Start("SOUNDINIT_FAILED")}, {Start("SOUNDINIT_FAILED"), harmless, Start("SOUNDINIT_FAILED")}},
        // The game plays its first sound in initialize: a report there ends the start, with that one box.
        {"IDirectSound::CreateSoundBuffer", "E_FAIL", {Start("SOUNDCREATE_FAILED"), Report("SOUNDCREATE_FAILED"), Start("SOUNDCREATE_FAILED")}, {Start("SOUNDCREATE_FAILED"), Report("SOUNDCREATE_FAILED"), Start("SOUNDCREATE_FAILED")}},
        {"IDirectSound::Release", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"IDirectSound::SetCooperativeLevel", "E_FAIL", {Start("SOUNDCOOP_FAILED"), harmless, Start("SOUNDCOOP_FAILED")}, {Start("SOUNDCOOP_FAILED"), harmless, Start("SOUNDCOOP_FAILED")}},
        {"IDirectSoundBuffer::GetCaps", "E_FAIL", {Start("SOUNDCAPS_FAILED"), Report("SOUNDCAPS_FAILED"), Start("SOUNDCAPS_FAILED")}, {Start("SOUNDCAPS_FAILED"), Report("SOUNDCAPS_FAILED"), Start("SOUNDCAPS_FAILED")}},
        {"IDirectSoundBuffer::Lock", "E_FAIL", {Start("UNREGISTERED"), Report("UNREGISTERED"), Start("UNREGISTERED")}, {Start("UNREGISTERED"), Report("UNREGISTERED"), Start("UNREGISTERED")}},
        // Results the engine does not look at: the sound is not heard, the game goes on.
        {"IDirectSoundBuffer::Play", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"IDirectSoundBuffer::SetCurrentPosition", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"IDirectSoundBuffer::SetPan", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"IDirectSoundBuffer::SetVolume", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        {"IDirectSoundBuffer::Stop", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        // Logged with its result; the samples of that upload may not be heard.
        {"IDirectSoundBuffer::Unlock", "E_FAIL", {harmless, harmless, harmless}, {harmless, harmless, harmless}},
        // Second results: lost surfaces and buffers, and a copy still drawing.
        {"IDirectDrawSurface::Lock", "DDERR_SURFACELOST", {Report("UNREGISTERED"), Report("UNREGISTERED"), Reports("UNREGISTERED")}, {Report("UNREGISTERED"), Report("UNREGISTERED"), Reports("UNREGISTERED")}},
        {"IDirectDrawSurface::BltFast", "DDERR_SURFACELOST", {Report("Surface Lost"), Report("Surface Lost"), Reports("Surface Lost")}, {unreached, unreached, unreached}},
        {"IDirectDrawSurface::Flip", "DDERR_SURFACELOST", {unreached, unreached, unreached}, {harmless, harmless, harmless}},
        {"IDirectDrawSurface::BltFast", "DDERR_WASSTILLDRAWING", {harmless, harmless, harmless}, {unreached, unreached, unreached}},
        {"IDirectSoundBuffer::Lock", "DSERR_BUFFERLOST", {harmless, harmless, Start("SOUNDLOST_FAIL")}, {harmless, harmless, Start("SOUNDLOST_FAIL")}},
        // Operations that only another failure reaches: a report's box (which, failing, leaves
        // the report unseen), and the restores of lost surfaces and buffers (the windowed loss
        // has its own box; a buffer that cannot be restored stays lost).
        {"MessageBoxA", "0", {noBox, Report("UNREGISTERED"), noBox}, {noBox, Report("UNREGISTERED"), noBox},
         "IDirectDrawSurface::Lock#2=E_FAIL"},
        {"IDirectDrawSurface::Restore", "E_FAIL", {Report("Surface Lost"), Report("Surface Lost"), Report("Surface Lost")},
         {harmless, harmless, harmless}, "IDirectDrawSurface::BltFast#2=DDERR_SURFACELOST;IDirectDrawSurface::IsLost#2=DDERR_SURFACELOST"},
        {"IDirectSoundBuffer::Restore", "E_FAIL", {harmless, harmless, Start("SOUNDLOST_FAIL")},
         {harmless, harmless, Start("SOUNDLOST_FAIL")}, "IDirectSoundBuffer::Lock#1=DSERR_BUFFERLOST"},
        // Calls of later operations the sweep's game does not make (SetScale, SetFullScreen,
        // SetTextFont); their failures are tested beside those operations.
        {"SetWindowPos", "0", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        {"IDirectDrawSurface::Blt", "E_FAIL", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        {"AddFontResourceExA", "0", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        // The sweep's game reads no pads; what their failures do is tested beside the pad calls.
        {"LoadLibraryA", "0", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        {"XInputGetState", "1167", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        {"XInputSetState", "1167", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        // Never called by the engine.
        {"IDirectSoundBuffer::SetFrequency", "E_FAIL", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
        {"IDirectSoundBuffer::GetCurrentPosition", "E_FAIL", {unreached, unreached, unreached}, {unreached, unreached, unreached}},
    };
    return table;
}

// ---- Running the game ---------------------------------------------------------------------

struct Seen {
    Outcome outcome = UNREACHED;
    std::string box;       // the error line's code, for reports and failed starts
    std::string problem;   // a hang, a sanitizer report, or an end the table has no word for
    std::map<std::string, int> calls;
    int frames = -1;
    int status = -1;
};

const int FRAMES = 6;

// The code in a report box's error line: "Error: SOUNDCAPS_FAILED (..." gives SOUNDCAPS_FAILED.
std::string BoxCode(const std::string& line)
{
    if (line.find("Surface Lost") != std::string::npos) return "Surface Lost"; // the windowed copy's own box
    const std::string marker = "\\n\\nError: ";
    const size_t at = line.find(marker);
    if (at == std::string::npos) return "?" + line;
    const size_t start = at + marker.size();
    const size_t end = line.find_first_of(" \\", start);
    return line.substr(start, end - start);
}

Seen Classify(const GameRun& run);

Seen RunSweepGame(const std::string& start, const std::string& plan)
{
    std::vector<std::string> environment = {
        "ZELVO_DESKTOP=640x480x16", "ZELVO_TEST_START=" + start, "ZELVO_FRAMES=" + std::to_string(FRAMES),
        "ZELVO_FAULTS=" + plan,
        "LSAN_OPTIONS=suppressions=" ZELVO_SOURCE_DIR "/tests/support/lsan_system_libraries.supp",
        "ASAN_OPTIONS=abort_on_error=0:exitcode=99", "UBSAN_OPTIONS=print_stacktrace=1:exitcode=99"};
    const GameRun run = RunGame("fault_sweep_game", environment, "", 30);
    Seen seen = Classify(run);
    // The folders of runs that ended as they may are of no further use.
    if (seen.problem.empty()) std::filesystem::remove_all(run.folder);
    else seen.problem += "\n(the run's files are in " + run.folder + ")";
    return seen;
}

Seen Classify(const GameRun& run)
{
    Seen seen;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        char name[200];
        int count = 0, status = 0, frames = 0;
        if (sscanf(line.c_str(), "calls %199s %d", name, &count) == 2) seen.calls[name] = count;
        if (sscanf(line.c_str(), "status %d frames %d", &status, &frames) == 2) {
            seen.status = status;
            seen.frames = frames;
        }
    }
    std::vector<std::string> boxes;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("zelvo: message box ", 0) == 0) boxes.push_back(BoxCode(line));
        else if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            seen.problem = "sanitizer: " + line;
    }
    if (run.exitCode == -1) seen.problem = "no end within 30 s";
    if (!seen.problem.empty()) return seen;
    const bool sameBox = !boxes.empty() && std::all_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b == boxes[0]; });
    if (!boxes.empty()) seen.box = boxes[0];
    if (run.exitCode == 255 && boxes.size() == 1 && seen.frames == 0) seen.outcome = FAILED_START;
    else if (run.exitCode == 0 && boxes.empty() && seen.status == INIT_OK) seen.outcome = HARMLESS;
    else if (run.exitCode == 0 && boxes.size() == 1) seen.outcome = REPORT;
    else if (run.exitCode == 0 && boxes.size() > 1 && sameBox) seen.outcome = REPORTS;
    else if (run.exitCode == 0 && boxes.empty() && seen.status != INIT_OK && seen.status != -1) seen.outcome = NO_BOX;
    else {
        std::ostringstream what;
        what << "exit " << run.exitCode << ", " << boxes.size() << " boxes, status " << seen.status << ", frames "
             << seen.frames << "; stderr:\n" << run.err;
        seen.problem = what.str();
    }
    return seen;
}

const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case UNREACHED: return "unreached";
    case HARMLESS: return "harmless";
    case REPORT: return "Report";
    case REPORTS: return "Reports";
    case NO_BOX: return "noBox";
    default: return "Start";
    }
}

std::string CellText(const Cell& cell)
{
    if (cell.outcome == UNREACHED || cell.outcome == HARMLESS || cell.outcome == NO_BOX) return OutcomeName(cell.outcome);
    return std::string(OutcomeName(cell.outcome)) + "(\"" + cell.box + "\")";
}

const char* const STARTS[] = {"window", "full"};

struct Job {
    const Row* row;
    int start;   // 0 windowed, 1 full screen
    int pattern; // FIRST, SECOND or EVERY
    Seen seen;
};

TEST(FaultSweep, EveryOperationFailingAtItsFirstSecondAndEveryCallEndsAsTheTableSays)
{
#if !SANITIZER_BUILD
    GTEST_SKIP() << "the sweep runs in the sanitizer build";
#endif
    // The runs without a fault (and those with only a row's other fault): what each start
    // reaches, and how often.
    std::map<std::string, std::vector<Seen>> baselines;
    for (const Row& row : Table())
        if (!baselines.count(row.with))
            baselines[row.with] = {RunSweepGame(STARTS[0], row.with), RunSweepGame(STARTS[1], row.with)};
    const std::vector<Seen>& baseline = baselines[""];
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(baseline[s].problem.empty()) << STARTS[s] << ": " << baseline[s].problem;
        ASSERT_EQ(baseline[s].outcome, HARMLESS) << STARTS[s];
        ASSERT_GT(baseline[s].frames, 1) << STARTS[s];
    }

    const std::vector<std::string> operations = zelvo::testing::KnownOperations();
    const std::set<std::string> known(operations.begin(), operations.end());
    for (const Seen& run : baseline)
        for (const auto& [operation, count] : run.calls)
            EXPECT_TRUE(known.count(operation)) << operation << " asks the fault plan but is not in its list";

    // Every operation of the list has a row; some have more, for a second result.
    std::set<std::string> withRow;
    for (const Row& row : Table()) withRow.insert(row.operation);
    for (const std::string& operation : operations)
        EXPECT_TRUE(withRow.count(operation)) << operation << " has no row in the sweep's table";

    std::vector<Job> jobs;
    for (const Row& row : Table()) {
        EXPECT_TRUE(known.count(row.operation)) << row.operation << " is not in the fault plan's list";
        for (int s = 0; s < 2; ++s) {
            const Seen& before = baselines[row.with][s];
            EXPECT_TRUE(before.problem.empty()) << row.with << ", " << STARTS[s] << ": " << before.problem;
            const auto count = before.calls.find(row.operation);
            const int calls = count == before.calls.end() ? 0 : count->second;
            for (int pattern : {FIRST, SECOND, EVERY})
                if (calls > (pattern == SECOND ? 1 : 0)) jobs.push_back({&row, s, pattern, {}});
        }
    }

    // Fresh processes, a few at a time.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w)
        workers.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                Job& job = jobs[i];
                std::string plan = std::string(job.row->operation) + PATTERNS[job.pattern] + "=" + job.row->result;
                if (*job.row->with) plan += std::string(";") + job.row->with;
                job.seen = RunSweepGame(STARTS[job.start], plan);
            }
        });
    for (std::thread& worker : workers) worker.join();

    // What each row's six runs gave; a run not made is unreached, and a second call that is
    // never made gives what the run without it gave.
    std::map<const Row*, std::vector<Cell>> seen;
    for (const Row& row : Table()) seen[&row] = std::vector<Cell>(6, unreached);
    for (Job& job : jobs) {
        const Seen& before = baselines[job.row->with][job.start];
        if (job.seen.outcome == HARMLESS && job.seen.frames != before.frames)
            job.seen.problem = "no box, but " + std::to_string(job.seen.frames) + " frames instead of " +
                               std::to_string(before.frames);
        seen[job.row][job.start * 3 + job.pattern] = {job.seen.outcome, job.seen.box.c_str()};
        EXPECT_TRUE(job.seen.problem.empty()) << job.row->operation << PATTERNS[job.pattern] << "=" << job.row->result
                                              << ", " << STARTS[job.start] << ": " << job.seen.problem;
    }
    for (auto& [row, cells] : seen)
        for (int s = 0; s < 2; ++s)
            if (cells[s * 3 + FIRST].outcome != UNREACHED && cells[s * 3 + SECOND].outcome == UNREACHED) {
                const Seen& before = baselines[row->with][s];
                cells[s * 3 + SECOND] = {before.outcome, before.box.c_str()};
            }

    if (getenv("ZELVO_SWEEP_PRINT")) {
        printf("%zu runs besides the two without a fault\n", jobs.size());
        for (const Row& row : Table()) {
            const auto& c = seen[&row];
            printf("        {\"%s\", \"%s\", {%s, %s, %s}, {%s, %s, %s}%s%s%s},\n", row.operation, row.result,
                   CellText(c[0]).c_str(), CellText(c[1]).c_str(), CellText(c[2]).c_str(), CellText(c[3]).c_str(),
                   CellText(c[4]).c_str(), CellText(c[5]).c_str(), *row.with ? ", \"" : "", row.with,
                   *row.with ? "\"" : "");
        }
    }

    for (const Row& row : Table())
        for (int s = 0; s < 2; ++s)
            for (int pattern : {FIRST, SECOND, EVERY}) {
                const Cell& expected = (s == 0 ? row.windowed : row.full)[pattern];
                EXPECT_EQ(CellText(seen[&row][s * 3 + pattern]), CellText(expected))
                    << row.operation << PATTERNS[pattern] << "=" << row.result << ", " << STARTS[s];
            }
}

} // namespace
