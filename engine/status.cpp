/*
 * Turns a status code into a report. RaiseError stores the code, with NoteFailure keeping the
 * platform call that failed beside it, and ShowError looks up the texts, shows the message box and
 * writes one line to the debug log. The failed call is noted for one report: ShowError clears it
 * after use, and RaiseError with a code alone clears it beforehand, so an old call is not attached
 * to a new error. LogFailedCall bypasses all of this state and only writes to the log.
 */
#include <cstdio>
#include <cstring>

#include "rerev.h"

namespace {

// Shared by the four window failures, codes 1, 3, 5 and 7.
const char* const WINDOWS_EXPLANATION =
    "Are you using Windows 98/2000/NT? Zelvo requires one of these. Still having trouble? "
    "Please report error and system configuration.";
// Shared by the five display failures, the odd codes from 9 to 17.
const char* const DIRECTX_EXPLANATION =
    "Are you using DirectX SDK 3.1 or 8.1? Zelvo requires one of these. Still having trouble? "
    "Please report error and system configuration.";
// The lock failures of a playback buffer share their advice; only the first sentence differs.
#define SOUND_ADVICE                                                                             \
    " Make sure you are using DirectX 3.1, 7 or 8.1. Close any open applications. Try restarting " \
    "system. If you are using a large or high quality sound file, try reducing it."

// Both members must stay non-null, since ShowError hands them to %s without a test.
const ReportText UNREGISTERED = {"Error: UNREGISTERED", "Unregistered error with Zelvo. Please report."};

// Indexed by status code 0..33; a null error line means the code has no entry of its own.
const ReportText REPORTS[] = {
    /* 0 */ {"Error: NO_INIT (User did not initialize Zelvo)",
             "You must start Zelvo by calling:\n  Zelvo.Initialize (fullscreen, xres, yres)\n\n"
             "from the initialize() function. See documentation for starting Zelvo."},
    /* 1 */ {"Error: INITCLASS_FAILED (Cannot Initialize Window Class)", WINDOWS_EXPLANATION},
    /* 2 */ {nullptr, nullptr},
    /* 3 */ {"Error: INITWINTEMP_FAILED (Cannot Initialize Temp Window)", WINDOWS_EXPLANATION},
    /* 4 */ {nullptr, nullptr},
    /* 5 */ {"Error: INITWINREAL_FAILED (Cannot Initialize Main Window)", WINDOWS_EXPLANATION},
    /* 6 */ {nullptr, nullptr},
    /* 7 */ {"Error: SHOWWIN_FAILED (Unable to show Main Window)", WINDOWS_EXPLANATION},
    /* 8 */ {nullptr, nullptr},
    /* 9 */ {"Error: DDSTART_FAILED (Unable to start DirectX)", DIRECTX_EXPLANATION},
    /* 10 */ {nullptr, nullptr},
    /* 11 */ {"Error: DDSETLEVEL_FAILED (Unable to set DirectX Cooperative Level)", DIRECTX_EXPLANATION},
    /* 12 */ {nullptr, nullptr},
    /* 13 */ {"Error: SETMODE_FAILED (Unable to set screen mode)", DIRECTX_EXPLANATION},
    /* 14 */ {nullptr, nullptr},
    /* 15 */ {"Error: FRONTSURFACE_FAILED (Unable to create primary surface)", DIRECTX_EXPLANATION},
    /* 16 */ {nullptr, nullptr},
    /* 17 */ {"Error: BACKSURFACE_FAILED (Unable to create secondary surface)", DIRECTX_EXPLANATION},
    /* 18 */ {nullptr, nullptr},
    /* 19 */ {nullptr, nullptr},
    /* 20 */ {nullptr, nullptr},
    /* 21 */ {"Error: REQSIZE_FAILED (Requested size too large)",
              "The requested game size must be smaller than the current screen settings. Reduce "
              "requested size to less than the screen size or use fullscreen mode.\n\nIf you are "
              "unsure of screen size initialize Zelvo as follows:\n\nZelvo.Initialize (false, 700, 500);"},
    /* 22 */ {"Error: BPP_FAILED (Screen depth not supported)",
              "Zelvo supports 16-bit screen depths ONLY!\n\nPlease adjust your screen depth to 16-bit "
              "as follows:\n- Right click on desktop\n- Select Properties\n- Goto Settings Tab\n- "
              "Select High Color (16-bit)"},
    /* 23 */ {"Error: SOUNDINIT_FAILED (Unable to initialize Direct Sound)",
              "Zelvo unable to initialize sound. Is sound card installed and working?"},
    /* 24 */ {"Error: SOUNDCOOP_FAILED (Unable to set Direct Sound Cooperative Level",
              "Zelvo unable to set Direct Sound cooperative level. Is sound card installed and working?"},
    /* 25 */ {"Error: SOUNDCREATE_FAILED (Unable to create Direct Sound buffer.",
              "Zelvo unable to create a sound buffer for your sound. Try shortening the sound file "
              "(total length), reducing the sound resolution (bits per sample), reducing the sound "
              "quality (samples per second), or eliminating a channel (mono vs. stereo)."},
    /* 26 */ {"Error: SOUNDMATCH_FAILED (Loaded sounds do not match.",
              "You are attempting to load several sounds with different quality, resolution, and "
              "channel info. All sounds to be played simultaneously must have the same resolution "
              "(bits per sample), same quality (samples per second), and same number of channels "
              "(mono vs. stereo). Edit WAV files accordinging."},
    /* 27 */ {"Error: SOUNDCAPS_FAILED (Unable to get Sound Buffer Capabilities.",
              "Zelvo was unable to retrieve sound buffer capabilities. You may be running out of "
              "memory. Close any open applications. Make sure you have DirectX 3.1, 7 or 8.1."},
    /* 28 */ {"Error: SOUNDBUFLEN_FAILED (Direct Sound buffer and SoundX buffers do not match.",
              "Direct Sound and SoundX buffer lengths do not match. Internal error. Please report "
              "this problem and the code that generated it."},
    /* 29 */ {"Error: SOUNDLOST_FAIL (Direct Sound buffer was lost.",
              "Direct Sound buffer was lost." SOUND_ADVICE},
    /* 30 */ {"Error: SOUNDINVALID_FAIL (Direct Sound Invalid Call.",
              "DirectX, via Zelvo, made an invalid sound call." SOUND_ADVICE},
    /* 31 */ {"Error: SOUNDPARAM_FAIL (Direct Sound Invalid Parameter.",
              "DirectX, via Zelvo, used an invalid parameter." SOUND_ADVICE},
    /* 32 */ {"Error: SOUNDPARAM_FAIL (Direct Sound needs Priority Level",
              "DirectX, via Zelvo, is using an invalid priority level." SOUND_ADVICE},
    /* 33 */ {"Error: IMAGEUSE_FAILED (Image used incorrectly)",
              "Purpose of image on load does not match its use. Images loaded with DRAW_ALPHA must "
              "be drawn with DrawAlpha. Images loaded with DRAW_MASKED must be drawn with "
              "DrawMasked. Etc."},
};

} // namespace

// The code is used directly as the index, so a row's position in REPORTS must equal its StatusCode
// value. Code 34 is one past the last row and gets the UNREGISTERED texts, as would a new code
// added without a row. The result holds pointers to string literals, which stay valid for the
// whole run.
ReportText ReportTexts(int32_t code)
{
    // Compared as unsigned: every negative code falls outside the table too.
    if (static_cast<uint32_t>(code) >= sizeof(REPORTS) / sizeof(REPORTS[0])) return UNREGISTERED;
    // Rows inside the table can still be empty: LOCK_FAILED, 20, passes the range test and falls
    // back here.
    return REPORTS[code].errorLine ? REPORTS[code] : UNREGISTERED;
}

// Builds "CALL gave 0x80004005: TEXT", or stops after the number when the result has no text.
// Output that does not fit is cut at size - 1 characters and still terminated, so size must be at
// least 1.
void DescribeFailedCall(char* out, size_t size, const char* call, HRESULT result)
{
    const char* text = DirectXText(result);
    // The table's texts end with a line break; the description is part of a longer line.
    const int textLength = text ? static_cast<int>(strcspn(text, "\n")) : 0;
    // The precision in %.*s ends the text before its line break without copying it: "Abc.\n" has
    // length 4 and prints as "Abc.". With no text the length is 0 and the colon is dropped too.
    snprintf(out, size, "%s gave 0x%08X%s%.*s", call, static_cast<unsigned>(result), text ? ": " : "", textLength,
             text ? text : "");
}

// For errors that no platform call caused; the log line then has no bracketed part.
void RerEV::RaiseError(int32_t code)
{
    if (startFailed) return; // the failed start's own report stands
    failedCall = nullptr;
    // Once an error code replaces INIT_OK, SetFullScreen and SetScale return 0 and regained focus
    // no longer presents the view.
    status = code;
    ShowError();
}

void RerEV::RaiseError(int32_t code, const char* call, HRESULT result)
{
    // Tested before anything is stored, so after a failed start status still holds that start's
    // code when WinMain comes to report it.
    if (startFailed) return;
    status = code;
    NoteFailure(call, result);
    ShowError();
}

// Keeps the pointer, not a copy, so the call's name must outlive the report; a string literal
// does.
void RerEV::NoteFailure(const char* call, HRESULT result)
{
    failedCall = call;
    failedResult = result;
}

// For failures the engine can carry on from: status stays as it is and no box appears. ShowInMode
// relies on this, because SetFullScreen goes back to the old mode afterwards. The message should
// come without a line break, which is added here.
void RerEV::LogFailedCall(const char* message, const char* call, HRESULT result)
{
    char cause[400];
    DescribeFailedCall(cause, sizeof cause, call, result);
    char line[600];
    // The cause takes at most 399 characters and the punctuation 4, so a message of up to 196
    // fits; a longer one would lose the closing bracket and line break.
    snprintf(line, sizeof line, "%s [%s]\n", message, cause);
    debugLog.Write(line, "");
}

// Reports whatever status holds and leaves it unchanged, so it can also be called directly, as
// WinMain does for a failed start.
void RerEV::ShowError()
{
    const ReportText text = ReportTexts(status);
    char message[1000];
    snprintf(message, sizeof message, "Unable to start Zelvo.\n\n%s\n\n%s", text.errorLine, text.explanation);
    // The box runs its own message loop, so WindowProc can be called while it is open; status must
    // already hold the error by then.
    MessageBoxA(nullptr, message, "Zelvo", MB_OK);
    reported = 1;
    // WinMain compares this with status to avoid a second box for the same failure; a different
    // code still gets its own.
    reportedStatus = status;

    // The box speaks to the user; the developer also wants the platform's own word for it.
    char cause[400] = "";
    if (failedCall) {
        // Ten bytes smaller than cause, so the space and brackets always fit: 389 characters plus
        // 3 make 392, within the 399 available.
        char described[390];
        DescribeFailedCall(described, sizeof described, failedCall, failedResult);
        snprintf(cause, sizeof cause, " [%s]", described);
        failedCall = nullptr;
    }
    char line[600];
    // With at most 392 characters of cause and 7 for the prefix and line break, 200 remain for the
    // error line.
    snprintf(line, sizeof line, "Zelvo %s%s\n", text.errorLine, cause);
    debugLog.Write(line, "");
}
