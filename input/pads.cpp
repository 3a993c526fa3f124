// Gamepads through XInput, loaded at run time as every program must that also runs where
// XInput is missing: xinput1_4.dll (Windows 8 and later), else xinput9_1_0.dll (every Windows
// since Vista). The pads are looked at once a frame; a button's presses are those our platform
// layer counted since the last look, or, on Windows, the looks that find it down where the look
// before did not.
#include "../engine/rerev.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const XINPUT_LIBRARIES[] = {"xinput1_4.dll", "xinput9_1_0.dll"};

// A function the library exports, as its own type (through void (*)(), which any function
// pointer may pass through).
template <class Function>
Function Exported(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The place of a single button bit (0..15), or -1 for anything else.
int ButtonPlace(int32_t button)
{
    if (button <= 0 || button > 0xFFFF || (button & (button - 1)) != 0) return -1;
    int place = 0;
    while ((button >> place) != 1) ++place;
    return place;
}

} // namespace

void RerEV::LookAtPads()
{
    if (padsLoaded == 0) {
        padsLoaded = -1;
        for (const char* name : XINPUT_LIBRARIES) {
            padLibrary = LoadLibraryA(name);
            if (padLibrary) break;
        }
        if (padLibrary) {
            padGetState = Exported<DWORD(WINAPI*)(DWORD, XINPUT_STATE*)>(padLibrary, "XInputGetState");
            padSetState = Exported<DWORD(WINAPI*)(DWORD, XINPUT_VIBRATION*)>(padLibrary, "XInputSetState");
            padGetName = Exported<DWORD(WINAPI*)(DWORD, LPSTR, DWORD)>(padLibrary, "XInputGetPadNameZ");
            padGetPresses = Exported<DWORD(WINAPI*)(DWORD, WORD*)>(padLibrary, "XInputGetPadPressesZ");
        }
        if (padGetState && padSetState) {
            padsLoaded = 1;
        } else {
            if (padLibrary) FreeLibrary(padLibrary);
            padLibrary = nullptr;
            debugLog.Write("RerEV::Pads: XInput is not there (xinput1_4.dll, xinput9_1_0.dll) - no pads.\n", "");
        }
    }
    if (padsPolledAt == frameNumber + 1) return;
    padsPolledAt = frameNumber + 1;
    if (padsLoaded != 1) return;
    for (DWORD i = 0; i < PAD_COUNT_MAX; ++i) {
        PadSlot& pad = pads[i];
        XINPUT_STATE state;
        memset(&state, 0, sizeof state);
        if (padGetState(i, &state) != ERROR_SUCCESS) {
            // Gone: its presses not yet asked for go with it.
            memset(&pad, 0, sizeof pad);
            continue;
        }
        if (!pad.connected) {
            memset(&pad, 0, sizeof pad);
            pad.connected = 1;
            if (!padGetName || padGetName(i, pad.name, sizeof pad.name) == 0)
                snprintf(pad.name, sizeof pad.name, "XInput pad %u", static_cast<unsigned>(i + 1));
        }
        // Every press since the last look where the system keeps them (our layer), else the
        // buttons this look finds down that the last did not.
        WORD presses[16];
        if (padGetPresses && padGetPresses(i, presses) == 16) {
            for (int place = 0; place < 16; ++place) pad.hits[place] += presses[place];
        } else {
            const WORD pressed = static_cast<WORD>(state.Gamepad.wButtons & ~pad.state.wButtons);
            for (int place = 0; place < 16; ++place)
                if (pressed & (1u << place)) ++pad.hits[place];
        }
        pad.state = state.Gamepad;
    }
}

int32_t RerEV::PadCount()
{
    LookAtPads();
    int32_t count = 0;
    for (const PadSlot& pad : pads) count += pad.connected;
    return count;
}

int32_t RerEV::PadConnected(int32_t pad)
{
    if (pad < 0 || pad >= PAD_COUNT_MAX) return 0;
    LookAtPads();
    return pads[pad].connected;
}

int32_t RerEV::PadDown(int32_t pad, int32_t button)
{
    if (!PadConnected(pad) || ButtonPlace(button) < 0) return 0;
    return (pads[pad].state.wButtons & button) ? 1 : 0;
}

int32_t RerEV::PadHit(int32_t pad, int32_t button)
{
    const int place = ButtonPlace(button);
    if (!PadConnected(pad) || place < 0) return 0;
    const int32_t hits = pads[pad].hits[place];
    pads[pad].hits[place] = 0;
    return hits;
}

int32_t RerEV::PadAxis(int32_t pad, int32_t axis)
{
    if (!PadConnected(pad)) return 0;
    const XINPUT_GAMEPAD& s = pads[pad].state;
    switch (axis) {
    case PAD_LX: return s.sThumbLX;
    case PAD_LY: return s.sThumbLY;
    case PAD_RX: return s.sThumbRX;
    case PAD_RY: return s.sThumbRY;
    case PAD_LT: return s.bLeftTrigger;
    case PAD_RT: return s.bRightTrigger;
    default: return 0;
    }
}

int32_t RerEV::PadRumble(int32_t pad, int32_t low, int32_t high, int32_t milliseconds)
{
    if (!PadConnected(pad)) return 0;
    const bool stop = milliseconds <= 0 || (low <= 0 && high <= 0);
    XINPUT_VIBRATION motors;
    motors.wLeftMotorSpeed = stop ? 0 : static_cast<WORD>(low < 0 ? 0 : low > 65535 ? 65535 : low);
    motors.wRightMotorSpeed = stop ? 0 : static_cast<WORD>(high < 0 ? 0 : high > 65535 ? 65535 : high);
    if (padSetState(static_cast<DWORD>(pad), &motors) != ERROR_SUCCESS) return 0;
    pads[pad].rumbleUntil = stop ? 0 : Milliseconds() + milliseconds;
    return 1;
}

const char* RerEV::PadName(int32_t pad)
{
    if (!PadConnected(pad)) return "";
    return pads[pad].name;
}

void RerEV::StopDueRumble()
{
    if (padsLoaded != 1) return;
    int64_t now = -1; // read only while some motor runs: every frame comes here
    for (DWORD i = 0; i < PAD_COUNT_MAX; ++i) {
        PadSlot& pad = pads[i];
        if (pad.rumbleUntil == 0) continue;
        if (now < 0) now = Milliseconds();
        if (now < pad.rumbleUntil) continue;
        pad.rumbleUntil = 0;
        XINPUT_VIBRATION still = {0, 0};
        padSetState(i, &still);
    }
}
