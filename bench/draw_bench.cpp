// The drawing operations beside the same work done another way, in one run, on the same data:
// ClearView beside memset of the same bytes, DrawSolid beside memcpy of the same rows and
// SDL2's RGB565 copy blit, and the masked, alpha and additive blitters beside SDL2's software
// blitter (RLE colour key; RLE blended ARGB8888; additive blend). Every sprite is 32 x 32 and
// each iteration draws it at 512 places over an 800 x 500 RGB565 back buffer, some of them
// cut by its edges; FillRect of 32, 64 and 256 pixels square at the same places beside
// SDL_FillRect. The summary at the end gives each pair as a ratio (how many times faster the
// engine is).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <draw/blit.h>
#include <zelvo.h>

#include "best_time.h"
#include "shapes.h"

namespace {

// PLACES is also the item count of one iteration, so the reported items per second are single
// blits, not passes over the view.
constexpr int VIEW_W = 800, VIEW_H = 500, SIZE = 32, PLACES = 512;

// The engine, SDL and the plain memory loops write into this one vector. SetUpView hands out its
// raw data pointer, so it must not be resized or reassigned afterwards.
std::vector<uint16_t> backBuffer(VIEW_W * VIEW_H);
SDL_Surface* sdlBack = nullptr;
std::vector<SDL_Point> places;

// Fills the engine's view fields by hand, with backBuffer as the back buffer, instead of going
// through Zelvo.Initialize. It must run once, before the benchmarks do: places is appended to, and
// sdlBack and the places are read by the benchmark bodies.
void SetUpView()
{
    // RGB565: red has 5 bits from bit 11, green 6 from bit 5, blue 5 from bit 0. The masks, shifts
    // and bit counts describe the same layout and have to change together, along with SDL's pixel
    // format below.
    redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
    redShift = 11, greenShift = 5, blueShift = 0;
    redBits = 5, greenBits = 6, blueBits = 5;
    Zelvo.backBits = reinterpret_cast<uint8_t*>(backBuffer.data());
    Zelvo.pitchBytes = VIEW_W * 2;
    Zelvo.viewWidth = VIEW_W;
    Zelvo.viewHeight = VIEW_H;
    // The table has one entry past the last row: rowOffset[500] is 500 * 1600 = 800000, the same
    // as bufferBytes.
    for (int i = 0; i <= VIEW_H; ++i) Zelvo.rowOffset[i] = i * Zelvo.pitchBytes;
    Zelvo.bufferBytes = VIEW_W * VIEW_H * 2;
    Zelvo.drawTable = {slot::DrawPixel, slot::DrawSolid, slot::DrawMasked, slot::DrawAlpha, slot::DrawAdditive};
    // The clip's right and bottom are the last pixels inside it, 799 and 499, not the width and
    // height.
    Zelvo.SetClip(0, 0, VIEW_W - 1, VIEW_H - 1);
    // SDL draws into the very same memory.
    sdlBack = SDL_CreateRGBSurfaceWithFormatFrom(backBuffer.data(), VIEW_W, VIEW_H, 16, VIEW_W * 2, SDL_PIXELFORMAT_RGB565);
    // The constant seed gives the same sequence at every start, so repeated runs of the program
    // draw at the same places.
    std::mt19937 random(1);
    // Both ends are included: x runs from -16 to 784 and y from -16 to 484. Even in a corner at
    // least 16 x 16 pixels of a 32 x 32 sprite stay visible, so no place is clipped away whole.
    std::uniform_int_distribution<int> x(-SIZE / 2, VIEW_W - SIZE / 2), y(-SIZE / 2, VIEW_H - SIZE / 2);
    for (int i = 0; i < PLACES; ++i) places.push_back({x(random), y(random)});
    // The product is taken first, then shifted, and the cast keeps bits 16 to 31: pixel 1 becomes
    // 0x9E37, pixel 2 0x3C6E. This is only the starting content, since the clearing benchmarks
    // leave the buffer zeroed.
    for (size_t i = 0; i < backBuffer.size(); ++i) backBuffer[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
}

// Builds the engine's copy of a shape from the same ShapePixel values that SdlShape uses, so both
// sides draw the same picture.
void LoadShape(Image& image, Shape shape, int32_t purpose)
{
    image.Create(SIZE, SIZE, IMG_32BIT | IMG_ALPHA);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const Rgba p = ShapePixel(shape, x, y);
            // Colour takes three bytes a pixel and alpha lies in a plane of its own: pixel (2, 1)
            // has index 34, its colour at bytes 102 to 104 and its alpha at alpha[34].
            uint8_t* at = image.pixels + 3 * (y * SIZE + x);
            at[0] = p.r, at[1] = p.g, at[2] = p.b;
            image.alpha[y * SIZE + x] = p.a;
        }
    // Set only after colour and alpha are filled in. MemcpyRows then reads the image through
    // Pixels16, so the three-byte writes above belong before this call.
    image.SetPurpose(purpose);
}

// SDL's own copy of the same picture: RGB565 with colour key 0 for the keyed and plain blits,
// ARGB8888 with alpha for the blended ones.
SDL_Surface* SdlShape(Shape shape, bool keyed565)
{
    // The caller owns the surface and releases it with SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, keyed565 ? 16 : 32,
                                                    keyed565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const Rgba p = ShapePixel(shape, x, y);
            // Rows are found through pitch, which counts bytes and may include padding that SDL
            // adds at the end of a row.
            uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            if (keyed565) {
                // Drops the low bits of each channel: (200, 120, 40) gives 25, 30 and 5, packed as
                // 0xCBC5.
                uint16_t v = static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
                // Zero is the colour key, so a visible pixel that packs to zero, such as black or
                // (7, 3, 7), becomes 1, the darkest blue, and is still drawn.
                if (v == 0) v = 1;
                // RGB565 has no alpha: any nonzero alpha counts as fully visible here.
                reinterpret_cast<uint16_t*>(row)[x] = p.a ? v : 0;
            } else {
                reinterpret_cast<uint32_t*>(row)[x] = SDL_MapRGBA(s->format, p.r, p.g, p.b, p.a);
            }
        }
    return s;
}

// The blitters share this signature, so EngineBlits can time whichever one it is given through a
// member pointer.
typedef int32_t (RerEV::*Operation)(int32_t, int32_t, Image*);

// Times one engine blitter with one shape and one set of bodies. The image is built before the
// timed loop, so creating and converting it costs the result nothing.
void EngineBlits(benchmark::State& state, Operation operation, Shape shape, int32_t purpose, zelvo::draw::Bodies bodies)
{
    Image image;
    LoadShape(image, shape, purpose);
    // A skipped run is reported as an error, and BestTimeRecorder passes over those, so the
    // summary finds no time under that name.
    if (!zelvo::draw::UseBodies(bodies)) {
        state.SkipWithError("bodies not supported here");
        return;
    }
    for (auto _ : state) {
        for (const SDL_Point& p : places) (Zelvo.*operation)(p.x, p.y, &image);
        // Makes the compiler assume that memory is read here, so it can't drop the drawing's
        // stores as unused.
        benchmark::ClobberMemory();
    }
    // The choice of bodies outlives this benchmark. Runs are interleaved at random and Clear does
    // not choose its own, so the best ones are put back.
    zelvo::draw::UseBodies(zelvo::draw::BestBodies());
    state.SetItemsProcessed(state.iterations() * PLACES);
}

enum class SdlKind { COPY, KEYED_RLE, BLEND_RLE, ADD };

void SdlBlits(benchmark::State& state, Shape shape, SdlKind kind)
{
    // The copy and the keyed blits use the RGB565 surface, the two blending kinds the ARGB8888
    // one.
    SDL_Surface* sprite = SdlShape(shape, kind == SdlKind::COPY || kind == SdlKind::KEYED_RLE);
    if (kind == SdlKind::KEYED_RLE) {
        SDL_SetColorKey(sprite, SDL_TRUE, 0);
        SDL_SetSurfaceRLE(sprite, 1);
    } else if (kind == SdlKind::BLEND_RLE) {
        SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(sprite, 1);
    } else if (kind == SdlKind::ADD) {
        SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_ADD);
    } else {
        SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
    }
    SDL_Rect first = {0, 0, SIZE, SIZE};
    // Done before the timed loop, so the encoding is not counted.
    SDL_BlitSurface(sprite, nullptr, sdlBack, &first); // the RLE encoding is made on the first blit
    for (auto _ : state) {
        for (const SDL_Point& p : places) {
            // SDL_BlitSurface writes the clipped rectangle back into its argument, so every blit
            // gets a fresh one. Passing the entry of places itself would shift the places cut by
            // an edge for later passes.
            SDL_Rect at = {p.x, p.y, SIZE, SIZE};
            SDL_BlitSurface(sprite, nullptr, sdlBack, &at);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(sprite);
    state.SetItemsProcessed(state.iterations() * PLACES);
}

// The same rows a DrawSolid of every place copies, with memcpy and nothing else.
void MemcpyRows(benchmark::State& state)
{
    Image image;
    LoadShape(image, Shape::CIRCLE, DRAW_SOLID);
    struct Copy {
        uint16_t* d;
        const uint16_t* s;
        int w, h;
    };
    std::vector<Copy> copies;
    for (const SDL_Point& p : places) {
        int32_t start, skip, w, h;
        // Clipping is done here, ahead of the timed loop, which leaves only the copying to
        // measure. start and skip count pixels: a sprite at (-16, 10) showing its right half needs
        // start 8000, skip 16, w 16 and h 32.
        if (Zelvo.ClipImage(p.x, p.y, &image, &start, &skip, &w, &h))
            copies.push_back({backBuffer.data() + start, image.Pixels16() + skip, w, h});
    }
    for (auto _ : state) {
        // The strides differ: a destination row is 800 pixels on, a source row 32. The pointers
        // lead into image and backBuffer, which both outlive the loop.
        for (const Copy& c : copies)
            for (int y = 0; y < c.h; ++y) memcpy(c.d + y * VIEW_W, c.s + y * SIZE, static_cast<size_t>(c.w) * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PLACES);
}

void Clear(benchmark::State& state)
{
    for (auto _ : state) {
        Zelvo.ClearView();
        benchmark::ClobberMemory();
    }
    // iterations() is 64 bits wide and comes first, so the whole product is computed in 64 bits.
    // One iteration counts 800,000 bytes.
    state.SetBytesProcessed(state.iterations() * VIEW_W * VIEW_H * 2);
}

void Memset(benchmark::State& state)
{
    for (auto _ : state) {
        memset(backBuffer.data(), 0, backBuffer.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * VIEW_W * VIEW_H * 2);
}

// FillRect of size x size rectangles at the 512 places (cut by the view's edges), with the
// bodies given; SDL_FillRect of the same rectangles into the same memory.
void EngineFills(benchmark::State& state, int size, zelvo::draw::Bodies bodies)
{
    zelvo::draw::UseBodies(bodies);
    for (auto _ : state) {
        // FillRect takes the last pixel, not a size: a 32 square at (10, 20) ends at (41, 51).
        for (const SDL_Point& p : places) Zelvo.FillRect(p.x, p.y, p.x + size - 1, p.y + size - 1, 200, 120, 40);
        benchmark::ClobberMemory();
    }
    zelvo::draw::UseBodies(zelvo::draw::BestBodies());
}

void SdlFills(benchmark::State& state, int size)
{
    // The colour is packed once, outside the loop, while the engine is handed its three components
    // on every call.
    const Uint32 colour = SDL_MapRGB(sdlBack->format, 200, 120, 40);
    for (auto _ : state) {
        for (const SDL_Point& p : places) {
            const SDL_Rect r = {p.x, p.y, size, size};
            SDL_FillRect(sdlBack, &r, colour);
        }
        benchmark::ClobberMemory();
    }
}

// engine and peer are the registered benchmark names, used as keys into the recorder's times, so
// they must match the registrations letter for letter. A target of 0 prints the ratio without a
// verdict.
struct Pair {
    const char* what;
    const char* engine;
    const char* peer;
    double target; // the engine should be at least this many times faster
};

} // namespace

int main(int argc, char** argv)
{
    // Tells SDL that the program has its own main. Only software surfaces are used, so there is no
    // SDL_Init.
    SDL_SetMainReady();
    SetUpView();
    using zelvo::draw::Bodies;
    const Bodies best = zelvo::draw::BestBodies();

    Best(benchmark::RegisterBenchmark("ClearView", Clear));
    Best(benchmark::RegisterBenchmark("memset", Memset));
    Best(benchmark::RegisterBenchmark("DrawSolid", EngineBlits, &RerEV::DrawSolid, Shape::CIRCLE, DRAW_SOLID, best));
    Best(benchmark::RegisterBenchmark("memcpy_rows", MemcpyRows));
    Best(benchmark::RegisterBenchmark("SDL_copy_565", SdlBlits, Shape::CIRCLE, SdlKind::COPY));
    for (Bodies b : {best, Bodies::AVX2, Bodies::SSE2, Bodies::SCALAR}) {
        if ((b == Bodies::AVX2 && best == Bodies::AVX2) || !zelvo::draw::BodiesSupported(b)) continue;
        const std::string suffix = b == best ? "" : std::string("/") + zelvo::draw::BodiesName(b);
        Best(benchmark::RegisterBenchmark(("DrawMasked/circle" + suffix).c_str(), EngineBlits, &RerEV::DrawMasked, Shape::CIRCLE, DRAW_MASKED, b));
        Best(benchmark::RegisterBenchmark(("DrawMasked/ring" + suffix).c_str(), EngineBlits, &RerEV::DrawMasked, Shape::RING, DRAW_MASKED, b));
        Best(benchmark::RegisterBenchmark(("DrawAlpha/soft_circle" + suffix).c_str(), EngineBlits, &RerEV::DrawAlpha, Shape::SOFT_CIRCLE, DRAW_ALPHA, b));
        Best(benchmark::RegisterBenchmark(("DrawAlpha/glow" + suffix).c_str(), EngineBlits, &RerEV::DrawAlpha, Shape::GLOW, DRAW_ALPHA, b));
        Best(benchmark::RegisterBenchmark(("DrawAdditive/glow" + suffix).c_str(), EngineBlits, &RerEV::DrawAdditive, Shape::GLOW, DRAW_ADDITIVE, b));
    }
    Best(benchmark::RegisterBenchmark("SDL_key_rle/circle", SdlBlits, Shape::CIRCLE, SdlKind::KEYED_RLE));
    Best(benchmark::RegisterBenchmark("SDL_key_rle/ring", SdlBlits, Shape::RING, SdlKind::KEYED_RLE));
    Best(benchmark::RegisterBenchmark("SDL_blend_rle/soft_circle", SdlBlits, Shape::SOFT_CIRCLE, SdlKind::BLEND_RLE));
    Best(benchmark::RegisterBenchmark("SDL_blend_rle/glow", SdlBlits, Shape::GLOW, SdlKind::BLEND_RLE));
    Best(benchmark::RegisterBenchmark("SDL_add/glow", SdlBlits, Shape::GLOW, SdlKind::ADD));
    for (int size : {32, 64, 256}) {
        const std::string n = std::to_string(size);
        for (Bodies b : {best, Bodies::SCALAR}) {
            // The best bodies keep the bare name, which the pairs below look up; the scalar ones
            // are told apart by their suffix.
            const std::string suffix = b == best ? "" : std::string("/") + zelvo::draw::BodiesName(b);
            // The library keeps its own copy of the name, so the temporary string may end with the
            // statement.
            Best(benchmark::RegisterBenchmark(("FillRect/" + n + suffix).c_str(), EngineFills, size, b));
        }
        Best(benchmark::RegisterBenchmark(("SDL_FillRect/" + n).c_str(), SdlFills, size));
    }

    // The 0.05 seconds a run apply only along with the default repetitions; a command line that
    // sets repetitions has to give its own minimum time.
    InitializeRepeated(argc, argv, "0.05");
    BestTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    const Pair pairs[] = {
        {"ClearView / memset (1.0 = same speed)", "ClearView", "memset", 0.9},
        {"DrawSolid / memcpy of the same rows", "DrawSolid", "memcpy_rows", 0.0},
        {"DrawSolid / SDL RGB565 copy blit", "DrawSolid", "SDL_copy_565", 1.5},
        {"DrawMasked / SDL RLE colour key, filled circle", "DrawMasked/circle", "SDL_key_rle/circle", 1.3},
        {"DrawMasked / SDL RLE colour key, ring", "DrawMasked/ring", "SDL_key_rle/ring", 1.5},
        {"DrawAlpha / SDL RLE blend, soft-edged circle", "DrawAlpha/soft_circle", "SDL_blend_rle/soft_circle", 1.4},
        {"DrawAlpha / SDL RLE blend, translucent glow", "DrawAlpha/glow", "SDL_blend_rle/glow", 5.0},
        {"DrawAdditive / SDL additive blend, glow", "DrawAdditive/glow", "SDL_add/glow", 20.0},
        {"FillRect / SDL_FillRect, 32 x 32", "FillRect/32", "SDL_FillRect/32", 1.0},
        {"FillRect / SDL_FillRect, 64 x 64", "FillRect/64", "SDL_FillRect/64", 1.0},
        {"FillRect / SDL_FillRect, 256 x 256", "FillRect/256", "SDL_FillRect/256", 1.0},
        {"FillRect / its one-pixel-a-store body, 32 x 32", "FillRect/32", "FillRect/32/scalar", 0.0},
        {"FillRect / its one-pixel-a-store body, 256 x 256", "FillRect/256", "FillRect/256/scalar", 0.0},
    };
    printf("\nEngine speed beside its peer, %s bodies (times faster; target in brackets):\n", zelvo::draw::BodiesName(best));
    for (const Pair& p : pairs) {
        // find does not insert a missing name as operator[] would. A benchmark that was filtered
        // out or skipped has no entry, and its pair is left out of the table.
        auto engine = recorder.seconds.find(p.engine), peer = recorder.seconds.find(p.peer);
        if (engine == recorder.seconds.end() || peer == recorder.seconds.end() || engine->second <= 0) continue;
        // Times are divided peer by engine, so larger is better for the engine: 30 us against 20
        // us gives 1.5.
        const double ratio = peer->second / engine->second;
        if (p.target > 0)
            printf("  %-50s %6.2f  [>= %.1f] %s\n", p.what, ratio, p.target, ratio >= p.target ? "met" : "NOT MET");
        else
            printf("  %-50s %6.2f\n", p.what, ratio);
    }
    benchmark::Shutdown();
    // Frees only SDL's surface header. The pixels belong to backBuffer, because the surface was
    // created over existing memory.
    SDL_FreeSurface(sdlBack);
    return 0;
}
