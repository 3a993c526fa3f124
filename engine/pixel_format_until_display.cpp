// Temporary: the pixel-format globals until the display stage that derives them lands.
#include "rerev.h"

int32_t redMask, greenMask, blueMask;
int32_t redShift, greenShift, blueShift;
int32_t redBits, greenBits, blueBits;
