// The sound stage of start-up: the DirectSound object at the normal cooperative level, bound
// to the main window. No report here: a false result ends Initialize, and the entry point
// shows the report for the status left behind.
#include <engine/rerev.h>

#include "soundx.h"

bool RerEV::SoundStart()
{
    if (DirectSoundCreate(nullptr, &directSound, nullptr) != DS_OK) {
        status = SOUNDINIT_FAILED;
        return false;
    }
    if (directSound->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK) {
        directSound->Release();
        directSound = nullptr;
        status = SOUNDCOOP_FAILED;
        return false;
    }
    ReleaseSoundListAtExit();
    return true; // status stays INIT_OK
}
