// The circles benchmark: how long the engine takes to clear the back buffer, draw 100 masked
// sprites and present the frame, 600 times over. Run it from its folder: it loads circle.tif
// by that relative name.
#include "circle_list.h"

void initialize()
{
    CirclesInitialize();
}

void playFrame()
{
    CirclesPlayFrame();
}
