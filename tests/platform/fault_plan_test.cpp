/*
 * Checks that a written plan can make chosen calls fail with chosen results. SetFaultPlan takes
 * the plan as text, and PlannedFault counts a call by name and says whether it fails, handing back
 * the result. The plan outlives a single call, so each test resets the desktop at its start as
 * well as its end: a failed ASSERT leaves before the last reset.
 */
#include <gtest/gtest.h>

#include <platform/faults.h>
#include <platform/testing.h>

namespace {

using zelvo::platform::PlannedFault;

TEST(FaultPlan, TheNthCallFailsWithItsResultAndOthersPass)
{
    zelvo::testing::ResetDesktop();
    // "#n" picks one call, counted from 1, and an entry without it applies to every call. Results
    // may be hex, decimal or a named code.
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("Op#2=0x887601C2;Other#1=-5;Named#1=DSERR_NODRIVER;Always=7"));
    int64_t result = 0;
    EXPECT_FALSE(PlannedFault("Op", &result));
    EXPECT_TRUE(PlannedFault("Op", &result));
    // The code has its top bit set, so it is stored as a negative 32-bit value widened to 64 bits.
    EXPECT_EQ(result, static_cast<int32_t>(0x887601C2u));
    EXPECT_FALSE(PlannedFault("Op", &result));
    EXPECT_TRUE(PlannedFault("Other", &result));
    EXPECT_EQ(result, -5);
    EXPECT_TRUE(PlannedFault("Named", &result));
    EXPECT_EQ(result, static_cast<int32_t>(0x88780078u));
    EXPECT_TRUE(PlannedFault("Always", &result));
    EXPECT_TRUE(PlannedFault("Always", &result));
    // Calls that pass are counted too.
    EXPECT_EQ(zelvo::testing::CallCount("Op"), 3);
    zelvo::testing::ResetDesktop();
}

TEST(FaultPlan, APlanThatDoesNotParseIsRefusedWhole)
{
    zelvo::testing::ResetDesktop();
    for (const char* bad : {"Op", "Op#0=1", "Op#x=1", "Op#1=NOT_A_RESULT", "=1"}) {
        SCOPED_TRACE(bad);
        // The valid first entry must not stay in force when the second is refused.
        EXPECT_FALSE(zelvo::testing::SetFaultPlan(std::string("Good#1=1;") + bad));
        int64_t result = 0;
        EXPECT_FALSE(PlannedFault("Good", &result));
    }
    zelvo::testing::ResetDesktop();
}

TEST(FaultPlan, PlatformCallsFailAsPlanned)
{
    zelvo::testing::ResetDesktop();
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("RegisterClassA#1=0;CreateWindowExA#2=0;UpdateWindow#1=0"));
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Planned";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    // The planned failure registered nothing, so the name is still free.
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(&windowClass), 0); // the class exists now
    HWND first = CreateWindowExA(0, "Planned", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "Planned", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(UpdateWindow(first));
    EXPECT_TRUE(UpdateWindow(first));
    zelvo::testing::ResetDesktop();
}

} // namespace
