// Display stage and frame cycle: being built. Until then start-up stops after the window
// stage and nothing is presented.
#include "rerev.h"

bool RerEV::DisplayStart()
{
    return false;
}

bool RerEV::SoundStart()
{
    return false;
}

int32_t RerEV::ViewUpdate()
{
    return 1;
}

bool RerEV::CleanUp()
{
    return true;
}
