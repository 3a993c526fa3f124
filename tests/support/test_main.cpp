// The tests' main: GoogleTest's, with a fresh start around every test (fresh_start.h).
#include <gtest/gtest.h>

#include "fresh_start.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallFreshStart(*::testing::UnitTest::GetInstance());
    return RUN_ALL_TESTS();
}
