// TEMPORARY: the drawing slots until the blitters land in draw/. Each draws nothing and
// reports done, so the layout step has functions to install and the engine links. The file
// goes when the real slot functions arrive.
#include <engine/rerev.h>

namespace slot {

int32_t DrawPixel(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 1; // waiting for the pixel plot
}

int32_t DrawSolid(int32_t, int32_t, Image*)
{
    return 1; // waiting for the blitters
}

int32_t DrawMasked(int32_t, int32_t, Image*)
{
    return 1; // waiting for the blitters
}

int32_t DrawAlpha(int32_t, int32_t, Image*)
{
    return 1; // waiting for the blitters
}

int32_t DrawAdditive(int32_t, int32_t, Image*)
{
    return 1; // waiting for the blitters
}

} // namespace slot
