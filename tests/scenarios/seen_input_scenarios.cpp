// A test game that writes down what it sees of the user, frame by frame, in the lines of a
// recorded-input file (ZELVO_REPLAY's): the key table's changes ("12 key down 0x41"), the
// characters typed ("15 char 65"), the mouse's moves, buttons and wheel, the focus, and each
// pad's connection, name, buttons and axes; "N close" at the end, N its frames. A game that saw
// a replay exactly as it was written prints the replay's own lines. Frames count playFrame
// calls from 0.
//
//   SEEN_PAD_HITS=1    also prints each pad button's PadHit count where it is not 0
//                      ("# 41 pad 0 hit A 1"), as a comment
//   SEEN_CLOCK=1       also prints, before the close, "# milliseconds M": the engine's clock
//                      between the first and the last frame
//   SEEN_RUMBLE=F:LOW:HIGH:MS  at frame F, PadRumble(0, LOW, HIGH, MS), its answer printed
//                      ("# 20 rumble 1")
#include <zelvo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int frame = 0;
uint8_t keysBefore[256];
int32_t xBefore = -1, yBefore = -1;
int32_t heldBefore[3] = {};
int32_t focusBefore = -1;
struct PadSeen {
    int32_t connected = 0;
    int32_t down[16] = {};
    int32_t axes[6] = {};
} padsBefore[4];
bool printHits = false;
bool printClock = false;
int64_t firstFrameAt = -1, lastFrameAt = -1;
int rumbleFrame = -1, rumbleLow = 0, rumbleHigh = 0, rumbleMs = 0;

const struct {
    int32_t button;
    const char* name;
} BUTTONS[] = {
    {PAD_A, "A"}, {PAD_B, "B"}, {PAD_X, "X"}, {PAD_Y, "Y"}, {PAD_LB, "LB"}, {PAD_RB, "RB"}, {PAD_BACK, "BACK"},
    {PAD_START, "START"}, {PAD_LS, "LS"}, {PAD_RS, "RS"}, {PAD_UP, "UP"}, {PAD_DOWN, "DOWN"}, {PAD_LEFT, "LEFT"},
    {PAD_RIGHT, "RIGHT"},
};
const char* const AXES[] = {"LX", "LY", "RX", "RY", "LT", "RT"};
const int32_t MOUSE_BUTTONS[] = {MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT};
const char* const MOUSE_NAMES[] = {"left", "middle", "right"};

void Close()
{
    if (printClock) printf("# milliseconds %lld\n", static_cast<long long>(lastFrameAt - firstFrameAt));
    printf("%d close\n", frame);
    fflush(stdout);
}

void Look()
{
    for (int code = 0; code < 256; ++code)
        if (Zelvo.keyDown[code] != keysBefore[code]) printf("%d key %s 0x%02X\n", frame, Zelvo.keyDown[code] ? "down" : "up", code);
    memcpy(keysBefore, Zelvo.keyDown, sizeof keysBefore);

    // The buffer gives the newest character first.
    std::string arrived;
    while (uint8_t c = Zelvo.CharPop()) arrived.insert(arrived.begin(), static_cast<char>(c));
    for (unsigned char c : arrived) printf("%d char %d\n", frame, c);

    if (Zelvo.GetMouseX() != xBefore || Zelvo.GetMouseY() != yBefore) {
        xBefore = Zelvo.GetMouseX();
        yBefore = Zelvo.GetMouseY();
        if (frame > 0 || xBefore != 0 || yBefore != 0) printf("%d mouse move %d %d\n", frame, xBefore, yBefore);
    }
    for (int b = 0; b < 3; ++b) {
        const int32_t held = Zelvo.MouseHeld(MOUSE_BUTTONS[b]);
        if (held != heldBefore[b]) printf("%d mouse %s %s\n", frame, held ? "down" : "up", MOUSE_NAMES[b]);
        heldBefore[b] = held;
    }
    if (const int32_t notches = Zelvo.MouseWheel()) printf("%d wheel %d\n", frame, notches * 120);
    const int32_t focused = Zelvo.Focused();
    if (focusBefore >= 0 && focused != focusBefore) printf("%d focus %s\n", frame, focused ? "in" : "out");
    focusBefore = focused;

    for (int pad = 0; pad < 4; ++pad) {
        PadSeen& was = padsBefore[pad];
        const int32_t connected = Zelvo.PadConnected(pad);
        if (connected != was.connected) {
            if (connected) printf("%d pad %d connect \"%s\"\n", frame, pad, Zelvo.PadName(pad));
            else printf("%d pad %d disconnect\n", frame, pad);
            was = PadSeen{};
            was.connected = connected;
        }
        if (!connected) continue;
        for (int b = 0; b < 14; ++b) {
            const int32_t down = Zelvo.PadDown(pad, BUTTONS[b].button);
            if (down != was.down[b]) printf("%d pad %d %s %s\n", frame, pad, down ? "down" : "up", BUTTONS[b].name);
            was.down[b] = down;
            if (printHits)
                if (const int32_t hits = Zelvo.PadHit(pad, BUTTONS[b].button))
                    printf("# %d pad %d hit %s %d\n", frame, pad, BUTTONS[b].name, hits);
        }
        for (int axis = 0; axis < 6; ++axis) {
            const int32_t value = Zelvo.PadAxis(pad, axis);
            if (value != was.axes[axis]) printf("%d pad %d axis %s %d\n", frame, pad, AXES[axis], value);
            was.axes[axis] = value;
        }
    }
    if (frame == rumbleFrame) printf("# %d rumble %d\n", frame, Zelvo.PadRumble(0, rumbleLow, rumbleHigh, rumbleMs));
    fflush(stdout);
}

} // namespace

void initialize()
{
    printHits = getenv("SEEN_PAD_HITS") != nullptr;
    printClock = getenv("SEEN_CLOCK") != nullptr;
    if (const char* rumble = getenv("SEEN_RUMBLE"))
        sscanf(rumble, "%d:%d:%d:%d", &rumbleFrame, &rumbleLow, &rumbleHigh, &rumbleMs);
    if (!Zelvo.Initialize(false, 320, 240)) return;
    memcpy(keysBefore, Zelvo.keyDown, sizeof keysBefore);
    atexit(Close);
}

void playFrame()
{
    lastFrameAt = Zelvo.Milliseconds();
    if (firstFrameAt < 0) firstFrameAt = lastFrameAt;
    Look();
    if (Zelvo.ViewLock()) {
        Zelvo.ClearView();
        Zelvo.ViewUnlock();
    }
    Zelvo.ViewUpdate();
    ++frame;
}
