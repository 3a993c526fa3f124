#include <platform/desktop/text_raster.h>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace zelvo::platform {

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

namespace {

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

} // namespace

uint16_t PackTextColour(COLORREF colour, bool rgb555)
{
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (rgb555) return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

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

namespace {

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


bool FaceAvailable(const FontChoice& choice)
{
    return LoadedFont(choice.cell, choice.face) != nullptr;
}

int AddFontFaces(const char* name)
{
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

FaceId MatchFace(const char* family, int weight, bool italic)
{
    FaceId chosen;
    if (!LoadedFont()) return chosen;
    const int wanted = weight > 0 ? weight : 400;
    long bestDistance = -1;
    for (const AddedFace& added : TheFontFile().added) {
        if (!SameName(added.family, family)) continue;
        const long distance = (added.italic != italic ? 10000 : 0) + std::abs(added.weight - wanted);
        if (bestDistance >= 0 && distance >= bestDistance) continue;
        bestDistance = distance;
        chosen = added.face;
    }
    return chosen;
}

int CellOfEmHeight(int em, const FaceId& face)
{
    // The cell that SizeToCell turns back into that em.
    if (Font* font = LoadedFont(DEFAULT_CELL_HEIGHT, face)) {
        const FT_Face f = font->face;
        if (FT_IS_SCALABLE(f)) return static_cast<int>(em * static_cast<double>(f->ascender - f->descender) / f->units_per_EM + 0.999);
    }
    return em;
}

} // namespace zelvo::platform
