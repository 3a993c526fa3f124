// The sound stage of start-up: the DirectSound object at the normal cooperative level, bound
// to the main window. No report here: a false result ends Initialize, and the entry point
// shows the report for the status left behind.
#include <engine/rerev.h>

#include "soundx.h"

bool RerEV::SoundStart()
{
    const HRESULT created = DirectSoundCreate(nullptr, &directSound, nullptr);
    if (created != DS_OK) {
        status = SOUNDINIT_FAILED;
        NoteFailure("DirectSoundCreate", created);
        return false;
    }
    const HRESULT levelSet = directSound->SetCooperativeLevel(window, DSSCL_NORMAL);
    if (levelSet != DS_OK) {
        directSound->Release();
        directSound = nullptr;
        status = SOUNDCOOP_FAILED;
        NoteFailure("IDirectSound::SetCooperativeLevel", levelSet);
        return false;
    }
    ReleaseSoundListAtExit();
    return true; // status stays INIT_OK
}
