// Temporary: RerEV::DrawSolid belongs with the blitters, which are being written on their own
// branch. Until they arrive, this passes the call to the slot exactly as the real one does, so
// tiled drawing links and can be tested with a slot of the test's own. Delete when the
// blitters land.
#include <engine/rerev.h>

int32_t RerEV::DrawSolid(int32_t x, int32_t y, Image* image)
{
    return drawTable.drawSolid(x, y, image);
}
