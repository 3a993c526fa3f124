// peers_allegro.h: Allegro 4.4's drawing, for peers_bench, behind a few plain calls (Allegro's
// header and the engine's windows.h both name BITMAP; only peers_allegro.cpp includes
// allegro.h). Allegro runs without a system driver: memory bitmaps of 16 bits in 5-6-5.
#ifndef ZELVO_BENCH_PEERS_ALLEGRO_H
#define ZELVO_BENCH_PEERS_ALLEGRO_H

#include <cstdint>

namespace allegro_peer {

struct Bitmap; // an Allegro BITMAP

enum class Sprite { PLAIN, MASKED, ALPHA32, ADD16 };

bool Start();
Bitmap* View(int width, int height);
// A size x size sprite made from RGBA pixels (rows of size, top first): PLAIN and MASKED as
// 16-bit (transparent pixels in Allegro's mask colour for MASKED and ADD16), ALPHA32 as 32-bit
// with alpha for the alpha blender.
Bitmap* MakeSprite(const uint8_t* rgba, int size, Sprite kind);
void Destroy(Bitmap* bitmap);

void Clear(Bitmap* view);
void FillRect(Bitmap* view, int x, int y, int size);
void Blit(Bitmap* view, Bitmap* sprite, int x, int y);             // blit
void DrawMasked(Bitmap* view, Bitmap* sprite, int x, int y);       // draw_sprite
void DrawAlpha(Bitmap* view, Bitmap* sprite32, int x, int y);      // set_alpha_blender, draw_trans_sprite
void DrawAdditive(Bitmap* view, Bitmap* sprite16, int x, int y);   // set_add_blender, draw_trans_sprite
// pivot_scaled_sprite about the sprite's centre onto the centre of `into`, cleared first.
void RotateScale(Bitmap* into, Bitmap* sprite, float degrees, float scale);

} // namespace allegro_peer

#endif
