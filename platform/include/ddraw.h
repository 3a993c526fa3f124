// ddraw.h: the part of DirectDraw (the first interface versions) that Zelvo calls, declared by
// us for systems that are not Windows. Names, structure layouts and values follow the DirectX
// SDK's DirectDraw reference. The objects themselves live in platform/.
//
// On Windows this folder is not on the include path: the system's ddraw.h serves the same
// engine code.
#ifndef ZELVO_PLATFORM_DDRAW_H
#define ZELVO_PLATFORM_DDRAW_H

#include "windows.h"

struct IDirectDraw;
struct IDirectDrawSurface;
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

#endif
