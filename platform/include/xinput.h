// xinput.h: XInput, the pads of the XInput layout (Xbox-style controllers), as far as the
// engine uses it. The engine loads the library at run time (LoadLibraryA, GetProcAddress), as
// on Windows, where a machine may lack it.
#ifndef ZELVO_PLATFORM_XINPUT_H
#define ZELVO_PLATFORM_XINPUT_H

#include <windows.h>

#define XUSER_MAX_COUNT 4

// XINPUT_GAMEPAD wButtons.
#define XINPUT_GAMEPAD_DPAD_UP 0x0001
#define XINPUT_GAMEPAD_DPAD_DOWN 0x0002
#define XINPUT_GAMEPAD_DPAD_LEFT 0x0004
#define XINPUT_GAMEPAD_DPAD_RIGHT 0x0008
#define XINPUT_GAMEPAD_START 0x0010
#define XINPUT_GAMEPAD_BACK 0x0020
#define XINPUT_GAMEPAD_LEFT_THUMB 0x0040
#define XINPUT_GAMEPAD_RIGHT_THUMB 0x0080
#define XINPUT_GAMEPAD_LEFT_SHOULDER 0x0100
#define XINPUT_GAMEPAD_RIGHT_SHOULDER 0x0200
#define XINPUT_GAMEPAD_A 0x1000
#define XINPUT_GAMEPAD_B 0x2000
#define XINPUT_GAMEPAD_X 0x4000
#define XINPUT_GAMEPAD_Y 0x8000

// The dead zones XInput's documentation suggests for games that want one.
#define XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE 7849
#define XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE 8689
#define XINPUT_GAMEPAD_TRIGGER_THRESHOLD 30

typedef struct _XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
} XINPUT_GAMEPAD;

typedef struct _XINPUT_STATE {
    DWORD dwPacketNumber; // changes whenever the state changes
    XINPUT_GAMEPAD Gamepad;
} XINPUT_STATE;

typedef struct _XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;  // the low-frequency motor, 0..65535
    WORD wRightMotorSpeed; // the high-frequency motor
} XINPUT_VIBRATION;

// The state of pad `userIndex` (0..3): ERROR_SUCCESS, or ERROR_DEVICE_NOT_CONNECTED.
DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state);
// Sets the pad's motors: ERROR_SUCCESS, or ERROR_DEVICE_NOT_CONNECTED.
DWORD WINAPI XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);

// Ours, not Windows': our XInput also exports "XInputGetPadNameZ", DWORD (DWORD userIndex,
// LPSTR name, DWORD size): the pad's name as the device knows it, cut to fit size, its length
// (without the terminating zero), or 0 for a pad not connected. The engine asks GetProcAddress
// for it and names a pad itself where it is missing (on Windows). And "XInputGetPadPressesZ",
// DWORD (DWORD userIndex, WORD counts[16]): each button's presses since the last call, by the
// place of its bit, cleared by the call (16, or 0 for a pad not connected), so that presses
// between two looks are all counted; without it (on Windows) the engine counts what its looks
// see.

#endif
