#include "fresh_start.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <new>
#include <vector>

#include <mmsystem.h>

#include <platform/testing/testing.h>
#include <zelvo.h>

void FreshEngine()
{
    // The sound list's arrays; the buffers in it belong to the desktop and go with it.
    delete[] Zelvo.sounds;
    delete[] Zelvo.soundBuffers;
    // The engine object counts on static storage for every field its constructor leaves alone.
    Zelvo.~RerEV();
    std::memset(static_cast<void*>(&Zelvo), 0, sizeof Zelvo);
    new (&Zelvo) RerEV();
    redMask = greenMask = blueMask = 0;
    redShift = greenShift = blueShift = 0;
    redBits = greenBits = blueBits = 0;
    SetFatalEndHandler(nullptr);
    debugLog.OpenLog("debug.txt");
}

void FreshDesktop()
{
    zelvo::testing::SetCallHook(nullptr);
    zelvo::testing::UseTestClock(false);
    while (zelvo::testing::TimerPeriodsInForce() > 0) timeEndPeriod(1);
    zelvo::testing::ResetAudio();
    zelvo::testing::ResetDesktop();
}

namespace {

struct Scratch {
    std::string path;
    pid_t maker;
};

// Tests may make scratch folders from several threads at once (RunGame in parallel).
std::mutex& FoldersLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Never destroyed: a death test's child reads it in an exit handler, after static destructors.
std::vector<Scratch>& Folders()
{
    static std::vector<Scratch>* folders = new std::vector<Scratch>;
    return *folders;
}

std::string startFolder;
pid_t runner = 0;

// The lock held by the caller.
void RemoveFoldersLocked(std::vector<Scratch>& folders, pid_t maker)
{
    for (auto it = folders.begin(); it != folders.end();) {
        if (it->maker != maker) {
            ++it;
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(it->path, ignored);
        it = folders.erase(it);
    }
}

void RemoveFolders(std::vector<Scratch>& folders, pid_t maker)
{
    std::lock_guard<std::mutex> hold(FoldersLock());
    RemoveFoldersLocked(folders, maker);
}

// A death test's child process: what it made goes with it when it ends by exit().
void RemoveChildFolders()
{
    if (getpid() == runner && GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    // A child forked while another thread held the lock would wait for it for ever.
    std::unique_lock<std::mutex> hold(FoldersLock(), std::try_to_lock);
    if (hold.owns_lock()) RemoveFoldersLocked(Folders(), getpid());
}

class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (chdir(startFolder.c_str()) != 0) {}
        FreshDesktop();
        FreshEngine();
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (chdir(startFolder.c_str()) != 0) {}
        std::cout << FinishScratchFolders(std::string(test.test_suite_name()) + "." + test.name(),
                                          test.result()->Failed())
                  << std::flush;
    }

    // Folders made outside any test (a suite's set-up) go at the end of a run that passed.
    void OnTestProgramEnd(const ::testing::UnitTest& tests) override
    {
        if (tests.Passed()) {
            RemoveFolders(Folders(), getpid());
            return;
        }
        std::lock_guard<std::mutex> hold(FoldersLock());
        for (const Scratch& folder : Folders())
            std::cout << "the scratch folder " << folder.path << " is kept" << std::endl;
    }
};

} // namespace

std::string NewScratchFolder(const char* kind)
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelvo-" + kind + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return "";
    std::lock_guard<std::mutex> hold(FoldersLock());
    Folders().push_back({name.data(), getpid()});
    return name.data();
}

std::string FinishScratchFolders(const std::string& test, bool failed)
{
    std::vector<Scratch>& folders = Folders();
    if (!failed) {
        RemoveFolders(folders, getpid());
        return "";
    }
    std::string kept;
    std::lock_guard<std::mutex> hold(FoldersLock());
    for (const Scratch& folder : folders) kept += test + " failed; its scratch folder " + folder.path + " is kept\n";
    folders.clear();
    return kept;
}

void InstallFreshStart(::testing::UnitTest& tests)
{
    char here[4096];
    if (getcwd(here, sizeof here)) startFolder = here;
    runner = getpid();
    atexit(RemoveChildFolders);
    tests.listeners().Append(new FreshStart);
}
