// XInput (xinput.h) over the desktop's pads (desktop.h PadState), which the device fills from
// its game controllers, and LoadLibraryA / GetProcAddress / FreeLibrary for the one library the
// engine loads at run time. What it leaves out: XInputGetCapabilities, battery and audio
// calls, keystrokes, and every library but XInput.
#include <windows.h>
#include <xinput.h>

#include <platform/desktop/desktop.h>
#include <platform/devices/device.h>
#include <platform/testing/faults.h>

#include <algorithm>
#include <cstring>

using namespace zelvo::platform;

namespace {

// The handle of our XInput, whichever of its names it was loaded under.
const HMODULE XINPUT_MODULE = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x58490000));

DWORD WINAPI GetPadName(DWORD userIndex, LPSTR name, DWORD size)
{
    if (userIndex >= PAD_SLOTS || !name || size == 0) return 0;
    const PadState& pad = TheDesktop().pads[userIndex];
    if (!pad.connected) return 0;
    const size_t length = std::min<size_t>(pad.name.size(), size - 1);
    memcpy(name, pad.name.data(), length);
    name[length] = '\0';
    return static_cast<DWORD>(length);
}

// Each button's presses since the last call (16 counts, by the place of its bit), cleared by
// the call; 0 for a pad not connected, else 16.
DWORD WINAPI GetPadPresses(DWORD userIndex, WORD* counts)
{
    if (userIndex >= PAD_SLOTS || !counts) return 0;
    PadState& pad = TheDesktop().pads[userIndex];
    if (!pad.connected) return 0;
    for (int place = 0; place < 16; ++place) {
        counts[place] = pad.presses[place];
        pad.presses[place] = 0;
    }
    return 16;
}

template <class Function>
FARPROC Export(Function* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

bool SameName(LPCSTR a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

} // namespace

// Our XInput under either of Windows' names (letters in any case); null for any other library.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName)
{
    if (HMODULE planned; Planned(Operation::LoadLibraryA, &planned)) return planned;
    if (!fileName) return nullptr;
    if (SameName(fileName, "xinput1_4.dll") || SameName(fileName, "xinput9_1_0.dll")) return XINPUT_MODULE;
    return nullptr;
}

// XInputGetState, XInputSetState, XInputGetPadNameZ and XInputGetPadPressesZ from our XInput;
// null otherwise.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    if (module != XINPUT_MODULE || !name) return nullptr;
    if (strcmp(name, "XInputGetState") == 0) return Export(&XInputGetState);
    if (strcmp(name, "XInputSetState") == 0) return Export(&XInputSetState);
    if (strcmp(name, "XInputGetPadNameZ") == 0) return Export(&GetPadName);
    if (strcmp(name, "XInputGetPadPressesZ") == 0) return Export(&GetPadPresses);
    return nullptr;
}

// TRUE for a handle LoadLibraryA gave.
BOOL WINAPI FreeLibrary(HMODULE module)
{
    return module == XINPUT_MODULE;
}

// The pad's buttons held, and those pressed since the last call (a press shorter than the
// game's frame is seen once), its triggers and sticks.
DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state)
{
    if (DWORD planned; Planned(Operation::XInputGetState, &planned)) return planned;
    if (userIndex >= PAD_SLOTS || !state) return ERROR_DEVICE_NOT_CONNECTED;
    PadState& pad = TheDesktop().pads[userIndex];
    if (!pad.connected) return ERROR_DEVICE_NOT_CONNECTED;
    *state = XINPUT_STATE{};
    state->dwPacketNumber = pad.packet;
    state->Gamepad.wButtons = static_cast<WORD>(pad.buttons | pad.pressed);
    state->Gamepad.bLeftTrigger = pad.triggers[0];
    state->Gamepad.bRightTrigger = pad.triggers[1];
    state->Gamepad.sThumbLX = pad.thumbs[0];
    state->Gamepad.sThumbLY = pad.thumbs[1];
    state->Gamepad.sThumbRX = pad.thumbs[2];
    state->Gamepad.sThumbRY = pad.thumbs[3];
    pad.pressed = 0;
    return ERROR_SUCCESS;
}

// The pad's motors, through the device.
DWORD WINAPI XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration)
{
    if (DWORD planned; Planned(Operation::XInputSetState, &planned)) return planned;
    if (userIndex >= PAD_SLOTS || !vibration) return ERROR_DEVICE_NOT_CONNECTED;
    PadState& pad = TheDesktop().pads[userIndex];
    if (!pad.connected) return ERROR_DEVICE_NOT_CONNECTED;
    pad.motors[0] = vibration->wLeftMotorSpeed;
    pad.motors[1] = vibration->wRightMotorSpeed;
    CurrentDevice().RumblePad(static_cast<int>(userIndex), pad.motors[0], pad.motors[1]);
    return ERROR_SUCCESS;
}
