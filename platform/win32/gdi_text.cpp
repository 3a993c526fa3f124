#include <platform/win32/gdi_text.h>

#include <platform/testing/faults.h>
#include <platform/desktop/surfaces.h>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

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

// A face at one cell height.
struct Font {
    FT_Face face = nullptr;
    bool failed = false;
    int baseline = 0; // rows from the cell's top to the baseline
    Glyph glyphs[256];                  // the first 256 code points (Latin-1)
    std::map<uint32_t, Glyph> beyond;   // the rest, as they are asked for
};

// Which face of which file: the default font's file when `file` is empty.
struct FaceId {
    std::string file;
    long index = 0;
};

// A face AddFontResourceExA made known, under the family name GDI matches it by.
struct AddedFace {
    std::string family;
    FaceId face;
    int weight = 400;
    bool italic = false;
};

// The default font file, opened once, and every face in use by file and cell height
// (DEFAULT_CELL_HEIGHT for the DC's default font, others for CreateFontA's fonts).
struct FontFile {
    bool tried = false;
    bool missingSaid = false;
    std::string chosenFile; // set by tests; empty for the fontconfig default
    std::string file;
    FT_Library library = nullptr;
    std::map<std::tuple<std::string, long, int>, Font> sizes;
    std::vector<AddedFace> added; // the default face first, once it is open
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
    for (auto& [key, size] : font.sizes)
        if (size.face) FT_Done_Face(size.face);
    font.sizes.clear();
    font.added.clear();
    if (font.library) FT_Done_FreeType(font.library);
    font.library = nullptr;
    font.file.clear();
}

void AppendUtf8(std::string* out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | c >> 6));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | c >> 12));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | c >> 18));
        out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 code units as code points: pairs joined, a lone surrogate as U+FFFD.
std::u32string FromUtf16(const WCHAR* text, int length)
{
    std::u32string codes;
    for (int i = 0; i < length; ++i) {
        uint32_t c = static_cast<uint16_t>(text[i]);
        const uint32_t next = i + 1 < length ? static_cast<uint16_t>(text[i + 1]) : 0;
        if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        codes.push_back(c);
    }
    return codes;
}

// 8-bit text: its bytes are Latin-1, which is the first 256 code points.
std::u32string FromLatin1(const char* text, int length)
{
    std::u32string codes;
    for (int i = 0; i < length; ++i) codes.push_back(static_cast<uint8_t>(text[i]));
    return codes;
}

// The family GDI knows a face by: the name table's font family (name 1), Windows record in US
// English first, any Windows one next, the Macintosh Roman one last; FreeType's own family name
// without a name table. The weight and italic bit from the OS/2 table, else from the style.
AddedFace NamesOf(FT_Face face, const FaceId& id)
{
    AddedFace added;
    added.face = id;
    int best = 0;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY) continue;
        int rank = 0;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_SYMBOL_CS || name.encoding_id == TT_MS_ID_UCS_4))
            rank = name.language_id == 0x409 ? 3 : 2;
        else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN)
            rank = 1;
        if (rank <= best) continue;
        best = rank;
        added.family.clear();
        if (rank >= 2) {
            std::vector<WCHAR> units;
            for (FT_UInt b = 0; b + 1 < name.string_len; b += 2)
                units.push_back(static_cast<WCHAR>(name.string[b] << 8 | name.string[b + 1]));
            for (char32_t c : FromUtf16(units.data(), static_cast<int>(units.size()))) AppendUtf8(&added.family, c);
        } else {
            for (FT_UInt b = 0; b < name.string_len; ++b)
                added.family.push_back(name.string[b] < 0x80 ? static_cast<char>(name.string[b]) : '?');
        }
    }
    if (added.family.empty() && face->family_name) added.family = face->family_name;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) added.weight = os2->usWeightClass;
        added.italic = os2->fsSelection & 1;
    } else {
        added.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
        added.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    }
    return added;
}

bool SameName(const std::string& a, const char* b)
{
    if (!b || a.size() != strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x < 0x80 ? tolower(x) : x) != (y < 0x80 ? tolower(y) : y)) return false;
    }
    return true;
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

// The face at `cellHeight`, or null when there is no default font file (said once) or the face
// cannot take that size.
Font* LoadedFont(int cellHeight = DEFAULT_CELL_HEIGHT, const FaceId& which = FaceId())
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
            Font& size = font.sizes[{std::string(), 0, DEFAULT_CELL_HEIGHT}];
            size.face = face;
            size.baseline = baseline;
            font.added.push_back(NamesOf(face, FaceId()));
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
    Font& size = font.sizes[{which.file, which.index, cellHeight}];
    if (!size.face && !size.failed) {
        const std::string& file = which.file.empty() ? font.file : which.file;
        if (FT_New_Face(font.library, file.c_str(), which.index, &size.face) != 0 ||
            !SizeToCell(size.face, cellHeight, &size.baseline)) {
            if (size.face) FT_Done_Face(size.face);
            size.face = nullptr;
            size.failed = true;
        }
    }
    return size.face ? &size : nullptr;
}

const Glyph& GlyphFor(Font& font, uint32_t code)
{
    Glyph& glyph = code < 256 ? font.glyphs[code] : font.beyond[code];
    if (glyph.ready) return glyph;
    glyph.ready = true;
    // A code point the face has no glyph for gets its glyph 0, the missing-character box.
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

// What a font made by CreateFontA draws with: a face and a cell height.
struct FontChoice {
    int cell = DEFAULT_CELL_HEIGHT;
    FaceId face;
};

// Fonts made by CreateFontA, by handle.
std::map<HFONT, FontChoice>& CreatedFonts()
{
    static std::map<HFONT, FontChoice> fonts;
    return fonts;
}

HFONT__ systemFont; // the stock SYSTEM_FONT, every DC's font until another is selected

// The face and cell of the font selected into a DC.
FontChoice ChoiceOf(HDC dc)
{
    auto state = DcStates().find(dc);
    if (state == DcStates().end() || !state->second.font) return FontChoice();
    auto font = CreatedFonts().find(state->second.font);
    return font == CreatedFonts().end() ? FontChoice() : font->second;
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

namespace {

bool PaintCodes(const TextTarget& target, int x, int y, const std::u32string& codes, COLORREF colour,
                const FontChoice& choice)
{
    Font* font = LoadedFont(choice.cell, choice.face);
    if (!font) return false;
    if (codes.empty() || !target.pixels) return true;
    const uint16_t value = PackTextColour(colour, target.rgb555);
    const int64_t baseline = static_cast<int64_t>(y) + font->baseline;
    int64_t pen = x;
    for (char32_t code : codes) {
        const Glyph& glyph = GlyphFor(*font, code);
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

int WidthOfCodes(const std::u32string& codes, const FontChoice& choice)
{
    Font* font = LoadedFont(choice.cell, choice.face);
    if (!font) return 0;
    int width = 0;
    for (char32_t code : codes) width += GlyphFor(*font, code).advance;
    return width;
}

FontChoice DefaultFaceAt(int cellHeight)
{
    FontChoice choice;
    choice.cell = cellHeight;
    return choice;
}

} // namespace

bool PaintText(const TextTarget& target, int x, int y, const char* text, int length, COLORREF colour, int cellHeight)
{
    return PaintCodes(target, x, y, text ? FromLatin1(text, length) : std::u32string(), colour, DefaultFaceAt(cellHeight));
}

int TextCellHeight(int cellHeight)
{
    return LoadedFont(cellHeight) ? cellHeight : 0;
}

int TextWidth(const char* text, int length, int cellHeight)
{
    if (!text) return 0;
    return WidthOfCodes(FromLatin1(text, length), DefaultFaceAt(cellHeight));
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

InkMark MarkInk(const TextTarget& target, int x, int y, const std::u32string& codes, COLORREF colour, const FontChoice& choice)
{
    InkMark mark;
    mark.colour = PackTextColour(colour, target.rgb555);
    const int64_t right = std::min<int64_t>(target.width, static_cast<int64_t>(x) + WidthOfCodes(codes, choice));
    const int64_t bottom = std::min<int64_t>(target.height, static_cast<int64_t>(y) + choice.cell);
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

// text: the string as it is remembered (the bytes given to TextOutA, UTF-8 for TextOutW).
void KeepText(HDC dc, const TextTarget& target, int x, int y, std::string text, const std::u32string& codes,
              COLORREF colour, const FontChoice& choice)
{
    DrawnText drawn{x, y, std::move(text), colour};
    InkMark mark = MarkInk(target, x, y, codes, colour, choice);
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
namespace {

BOOL TextOut(HDC dc, int x, int y, std::string kept, const std::u32string& codes)
{
    TextTarget target;
    if (!FindTextTarget(dc, &target)) return FALSE;
    const COLORREF colour = DcStates()[dc].textColour;
    const FontChoice choice = ChoiceOf(dc);
    if (!PaintCodes(target, x, y, codes, colour, choice)) return FALSE;
    if (!codes.empty()) {
        KeepText(dc, target, x, y, std::move(kept), codes, colour, choice);
        SurfaceDCChanged(dc);
    }
    return TRUE;
}

} // namespace

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (length < 0 || (length > 0 && !text)) return FALSE;
    return TextOut(dc, x, y, std::string(text ? text : "", static_cast<size_t>(length)), FromLatin1(text, length));
}

// TextOutW: as TextOutA, for UTF-16 text (a lone surrogate drawn as U+FFFD); the string is
// remembered for the last frame in UTF-8.
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    if (length < 0 || (length > 0 && !text)) return FALSE;
    const std::u32string codes = FromUtf16(text, length);
    std::string kept;
    for (char32_t c : codes) AppendUtf8(&kept, c);
    return TextOut(dc, x, y, std::move(kept), codes);
}

// AddFontResourceExA: the faces of a TrueType or OpenType file (a collection's every face),
// made known under their family names for CreateFontA, for this process only (the engine asks
// for FR_PRIVATE; other flags are taken the same way). Answers the number of faces added, 0
// for a file FreeType cannot open as a font, and 0 without the default font (no text at all).
int WINAPI AddFontResourceExA(LPCSTR name, DWORD, PVOID)
{
    if (int planned; Planned(Operation::AddFontResourceExA, &planned)) return planned;
    if (!name || !LoadedFont()) return 0;
    FontFile& font = TheFontFile();
    FT_Face face = nullptr;
    if (FT_New_Face(font.library, name, 0, &face) != 0) return 0;
    const long faces = face->num_faces;
    int added = 0;
    for (long index = 0; index < faces; ++index) {
        if (index > 0 && FT_New_Face(font.library, name, index, &face) != 0) continue;
        if (FT_IS_SCALABLE(face) || face->num_fixed_sizes > 0) {
            font.added.push_back(NamesOf(face, FaceId{name, index}));
            ++added;
        }
        FT_Done_Face(face);
    }
    return added;
}

// CreateFontA: the platform's one face (the default font's) with a cell `height` pixels high
// (height > 0, as the default font's 16), or with characters of `-height` pixels to the em
// (height < 0; the cell is then the face's whole span at that size); 0 is the default cell.
// Heights beyond 4096 pixels are refused (null). Width, angles, weight, italic, underline,
// strike-out, character set, precision, quality, family and face name are accepted and
// ignored: the text is always the bold sans, monochrome.
HFONT WINAPI CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD,
                         DWORD, DWORD, LPCSTR faceName)
{
    if (HFONT planned; Planned(Operation::CreateFontA, &planned)) return planned;
    if (height > 4096 || height < -4096) return nullptr;
    FontChoice choice;
    // Among the faces of the family asked for, the one nearest in slant, then in weight; the
    // default face when no face of that family was added.
    if (LoadedFont()) {
        const int wanted = weight > 0 ? weight : FW_NORMAL;
        long bestDistance = -1;
        for (const AddedFace& added : TheFontFile().added) {
            if (!SameName(added.family, faceName)) continue;
            const long distance = (added.italic != (italic != 0) ? 10000 : 0) + std::abs(added.weight - wanted);
            if (bestDistance >= 0 && distance >= bestDistance) continue;
            bestDistance = distance;
            choice.face = added.face;
        }
    }
    int cell = height > 0 ? height : DEFAULT_CELL_HEIGHT;
    if (height < 0) {
        // The em size asked for: the cell that SizeToCell turns back into that em.
        cell = -height;
        if (Font* font = LoadedFont(DEFAULT_CELL_HEIGHT, choice.face)) {
            const FT_Face face = font->face;
            if (FT_IS_SCALABLE(face))
                cell = static_cast<int>(-height * static_cast<double>(face->ascender - face->descender) / face->units_per_EM + 0.999);
        }
    }
    choice.cell = cell;
    HFONT font = new HFONT__();
    CreatedFonts()[font] = choice;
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
    const FontChoice choice = ChoiceOf(dc);
    if (!LoadedFont(choice.cell, choice.face)) return FALSE;
    size->cx = WidthOfCodes(FromLatin1(text, length), choice);
    size->cy = choice.cell;
    return TRUE;
}

// GetTextExtentPoint32W: the size TextOutW gives the UTF-16 string, as the A call measures.
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size)
{
    if (!size) return FALSE;
    size->cx = 0;
    size->cy = 0;
    if (!TakesFonts(dc) || length < 0 || (length > 0 && !text)) return FALSE;
    const FontChoice choice = ChoiceOf(dc);
    if (!LoadedFont(choice.cell, choice.face)) return FALSE;
    size->cx = WidthOfCodes(FromUtf16(text, length), choice);
    size->cy = choice.cell;
    return TRUE;
}

namespace zelvo::platform {

HGDIOBJ SystemFontObject()
{
    return &systemFont;
}

} // namespace zelvo::platform
