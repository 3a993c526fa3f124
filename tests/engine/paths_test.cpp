// BasePath: the program's folder; SavePath: the user's folder for a game, made on demand from
// XDG_DATA_HOME or HOME, refused with a debug.txt line for names that could lead elsewhere and
// for folders that cannot be made.
#include <gtest/gtest.h>

#include <zelvo.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <platform/devices/device.h>

#include "support/scratch_folder.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sets an environment variable for the life of the object, then puts the old value back.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name)
    {
        if (const char* old = getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Setting()
    {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Paths, BasePathIsTheProgramsFolderWithItsSeparator)
{
    char* argv[] = {const_cast<char*>("zelvo_tests")};
    zelvo::platform::KeepCommandLine(1, argv);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string program(self, static_cast<size_t>(length));
    EXPECT_EQ(std::string(Zelvo.BasePath()), program.substr(0, program.rfind('/') + 1));
    char path[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), sizeof path) << "cut to fit";
    EXPECT_EQ(std::string(path), program.substr(0, 7));
}

TEST(Paths, SavePathIsMadeUnderTheUsersDataFolder)
{
    ScratchFolder folder;
    debugLog.OpenLog("debug.txt");
    {
        Setting xdg("XDG_DATA_HOME", (folder.path() + "/data").c_str());
        const char* path = Zelvo.SavePath("Space Shooter");
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path), folder.path() + "/data/Space Shooter/");
        EXPECT_TRUE(IsFolder(path));
        EXPECT_EQ(std::string(Zelvo.SavePath("Space Shooter")), folder.path() + "/data/Space Shooter/") << "made once, found again";
    }
    {
        Setting xdg("XDG_DATA_HOME", "relative/ignored");
        Setting home("HOME", folder.path().c_str());
        const char* path = Zelvo.SavePath("breakout");
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path), folder.path() + "/.local/share/breakout/");
        EXPECT_TRUE(IsFolder(path));
    }
    // Names that could lead elsewhere, and a folder that cannot be made (under a file).
    Setting xdg("XDG_DATA_HOME", (folder.path() + "/data").c_str());
    for (const char* name : {"", "..", ".hidden", "a/b", "a\\b", "x:y", "name\twith tab"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Zelvo.SavePath(name), nullptr);
    }
    EXPECT_EQ(Zelvo.SavePath(nullptr), nullptr);
    EXPECT_EQ(Zelvo.SavePath(std::string(65, 'a').c_str()), nullptr);
    EXPECT_NE(Zelvo.SavePath(std::string(64, 'a').c_str()), nullptr);
    FILE* file = fopen((folder.path() + "/plain").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    Setting blocked("XDG_DATA_HOME", (folder.path() + "/plain").c_str());
    EXPECT_EQ(Zelvo.SavePath("game"), nullptr);
    debugLog.CloseLog();
    const std::string log = folder.Read("debug.txt");
    EXPECT_NE(log.find("RerEV::SavePath: not a usable game name"), std::string::npos) << log;
    EXPECT_NE(log.find("RerEV::SavePath: the folder cannot be made: " + folder.path() + "/plain/game/"), std::string::npos) << log;
}

} // namespace
