// zelvo.h: everything a game needs. Include it, define the two hooks, link the CMake target
// `zelvo`:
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

#include "engine/rerev.h"
#include "draw/image.h"
#include "files/file.h"
#include "files/byte_order.h"
#include "files/packbits.h"
#include "files/tiff_codec.h"
#include "input/text_console.h"
#include "sound/soundx.h"

#endif
