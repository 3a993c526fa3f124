// Input recorded and replayed: the file's lines, a hand-written replay as a game sees it and as
// the recorder writes it again, the pads it drives, and files that are wrong or missing.
#include <gtest/gtest.h>

#include <xinput.h>

#include <platform/desktop/desktop.h>
#include <platform/desktop/recorded_input.h>
#include <platform/testing/testing.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/scratch_folder.h"

namespace {

using zelvo::platform::FormatInputEvent;
using zelvo::platform::InputEvent;
using zelvo::platform::ParseInputEvent;

// The file's lines without comments and blank lines.
std::string EventLines(const std::string& text)
{
    // Drops only lines whose first character is '#', so a comment behind an event would stay. Each
    // kept line gets its newline back, the last one too if it had none.
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out += line + "\n";
    return out;
}

// Parses each line and formats the event again. The first table is already in the written form and
// must come back unchanged; the second shows what the formatter makes of other spellings.
TEST(RecordedInput, EveryFormReadsAndIsWrittenBackAsItStands)
{
    const char* const lines[] = {
        "12 key down 0x41", "14 key up 0x41", "12 key down 0x41 repeat", "12 key down 0x12 alt", "3 key up 0x73 alt",
        "15 char 65", "15 char 233 alt", "20 mouse move 100 50", "20 mouse move -3 -32768", "21 mouse down left",
        "22 mouse up left", "23 mouse down middle 5 6", "24 mouse up right", "30 wheel 120", "31 wheel -360 7 8",
        "35 focus out", "36 focus in", "40 pad 0 connect \"Pad name\"", "40 pad 3 connect \"\"", "41 pad 0 down A",
        "44 pad 0 up RIGHT", "45 pad 0 axis LX 20000", "45 pad 2 axis LY -32768", "46 pad 0 axis RT 255",
        "90 pad 0 disconnect", "300 close",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // A fresh event for each line, so that no field set by an earlier line can show up in this
        // one's text.
        InputEvent event;
        std::string reason;
        ASSERT_TRUE(ParseInputEvent(line, &event, &reason)) << reason;
        EXPECT_EQ(FormatInputEvent(event), line);
    }
    // Other spellings of the same events.
    const struct {
        const char* line;
        // The one written form: key codes in hexadecimal, characters in decimal, \"repeat\" before
        // \"alt\", single spaces and no trailing comment. A '#' inside a quoted name belongs to
        // the name.
        const char* written;
    } others[] = {
        {"12 key down 65", "12 key down 0x41"},
        {"  7\tchar 0x41   # a comment", "7 char 65"},
        {"1 key down 0x41 alt repeat", "1 key down 0x41 repeat alt"},
        {"0 pad 1 connect \"# not a comment\"", "0 pad 1 connect \"# not a comment\""},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.line);
        InputEvent event;
        std::string reason;
        ASSERT_TRUE(ParseInputEvent(c.line, &event, &reason)) << reason;
        EXPECT_EQ(FormatInputEvent(event), c.written);
    }
}

// Many of the bad values sit just past a limit, such as 256 for a trigger that ends at 255 or pad
// 4 where 3 is the last, so a bound moved by one is noticed.
TEST(RecordedInput, LinesThatAreNotEventsSayWhy)
{
    const struct {
        const char* line;
        const char* reason; // "" for a comment or an empty line
    } cases[] = {
        {"", ""},
        {"# only a comment", ""},
        {"   ", ""},
        {"x key down 0x41", "\"x\" is not a frame number"},
        {"-1 close", "\"-1\" is not a frame number"},
        {"12", "a frame without an event"},
        {"12 jump", "\"jump\" is not an event of that form"},
        {"12 key down", "\"key\" is not an event of that form"},
        {"12 key down 0x100", "\"0x100\" is not a virtual-key code (1 to 0xFE)"},
        {"12 key up 0x41 repeat", "a key takes only \"repeat\" (down) and \"alt\" after its code"},
        {"12 char 0", "\"0\" is not a character code"},
        {"12 mouse move 1", "a move needs X and Y (-32768 to 32767)"},
        {"12 mouse move 1 40000", "a move needs X and Y (-32768 to 32767)"},
        {"12 mouse down thumb", "no mouse button thumb (left, middle or right)"},
        {"12 mouse down left 5", "a button takes only X and Y after its name"},
        {"12 wheel 0", "\"0\" is not a turn of the wheel"},
        {"12 focus sideways", "\"focus\" is not an event of that form"},
        {"12 pad 4 connect", "a pad event needs a pad from 0 to 3 and what it did"},
        {"12 pad 0 down Z", "no pad button Z"},
        {"12 pad 0 axis LT 256", "axis LT goes from 0 to 255"},
        {"12 pad 0 axis LX -32769", "axis LX goes from -32768 to 32767"},
        {"12 pad 0 axis TX 1", "no pad axis TX"},
        {"12 pad 0 connect Pad", "a pad's name goes in quotes"},
        {"12 pad 0 connect \"Pad", "a name without its closing quote"},
        {"12 close now", "\"close\" is not an event of that form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputEvent event;
        std::string reason;
        // False alone does not mean an error: a comment or blank line gives it too, and only the
        // empty reason tells them apart.
        EXPECT_FALSE(ParseInputEvent(c.line, &event, &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

// Every kind of event, at frames where a game sees each one on its own.
const char* const HAND_WRITTEN =
    "# written by hand\n"
    "0 mouse move 10 20\n"
    "3 key down 0x41\n"
    "4 key up 0x41\n"
    "5 char 104\n"
    "5 char 105\n"
    "8 mouse move 100 50\n"
    "9 mouse down left\n"
    "10 mouse up left\n"
    "11 mouse down right\n"
    "12 mouse up right\n"
    "14 wheel 120\n"
    "15 wheel -240\n"
    "20 focus out\n"
    "22 focus in\n"
    "40 pad 0 connect \"Pad name\"\n"
    "41 pad 0 down A\n"
    "44 pad 0 up A\n"
    "45 pad 0 axis LX 20000\n"
    "46 pad 0 axis RT 255\n"
    "47 pad 0 axis LY -32768\n"
    "50 pad 1 connect \"Second pad\"\n"
    "51 pad 1 down START\n"
    "60 pad 1 disconnect\n"
    "90 pad 0 disconnect\n"
    "100 close\n";

// Sends one file through the whole chain: the replay feeds the game, the game prints the input it
// sees, and the recorder writes the same input to a second file. Both results must equal the
// hand-written lines without their comment.
TEST(RecordedInput, AHandWrittenReplayIsWhatTheGameSeesAndWhatTheRecorderWritesAgain)
{
    ScratchFolder folder;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(folder.path() + "/hand.rec") << HAND_WRITTEN;
    const GameRun run = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/hand.rec",
                                                         "ZELVO_RECORD=" + folder.path() + "/again.rec"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Output from the first \"zelvo:\" on is not the game's list of events, so it is cut off. If
    // there is none, find gives npos and substr keeps everything.
    EXPECT_EQ(run.out.substr(0, run.out.find("zelvo:")), EventLines(HAND_WRITTEN));
    // Compared whole, so the recorder must add no heading, comment or blank line of its own.
    EXPECT_EQ(ReadFile(folder.path() + "/again.rec"), EventLines(HAND_WRITTEN));
    // The run's own log says nothing of the replay.
    EXPECT_EQ(run.debugLog.find("ZELVO_"), std::string::npos) << run.debugLog;
}

// A replay runs on the platform's test clock: 1/60 s a frame for a game that sets no frame
// rate (from the second frame on), so a recorded game's time is the same on any machine.
TEST(RecordedInput, AReplayedFrameLastsASixtiethOfASecond)
{
    ScratchFolder folder;
    // The only event is the close, so the replay itself sets the length of the run.
    std::ofstream(folder.path() + "/clock.rec") << "600 close\n";
    const GameRun run = RunGame("seen_input_scenarios", {"SEEN_CLOCK=1", "ZELVO_REPLAY=" + folder.path() + "/clock.rec"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 599 frames from the first to the last, of which the first takes no time (a game with
    // a frame rate sleeps it away in its second): 598 x 1/60 s, 9966.7 ms.
    const size_t at = run.out.find("# milliseconds ");
    ASSERT_NE(at, std::string::npos) << run.out;
    // 15 is the length of \"# milliseconds \", so stod starts at the number and stops at the first
    // character after it.
    EXPECT_NEAR(std::stod(run.out.substr(at + 15)), 598 * 1000.0 / 60, 1.0) << run.out;
    // Searched from the clock line on, so the close must be printed after it.
    EXPECT_NE(run.out.find("\n600 close\n", at), std::string::npos) << run.out;
}

// The file has two bad lines, one that does not parse and one whose frame goes backwards. Events
// around them must still arrive, and the messages must name the right lines.
TEST(RecordedInput, BadLinesAreToldInDebugTxtWithTheirNumbersAndSkipped)
{
    ScratchFolder folder;
    std::ofstream(folder.path() + "/bad.rec") << "# a comment\n"
                                                 "2 key down 0x41\n"
                                                 "3 jump\n"
                                                 "\n"
                                                 "4 key up 0x41\n"
                                                 "1 char 65\n"
                                                 "9 close\n";
    const GameRun run = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/bad.rec"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The close at frame 9 shows that the refused line before it did not end the replay.
    EXPECT_EQ(run.out.substr(0, run.out.find("zelvo:")), "2 key down 0x41\n4 key up 0x41\n9 close\n");
    const std::string file = folder.path() + "/bad.rec";
    EXPECT_NE(run.debugLog.find("ZELVO_REPLAY: " + file + " line 3: \"jump\" is not an event of that form - skipped.\n"),
              std::string::npos)
        << run.debugLog;
    EXPECT_NE(run.debugLog.find("ZELVO_REPLAY: " + file + " line 6: frame 1 comes after frame 4 - skipped.\n"), std::string::npos)
        << run.debugLog;
    // After Initialize, which opened the log anew.
    EXPECT_LT(run.debugLog.find("Initialization finished OK."), run.debugLog.find("ZELVO_REPLAY")) << run.debugLog;
}

TEST(RecordedInput, AFileThatCannotBeReadOrWrittenCostsOnlyALine)
{
    ScratchFolder folder;
    // With no replay there is no recorded close, so ZELVO_FRAMES ends the run.
    const GameRun run = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/missing.rec",
                                                         "ZELVO_RECORD=" + folder.path() + "/no/such/folder.rec", "ZELVO_FRAMES=5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The game still ran to its fifth frame and was closed there.
    EXPECT_NE(run.out.find("5 close\n"), std::string::npos) << run.out;
    EXPECT_NE(run.debugLog.find("ZELVO_REPLAY: " + folder.path() + "/missing.rec cannot be read (No such file or directory) - the game runs on live input.\n"),
              std::string::npos)
        << run.debugLog;
    EXPECT_NE(run.debugLog.find("ZELVO_RECORD: " + folder.path() + "/no/such/folder.rec cannot be written (No such file or directory) - nothing is recorded.\n"),
              std::string::npos)
        << run.debugLog;
}

// Pad calls: a press and a release within one frame is still seen, down for one frame and one
// PadHit, and two such presses are two PadHits;
// pads and buttons that are not there answer 0; rumble reaches a connected pad only.
TEST(RecordedInput, PadPressesShorterThanAFrameAreHitsAndRumbleNeedsAPad)
{
    ScratchFolder folder;
    // B goes down and up within frame 4, X is held from 6 to 8, and Y is pressed twice within
    // frame 9.
    std::ofstream(folder.path() + "/pad.rec") << "2 pad 0 connect \"Quick\"\n"
                                                 "4 pad 0 down B\n"
                                                 "4 pad 0 up B\n"
                                                 "6 pad 0 down X\n"
                                                 "8 pad 0 up X\n"
                                                 "9 pad 0 down Y\n9 pad 0 up Y\n9 pad 0 down Y\n9 pad 0 up Y\n"
                                                 "12 close\n";
    // The first number of SEEN_RUMBLE is the frame in which the game asks for it, as the line \"#
    // 10 rumble 1\" below shows.
    const GameRun run = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/pad.rec", "SEEN_PAD_HITS=1",
                                                         "SEEN_RUMBLE=10:65535:1000:500"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // B's release is seen one frame late, at 5, because the press has to show for a frame first;
    // X, held longer, comes up at 8 as written. Y's two presses look like one, down at 9 and up at
    // 10, and only the hit count of 2 tells them apart.
    EXPECT_EQ(run.out.substr(0, run.out.find("zelvo:")), "2 pad 0 connect \"Quick\"\n"
                                                         "4 pad 0 down B\n"
                                                         "# 4 pad 0 hit B 1\n"
                                                         "5 pad 0 up B\n"
                                                         "6 pad 0 down X\n"
                                                         "# 6 pad 0 hit X 1\n"
                                                         "8 pad 0 up X\n"
                                                         "9 pad 0 down Y\n"
                                                         "# 9 pad 0 hit Y 2\n"
                                                         "10 pad 0 up Y\n"
                                                         "# 10 rumble 1\n"
                                                         "12 close\n");
    // The same request with no pad connected: the call answers 0 and the game runs on.
    const GameRun none = RunGame("seen_input_scenarios", {"SEEN_RUMBLE=1:100:100:100", "ZELVO_FRAMES=3"});
    EXPECT_NE(none.out.find("# 1 rumble 0\n"), std::string::npos) << none.out;
    // Having no pads is normal and leaves no line in the log, unlike a library that cannot be
    // loaded.
    EXPECT_EQ(none.debugLog.find("Pads"), std::string::npos) << none.debugLog;
}

// Two ways for pads to be out of reach: the library does not load, or it loads and reading a pad's
// state fails. In both the game goes on without pads and the rest of the replay still arrives.
TEST(RecordedInput, WithoutXInputThereAreNoPadsAndOneLine)
{
    ScratchFolder folder;
    std::ofstream(folder.path() + "/pad.rec") << "1 pad 0 connect \"Unseen\"\n2 pad 0 down A\n6 close\n";
    // The fault makes LoadLibraryA return 0, so neither of the names in the message below can be
    // loaded.
    const GameRun run = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/pad.rec", "ZELVO_FAULTS=LoadLibraryA=0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The connection and the button press leave no trace; the close does not depend on pads and
    // still comes through.
    EXPECT_EQ(run.out.substr(0, run.out.find("zelvo:")), "6 close\n");
    const std::string line = "RerEV::Pads: XInput is not there (xinput1_4.dll, xinput9_1_0.dll) - no pads.\n";
    ASSERT_NE(run.debugLog.find(line), std::string::npos) << run.debugLog;
    // The first and the last place found are the same, so the line occurs once. The assertion
    // before it rules out that both are npos.
    EXPECT_EQ(run.debugLog.find(line), run.debugLog.rfind(line)) << "said once:\n" << run.debugLog;
    // A pad whose state cannot be read is not connected.
    const GameRun failing = RunGame("seen_input_scenarios", {"ZELVO_REPLAY=" + folder.path() + "/pad.rec", "ZELVO_FAULTS=XInputGetState=1167"});
    EXPECT_EQ(failing.out.substr(0, failing.out.find("zelvo:")), "6 close\n");
}

// Our XInput over the desktop's pads, in this process.
TEST(RecordedInput, XInputReportsThePadsTheDesktopHolds)
{
    // The desktop's pads are shared by the whole process, so the test starts from an empty desktop
    // and empties it again at the end.
    zelvo::testing::ResetDesktop();
    using zelvo::platform::DeliverInput;
    InputEvent connect;
    connect.kind = InputEvent::Kind::PAD_CONNECT;
    connect.pad = 2;
    connect.name = "Stand-in";
    DeliverInput(connect);
    XINPUT_STATE state;
    // An empty slot and an index past the last pad, 3, get the same answer.
    EXPECT_EQ(XInputGetState(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(XInputGetState(4, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    ASSERT_EQ(XInputGetState(2, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(state.Gamepad.wButtons, 0);
    // Kept to check below that the number moves when the pad's state does.
    const DWORD packet = state.dwPacketNumber;
    InputEvent press;
    press.kind = InputEvent::Kind::PAD_BUTTON;
    press.pad = 2;
    press.padControl = XINPUT_GAMEPAD_Y;
    press.down = true;
    // Pressed and released with no XInputGetState between, so a plain copy of the current state
    // would miss the press.
    DeliverInput(press);
    press.down = false;
    DeliverInput(press);
    InputEvent axis;
    axis.kind = InputEvent::Kind::PAD_AXIS;
    axis.pad = 2;
    axis.padControl = zelvo::platform::PAD_AXIS_RY;
    axis.value = -1234;
    DeliverInput(axis);
    ASSERT_EQ(XInputGetState(2, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_Y); // pressed since the last look
    EXPECT_EQ(state.Gamepad.sThumbRY, -1234);
    // XInput callers may skip a state whose packet number is unchanged, so a change that left the
    // number alone could go unnoticed.
    EXPECT_NE(state.dwPacketNumber, packet);
    // The first look used up the short press. The button is really up, so this one reports it
    // released.
    ASSERT_EQ(XInputGetState(2, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(state.Gamepad.wButtons, 0); // seen once
    // Every press is counted for our XInputGetPadPressesZ, whatever the looks saw.
    press.down = true;
    // A second press of Y, with no look at the pad after it; the count read further down must hold
    // this one and the first.
    DeliverInput(press);
    press.down = false;
    DeliverInput(press);
    XINPUT_VIBRATION motors = {40000, 123};
    EXPECT_EQ(XInputSetState(2, &motors), static_cast<DWORD>(ERROR_SUCCESS));
    // Both motor speeds reach the desktop's pad as they were given, left first.
    EXPECT_EQ(zelvo::platform::TheDesktop().pads[2].motors[0], 40000);
    EXPECT_EQ(zelvo::platform::TheDesktop().pads[2].motors[1], 123);
    EXPECT_EQ(XInputSetState(1, &motors), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    // Loaded by either of Windows' names, with our name call beside XInput's own.
    HMODULE library = LoadLibraryA("XInput1_4.dll");
    ASSERT_NE(library, nullptr);
    // Both names lead to one library, so whichever a game tries first, it gets the same pads.
    EXPECT_EQ(LoadLibraryA("xinput9_1_0.dll"), library);
    // Other XInput names are not answered, so a caller must try one of the two above.
    EXPECT_EQ(LoadLibraryA("xinput1_3.dll"), nullptr);
    // GetProcAddress returns a general function pointer. Passing through void (*)() avoids the
    // compiler's warning about casting between unlike function types; the signature written here
    // must match the function's own.
    auto name = reinterpret_cast<DWORD (*)(DWORD, LPSTR, DWORD)>(reinterpret_cast<void (*)()>(GetProcAddress(library, "XInputGetPadNameZ")));
    ASSERT_NE(name, nullptr);
    char text[5];
    // Five bytes hold four characters and the terminating zero, and the result counts the
    // characters without the zero.
    EXPECT_EQ(name(2, text, sizeof text), 4u);
    EXPECT_STREQ(text, "Stan"); // cut to fit
    // An empty slot has no name, so the length is 0.
    EXPECT_EQ(name(0, text, sizeof text), 0u);
    auto presses = reinterpret_cast<DWORD (*)(DWORD, WORD*)>(reinterpret_cast<void (*)()>(GetProcAddress(library, "XInputGetPadPressesZ")));
    ASSERT_NE(presses, nullptr);
    // One count for each bit of wButtons, indexed by the bit's position: XINPUT_GAMEPAD_Y is
    // 0x8000, so it is counts[15].
    WORD counts[16];
    ASSERT_EQ(presses(2, counts), 16u);
    // One press was seen by a look and the other was not, yet both are counted: the looks and the
    // counts are cleared separately.
    EXPECT_EQ(counts[15], 2); // Y, bit 15: twice
    EXPECT_EQ(counts[12], 0); // A
    ASSERT_EQ(presses(2, counts), 16u);
    EXPECT_EQ(counts[15], 0); // cleared by the call
    // With no pad in the slot no counts are given, so the result is 0 instead of 16.
    EXPECT_EQ(presses(1, counts), 0u);
    // A function the library does not offer gives null, so callers have to test the pointer before
    // they use it.
    EXPECT_EQ(GetProcAddress(library, "XInputGetCapabilities"), nullptr);
    EXPECT_TRUE(FreeLibrary(library));
    zelvo::testing::ResetDesktop();
}

} // namespace
