// blit.h: which instruction set the image blitters use. Each blitter has a plain body, the
// reference, and on x86-64 an SSE2 body, an AVX2 body and an AVX-512 body (AVX-512BW and VL;
// not in the Windows build) that give exactly the same pixels.
// The best body the processor runs is chosen when the program starts; tests and
// benchmarks switch bodies to compare them:
//
//   zelvo::draw::UseBodies(zelvo::draw::Bodies::SCALAR);  // the reference
//   Zelvo.DrawAlpha(x, y, &glow);
//   zelvo::draw::UseBodies(zelvo::draw::BestBodies());
#ifndef ZELVO_DRAW_BLIT_H
#define ZELVO_DRAW_BLIT_H

namespace zelvo::draw {

enum class Bodies { SCALAR, SSE2, AVX2, AVX512 };

// True when this processor (and this build) can run the bodies.
bool BodiesSupported(Bodies bodies);

// The fastest supported bodies.
Bodies BestBodies();

// Makes the blitters use these bodies from now on; false, and no change, when unsupported.
bool UseBodies(Bodies bodies);

Bodies ActiveBodies();

const char* BodiesName(Bodies bodies);

} // namespace zelvo::draw

#endif
