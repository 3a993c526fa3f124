// scratch_folder.h: run part of a test inside a new temporary folder (debug.txt lands there).
// The folder is removed when the test passes, and kept (and named) when it fails.
#ifndef ZELVO_TESTS_SUPPORT_SCRATCH_FOLDER_H
#define ZELVO_TESTS_SUPPORT_SCRATCH_FOLDER_H

#include <unistd.h>

#include <string>

#include "run_game.h"

class ScratchFolder {
public:
    ScratchFolder() : path_(MakeTempFolder())
    {
        char here[4096];
        if (getcwd(here, sizeof here)) previous_ = here;
        if (chdir(path_.c_str()) != 0) path_.clear();
    }
    ~ScratchFolder()
    {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) {}
    }
    const std::string& path() const { return path_; }
    std::string Read(const std::string& name) const { return ReadFile(path_ + "/" + name); }

private:
    std::string path_;
    std::string previous_;
};

#endif
