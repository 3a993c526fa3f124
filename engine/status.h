// status.h: the engine's one error channel. Every start-up step leaves a progress code (even)
// or a failure code (odd) in Zelvo.status; 19 means started. Errors met while running (a
// failed lock, an image drawn by the wrong operation, a sound that cannot play) store their
// own code and show the same kind of report: a message box that begins
// "Unable to start Zelvo." and one line in debug.txt. A report never ends the program.
//
//   Zelvo.RaiseError(IMAGEUSE_FAILED);   // store the code and report it at once
//   Zelvo.ShowError();                   // report the code that is stored
//
// ReportTexts gives the error line and the explanation for any code; codes without an entry
// of their own (the progress codes, 19, 20, 34, anything below 0 or above 33) share the
// "Error: UNREGISTERED" texts.
//
// When a platform call's failure caused the report, its debug.txt line also names the call,
// its result and the result's DirectX text; the box stays as it is:
//   Zelvo Error: UNREGISTERED [IDirectDrawSurface::Lock gave 0x80004005: DirectX: Generic failure.]
#ifndef ZELVO_ENGINE_STATUS_H
#define ZELVO_ENGINE_STATUS_H

#include <cstdint>

enum StatusCode : int32_t {
    NO_INIT = 0,
    INITCLASS_FAILED = 1,
    INITCLASS_OK = 2,
    INITWINTEMP_FAILED = 3,
    INITWINTEMP_OK = 4,
    INITWINREAL_FAILED = 5,
    INITWINREAL_OK = 6,
    SHOWWIN_FAILED = 7,
    SHOWWIN_OK = 8,
    DDSTART_FAILED = 9,
    DDSTART_OK = 10,
    DDSETLEVEL_FAILED = 11,
    DDSETLEVEL_OK = 12,
    SETMODE_FAILED = 13,
    SETMODE_OK = 14,
    FRONTSURFACE_FAILED = 15,
    FRONTSURFACE_OK = 16,
    BACKSURFACE_FAILED = 17,
    BACKSURFACE_OK = 18,
    INIT_OK = 19,
    LOCK_FAILED = 20,
    REQSIZE_FAILED = 21,
    BPP_FAILED = 22,
    SOUNDINIT_FAILED = 23,
    SOUNDCOOP_FAILED = 24,
    SOUNDCREATE_FAILED = 25,
    SOUNDMATCH_FAILED = 26,
    SOUNDCAPS_FAILED = 27,
    SOUNDBUFLEN_FAILED = 28,
    SOUNDLOST_FAIL = 29,
    SOUNDINVALID_FAIL = 30,
    SOUNDPARAM_FAIL = 31,
    SOUNDPRIORITY_FAIL = 32,
    IMAGEUSE_FAILED = 33,
    // Locking a playback buffer failed with a result that has no code of its own above; the
    // report shows the texts of codes without an entry, and debug.txt names the result.
    SOUNDLOCK_FAIL = 34,
};

struct ReportText {
    const char* errorLine;
    const char* explanation;
};

// The error line and explanation shown for a status code; never null.
ReportText ReportTexts(int32_t code);

#endif
