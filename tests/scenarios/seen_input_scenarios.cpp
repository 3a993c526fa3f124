// A test game that writes down what it sees of the user, frame by frame, in the lines of a
// recorded-input file (ZELVO_REPLAY's): the key table's changes ("12 key down 0x41"), the
// characters typed ("15 char 65"), the mouse's moves, buttons and wheel, the focus, and each
// pad's connection, name, buttons and axes; "N close" at the end, N its frames. A game that saw
// a replay exactly as it was written prints the replay's own lines. Frames count playFrame
// calls from 0.
//
//   SEEN_PAD_HITS=1    also prints each pad button's PadHit count where it is not 0
//                      ("# 41 pad 0 hit A 1"), as a comment
//   SEEN_FRAMES=N      ends the game itself (Quit) after N frames, first printing
//                      "# pads C" (PadCount) and whether any pad call answered ("# pad calls 0")
//   SEEN_CLOCK=1       also prints, before the close, "# milliseconds M": the engine's clock
//                      between the first and the last frame
//   SEEN_VIRTUAL_PADS=FILE  the pad lines of a recorded-input file played on SDL's virtual
//                      joysticks instead (the SDL device): each event is made at the end of the
//                      frame before its own, so that SDL's events for it come before its frame,
//                      as a replay's would; the rumble they are given is printed
//                      ("# 21 motors 65535 1000")
//   SEEN_RUMBLE=F:LOW:HIGH:MS  at frame F, PadRumble(0, LOW, HIGH, MS), its answer printed
//                      ("# 20 rumble 1")
#include <zelvo.h>

#if defined(ZELVO_SEEN_WITH_SDL)
#include <SDL.h>

#include <fstream>
#include <sstream>
#include <vector>
#endif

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
int quitAfter = -1;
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

#if defined(ZELVO_SEEN_WITH_SDL)
// ---- Pads on SDL's virtual joysticks ----

struct VirtualEvent {
    int frame;
    std::vector<std::string> words; // after the frame: "pad", "0", "down", "A"
    std::string name;
};
std::vector<VirtualEvent> virtualEvents;
size_t nextVirtual = 0;
struct VirtualPad {
    int index = -1;
    SDL_Joystick* joystick = nullptr;
} virtualPads[4];

int SDLCALL Rumble(void* userdata, Uint16 low, Uint16 high)
{
    (void)userdata;
    printf("# %d motors %d %d\n", frame, low, high);
    return 0;
}

void ReadVirtualPads(const char* path)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        VirtualEvent event;
        const size_t quote = line.find('"');
        if (quote != std::string::npos) {
            event.name = line.substr(quote + 1, line.rfind('"') - quote - 1);
            line = line.substr(0, quote);
        }
        std::istringstream words(line);
        words >> event.frame;
        for (std::string w; words >> w;) event.words.push_back(w);
        if (!event.words.empty() && event.words[0] == "pad") virtualEvents.push_back(event);
    }
}

int SdlButton(const std::string& name)
{
    const char* const names[] = {"A", "B", "X", "Y", "BACK", "", "START", "LS", "RS", "LB", "RB", "UP", "DOWN", "LEFT", "RIGHT"};
    for (int b = 0; b < 15; ++b)
        if (name == names[b]) return b; // SDL_CONTROLLER_BUTTON_A ... DPAD_RIGHT
    return -1;
}

void MakeVirtual(const VirtualEvent& event)
{
    const int pad = std::atoi(event.words[1].c_str());
    VirtualPad& v = virtualPads[pad];
    const std::string& what = event.words[2];
    if (what == "connect") {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = 15;
        desc.name = event.name.c_str(); // SDL keeps a copy
        desc.userdata = reinterpret_cast<void*>(static_cast<intptr_t>(pad));
        desc.Rumble = Rumble;
        v.index = SDL_JoystickAttachVirtualEx(&desc);
        v.joystick = v.index >= 0 ? SDL_JoystickOpen(v.index) : nullptr;
        if (!v.joystick) printf("# virtual pad %d: %s\n", pad, SDL_GetError());
    } else if (what == "disconnect") {
        if (v.joystick) SDL_JoystickClose(v.joystick);
        // Its device index is where it is among the joysticks now.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(v.joystick))
                SDL_JoystickDetachVirtual(i);
        v = VirtualPad{};
    } else if ((what == "down" || what == "up") && v.joystick) {
        SDL_JoystickSetVirtualButton(v.joystick, SdlButton(event.words[3]), what == "down" ? 1 : 0);
        // Each change its own event, as a real pad's presses between two frames are.
        SDL_JoystickUpdate();
    } else if (what == "axis" && v.joystick) {
        const std::string& axis = event.words[3];
        const int value = std::atoi(event.words[4].c_str());
        // XInput's up is SDL's down; a trigger's 0..255 is the whole of an axis.
        if (axis == "LX") SDL_JoystickSetVirtualAxis(v.joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
        if (axis == "LY") SDL_JoystickSetVirtualAxis(v.joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(value == -32768 ? 32767 : -value));
        if (axis == "RX") SDL_JoystickSetVirtualAxis(v.joystick, SDL_CONTROLLER_AXIS_RIGHTX, static_cast<Sint16>(value));
        if (axis == "RY") SDL_JoystickSetVirtualAxis(v.joystick, SDL_CONTROLLER_AXIS_RIGHTY, static_cast<Sint16>(value == -32768 ? 32767 : -value));
        const int trigger = value * 65535 / 255 - 32768;
        if (axis == "LT") SDL_JoystickSetVirtualAxis(v.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, static_cast<Sint16>(trigger));
        if (axis == "RT") SDL_JoystickSetVirtualAxis(v.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(trigger));
    }
}

// At the end of frame F, the events of frame F + 1.
void MakeVirtualEvents()
{
    while (nextVirtual < virtualEvents.size() && virtualEvents[nextVirtual].frame <= frame + 1) MakeVirtual(virtualEvents[nextVirtual++]);
}
#endif

} // namespace

void initialize()
{
    printHits = getenv("SEEN_PAD_HITS") != nullptr;
    printClock = getenv("SEEN_CLOCK") != nullptr;
    if (const char* frames = getenv("SEEN_FRAMES")) quitAfter = atoi(frames);
    if (const char* rumble = getenv("SEEN_RUMBLE"))
        sscanf(rumble, "%d:%d:%d:%d", &rumbleFrame, &rumbleLow, &rumbleHigh, &rumbleMs);
    if (!Zelvo.Initialize(false, 320, 240)) return;
#if defined(ZELVO_SEEN_WITH_SDL)
    if (const char* path = getenv("SEEN_VIRTUAL_PADS")) {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        ReadVirtualPads(path);
    }
#endif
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
#if defined(ZELVO_SEEN_WITH_SDL)
    MakeVirtualEvents();
#endif
    ++frame;
    if (frame == quitAfter) {
        int answers = 0;
        for (int32_t pad = -1; pad <= 4; ++pad)
            answers += Zelvo.PadConnected(pad) + Zelvo.PadDown(pad, PAD_A) + Zelvo.PadHit(pad, PAD_A) + Zelvo.PadAxis(pad, PAD_LT) +
                       Zelvo.PadRumble(pad, 100, 100, 100) + (Zelvo.PadName(pad)[0] != 0);
        printf("# pads %d\n# pad calls %d\n", Zelvo.PadCount(), answers);
        fflush(stdout);
        Zelvo.Quit();
    }
}
