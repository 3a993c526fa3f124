#include <platform/win32/gdi_text.h>

#include <platform/testing/faults.h>
#include <platform/desktop/surfaces.h>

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
    return AddFontFaces(name);
}

// CreateFontA: the face of the family asked for among those AddFontResourceExA added, nearest
// in slant, then in weight (the default face, DejaVu Sans Bold, for any other name), with a cell
// `height` pixels high (height > 0, as the default font's 16), or with characters of `-height`
// pixels to the em (height < 0; the cell is then the face's whole span at that size); 0 is the
// default cell. Heights beyond 4096 pixels are refused (null). Width, angles, underline,
// strike-out, character set, precision, quality and family are accepted and ignored: the text
// is always monochrome.
HFONT WINAPI CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD,
                         DWORD, DWORD, LPCSTR faceName)
{
    if (HFONT planned; Planned(Operation::CreateFontA, &planned)) return planned;
    if (height > 4096 || height < -4096) return nullptr;
    FontChoice choice;
    choice.face = MatchFace(faceName, weight, italic != 0);
    choice.cell = height > 0 ? height : height < 0 ? CellOfEmHeight(-height, choice.face) : DEFAULT_CELL_HEIGHT;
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
    if (!FaceAvailable(choice)) return FALSE;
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
    if (!FaceAvailable(choice)) return FALSE;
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
