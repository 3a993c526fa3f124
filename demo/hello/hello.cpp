// The game README.md shows: a window, a blue square and a line of text. Built with the engine so
// that the README's example always compiles; a test holds it identical to the README's.
#include <zelvo.h>

void initialize()
{
    Zelvo.Initialize(false, 640, 480);          // windowed, 640 x 480; true for full screen
}

void playFrame()
{
    if (Zelvo.ViewLock()) {                     // lock the back buffer
        Zelvo.ClearView();
        Zelvo.FillRect(100, 100, 139, 139, 0, 0, 255); // a blue square (see Drawing for colours)
        Zelvo.ViewUnlock();
    }
    Zelvo.SetTextRGB(255, 255, 255);
    Zelvo.DrawText(10, 10, "Hello from Zelvo"); // text after the unlock
    Zelvo.ViewUpdate();                         // present
}
