// Temporary: the pixel-format globals belong with the layout step, which is being written on
// its own branch. Until it arrives they are defined here (zero until a test sets them). Delete
// when the layout step lands.
#include <engine/rerev.h>

int32_t redMask, greenMask, blueMask;
int32_t redShift, greenShift, blueShift;
int32_t redBits, greenBits, blueBits;
