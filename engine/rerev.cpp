/*
 * Defines the one global engine object, its starting values and its simplest setters. The
 * constructor runs during static initialisation, before WinMain, so it only fills fields and
 * starts the clock; windows and DirectX come later, through Initialize.
 */
#include "rerev.h"

#include <cstdlib>
#include <cstring>

// Static storage: every field not set here starts at zero or null.
RerEV Zelvo;

RerEV::RerEV()
{
    requestedWidth = -1;
    requestedHeight = -1;
    status = NO_INIT;
    alphaTable = nullptr;
    soundCount = 0;
    soundCapacity = 0;
    sounds = nullptr;
    soundBuffers = nullptr;
    memset(keyHits, 0, sizeof keyHits);
    memset(mouseHits, 0, sizeof mouseHits);
    memset(keyLifts, 0, sizeof keyLifts);
    memset(mouseHeld, 0, sizeof mouseHeld);
    focused = 0;
    argc = 0;
    argv = nullptr;
    wheelTurn = 0;
    frameRate = 0;
    lastFrameTick = 0;
    framesStamped = 0;
    nextFrameTick = 0;
    frameTicks = 0;
    timerPeriodSet = 0;
    textSize = 0;
    textFont = nullptr;
    drawOpacity = 255;
    textFace[0] = '\0';
    textWeight = FW_BOLD;
    textItalic = 0;
    textUtf8 = 0;
    viewColumns = 0;
    windowScale = 1;
    padsLoaded = 0;
    padLibrary = nullptr;
    padGetState = nullptr;
    padSetState = nullptr;
    padGetName = nullptr;
    padGetPresses = nullptr;
    frameNumber = 0;
    // A look is recorded as frameNumber + 1, so one during frame 0 stores 1 and 0 can only mean no
    // look yet.
    padsPolledAt = 0;
    memset(pads, 0, sizeof pads);
    startFailed = 0;
    presentFailing = 0;
    StartClock();
}

// The DirectX objects are CleanUp's to release, and the sound list lives to the process end.
RerEV::~RerEV()
{
    // The table must come from malloc or its relatives, not new[]; free accepts null if it was
    // never built.
    free(alphaTable);
    alphaTable = nullptr;
}

void RerEV::SetInstance(HINSTANCE newInstance, int32_t newShowCommand)
{
    instance = newInstance;
    showCommand = newShowCommand;
}

int32_t RerEV::GetStatus()
{
    return status;
}

void RerEV::SetActive(int32_t value)
{
    active = value;
}

// Only records the position; the window itself does not move.
void RerEV::SetWindowPosition(int32_t x, int32_t y)
{
    windowX = x;
    windowY = y;
}

// Returns at once: WM_QUIT is queued for the calling thread, so call this from the thread that
// runs the message loop.
void RerEV::Quit()
{
    PostQuitMessage(0);
}
