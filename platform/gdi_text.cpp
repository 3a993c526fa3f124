#include "gdi_text.h"

#include "faults.h"
#include "surfaces.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>

namespace zelvo::platform {

namespace {

// The surface behind a DC that IDirectDrawSurface::GetDC handed out and that is not released.
bool FindTextTarget(HDC dc, TextTarget* target)
{
    SurfaceMemory memory;
    if (!SurfaceFromDC(dc, &memory)) return false;
    if (target) *target = {memory.pixels, memory.width, memory.height, memory.pitchBytes, memory.rgb555};
    return true;
}

constexpr const char* DEFAULT_FONT = "DejaVu Sans:style=Bold";

struct Glyph {
    bool ready = false;
    int left = 0, top = 0;   // bitmap's offset from the pen position (top: rows above the baseline)
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<uint8_t> ink; // width * rows, 1 where the glyph is painted
};

// The face at one cell height.
struct Font {
    FT_Face face = nullptr;
    bool failed = false;
    int baseline = 0; // rows from the cell's top to the baseline
    Glyph glyphs[256];
};

// The font file, opened once, and its faces by cell height (DEFAULT_CELL_HEIGHT for the DC's
// default font, others for CreateFontA's fonts).
struct FontFile {
    bool tried = false;
    bool missingSaid = false;
    std::string chosenFile; // set by tests; empty for the fontconfig default
    std::string file;
    FT_Library library = nullptr;
    std::map<int, Font> sizes;
};

FontFile& TheFontFile()
{
    static FontFile font;
    return font;
}

// The font file fontconfig gives for the default face, looked up with a configuration of our
// own that is released again: the lookup happens once, and nothing of it stays behind.
std::string FindDefaultFontFile()
{
#ifdef __EMSCRIPTEN__
    // A web page has no font configuration: the web build preloads the same font file into
    // the module's file system (cmake/web.cmake).
    return ZELVO_WEB_FONT_FILE;
#else
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(DEFAULT_FONT));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
#endif
}

void CloseFont(FontFile& font)
{
    for (auto& [cell, size] : font.sizes)
        if (size.face) FT_Done_Face(size.face);
    font.sizes.clear();
    if (font.library) FT_Done_FreeType(font.library);
    font.library = nullptr;
    font.file.clear();
}

// The largest size whose ascender-to-descender span fits the cell, with the baseline where the
// ascender ends.
bool SizeToCell(FT_Face face, int cellHeight, int* baseline)
{
    if (FT_IS_SCALABLE(face)) {
        const double span = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
        int ppem = static_cast<int>(cellHeight / span);
        if (ppem < 1) ppem = 1;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return false;
        const long ascender = (static_cast<long>(face->ascender) * ppem + face->units_per_EM - 1) / face->units_per_EM;
        *baseline = static_cast<int>(ascender < cellHeight ? ascender : cellHeight - 1);
        return true;
    }
    if (face->num_fixed_sizes <= 0) return false;
    if (FT_Select_Size(face, 0) != 0) return false;
    *baseline = static_cast<int>(face->size->metrics.ascender >> 6);
    return true;
}

// The face at `cellHeight`, or null when there is no font file (said once) or the face cannot
// take that size.
Font* LoadedFont(int cellHeight = DEFAULT_CELL_HEIGHT)
{
    FontFile& font = TheFontFile();
    if (!font.tried) {
        font.tried = true;
        const std::string file = font.chosenFile.empty() ? FindDefaultFontFile() : font.chosenFile;
        FT_Face face = nullptr;
        int baseline = 0;
        bool ok = !file.empty() && FT_Init_FreeType(&font.library) == 0 &&
                  FT_New_Face(font.library, file.c_str(), 0, &face) == 0 &&
                  SizeToCell(face, DEFAULT_CELL_HEIGHT, &baseline);
        if (ok) {
            font.file = file;
            Font& size = font.sizes[DEFAULT_CELL_HEIGHT];
            size.face = face;
            size.baseline = baseline;
        } else {
            if (face) FT_Done_Face(face);
            CloseFont(font);
        }
    }
    if (font.file.empty()) {
        if (!font.missingSaid) {
            font.missingSaid = true;
            fprintf(stderr, "zelvo: no font for text output (%s, found through fontconfig; on Debian install "
                            "fonts-dejavu-core): text is not drawn\n", DEFAULT_FONT);
        }
        return nullptr;
    }
    Font& size = font.sizes[cellHeight];
    if (!size.face && !size.failed) {
        if (FT_New_Face(font.library, font.file.c_str(), 0, &size.face) != 0 ||
            !SizeToCell(size.face, cellHeight, &size.baseline)) {
            if (size.face) FT_Done_Face(size.face);
            size.face = nullptr;
            size.failed = true;
        }
    }
    return size.face ? &size : nullptr;
}

const Glyph& GlyphFor(Font& font, uint8_t code)
{
    Glyph& glyph = font.glyphs[code];
    if (glyph.ready) return glyph;
    glyph.ready = true;
    // The string is 8-bit text; its bytes are taken as Latin-1, which is the first 256 code
    // points.
    const FT_UInt index = FT_Get_Char_Index(font.face, code);
    if (FT_Load_Glyph(font.face, index, FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = font.face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x)
            glyph.ink[static_cast<size_t>(y) * glyph.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return glyph;
}

std::map<HDC, std::vector<DrawnText>>& DrawnTexts()
{
    static std::map<HDC, std::vector<DrawnText>> texts;
    return texts;
}

// Where a kept string's glyph pixels are on its surface, so that a later change of the surface
// tells whether the picture still shows the string. One per entry of DrawnTexts, in its order.
// A game whose window is not active draws frame after frame that are never presented: without
// this the strings of all of them would pile up until the next presentation.
struct InkMark {
    int left = 0, top = 0, width = 0, height = 0; // the string's cell, clipped to the surface
    uint16_t colour = 0;                          // its pixel value
    std::vector<bool> ink;                        // width * height: pixels that hold the colour
    bool Overlaps(const InkMark& other) const
    {
        return left < other.left + other.width && other.left < left + width && top < other.top + other.height &&
               other.top < top + height;
    }
};

std::map<HDC, std::vector<InkMark>>& InkMarks()
{
    static std::map<HDC, std::vector<InkMark>> marks;
    return marks;
}

struct DcState {
    int backgroundMode = OPAQUE;
    COLORREF textColour = 0; // black, as a fresh DC has
    HFONT font = nullptr;    // selected by SelectObject; null for the default (system) font
};

std::map<HDC, DcState>& DcStates()
{
    static std::map<HDC, DcState> states;
    return states;
}

// Fonts made by CreateFontA, by handle: their cell heights.
std::map<HFONT, int>& CreatedFonts()
{
    static std::map<HFONT, int> fonts;
    return fonts;
}

HFONT__ systemFont; // the stock SYSTEM_FONT, every DC's font until another is selected

// The cell height of the font selected into a DC.
int CellHeightOf(HDC dc)
{
    auto state = DcStates().find(dc);
    if (state == DcStates().end() || !state->second.font) return DEFAULT_CELL_HEIGHT;
    auto font = CreatedFonts().find(state->second.font);
    return font == CreatedFonts().end() ? DEFAULT_CELL_HEIGHT : font->second;
}

// DCs that hold a font: the surfaces' and the screen's (GetDC(null)).
bool TakesFonts(HDC dc)
{
    return dc && (FindTextTarget(dc, nullptr) || dc == GetDC(nullptr));
}

} // namespace

uint16_t PackTextColour(COLORREF colour, bool rgb555)
{
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (rgb555) return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

bool PaintText(const TextTarget& target, int x, int y, const char* text, int length, COLORREF colour, int cellHeight)
{
    Font* font = LoadedFont(cellHeight);
    if (!font) return false;
    if (!text || length <= 0 || !target.pixels) return true;
    const uint16_t value = PackTextColour(colour, target.rgb555);
    const int64_t baseline = static_cast<int64_t>(y) + font->baseline;
    int64_t pen = x;
    for (int i = 0; i < length; ++i) {
        const Glyph& glyph = GlyphFor(*font, static_cast<uint8_t>(text[i]));
        const int64_t left = pen + glyph.left, top = baseline - glyph.top;
        for (int gy = 0; gy < glyph.rows; ++gy) {
            const int64_t py = top + gy;
            if (py < 0 || py >= target.height) continue;
            uint16_t* row = reinterpret_cast<uint16_t*>(target.pixels + py * target.pitchBytes);
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int64_t px = left + gx;
                if (px < 0 || px >= target.width) continue;
                if (glyph.ink[static_cast<size_t>(gy) * glyph.width + gx]) row[px] = value;
            }
        }
        pen += glyph.advance;
    }
    return true;
}

int TextCellHeight(int cellHeight)
{
    return LoadedFont(cellHeight) ? cellHeight : 0;
}

int TextWidth(const char* text, int length, int cellHeight)
{
    Font* font = LoadedFont(cellHeight);
    if (!font || !text) return 0;
    int width = 0;
    for (int i = 0; i < length; ++i) width += GlyphFor(*font, static_cast<uint8_t>(text[i])).advance;
    return width;
}

std::string TextFontFile()
{
    return LoadedFont() ? TheFontFile().file : std::string();
}

void UseTextFontFile(const std::string& path)
{
    FontFile& font = TheFontFile();
    CloseFont(font);
    font.chosenFile = path;
    font.tried = false;
    font.missingSaid = false;
}

const std::vector<DrawnText>& TextsDrawnOn(HDC dc)
{
    return DrawnTexts()[dc];
}

void ForgetTextsDrawnOn(HDC dc)
{
    DrawnTexts().erase(dc);
    InkMarks().erase(dc);
}

namespace {

InkMark MarkInk(const TextTarget& target, int x, int y, const char* text, int length, COLORREF colour, int cellHeight)
{
    InkMark mark;
    mark.colour = PackTextColour(colour, target.rgb555);
    const int64_t right = std::min<int64_t>(target.width, static_cast<int64_t>(x) + TextWidth(text, length, cellHeight));
    const int64_t bottom = std::min<int64_t>(target.height, static_cast<int64_t>(y) + cellHeight);
    mark.left = std::max(0, x);
    mark.top = std::max(0, y);
    if (right <= mark.left || bottom <= mark.top) return mark; // nothing of it is on the surface
    mark.width = static_cast<int>(right - mark.left);
    mark.height = static_cast<int>(bottom - mark.top);
    mark.ink.resize(static_cast<size_t>(mark.width) * mark.height);
    for (int row = 0; row < mark.height; ++row) {
        const auto* pixels = reinterpret_cast<const uint16_t*>(target.pixels + static_cast<size_t>(mark.top + row) * target.pitchBytes);
        for (int column = 0; column < mark.width; ++column)
            mark.ink[static_cast<size_t>(row) * mark.width + column] = pixels[mark.left + column] == mark.colour;
    }
    return mark;
}

// Whether every glyph pixel of the string still holds its colour; a string with no pixel on the
// surface shows nothing.
bool StillShown(const InkMark& mark, const TextTarget& target)
{
    bool anyInk = false;
    for (int row = 0; row < mark.height; ++row) {
        const auto* pixels = reinterpret_cast<const uint16_t*>(target.pixels + static_cast<size_t>(mark.top + row) * target.pitchBytes);
        for (int column = 0; column < mark.width; ++column) {
            if (!mark.ink[static_cast<size_t>(row) * mark.width + column]) continue;
            if (pixels[mark.left + column] != mark.colour) return false;
            anyInk = true;
        }
    }
    return anyInk;
}

// Drops the kept strings for which `gone` holds.
template <class Gone>
void ForgetTexts(HDC dc, Gone gone)
{
    auto texts = DrawnTexts().find(dc);
    auto marks = InkMarks().find(dc);
    if (texts == DrawnTexts().end() || marks == InkMarks().end() || texts->second.size() != marks->second.size()) return;
    size_t kept = 0;
    for (size_t i = 0; i < texts->second.size(); ++i) {
        if (gone(texts->second[i], marks->second[i])) continue;
        if (kept != i) {
            texts->second[kept] = std::move(texts->second[i]);
            marks->second[kept] = std::move(marks->second[i]);
        }
        ++kept;
    }
    texts->second.resize(kept);
    marks->second.resize(kept);
}

void KeepText(HDC dc, const TextTarget& target, int x, int y, const char* text, int length, COLORREF colour,
              int cellHeight)
{
    DrawnText drawn{x, y, std::string(text, static_cast<size_t>(length)), colour};
    InkMark mark = MarkInk(target, x, y, text, length, colour, cellHeight);
    // The same string drawn again in the same place is kept once, as the newest; a string the
    // new one painted over is kept only while its own pixels are all still there.
    ForgetTexts(dc, [&](const DrawnText& earlier, const InkMark& earlierMark) {
        if (earlier.x == drawn.x && earlier.y == drawn.y && earlier.colour == drawn.colour && earlier.text == drawn.text)
            return true;
        return earlierMark.Overlaps(mark) && !StillShown(earlierMark, target);
    });
    DrawnTexts()[dc].push_back(std::move(drawn));
    InkMarks()[dc].push_back(std::move(mark));
}

} // namespace

void ForgetTextsNoLongerShown(HDC dc, const SurfaceMemory& memory)
{
    const TextTarget target{memory.pixels, memory.width, memory.height, memory.pitchBytes, memory.rgb555};
    ForgetTexts(dc, [&](const DrawnText&, const InkMark& mark) { return !StillShown(mark, target); });
}

size_t KeptTextCount()
{
    size_t count = 0;
    for (const auto& [dc, texts] : DrawnTexts()) count += texts.size();
    return count;
}

namespace {

std::vector<DrawnText>& LastFrame()
{
    // Never destroyed: the process-end report reads it after static destruction has begun.
    static auto* const texts = new std::vector<DrawnText>;
    return *texts;
}

} // namespace

void TextsPresented(HDC dc)
{
    auto found = DrawnTexts().find(dc);
    LastFrame().clear();
    if (found == DrawnTexts().end()) return;
    LastFrame().swap(found->second);
    DrawnTexts().erase(found);
    InkMarks().erase(dc);
}

const std::vector<DrawnText>& TextsOfLastPresentedFrame()
{
    return LastFrame();
}

} // namespace zelvo::platform

using namespace zelvo::platform;

// SetBkMode: TRANSPARENT or OPAQUE; both paint only the glyphs (no font cell backgrounds).
// Answers the previous mode, 0 for a DC that is not a surface's.
int WINAPI SetBkMode(HDC dc, int mode)
{
    if (!FindTextTarget(dc, nullptr) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    DcState& state = DcStates()[dc];
    const int previous = state.backgroundMode;
    state.backgroundMode = mode;
    return previous;
}

// SetTextColor: the colour of the glyphs TextOutA paints. Answers the previous colour,
// CLR_INVALID for a DC that is not a surface's.
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour)
{
    if (!FindTextTarget(dc, nullptr)) return CLR_INVALID;
    DcState& state = DcStates()[dc];
    const COLORREF previous = state.textColour;
    state.textColour = colour & 0x00FFFFFF;
    return previous;
}

// TextOutA: the string with the top-left of its cell at (x, y), in the DC's text colour, with
// the DC's font (the default one unless SelectObject chose another), clipped to the surface. No alignment modes, no current-position updates.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    TextTarget target;
    if (!FindTextTarget(dc, &target) || length < 0 || (length > 0 && !text)) return FALSE;
    const COLORREF colour = DcStates()[dc].textColour;
    const int cellHeight = CellHeightOf(dc);
    if (!PaintText(target, x, y, text, length, colour, cellHeight)) return FALSE;
    if (length > 0) {
        KeepText(dc, target, x, y, text, length, colour, cellHeight);
        SurfaceDCChanged(dc);
    }
    return TRUE;
}

// CreateFontA: the platform's one face (the default font's) with a cell `height` pixels high
// (height > 0, as the default font's 16), or with characters of `-height` pixels to the em
// (height < 0; the cell is then the face's whole span at that size); 0 is the default cell.
// Heights beyond 4096 pixels are refused (null). Width, angles, weight, italic, underline,
// strike-out, character set, precision, quality, family and face name are accepted and
// ignored: the text is always the bold sans, monochrome.
HFONT WINAPI CreateFontA(int height, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR)
{
    if (HFONT planned; Planned(Operation::CreateFontA, &planned)) return planned;
    if (height > 4096 || height < -4096) return nullptr;
    int cell = height > 0 ? height : DEFAULT_CELL_HEIGHT;
    if (height < 0) {
        // The em size asked for: the cell that SizeToCell turns back into that em.
        cell = -height;
        if (Font* font = LoadedFont()) {
            const FT_Face face = font->face;
            if (FT_IS_SCALABLE(face))
                cell = static_cast<int>(-height * static_cast<double>(face->ascender - face->descender) / face->units_per_EM + 0.999);
        }
    }
    HFONT font = new HFONT__();
    CreatedFonts()[font] = cell;
    return font;
}

// SelectObject: fonts only (CreateFontA's, and the stock SYSTEM_FONT), into a surface's DC or
// the screen's. Answers the font selected before (the stock system font for a fresh DC), or
// null for an object or DC it does not take.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object)
{
    if (!TakesFonts(dc) || !object) return nullptr;
    HFONT font = static_cast<HFONT>(object);
    if (font != &systemFont && !CreatedFonts().count(font)) return nullptr;
    DcState& state = DcStates()[dc];
    HGDIOBJ previous = state.font ? static_cast<HGDIOBJ>(state.font) : static_cast<HGDIOBJ>(&systemFont);
    state.font = font == &systemFont ? nullptr : font;
    return previous;
}

// DeleteObject: fonts made by CreateFontA. A DC that still holds the font goes back to the
// default one (the platform asks programs not to delete a selected font). Stock objects are
// not deleted and answer TRUE, as the platform does.
BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    HFONT font = static_cast<HFONT>(object);
    if (font == &systemFont) return TRUE;
    auto found = CreatedFonts().find(font);
    if (found == CreatedFonts().end()) return FALSE;
    for (auto& [dc, state] : DcStates())
        if (state.font == font) state.font = nullptr;
    CreatedFonts().erase(found);
    delete font;
    return TRUE;
}

// GetTextExtentPoint32A: the size TextOutA gives the string in the DC's font: the sum of the
// characters' advances, and the cell height. FALSE (size 0 x 0) without a font, for a DC that
// holds none, or for a negative length.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    if (!size) return FALSE;
    size->cx = 0;
    size->cy = 0;
    if (!TakesFonts(dc) || length < 0 || (length > 0 && !text)) return FALSE;
    const int cell = CellHeightOf(dc);
    if (!LoadedFont(cell)) return FALSE;
    size->cx = TextWidth(text ? text : "", length, cell);
    size->cy = cell;
    return TRUE;
}

namespace zelvo::platform {

HGDIOBJ SystemFontObject()
{
    return &systemFont;
}

} // namespace zelvo::platform
