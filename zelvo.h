// zelvo.h: everything a game needs. Include it, define the two hooks, link the CMake target
// `zelvo::zelvo`:
//
//   #include <zelvo.h>
//
//   void initialize() { Zelvo.Initialize(false, 800, 500); }   // open an 800 x 500 window
//   void playFrame()                                           // called whenever no message waits
//   {
//       if (Zelvo.ViewLock()) { Zelvo.ClearView(); Zelvo.ViewUnlock(); }
//       Zelvo.ViewUpdate();
//   }
//
// The engine object Zelvo holds the whole engine (engine/rerev.h); a failed start shows a
// message box that says why and ends the process with -1; debug.txt tells the developer more.
#ifndef ZELVO_H
#define ZELVO_H

// The engine's version: ZELVO_VERSION is "MAJOR.MINOR.PATCH".
#define ZELVO_VERSION_MAJOR 1
#define ZELVO_VERSION_MINOR 0
#define ZELVO_VERSION_PATCH 0
#define ZELVO_VERSION "1.0.0"

#include "engine/rerev.h"
#include "draw/image.h"
#include "files/file.h"
#include "files/byte_order.h"
#include "files/packbits.h"
#include "files/tiff_codec.h"
#include "files/png_codec.h"
#include "input/text_console.h"
#include "sound/soundx.h"
#include "sound/music.h"

#endif
