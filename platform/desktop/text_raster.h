// text_raster.h: the desktop's text rasteriser: faces (the default one, DejaVu Sans Bold found
// through fontconfig, and those AddFontResourceExA adds) sized to a cell height, their glyphs
// rendered by FreeType in monochrome and painted in one colour onto 16-bit memory. The GDI
// calls (win32/gdi_text.cpp) draw through it; the SDL device's message box paints with it too.
#ifndef ZELVO_PLATFORM_DESKTOP_TEXT_RASTER_H
#define ZELVO_PLATFORM_DESKTOP_TEXT_RASTER_H

#include <windows.h>

#include <cstdint>
#include <string>

namespace zelvo::platform {

// 16-bit pixels in 5-6-5 (or 5-5-5 when rgb555).
struct TextTarget {
    uint8_t* pixels;
    int width, height; // visible size; nothing outside it is written
    int pitchBytes;
    bool rgb555;
};

// The GDI colour 0x00BBGGRR as a pixel of the format: the top bits of each intensity.
uint16_t PackTextColour(COLORREF colour, bool rgb555);

// The default font's cell height; CreateFontA makes fonts of other cells from the same face.
constexpr int DEFAULT_CELL_HEIGHT = 16;

// Paints length bytes of text (Latin-1) with the top-left of its cell at (x, y), in the face
// sized to a cell of cellHeight pixels. False when there is no font (nothing painted).
bool PaintText(const TextTarget& target, int x, int y, const char* text, int length, COLORREF colour,
               int cellHeight = DEFAULT_CELL_HEIGHT);

// The cell height and the advance of a string, in pixels (0 without a font).
int TextCellHeight(int cellHeight = DEFAULT_CELL_HEIGHT);
int TextWidth(const char* text, int length, int cellHeight = DEFAULT_CELL_HEIGHT);

// The font file the renderer uses; empty when none was found. Tests may point the renderer at
// another file (an unreadable one stands for a machine without the font); an empty path goes
// back to the fontconfig default.
std::string TextFontFile();
void UseTextFontFile(const std::string& path);

// Which face of which file: the default font's file when `file` is empty.
struct FaceId {
    std::string file;
    long index = 0;
};

// What a font draws with: a face and a cell height.
struct FontChoice {
    int cell = DEFAULT_CELL_HEIGHT;
    FaceId face;
};

// Code points painted with the top-left of their cell at (x, y); false when the face cannot be
// had (nothing painted). The advance of code points in a face (0 without one).
bool PaintCodes(const TextTarget& target, int x, int y, const std::u32string& codes, COLORREF colour,
                const FontChoice& choice);
int WidthOfCodes(const std::u32string& codes, const FontChoice& choice);
bool FaceAvailable(const FontChoice& choice);

// AddFontResourceExA's work: every face of the file made known under the family GDI knows it by
// (its name table's family, name 1), with its weight and slant; the number added.
int AddFontFaces(const char* file);
// The added face of `family` (case-insensitive) nearest in slant, then weight; the default face
// for a family nobody added.
FaceId MatchFace(const char* family, int weight, bool italic);
// The cell height whose face is `em` pixels to the em.
int CellOfEmHeight(int em, const FaceId& face);

// Text as code points: 8-bit text as Latin-1; UTF-16 with pairs joined and a lone surrogate as
// U+FFFD. AppendUtf8 writes one code point in UTF-8.
std::u32string FromLatin1(const char* text, int length);
std::u32string FromUtf16(const WCHAR* text, int length);
void AppendUtf8(std::string* out, uint32_t c);

} // namespace zelvo::platform

#endif
