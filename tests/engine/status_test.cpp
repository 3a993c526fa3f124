/*
 * Drives the engine's error reporting through the global Zelvo object and checks both of its
 * outputs, the message box and the debug.txt entry. A table pairs status codes with their expected
 * texts; the tests put a code into Zelvo.status or pass it to RaiseError, then read back the boxes
 * recorded by the virtual desktop and the log in a scratch folder. The status, the log and the
 * desktop are shared by the whole process, so the fixture resets the desktop and opens a fresh log
 * before a test, then restores the status and closes the log after it.
 */
#include <gtest/gtest.h>

#include <zelvo.h>
#include <platform/testing/testing.h>

#include "support/scratch_folder.h"

namespace {

// Explanation shared by codes 1, 3, 5 and 7, the window creation steps. The text is compared
// character for character, so a change of wording in the engine has to be repeated here.
const char* const WINDOWS = "Are you using Windows 98/2000/NT? Zelvo requires one of these. Still having trouble? Please report error and system configuration.";
// Shared by codes 9, 11, 13, 15 and 17, the display setup steps.
const char* const DIRECTX = "Are you using DirectX SDK 3.1 or 8.1? Zelvo requires one of these. Still having trouble? Please report error and system configuration.";
// Begins with a space because the reports for codes 29 to 32 append it directly to their own first
// sentence.
const char* const SOUND_ADVICE = " Make sure you are using DirectX 3.1, 7 or 8.1. Close any open applications. Try restarting system. If you are using a large or high quality sound file, try reducing it.";
// Expected for a code without an entry of its own, whether it lies between known codes or far
// outside them.
const std::string UNREGISTERED_LINE = "Error: UNREGISTERED";
const std::string UNREGISTERED_TEXT = "Unregistered error with Zelvo. Please report.";

// One expected report. The error line appears in both the box and the log, while the explanation
// goes to the box alone.
struct Report {
    // Held as a plain integer rather than a named constant, so that values with no name, such as
    // -1 or INT32_MAX, fit in the same table.
    int32_t code;
    std::string errorLine;
    std::string explanation;
};

// Builds the expectations for 38 codes: 23 with their own text, then 15 that must all fall back to
// the unregistered text.
std::vector<Report> AllReports()
{
    // Codes 1 to 17 have their own entries at the odd numbers; the even ones between them are
    // added below as unregistered.
    std::vector<Report> reports = {
        {0, "Error: NO_INIT (User did not initialize Zelvo)",
         "You must start Zelvo by calling:\n  Zelvo.Initialize (fullscreen, xres, yres)\n\nfrom the initialize() function. See documentation for starting Zelvo."},
        {1, "Error: INITCLASS_FAILED (Cannot Initialize Window Class)", WINDOWS},
        {3, "Error: INITWINTEMP_FAILED (Cannot Initialize Temp Window)", WINDOWS},
        {5, "Error: INITWINREAL_FAILED (Cannot Initialize Main Window)", WINDOWS},
        {7, "Error: SHOWWIN_FAILED (Unable to show Main Window)", WINDOWS},
        {9, "Error: DDSTART_FAILED (Unable to start DirectX)", DIRECTX},
        {11, "Error: DDSETLEVEL_FAILED (Unable to set DirectX Cooperative Level)", DIRECTX},
        {13, "Error: SETMODE_FAILED (Unable to set screen mode)", DIRECTX},
        {15, "Error: FRONTSURFACE_FAILED (Unable to create primary surface)", DIRECTX},
        {17, "Error: BACKSURFACE_FAILED (Unable to create secondary surface)", DIRECTX},
        {21, "Error: REQSIZE_FAILED (Requested size too large)",
         "The requested game size must be smaller than the current screen settings. Reduce requested size to less than the screen size or use fullscreen mode.\n\nIf you are unsure of screen size initialize Zelvo as follows:\n\nZelvo.Initialize (false, 700, 500);"},
        {22, "Error: BPP_FAILED (Screen depth not supported)",
         "Zelvo supports 16-bit screen depths ONLY!\n\nPlease adjust your screen depth to 16-bit as follows:\n- Right click on desktop\n- Select Properties\n- Goto Settings Tab\n- Select High Color (16-bit)"},
        {23, "Error: SOUNDINIT_FAILED (Unable to initialize Direct Sound)",
         "Zelvo unable to initialize sound. Is sound card installed and working?"},
        {24, "Error: SOUNDCOOP_FAILED (Unable to set Direct Sound Cooperative Level",
         "Zelvo unable to set Direct Sound cooperative level. Is sound card installed and working?"},
        {25, "Error: SOUNDCREATE_FAILED (Unable to create Direct Sound buffer.",
         "Zelvo unable to create a sound buffer for your sound. Try shortening the sound file (total length), reducing the sound resolution (bits per sample), reducing the sound quality (samples per second), or eliminating a channel (mono vs. stereo)."},
        {26, "Error: SOUNDMATCH_FAILED (Loaded sounds do not match.",
         "You are attempting to load several sounds with different quality, resolution, and channel info. All sounds to be played simultaneously must have the same resolution (bits per sample), same quality (samples per second), and same number of channels (mono vs. stereo). Edit WAV files accordinging."},
        {27, "Error: SOUNDCAPS_FAILED (Unable to get Sound Buffer Capabilities.",
         "Zelvo was unable to retrieve sound buffer capabilities. You may be running out of memory. Close any open applications. Make sure you have DirectX 3.1, 7 or 8.1."},
        {28, "Error: SOUNDBUFLEN_FAILED (Direct Sound buffer and SoundX buffers do not match.",
         "Direct Sound and SoundX buffer lengths do not match. Internal error. Please report this problem and the code that generated it."},
        {29, "Error: SOUNDLOST_FAIL (Direct Sound buffer was lost.", std::string("Direct Sound buffer was lost.") + SOUND_ADVICE},
        {30, "Error: SOUNDINVALID_FAIL (Direct Sound Invalid Call.", std::string("DirectX, via Zelvo, made an invalid sound call.") + SOUND_ADVICE},
        {31, "Error: SOUNDPARAM_FAIL (Direct Sound Invalid Parameter.", std::string("DirectX, via Zelvo, used an invalid parameter.") + SOUND_ADVICE},
        {32, "Error: SOUNDPARAM_FAIL (Direct Sound needs Priority Level", std::string("DirectX, via Zelvo, is using an invalid priority level.") + SOUND_ADVICE},
        {33, "Error: IMAGEUSE_FAILED (Image used incorrectly)",
         "Purpose of image on load does not match its use. Images loaded with DRAW_ALPHA must be drawn with DrawAlpha. Images loaded with DRAW_MASKED must be drawn with DrawMasked. Etc."},
    };
    // Progress codes, the started code, the lock failure and everything outside the table.
    for (int32_t code : {2, 4, 6, 8, 10, 12, 14, 16, 18, 19, 20, -1, 34, INT32_MIN, INT32_MAX})
        reports.push_back({code, UNREGISTERED_LINE, UNREGISTERED_TEXT});
    // The ends of the int32_t range and the neighbours -1 and 34 are in the list because a lookup
    // that used the code as an unchecked index would go wrong there.
    return reports;
}

// Gives a test an empty desktop and its own log file, and keeps its changes to the global status
// from reaching the next test.
class StatusReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests count boxes from zero, so none may remain from an earlier test.
        zelvo::testing::ResetDesktop();
        debugLog.OpenLog((folder_.path() + "/debug.txt").c_str());
        saved_ = Zelvo.status;
    }
    // Runs before folder_ is destroyed, so the log is closed while its folder still exists.
    void TearDown() override
    {
        Zelvo.status = saved_;
        debugLog.CloseLog();
    }
    // Reads the file while the log is still open, so it relies on entries having reached the file
    // by the time the logging call returns.
    std::string Log() const { return folder_.Read("debug.txt"); }

    ScratchFolder folder_;
    int32_t saved_ = 0;
};

TEST_F(StatusReport, EveryCodeShowsItsExactBoxAndLogLine)
{
    // Grows along with the real log over the whole loop, so the final comparison also catches
    // entries that are missing, doubled or out of order.
    std::string expectedLog;
    size_t boxes = 0;
    for (const Report& report : AllReports()) {
        // Adds the code to failure messages, since the same assertions run for the whole table.
        SCOPED_TRACE(report.code);
        Zelvo.status = report.code;
        Zelvo.ShowError();
        EXPECT_EQ(Zelvo.status, report.code); // showing never changes the code
        const auto& shown = zelvo::testing::MessageBoxes();
        // Requires exactly one new box per call. It must be an ASSERT, because back() on an empty
        // list would be undefined.
        ASSERT_EQ(shown.size(), ++boxes);
        EXPECT_EQ(shown.back().text, "Unable to start Zelvo.\n\n" + report.errorLine + "\n\n" + report.explanation);
        EXPECT_EQ(shown.back().caption, "Zelvo");
        // No owner window is expected, as a start error can come before there is a main window.
        EXPECT_EQ(shown.back().owner, nullptr);
        EXPECT_EQ(shown.back().type, static_cast<UINT>(MB_OK));
        // An entry ends with a newline and two spaces, so the indentation of the next entry is
        // already written and the log itself ends in two spaces.
        expectedLog += "Zelvo " + report.errorLine + "\n  ";
    }
    EXPECT_EQ(Log(), expectedLog);
}

TEST_F(StatusReport, RaiseErrorStoresTheCodeAndReportsEachTime)
{
    // Starts from a different code, so the value read back below must have been stored by
    // RaiseError.
    Zelvo.status = INIT_OK;
    Zelvo.RaiseError(IMAGEUSE_FAILED);
    // Repeats the same code on purpose: an identical error must give a second box and a second log
    // entry.
    Zelvo.RaiseError(IMAGEUSE_FAILED);
    EXPECT_EQ(Zelvo.GetStatus(), IMAGEUSE_FAILED);
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 2u);
    EXPECT_EQ(Log(), "Zelvo Error: IMAGEUSE_FAILED (Image used incorrectly)\n  "
                     "Zelvo Error: IMAGEUSE_FAILED (Image used incorrectly)\n  ");
}

TEST_F(StatusReport, TheBoxStillShowsWhenNoLogIsOpen)
{
    // TearDown closes the log once more, so closing a log that is already closed has to be
    // harmless.
    debugLog.CloseLog();
    // This code has no text of its own, which is why the box below carries the unregistered
    // wording.
    Zelvo.status = LOCK_FAILED;
    Zelvo.ShowError();
    ASSERT_EQ(zelvo::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(zelvo::testing::MessageBoxes()[0].text,
              "Unable to start Zelvo.\n\nError: UNREGISTERED\n\nUnregistered error with Zelvo. Please report.");
}

} // namespace
