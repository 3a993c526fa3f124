/*
 * Wraps Allegro memory bitmaps in an opaque handle, so a caller can build views and sprites from
 * RGBA pixels and draw them without seeing Allegro's types. Start has to succeed before the other
 * calls, and a handle from View or MakeSprite is given back through Destroy. The two blended draws
 * share Allegro's one global blender, so each sets its own first.
 */
#include "peers_allegro.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

namespace allegro_peer {

struct Bitmap {
    BITMAP* bitmap;
};

bool Start()
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
    set_color_depth(16);
    return true;
}

Bitmap* View(int width, int height)
{
    BITMAP* b = create_bitmap_ex(16, width, height);
    if (!b) return nullptr;
    clear_bitmap(b);
    return new Bitmap{b};
}

Bitmap* MakeSprite(const uint8_t* rgba, int size, Sprite kind)
{
    const int depth = kind == Sprite::ALPHA32 ? 32 : 16;
    BITMAP* b = create_bitmap_ex(depth, size, size);
    if (!b) return nullptr;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = rgba + 4 * (y * size + x);
            // Zero alpha becomes the mask colour, which draw_sprite skips; a PLAIN sprite keeps
            // the pixel's own colour.
            int colour;
            if (kind == Sprite::ALPHA32) colour = makeacol32(p[0], p[1], p[2], p[3]);
            else if (kind != Sprite::PLAIN && p[3] == 0) colour = bitmap_mask_color(b);
            else colour = makecol16(p[0], p[1], p[2]);
            putpixel(b, x, y, colour);
        }
    return new Bitmap{b};
}

void Destroy(Bitmap* bitmap)
{
    if (!bitmap) return;
    destroy_bitmap(bitmap->bitmap);
    delete bitmap;
}

void Clear(Bitmap* view)
{
    clear_bitmap(view->bitmap);
}

void FillRect(Bitmap* view, int x, int y, int size)
{
    // rectfill includes both corners, hence the -1: x 10 and size 32 fill columns 10 to 41.
    rectfill(view->bitmap, x, y, x + size - 1, y + size - 1, makecol16(200, 120, 40));
}

void Blit(Bitmap* view, Bitmap* sprite, int x, int y)
{
    blit(sprite->bitmap, view->bitmap, 0, 0, x, y, sprite->bitmap->w, sprite->bitmap->h);
}

void DrawMasked(Bitmap* view, Bitmap* sprite, int x, int y)
{
    draw_sprite(view->bitmap, sprite->bitmap, x, y);
}

void DrawAlpha(Bitmap* view, Bitmap* sprite32, int x, int y)
{
    set_alpha_blender();
    draw_trans_sprite(view->bitmap, sprite32->bitmap, x, y);
}

void DrawAdditive(Bitmap* view, Bitmap* sprite16, int x, int y)
{
    set_add_blender(0, 0, 0, 255);
    draw_trans_sprite(view->bitmap, sprite16->bitmap, x, y);
}

void RotateScale(Bitmap* into, Bitmap* sprite, float degrees, float scale)
{
    clear_bitmap(into->bitmap);
    // Allegro divides the circle into 256 steps, held in 16.16 fixed point, so 90 degrees becomes
    // 64.
    pivot_scaled_sprite(into->bitmap, sprite->bitmap, into->bitmap->w / 2, into->bitmap->h / 2, sprite->bitmap->w / 2,
                        sprite->bitmap->h / 2, ftofix(degrees * 256.0f / 360.0f), ftofix(scale));
}

} // namespace allegro_peer
