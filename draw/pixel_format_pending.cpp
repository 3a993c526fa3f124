// TEMPORARY: the nine pixel-format globals, until the layout step that derives them (and owns
// their definitions) arrives in engine/. Zero until a layout is set, as the layout step leaves
// them before it runs.
#include <engine/rerev.h>

int32_t redMask, greenMask, blueMask;
int32_t redShift, greenShift, blueShift;
int32_t redBits, greenBits, blueBits;
