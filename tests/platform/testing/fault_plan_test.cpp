/*
 * Checks how a fault plan's text is read and applied: which call numbers of an operation fail,
 * with what value, and how calls are counted. Most tests install a plan with SetFaultPlan and then
 * ask PlannedFault directly, each ask standing for one platform call; the last goes through the
 * Win32 functions themselves. Plan and counts outlive a single call, so the tests reset the
 * desktop before and after to keep one test's calls from shifting another's call numbers.
 */
#include <gtest/gtest.h>

#include <ddraw.h>
#include <dsound.h>
#include <platform/testing/faults.h>
#include <platform/testing/testing.h>

namespace {

using zelvo::platform::Operation;
using zelvo::platform::PlannedFault;

TEST(FaultPlan, TheNthCallFailsWithItsResultAndOthersPass)
{
    zelvo::testing::ResetDesktop();
    ASSERT_TRUE(zelvo::testing::SetFaultPlan("IDirectDrawSurface::Lock#2=0x887601C2;IDirectDrawSurface::Flip#1=-5;"
                                             "DirectSoundCreate#1=DSERR_NODRIVER;IDirectSoundBuffer::Play=7"));
    int64_t result = 0;
    EXPECT_FALSE(PlannedFault(Operation::Surface_Lock, &result));
    EXPECT_TRUE(PlannedFault(Operation::Surface_Lock, &result));
    // Results are signed 32-bit values widened to 64 bits: 0x887601C2 must come back as
    // -2005532222, not as 2289435074, hence the cast before comparing.
    EXPECT_EQ(result, static_cast<int32_t>(0x887601C2u));
    EXPECT_FALSE(PlannedFault(Operation::Surface_Lock, &result));
    EXPECT_TRUE(PlannedFault(Operation::Surface_Flip, &result));
    EXPECT_EQ(result, -5);
    EXPECT_TRUE(PlannedFault(Operation::DirectSoundCreate, &result));
    EXPECT_EQ(result, static_cast<int32_t>(0x88780078u));
    // An entry without a call number fails each call, so two asks in a row both fail.
    EXPECT_TRUE(PlannedFault(Operation::SoundBuffer_Play, &result));
    EXPECT_TRUE(PlannedFault(Operation::SoundBuffer_Play, &result));
    // Calls that pass count as well as the one that failed: three asks, one failure.
    EXPECT_EQ(zelvo::testing::CallCount("IDirectDrawSurface::Lock"), 3);
    zelvo::testing::ResetDesktop();
}

TEST(FaultPlan, APlanThatDoesNotParseIsRefusedWhole)
{
    zelvo::testing::ResetDesktop();
    for (const char* bad : {"IDirectDrawSurface::Lock", "IDirectDrawSurface::Lock#0=1", "IDirectDrawSurface::Lock#x=1",
                            "IDirectDrawSurface::Lock#1=NOT_A_RESULT", "=1", "IDirectDrawSurface::Lok#1=1"}) {
        SCOPED_TRACE(bad);
        // A valid entry goes first, so a parser that installed entries as it read them would leave
        // BltFast failing at its first call.
        EXPECT_FALSE(zelvo::testing::SetFaultPlan(std::string("IDirectDrawSurface::BltFast#1=1;") + bad));
        int64_t result = 0;
        EXPECT_FALSE(PlannedFault(Operation::Surface_BltFast, &result));
    }
    zelvo::testing::ResetDesktop();
}

// Every operation of the list is planned, counted and reported under its own name, and its
// name finds it again; result names carry the values of the platform headers.
TEST(FaultPlan, EveryListedOperationIsPlannedAndCountedUnderItsName)
{
    for (int i = 0; i < zelvo::platform::OPERATION_COUNT; ++i) {
        const auto operation = static_cast<Operation>(i);
        const std::string name = zelvo::platform::OperationName(operation);
        SCOPED_TRACE(name);
        zelvo::testing::ResetDesktop();
        Operation found;
        ASSERT_TRUE(zelvo::platform::OperationNamed(name, &found));
        EXPECT_EQ(found, operation);
        // Failing at the second call shows that the operation's count starts from zero after the
        // reset.
        ASSERT_TRUE(zelvo::testing::SetFaultPlan(name + "#2=DDERR_SURFACELOST"));
        int64_t result = 0;
        EXPECT_FALSE(PlannedFault(operation, &result));
        EXPECT_TRUE(PlannedFault(operation, &result));
        EXPECT_EQ(result, DDERR_SURFACELOST);
        EXPECT_EQ(zelvo::testing::CallCount(name), 2);
    }
    int64_t value = 0;
    ASSERT_TRUE(zelvo::platform::LookUpResultName("DSERR_BUFFERLOST", &value));
    EXPECT_EQ(value, DSERR_BUFFERLOST);
    ASSERT_TRUE(zelvo::platform::LookUpResultName("E_FAIL", &value));
    EXPECT_EQ(value, static_cast<int32_t>(0x80004005u));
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
    // The planned failure must not have registered the class, or this call would fail as a
    // duplicate.
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(&windowClass), 0); // the class exists now
    HWND first = CreateWindowExA(0, "Planned", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "Planned", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Each operation has its own count: the three registrations above do not bring CreateWindowExA
    // nearer its second call.
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(UpdateWindow(first));
    EXPECT_TRUE(UpdateWindow(first));
    zelvo::testing::ResetDesktop();
}

} // namespace
