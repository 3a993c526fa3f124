// The fresh start the tests' main gives every test (fresh_start.h).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <zelvo.h>

#include "fresh_start.h"
#include "run_game.h"

namespace {

// A stat that fails for whatever reason counts as not there.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(FreshStart, TheEngineObjectIsAsAtTheProcessStart)
{
    Zelvo.status = INIT_OK;
    Zelvo.viewWidth = 640;
    Zelvo.keyDown['A'] = 1;
    Zelvo.charCount = 3;
    Zelvo.soundCount = 2;
    Zelvo.soundCapacity = 10;
    // Both arrays must come from new[], since FreshEngine frees them with delete[]. Their ten
    // entries are null.
    Zelvo.sounds = new SoundX*[10]();
    Zelvo.soundBuffers = new LPDIRECTSOUNDBUFFER[10]();
    Zelvo.BuildAlphaTable();
    redMask = 0xF800;

    FreshEngine();

    EXPECT_EQ(Zelvo.status, NO_INIT);
    // The test never set this field. FreshEngine zeroes the object's memory first, so -1 can only
    // come from the constructor run after that.
    EXPECT_EQ(Zelvo.requestedWidth, -1);
    EXPECT_EQ(Zelvo.viewWidth, 0);
    EXPECT_EQ(Zelvo.keyDown['A'], 0);
    EXPECT_EQ(Zelvo.charCount, 0);
    EXPECT_EQ(Zelvo.soundCount, 0);
    EXPECT_EQ(Zelvo.sounds, nullptr);
    EXPECT_EQ(Zelvo.alphaTable, nullptr);
    EXPECT_EQ(redMask, 0);
}

TEST(FreshStart, ScratchFoldersGoWhenTheTestPassesAndAreKeptAndNamedWhenItFails)
{
    const std::string passed = MakeTempFolder();
    ASSERT_FALSE(passed.empty());
    std::ofstream(passed + "/debug.txt") << "kept until the test ends\n";
    // The test name only goes into the returned text; which folders are removed depends on the
    // process that made them.
    EXPECT_EQ(FinishScratchFolders("Some.Test", false), "");
    EXPECT_FALSE(Exists(passed));

    const std::string failed = MakeTempFolder();
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(FinishScratchFolders("Some.Test", true), "Some.Test failed; its scratch folder " + failed + " is kept\n");
    // The trailing "/." resolves only when the path is a directory.
    EXPECT_TRUE(Exists(failed + "/."));
    // Kept means left alone from then on, even when a later test passes.
    EXPECT_EQ(FinishScratchFolders("Other.Test", false), "");
    EXPECT_TRUE(Exists(failed));
    // The failed finish emptied the list, so the listener will not remove this folder; rmdir
    // suffices because nothing was put in it.
    rmdir(failed.c_str());
}

} // namespace
