// DirectSound on the virtual desktop: the object and its cooperative level (the buffers have
// sound_buffer_test.cpp, the mixer behind them desktop/mixer_test.cpp).
#include <gtest/gtest.h>

#include <dsound.h>
#include <platform/testing/testing.h>

namespace {

TEST(DirectSound, CooperativeLevelNeedsAnExistingWindow)
{
    zelvo::testing::ResetDesktop();
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(0x7770), DSSCL_NORMAL), DSERR_INVALIDPARAM);
    EXPECT_EQ(ds->Release(), 0u);
}

} // namespace
