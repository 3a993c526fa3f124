// The engine's drawing beside its peers in one process: Allegro 4.4, pixman and SDL2, each
// drawing the same pictures at the same places into an RGB565 view of the same size (800 x 500
// and 1920 x 1080), the benchmarks interleaved at random, best of 7 runs. The cases:
//
//   ClearView            the whole view
//   FillRect/N           100 squares of N = 32, 64, 256 pixels
//   DrawSolid, DrawMasked, DrawAlpha, DrawAdditive
//                        100, 1,000 and 10,000 sprites of 32 x 32, and 100 of 256 x 256 (a
//                        filled circle; the alpha sprite a circle with a soft rim, the additive
//                        one a glow)
//   DrawTiled/N          the view covered with a tile of N = 32 and 64 pixels
//   RotateScale/N        one N x N image (64, 256) turned by 30 degrees and scaled by 1.3 into
//                        another of its size (no SDL2 peer: SDL2 cannot turn a surface)
//
// Every sprite's places are random and the same for every library; some are cut by the view's
// edges. The peers: SDL2's software blitter (copy, RLE colour key, RLE blend, additive blend,
// SDL_FillRect), pixman (SRC, OVER and ADD composites of r5g6b5 and premultiplied a8r8g8b8
// pictures, its fills, a repeating source for tiles, a nearest-neighbour transform for the
// rotation) and Allegro (blit, draw_sprite, draw_trans_sprite with the alpha and the additive
// blender, rectfill, pivot_scaled_sprite). The summary gives, for every case, the engine's
// time / the fastest peer's: at most 1.0 is the aim, within 3% counts as even. Where the
// processor has AVX-512, the engine also runs with its AVX2 bodies, as a processor without it.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <draw/blit.h>
#include <zelvo.h>

#include "best_time.h"
#include "peers_allegro.h"
#include "shapes.h"

namespace {

// Times the same drawing work done by the engine and by other libraries, then prints how the
// engine compares. The Add functions build the pictures once per library and store each case as a
// set of closures, one closure per library. main registers every closure as a benchmark, and Run
// repeats it under a chosen set of engine bodies. The closures that draw into a view call ViewsFor
// first, which also points the engine's global state at that view. The case name joined to the
// library name is the key that links a registered benchmark to its time in the summary.
struct ViewSize {
    int w, h;
    const char* name;
};
const ViewSize VIEWS[] = {{800, 500, "800x500"}, {1920, 1080, "1920x1080"}};
const int COUNTS[] = {100, 1000, 10000};
const int SPRITE = 32;

// One view per library, all of the same size and format.
struct Views {
    ViewSize size{};
    // These vectors own the pixels. sdlSurface and pixmanImage only point into them, so the
    // vectors must not be resized or reassigned once those two exist.
    std::vector<uint16_t> engine, pixman, sdl;
    SDL_Surface* sdlSurface = nullptr;
    pixman_image_t* pixmanImage = nullptr;
    allegro_peer::Bitmap* allegro = nullptr;
};

Views* current = nullptr;

// The engine draws through global state, so everything that depends on the view is set here
// together: pixel format, buffer, pitch, row table and clip. Setting only part of it would leave
// the engine drawing with the measures of the view used before.
void UseEngineView(Views& v)
{
    redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
    redShift = 11, greenShift = 5, blueShift = 0;
    redBits = 5, greenBits = 6, blueBits = 5;
    Zelvo.backBits = reinterpret_cast<uint8_t*>(v.engine.data());
    Zelvo.pitchBytes = v.size.w * 2;
    Zelvo.viewWidth = v.size.w;
    Zelvo.viewHeight = v.size.h;
    // Row h is included, so the table also holds the offset just past the last row, as long as
    // ROW_TABLE_SIZE allows. At 800 x 500, row 2 starts at byte 3200 and entry 500 is 800000, the
    // same as bufferBytes.
    for (int i = 0; i <= v.size.h && i < ROW_TABLE_SIZE; ++i) Zelvo.rowOffset[i] = i * Zelvo.pitchBytes;
    Zelvo.bufferBytes = v.size.w * v.size.h * 2;
    Zelvo.drawTable = {slot::DrawPixel, slot::DrawSolid, slot::DrawMasked, slot::DrawAlpha, slot::DrawAdditive};
    // The clip's right and bottom are the last pixels inside, hence the - 1: 0 to 799 for a width
    // of 800.
    Zelvo.SetClip(0, 0, v.size.w - 1, v.size.h - 1);
}

// Makes the views of a size on the first call and returns the same ones afterwards, with a null
// sdlSurface marking a size not yet made. A std::map keeps its elements in place as others are
// added, so returned references stay valid. The view bodies call this inside the timed loop, so
// its small lookup falls on each library alike.
Views& ViewsFor(const ViewSize& size)
{
    static std::map<std::string, Views> made;
    Views& v = made[size.name];
    if (!v.sdlSurface) {
        v.size = size;
        const size_t n = static_cast<size_t>(size.w) * size.h;
        v.engine.assign(n, 0x1234);
        v.pixman.assign(n, 0x1234);
        v.sdl.assign(n, 0x1234);
        v.sdlSurface = SDL_CreateRGBSurfaceWithFormatFrom(v.sdl.data(), size.w, size.h, 16, size.w * 2, SDL_PIXELFORMAT_RGB565);
        // pixman takes the stride in bytes and needs a multiple of 4. Two bytes a pixel gives 1600
        // and 3840 here; an odd width would break the rule.
        v.pixmanImage = pixman_image_create_bits(PIXMAN_r5g6b5, size.w, size.h, reinterpret_cast<uint32_t*>(v.pixman.data()), size.w * 2);
        v.allegro = allegro_peer::View(size.w, size.h);
    }
    UseEngineView(v);
    current = &v;
    return v;
}

// The seed depends only on the count and the view's width (100 places at 800 wide: 1500), so a
// case gets the same places on each run of the program, and the four sprite operations share them
// too.
std::vector<SDL_Point> Places(const ViewSize& size, int count, int extent)
{
    std::mt19937 random(static_cast<unsigned>(count * 7 + size.w));
    // A sprite's corner ranges from half its extent before the view to half its extent short of
    // the far edge. For 32 pixels at 800 wide that is -16 to 784, so at least 16 columns stay
    // visible and no sprite falls wholly outside.
    std::uniform_int_distribution<int> x(-extent / 2, size.w - extent / 2), y(-extent / 2, size.h - extent / 2);
    std::vector<SDL_Point> places(static_cast<size_t>(count));
    for (SDL_Point& p : places) p = {x(random), y(random)};
    return places;
}

// A sprite as RGBA bytes.
std::vector<uint8_t> RgbaOf(Shape shape, int size)
{
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgba p = ShapePixel(shape, x, y, size);
            // Four bytes a pixel, rows from the top without padding: pixel (1, 2) of a 32-pixel
            // picture starts at byte 4 * (2 * 32 + 1) = 260.
            uint8_t* at = &out[4 * (static_cast<size_t>(y) * size + x)];
            at[0] = p.r, at[1] = p.g, at[2] = p.b, at[3] = p.a;
        }
    return out;
}

// Splits the RGBA bytes into the image's two planes, three colour bytes a pixel in pixels and one
// byte a pixel in alpha. The purpose is set last, when both planes hold the picture.
void EngineImage(Image& image, Shape shape, int size, int32_t purpose)
{
    const std::vector<uint8_t> rgba = RgbaOf(shape, size);
    image.Create(size, size, IMG_32BIT | IMG_ALPHA);
    for (int i = 0; i < size * size; ++i) {
        memcpy(image.pixels + 3 * i, &rgba[4 * i], 3);
        image.alpha[i] = rgba[4 * i + 3];
    }
    image.SetPurpose(purpose);
}

// SDL's copy of a picture: RGB565 (transparent pixels 0, the colour key) or ARGB8888.
SDL_Surface* SdlImage(Shape shape, int size, bool rgb565)
{
    const std::vector<uint8_t> rgba = RgbaOf(shape, size);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, rgb565 ? 16 : 32,
                                                    rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * size + x)];
            // Rows are reached through the surface's pitch, since SDL may pad them. The pixels are
            // written directly, which is why callers turn on RLE only after this function returns:
            // an RLE surface has to be locked before its pixels are touched.
            uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            if (rgb565) {
                uint16_t v = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
                // 0 is kept for transparent pixels, so a visible pixel that packs to 0 becomes 1,
                // the darkest blue. For example (4, 2, 3) loses all its bits in the shifts and
                // would otherwise vanish under the colour key.
                reinterpret_cast<uint16_t*>(row)[x] = p[3] ? (v ? v : 1) : 0;
            } else {
                // Colour stays unmultiplied here, as SDL's blend modes multiply by alpha during
                // the blit. PixmanImage stores the product instead.
                reinterpret_cast<uint32_t*>(row)[x] = SDL_MapRGBA(s->format, p[0], p[1], p[2], p[3]);
            }
        }
    return s;
}

// pixman's copy: r5g6b5, or premultiplied a8r8g8b8.
pixman_image_t* PixmanImage(Shape shape, int size, bool rgb565, std::vector<uint32_t>* bits)
{
    // The returned image points into *bits and does not own it, so the vector must outlive the
    // image and keep its size.
    const std::vector<uint8_t> rgba = RgbaOf(shape, size);
    // One 32-bit word a pixel is enough for either format; r5g6b5 fills only the first half.
    bits->assign(static_cast<size_t>(size) * size, 0);
    for (int i = 0; i < size * size; ++i) {
        const uint8_t* p = &rgba[4 * i];
        if (rgb565) {
            // Pixels are written as one run with no gap between rows, which fits the stride of
            // size * 2 passed below. That stride is a multiple of 4 only for an even size.
            reinterpret_cast<uint16_t*>(bits->data())[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
        } else {
            // Each channel is scaled by alpha and rounded down: 200 at alpha 128 becomes 200 * 128
            // / 255 = 100. Alpha 255 leaves it as it is, alpha 0 makes the whole pixel 0. The
            // unsigned type lets alpha 255 be shifted into the top byte without overflowing an
            // int.
            const uint32_t a = p[3];
            (*bits)[i] = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
        }
    }
    return pixman_image_create_bits(rgb565 ? PIXMAN_r5g6b5 : PIXMAN_a8r8g8b8, size, size, bits->data(),
                                    rgb565 ? size * 2 : size * 4);
}

enum class Op { SOLID, MASKED, ALPHA, ADDITIVE };
const char* OpName(Op op)
{
    switch (op) {
    case Op::SOLID: return "DrawSolid";
    case Op::MASKED: return "DrawMasked";
    case Op::ALPHA: return "DrawAlpha";
    default: return "DrawAdditive";
    }
}

// Solid and masked drawing share the hard-edged circle, so those two cases differ in how the
// pixels are drawn and not in the picture.
Shape OpShape(Op op)
{
    return op == Op::ALPHA ? Shape::SOFT_CIRCLE : op == Op::ADDITIVE ? Shape::GLOW : Shape::CIRCLE;
}

// The cases, each with its engine and peer bodies: one iteration draws the whole case.
struct Case {
    std::string name;                      // "DrawMasked 800x500 1000"
    // The key "engine" is special: the summary treats each other key as a peer. A library that
    // cannot do a case is simply left out of the map.
    std::map<std::string, std::function<void()>> bodies; // by library: engine, SDL2, pixman, Allegro
};

// Holds the cases for the whole run. The registered benchmarks keep pointers to the functions
// inside, so main adds all cases before it registers the first.
std::vector<Case>& Cases()
{
    static std::vector<Case> cases;
    return cases;
}

// What every case keeps alive for its bodies.
struct Keep {
    // The bodies capture plain pointers to these images. Holding each image by unique_ptr keeps
    // its address fixed while the vector grows.
    std::vector<std::unique_ptr<Image>> images;
    std::vector<SDL_Surface*> surfaces;
    std::vector<pixman_image_t*> pictures;
    // Pixel memory that the pixman pictures point into, held until the program ends because the
    // pictures do not own it.
    std::vector<std::unique_ptr<std::vector<uint32_t>>> bits;
    std::vector<allegro_peer::Bitmap*> bitmaps;
};
Keep keep;

void AddSpriteCases(int size, const std::vector<int>& counts)
{
    // Hides the file's constant of the same name, so everything below, the case name included,
    // follows the size passed in.
    const int SPRITE = size;
    for (const ViewSize& view : VIEWS)
        for (Op op : {Op::SOLID, Op::MASKED, Op::ALPHA, Op::ADDITIVE}) {
            const Shape shape = OpShape(op);
            keep.images.push_back(std::make_unique<Image>());
            Image* image = keep.images.back().get();
            // Passed to SetPurpose through EngineImage, so each operation gets an image of its
            // own, prepared for that way of drawing.
            const int32_t purpose = op == Op::SOLID ? DRAW_SOLID : op == Op::MASKED ? DRAW_MASKED : op == Op::ALPHA ? DRAW_ALPHA : DRAW_ADDITIVE;
            EngineImage(*image, shape, SPRITE, purpose);
            // Solid and masked sprites take the view's own 16-bit format. The other two need an
            // alpha for each pixel, which RGB565 has no room for.
            SDL_Surface* sdl = SdlImage(shape, SPRITE, op == Op::SOLID || op == Op::MASKED);
            if (op == Op::MASKED) {
                // The key must stay 0, the value SdlImage writes for transparent pixels.
                SDL_SetColorKey(sdl, SDL_TRUE, 0);
                SDL_SetSurfaceRLE(sdl, 1);
            } else if (op == Op::ALPHA) {
                SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceRLE(sdl, 1);
            } else if (op == Op::ADDITIVE) {
                SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_ADD);
            } else {
                SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_NONE);
            }
            keep.surfaces.push_back(sdl);
            keep.bits.push_back(std::make_unique<std::vector<uint32_t>>());
            pixman_image_t* picture = PixmanImage(shape, SPRITE, op == Op::SOLID, keep.bits.back().get());
            keep.pictures.push_back(picture);
            const std::vector<uint8_t> rgba = RgbaOf(shape, SPRITE);
            allegro_peer::Bitmap* bitmap = allegro_peer::MakeSprite(
                rgba.data(), SPRITE,
                op == Op::SOLID ? allegro_peer::Sprite::PLAIN : op == Op::MASKED ? allegro_peer::Sprite::MASKED
                : op == Op::ALPHA ? allegro_peer::Sprite::ALPHA32 : allegro_peer::Sprite::ADD16);
            keep.bitmaps.push_back(bitmap);
            // Masked sprites use OVER with a 32-bit picture, as pixman has no colour key: a
            // premultiplied pixel of alpha 0 leaves the view unchanged and one of alpha 255
            // replaces it.
            const pixman_op_t pixmanOp = op == Op::SOLID ? PIXMAN_OP_SRC : op == Op::ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
            for (int count : counts) {
                // Drawn up once per case, outside the bodies, so making random numbers is not
                // timed. Each body then holds its own copy of the same list.
                const std::vector<SDL_Point> places = Places(view, count, SPRITE);
                Case c;
                // Size 32 is left out of the name: "DrawMasked 800x500 1000", but "DrawMasked/256
                // 800x500 100".
                c.name = std::string(OpName(op)) + (SPRITE == 32 ? "" : "/" + std::to_string(SPRITE)) + " " + view.name + " " +
                         std::to_string(count);
                const ViewSize v = view;
                c.bodies["engine"] = [=] {
                    ViewsFor(v);
                    for (const SDL_Point& p : places) {
                        switch (op) {
                        case Op::SOLID: Zelvo.DrawSolid(p.x, p.y, image); break;
                        case Op::MASKED: Zelvo.DrawMasked(p.x, p.y, image); break;
                        case Op::ALPHA: Zelvo.DrawAlpha(p.x, p.y, image); break;
                        case Op::ADDITIVE: Zelvo.DrawAdditive(p.x, p.y, image); break;
                        }
                    }
                };
                c.bodies["SDL2"] = [=] {
                    Views& vs = ViewsFor(v);
                    for (const SDL_Point& p : places) {
                        // Made anew for each sprite because SDL_BlitSurface writes the clipped
                        // rectangle back into it. A rectangle shared between sprites would keep
                        // the cut size.
                        SDL_Rect at = {p.x, p.y, SPRITE, SPRITE};
                        SDL_BlitSurface(sdl, nullptr, vs.sdlSurface, &at);
                    }
                };
                c.bodies["pixman"] = [=] {
                    Views& vs = ViewsFor(v);
                    // Unlike the fills, a composite is clipped to the destination image by pixman
                    // itself, so places beyond the edges go in as they are.
                    for (const SDL_Point& p : places)
                        pixman_image_composite32(pixmanOp, picture, nullptr, vs.pixmanImage, 0, 0, 0, 0, p.x, p.y, SPRITE, SPRITE);
                };
                c.bodies["Allegro"] = [=] {
                    Views& vs = ViewsFor(v);
                    for (const SDL_Point& p : places) {
                        switch (op) {
                        case Op::SOLID: allegro_peer::Blit(vs.allegro, bitmap, p.x, p.y); break;
                        case Op::MASKED: allegro_peer::DrawMasked(vs.allegro, bitmap, p.x, p.y); break;
                        case Op::ALPHA: allegro_peer::DrawAlpha(vs.allegro, bitmap, p.x, p.y); break;
                        case Op::ADDITIVE: allegro_peer::DrawAdditive(vs.allegro, bitmap, p.x, p.y); break;
                        }
                    }
                };
                Cases().push_back(std::move(c));
            }
        }
}

void AddFillAndClearCases()
{
    for (const ViewSize& view : VIEWS) {
        const ViewSize v = view;
        Case clear;
        clear.name = std::string("ClearView ") + view.name;
        clear.bodies["engine"] = [=] {
            ViewsFor(v);
            Zelvo.ClearView();
        };
        clear.bodies["SDL2"] = [=] { SDL_FillRect(ViewsFor(v).sdlSurface, nullptr, 0); };
        clear.bodies["pixman"] = [=] {
            Views& vs = ViewsFor(v);
            // pixman_fill counts its stride in 32-bit words, not bytes: 800 pixels of 16 bits make
            // 400 words, hence v.w / 2, which needs an even width.
            pixman_fill(reinterpret_cast<uint32_t*>(vs.pixman.data()), v.w / 2, 16, 0, 0, v.w, v.h, 0);
        };
        clear.bodies["Allegro"] = [=] { allegro_peer::Clear(ViewsFor(v).allegro); };
        Cases().push_back(std::move(clear));
        for (int size : {32, 64, 256}) {
            const std::vector<SDL_Point> places = Places(view, 100, size);
            Case c;
            c.name = "FillRect/" + std::to_string(size) + " " + view.name;
            c.bodies["engine"] = [=] {
                ViewsFor(v);
                // The second corner is the last pixel inside: a 32-pixel square at x = 10 ends at
                // 41.
                for (const SDL_Point& p : places) Zelvo.FillRect(p.x, p.y, p.x + size - 1, p.y + size - 1, 200, 120, 40);
            };
            c.bodies["SDL2"] = [=] {
                Views& vs = ViewsFor(v);
                for (const SDL_Point& p : places) {
                    const SDL_Rect r = {p.x, p.y, size, size};
                    SDL_FillRect(vs.sdlSurface, &r, 0xC3C5);
                }
            };
            c.bodies["pixman"] = [=] {
                Views& vs = ViewsFor(v);
                // pixman's colour channels have 16 bits. Repeating the byte spreads 8 bits over
                // the full range: 200 is 0xC8 and becomes 0xC8C8.
                const pixman_color_t colour = {0xC8C8, 0x7878, 0x2828, 0xFFFF};
                // One fill a rectangle, as a game fills them (given all at once, pixman merges the
                // boxes into one region and fills each pixel once). pixman's fills do not keep to
                // the image: each box is cut to the view first.
                for (const SDL_Point& p : places) {
                    // x2 and y2 lie just past the box, unlike the engine's corners. A 32-pixel
                    // square at x = -16 becomes 0 to 16, and one at 784 in an 800-pixel view
                    // becomes 784 to 800.
                    const pixman_box32_t b = {std::max(p.x, 0), std::max(p.y, 0), std::min(p.x + size, v.w), std::min(p.y + size, v.h)};
                    // A box wholly outside the view would come out with its ends crossed and is
                    // skipped. Places keeps at least half of each side inside, so this matters
                    // only if the places change.
                    if (b.x1 < b.x2 && b.y1 < b.y2) pixman_image_fill_boxes(PIXMAN_OP_SRC, vs.pixmanImage, &colour, 1, &b);
                }
            };
            c.bodies["Allegro"] = [=] {
                Views& vs = ViewsFor(v);
                for (const SDL_Point& p : places) allegro_peer::FillRect(vs.allegro, p.x, p.y, size);
            };
            Cases().push_back(std::move(c));
        }
    }
}

void AddTiledCases()
{
    for (const ViewSize& view : VIEWS)
        for (int size : {32, 64}) {
            keep.images.push_back(std::make_unique<Image>());
            Image* tile = keep.images.back().get();
            EngineImage(*tile, Shape::SOFT_CIRCLE, size, DRAW_SOLID);
            SDL_Surface* sdl = SdlImage(Shape::SOFT_CIRCLE, size, true);
            SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_NONE);
            keep.surfaces.push_back(sdl);
            keep.bits.push_back(std::make_unique<std::vector<uint32_t>>());
            pixman_image_t* picture = PixmanImage(Shape::SOFT_CIRCLE, size, true, keep.bits.back().get());
            // Makes source coordinates wrap round, so the single composite below covers the whole
            // view. Without it only the part of the view over the first tile would get the
            // picture.
            pixman_image_set_repeat(picture, PIXMAN_REPEAT_NORMAL);
            keep.pictures.push_back(picture);
            const std::vector<uint8_t> rgba = RgbaOf(Shape::SOFT_CIRCLE, size);
            allegro_peer::Bitmap* bitmap = allegro_peer::MakeSprite(rgba.data(), size, allegro_peer::Sprite::PLAIN);
            keep.bitmaps.push_back(bitmap);
            const ViewSize v = view;
            const int offset = 13; // the view's corner inside a tile
            Case c;
            c.name = "DrawTiled/" + std::to_string(size) + " " + view.name;
            c.bodies["engine"] = [=] {
                ViewsFor(v);
                Zelvo.DrawTiled(offset, offset, tile);
            };
            c.bodies["SDL2"] = [=] {
                Views& vs = ViewsFor(v);
                // Starting at -13 puts the tile's pixel (13, 13) in the view's corner, the same
                // phase that pixman gets from its source offset. At 800 x 500 with 32-pixel tiles
                // this makes 26 columns and 17 rows, 442 blits, those at the edges cut by SDL.
                for (int y = -offset; y < v.h; y += size)
                    for (int x = -offset; x < v.w; x += size) {
                        SDL_Rect at = {x, y, size, size};
                        SDL_BlitSurface(sdl, nullptr, vs.sdlSurface, &at);
                    }
            };
            c.bodies["pixman"] = [=] {
                pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, ViewsFor(v).pixmanImage, offset, offset, 0, 0, 0, 0, v.w, v.h);
            };
            c.bodies["Allegro"] = [=] {
                Views& vs = ViewsFor(v);
                for (int y = -offset; y < v.h; y += size)
                    for (int x = -offset; x < v.w; x += size) allegro_peer::Blit(vs.allegro, bitmap, x, y);
            };
            Cases().push_back(std::move(c));
        }
}

// These cases draw from one image into another of the same size and use no view, so their bodies
// do not call ViewsFor and their names carry no view size.
void AddRotateCases()
{
    const float ANGLE = 30.0f, SCALE = 1.3f;
    for (int size : {64, 256}) {
        keep.images.push_back(std::make_unique<Image>());
        Image* source = keep.images.back().get();
        EngineImage(*source, Shape::CIRCLE, size, DRAW_MASKED);
        keep.images.push_back(std::make_unique<Image>());
        Image* destination = keep.images.back().get();
        destination->CreateBlank(size, size, DRAW_MASKED);
        keep.bits.push_back(std::make_unique<std::vector<uint32_t>>());
        pixman_image_t* picture = PixmanImage(Shape::CIRCLE, size, false, keep.bits.back().get());
        keep.pictures.push_back(picture);
        // Room for size * size 16-bit pixels in 32-bit words, with one to spare: 64 x 64 pixels
        // need 2048 words and get 2049.
        keep.bits.push_back(std::make_unique<std::vector<uint32_t>>(static_cast<size_t>(size) * size / 2 + 1));
        pixman_image_t* into = pixman_image_create_bits(PIXMAN_r5g6b5, size, size, keep.bits.back()->data(), size * 2);
        keep.pictures.push_back(into);
        // The inverse of the turn and scale about the centre, for pixman's sampling.
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        // pixman maps each destination pixel back to a source pixel, and these steps apply in the
        // order of the calls: centre to the origin, turn, shrink, move back. The centre (32, 32)
        // of a 64-pixel image therefore maps to itself, and a point 13 pixels away from it samples
        // the source 10 pixels away. With the translations elsewhere, the picture would turn about
        // its corner.
        pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(-size / 2), pixman_int_to_fixed(-size / 2));
        pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(ANGLE * 3.14159265 / 180)),
                                pixman_double_to_fixed(std::sin(ANGLE * 3.14159265 / 180)));
        pixman_transform_scale(&t, nullptr, pixman_double_to_fixed(1 / SCALE), pixman_double_to_fixed(1 / SCALE));
        pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(size / 2), pixman_int_to_fixed(size / 2));
        pixman_image_set_transform(picture, &t);
        pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
        const std::vector<uint8_t> rgba = RgbaOf(Shape::CIRCLE, size);
        allegro_peer::Bitmap* sprite = allegro_peer::MakeSprite(rgba.data(), size, allegro_peer::Sprite::MASKED);
        allegro_peer::Bitmap* target = allegro_peer::View(size, size);
        keep.bitmaps.push_back(sprite);
        keep.bitmaps.push_back(target);
        Case c;
        c.name = "RotateScale/" + std::to_string(size);
        c.bodies["engine"] = [=] { source->RotateScale(destination, ANGLE, SCALE); };
        c.bodies["pixman"] = [=] {
            pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, into, 0, 0, 0, 0, 0, 0, size, size);
        };
        c.bodies["Allegro"] = [=] { allegro_peer::RotateScale(target, sprite, ANGLE, SCALE); };
        Cases().push_back(std::move(c));
    }
}

// One iteration runs the whole body, so the time recorded is for all of a case's sprites together,
// not for one.
void Run(benchmark::State& state, const std::function<void()>* body, zelvo::draw::Bodies bodies)
{
    // Chosen before the timed loop, so the switch itself is not measured. It affects the engine's
    // drawing only; peers are registered with the best bodies and ignore them.
    zelvo::draw::UseBodies(bodies);
    for (auto _ : state) {
        (*body)();
        // Makes the compiler treat the memory as read, so it cannot drop pixel writes that nothing
        // looks at afterwards.
        benchmark::ClobberMemory();
    }
    // The bodies are a global choice. Putting the best ones back keeps an AVX2 run from affecting
    // whatever follows, including the name printed in the summary's heading.
    zelvo::draw::UseBodies(zelvo::draw::BestBodies());
}

} // namespace

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    // Must come before the cases are added, since they make Allegro bitmaps as they are built.
    if (!allegro_peer::Start()) {
        fprintf(stderr, "peers_bench: Allegro could not start\n");
        return 1;
    }
    AddFillAndClearCases();
    // Two pointers build the vector from a range, so the 3 has to follow the length of COUNTS.
    AddSpriteCases(SPRITE, {COUNTS, COUNTS + 3});
    AddSpriteCases(256, {100});
    AddTiledCases();
    AddRotateCases();
    // Where the best bodies are AVX-512, the engine runs with the AVX2 bodies too: what a
    // processor without AVX-512 gets.
    const zelvo::draw::Bodies bestBodies = zelvo::draw::BestBodies();
    const bool alsoAvx2 = bestBodies == zelvo::draw::Bodies::AVX512;
    // Both loops bind by reference, so &body is the address of the function stored in the map. A
    // copy would be gone by the time the benchmarks run.
    for (const Case& c : Cases())
        for (const auto& [library, body] : c.bodies) {
            // The summary looks the times up by this exact text, "case | library", so a change to
            // the separator has to be made there as well.
            Best(benchmark::RegisterBenchmark((c.name + " | " + library).c_str(), Run, &body, bestBodies));
            if (library == "engine" && alsoAvx2)
                Best(benchmark::RegisterBenchmark((c.name + " | engine/avx2").c_str(), Run, &body, zelvo::draw::Bodies::AVX2));
        }

    InitializeRepeated(argc, argv, "0.02");
    BestTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    printf("\nThe engine beside its peers (%s bodies), best of the runs: engine time / the fastest peer's\n"
           "(at most 1.0 is the aim; within 3%% counts as even)\n",
           zelvo::draw::BodiesName(zelvo::draw::ActiveBodies()));
    printf("  %-32s %12s %12s %-8s %7s%s\n", "case", "engine", "fastest peer", "", "ratio", alsoAvx2 ? "   AVX2 ratio" : "");
    int behind = 0, total = 0, behindAvx2 = 0;
    for (const Case& c : Cases()) {
        const auto engine = recorder.seconds.find(c.name + " | engine");
        // A case whose engine benchmark has no recorded time gets no line and is not counted in
        // the total.
        if (engine == recorder.seconds.end()) continue;
        std::string fastest;
        double best = 0;
        for (const auto& [library, body] : c.bodies) {
            if (library == "engine") continue;
            const auto t = recorder.seconds.find(c.name + " | " + library);
            // An empty fastest means no peer has been taken yet, so the starting 0 in best is
            // never compared. Times of 0 are passed over, which also keeps the division below from
            // dividing by zero.
            if (t != recorder.seconds.end() && t->second > 0 && (fastest.empty() || t->second < best)) {
                fastest = library;
                best = t->second;
            }
        }
        if (fastest.empty()) continue;
        // Below 1 the engine is quicker: 90 us against 100 us gives 0.90. A ratio of 1.02 still
        // counts as even, while 1.05 adds to behind.
        const double ratio = engine->second / best;
        ++total;
        if (ratio > 1.03) ++behind;
        std::string avx2;
        const auto withAvx2 = recorder.seconds.find(c.name + " | engine/avx2");
        if (withAvx2 != recorder.seconds.end()) {
            // Measured against the same fastest peer as the main ratio, so the two columns can be
            // compared directly.
            const double r = withAvx2->second / best;
            if (r > 1.03) ++behindAvx2;
            char text[40];
            snprintf(text, sizeof text, "   %7.2f%s", r, r > 1.03 ? " behind" : "");
            avx2 = text;
        }
        // Recorded times are in seconds; the factor 1e6 turns them into microseconds.
        printf("  %-32s %9.1f us %9.1f us %-8s %7.2f%s%s\n", c.name.c_str(), engine->second * 1e6, best * 1e6,
               fastest.c_str(), ratio, ratio > 1.03 ? "  behind" : "", avx2.c_str());
    }
    // total counts only the cases that had both an engine time and a peer's, so it can be smaller
    // than the number of cases built.
    printf("%d of %d cases with a peer ahead", behind, total);
    if (alsoAvx2) printf(" (%d with the AVX2 bodies)", behindAvx2);
    printf("\n");
    benchmark::Shutdown();
    return 0;
}
