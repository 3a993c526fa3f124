// mmsystem.h: the multimedia timer calls Zelvo makes, declared by us for systems that are not
// Windows (Win32 API reference: "Multimedia Timers"; values of timeapi.h / mmsystem.h). The
// engine asks for a 1-millisecond timer resolution while it paces frames, so that Sleep wakes
// on time. On Windows the system's mmsystem.h (winmm) serves instead.
#ifndef ZELVO_PLATFORM_MMSYSTEM_H
#define ZELVO_PLATFORM_MMSYSTEM_H

#include <windows.h>

typedef UINT MMRESULT;

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

// timeBeginPeriod / timeEndPeriod: the timer resolution in milliseconds, asked for and given
// back in pairs. Our Sleep is as precise as the host's sleep anyway: the calls only check the
// period (1 and above) and keep count.
MMRESULT WINAPI timeBeginPeriod(UINT period);
MMRESULT WINAPI timeEndPeriod(UINT period);

#endif
